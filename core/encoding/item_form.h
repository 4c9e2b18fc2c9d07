#pragma once

#include <cstdint>
#include <string>

#include "names/name_selections.h"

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

}  // namespace relicsmith
