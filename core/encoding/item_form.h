#pragma once

#include <cstdint>
#include <string>

namespace relicsmith {

/// The values of the main form that go into an item record, in the order the
/// form transfers them. Check boxes hold 0 or 1.
struct ItemForm {
    std::string m_strTypeId;
    int32_t m_bStarterItem = 0;
    int32_t m_nSockets = 0;
    int32_t m_bSocketed = 0;
    int32_t m_bAddName = 0;
    std::string m_strName;
    int32_t m_bIdentified = 1;
    int32_t m_nGems = 0;
    int32_t m_bEthereal = 0;
    int32_t m_bQuality = 1;
    int32_t m_nMaxDurability = 0;
    int32_t m_nVariant = 0;
    int32_t m_bRingAmuletJewelCharm = 0;
    int32_t m_bDurability = 0;
    int32_t m_bDefense = 0;
    int32_t m_nDurability = 0;
    int32_t m_nQuantity = 0;
    int32_t m_bQuantity = 0;
    int32_t m_nDefense = 0;
    int32_t m_bAddGems = 0;

    bool operator==(const ItemForm&) const = default;
};

/// Indexes of the quality list (the quality value written is index + 1).
enum QualityIndex : int32_t {
    kQualityLow = 0,
    kQualityNormal = 1,
    kQualitySuperior = 2,  // "Hoch"
    kQualityMagic = 3,
    kQualitySet = 4,
    kQualityRare = 5,
    kQualityUnique = 6,
    kQualityCrafted = 7,
};

/// Selection indexes of the seven quality and name lists (-1: nothing
/// selected) and the row count of the rare second-name list.
struct NameSelections {
    int32_t nQuality = kQualityNormal;
    int32_t nLowQuality = 0;
    int32_t nMagicPrefix = 0;
    int32_t nMagicSuffix = 0;
    int32_t nRarePrefix = 0;
    int32_t nRareSuffix = 0;
    int32_t nUnique = 0;
    /// Rows in the rare second-name list; rare first names are numbered after them.
    int32_t nRareSuffixCount = 156;

    bool operator==(const NameSelections&) const = default;
};

}  // namespace relicsmith
