#include "encoding/record_layout.h"

namespace relicsmith {

int PictureModulus(std::string_view strTypeId) {
    if (strTypeId == "rin") return 5;
    if (strTypeId == "amu" || strTypeId == "cm1" || strTypeId == "cm2" || strTypeId == "cm3") return 3;
    if (strTypeId == "jew") return 6;
    return 0;
}

bool GroupPresent(GroupCondition condition, const RecordState& state) {
    switch (condition) {
    case GroupCondition::Always: return true;
    case GroupCondition::PictureTyped:
        return state.bPictureFlag && PictureModulus(std::string_view(state.typeId.data(), state.typeId.size())) != 0;
    case GroupCondition::PictureFlagClear: return !state.bPictureFlag;
    case GroupCondition::QualityLow: return state.nQuality == 1;
    case GroupCondition::QualitySuperior: return state.nQuality == 3;
    case GroupCondition::QualityMagic: return state.nQuality == 4;
    case GroupCondition::QualityRare: return state.nQuality == 6;
    case GroupCondition::QualityUnique: return state.nQuality == 7;
    case GroupCondition::Personalized: return state.bPersonalized;
    case GroupCondition::DefenseGate: return state.gates.bDefense;
    case GroupCondition::DurabilityGate: return state.gates.bDurability;
    case GroupCondition::MaxDurabilityNotZero: return state.gates.bDurability && state.nMaxDurability != 0;
    case GroupCondition::QuantityGate: return state.gates.bQuantity;
    case GroupCondition::Socketed: return state.bSocketed;
    }
    return false;
}

std::string RecordFormatTables() { return {}; }

}  // namespace relicsmith
