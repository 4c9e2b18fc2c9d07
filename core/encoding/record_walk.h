#pragma once

#include <array>
#include <cstddef>

#include "encoding/record_layout.h"

namespace relicsmith::detail {

// Notes what a field tells the group conditions that follow it.
inline void NoteField(RecordState& state, const FieldDef& field, uint32_t nValue) {
    switch (field.role) {
    case FieldRole::PictureFlag: state.bPictureFlag = nValue != 0; break;
    case FieldRole::TypeChar:
        if (field.nIndex >= 0 && field.nIndex < 3) state.typeId[static_cast<size_t>(field.nIndex)] = static_cast<char>(nValue);
        break;
    case FieldRole::Quality: state.nQuality = nValue; break;
    case FieldRole::Personalized: state.bPersonalized = nValue != 0; break;
    case FieldRole::Socketed: state.bSocketed = nValue != 0; break;
    case FieldRole::MaxDurability: state.nMaxDurability = nValue; break;
    default: break;
    }
}

// The fields of a record, in order: the fixed fields, then those of each
// variable group present. A group repeated per name character or per
// attribute, or filling up to the byte boundary, stands as its one field
// (roles NameCharacter, Attribute, Padding); the walker repeats it.
struct FlatWalk {
    static constexpr size_t kMaxFields = 64;
    std::array<const FieldDef*, kMaxFields> fields{};
    uint32_t nCount = 0;
};

// Which variable groups are present in a record in `state`: bit i for
// group i of kVariableGroups.
uint32_t GroupsPresent(const RecordState& state);

// The walk of a record with the groups `nGroups` (as GroupsPresent gives
// them), flattened.
FlatWalk FlattenGroups(uint32_t nGroups);

}  // namespace relicsmith::detail
