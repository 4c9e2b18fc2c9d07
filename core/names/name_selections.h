#pragma once

#include <cstdint>

namespace relicsmith {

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
