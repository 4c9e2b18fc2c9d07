#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace relicsmith {

// The item record described once, as data. The writer (item_record.cpp), the
// reader (item_reader.cpp), the explainers (create --explain, inspect) and
// the documentation tables all walk these declarations; nothing else knows
// the order or the widths of the fields.

inline constexpr uint32_t kRecordBytes = 1024;
inline constexpr uint32_t kRecordBits = kRecordBytes * 8;

/// What a field holds, and so where the writer takes its value from and
/// where the reader puts it.
enum class FieldRole : uint8_t {
    Constant,          ///< always `nConstant` (magic bytes, zero and fixed fields)
    Identified,        ///< flags of the form, 0 or 1
    Socketed,
    Starter,
    Ethereal,
    Personalized,
    Location,          ///< 0 in a saved item, 6 in a gem appended by socketing
    TypeChar,          ///< one character of the type code (index 0..2)
    GemCount,          ///< gems inside the item (low 3 bits of the form's count)
    RandomIdentifier,  ///< 32 random bits
    RandomField,       ///< 7 random bits
    Quality,           ///< quality value, index of the quality list + 1
    PictureFlag,
    Picture,           ///< random picture index
    LowQualityKind,
    SuperiorKind,      ///< random
    MagicPrefix,
    MagicSuffix,
    RareFirstName,     ///< rare first-name row + rows of the second-name list
    RareSecondName,
    Unique,
    NameCharacter,     ///< low 7 bits of one character of the personal name
    NameEnd,           ///< 0 after the personal name
    Defense,           ///< defence + 10
    MaxDurability,
    Durability,
    Quantity,
    Sockets,
    Attribute,         ///< one encoded attribute, its width its own
    EndMarker,         ///< nine 1 bits
    Padding,           ///< 0 bits up to the byte boundary
};

/// One field of the record.
struct FieldDef {
    std::string_view szName;  ///< the name spans carry ("identified", "type code", ...)
    uint32_t nWidth = 0;      ///< bits; 0 for fields whose width is their own (attributes, padding)
    FieldRole role = FieldRole::Constant;
    uint32_t nConstant = 0;   ///< the value of a Constant field (and of the end marker)
    int32_t nIndex = -1;      ///< tells repeated fields apart (type code characters)
    std::string_view szDoc;   ///< what the field holds, for the documentation table
};

/// When a group of the variable part is present. The hidden gates (defence,
/// durability, quantity) are not in the record: the writer takes them from
/// the form, the reader tries each combination.
enum class GroupCondition : uint8_t {
    Always,
    PictureTyped,          ///< picture flag set and the type code has pictures
    PictureFlagClear,
    QualityLow,
    QualitySuperior,
    QualityMagic,
    QualityRare,
    QualityUnique,
    Personalized,
    DefenseGate,
    DurabilityGate,
    MaxDurabilityNotZero,  ///< durability gate set and the maximum written is not 0
    QuantityGate,
    Socketed,
};

/// How often a group's fields are written.
enum class GroupRepeat : uint8_t {
    Once,
    NameCharacters,  ///< the first field once per character, the others once after them
    Attributes,      ///< the one field once per attribute that fits
    ToByte,          ///< the one field fills up to the next byte boundary
};

/// One group of the variable part, in record order.
struct GroupDef {
    std::string_view szName;
    GroupCondition condition = GroupCondition::Always;
    std::span<const FieldDef> fields;
    GroupRepeat repeat = GroupRepeat::Once;
    std::string_view szDoc;  ///< when it is present, for the documentation
};

// --- the fixed part ----------------------------------------------------------

inline constexpr auto kFixedFields = std::to_array<FieldDef>({
    {"magic byte 1", 8, FieldRole::Constant, 0x4A, -1, "0x4A (J)"},
    {"magic byte 2", 8, FieldRole::Constant, 0x4D, -1, "0x4D (M)"},
    {"zero", 4, FieldRole::Constant, 0, -1, "0"},
    {"identified", 1, FieldRole::Identified, 0, -1, "\"Identifiziert\""},
    {"zero", 6, FieldRole::Constant, 0, -1, "0"},
    {"socketed", 1, FieldRole::Socketed, 0, -1, "\"Gesockelt (0-15)\""},
    {"zero", 5, FieldRole::Constant, 0, -1, "0"},
    {"starter", 1, FieldRole::Starter, 0, -1, "\"Starter Item\""},
    {"zero", 4, FieldRole::Constant, 0, -1, "0"},
    {"ethereal", 1, FieldRole::Ethereal, 0, -1, "\"Ätherisch\""},
    {"one", 1, FieldRole::Constant, 1, -1, "1"},
    {"personalized", 1, FieldRole::Personalized, 0, -1, "\"Name Hinzufügen\""},
    {"fixed", 17, FieldRole::Constant, 12800, -1, "12800"},
    {"location", 3, FieldRole::Location, 0, -1, "0 (6 in a gem appended by the socketing window)"},
    {"zero", 4, FieldRole::Constant, 0, -1, "0"},
    {"zero", 4, FieldRole::Constant, 0, -1, "0"},
    {"zero", 4, FieldRole::Constant, 0, -1, "0"},
    {"fixed", 3, FieldRole::Constant, 1, -1, "1"},
    {"type code", 8, FieldRole::TypeChar, 0, 0, "first character of the type code"},
    {"type code", 8, FieldRole::TypeChar, 0, 1, "second character"},
    {"type code", 8, FieldRole::TypeChar, 0, 2, "third character"},
    {"type code", 8, FieldRole::Constant, 32, 3, "32 (a blank)"},
    {"gem count", 3, FieldRole::GemCount, 0, -1, "gems inside the item (set by the socketing window)"},
    {"random identifier", 32, FieldRole::RandomIdentifier, 0, -1, "32 random bits"},
    {"random field", 7, FieldRole::RandomField, 0, -1, "7 random bits"},
    {"quality", 4, FieldRole::Quality, 0, -1, "1 Low ... 8 Crafted"},
    {"picture flag", 1, FieldRole::PictureFlag, 0, -1, "\"Ring/Amulett/Juwel/Zauber\""},
});

/// Width of the fixed part: the variable part starts here.
constexpr uint32_t FixedPartBits() {
    uint32_t nBits = 0;
    for (const FieldDef& field : kFixedFields) nBits += field.nWidth;
    return nBits;
}

/// First bit of the first fixed field with `role` (and `nIndex`).
constexpr uint32_t FixedFieldBit(FieldRole role, int32_t nIndex = -1) {
    uint32_t nBit = 0;
    for (const FieldDef& field : kFixedFields) {
        if (field.role == role && (nIndex < 0 || field.nIndex == nIndex)) return nBit;
        nBit += field.nWidth;
    }
    return kRecordBits;  // no such field
}

/// Width of the first fixed field with `role`.
constexpr uint32_t FixedFieldWidth(FieldRole role) {
    for (const FieldDef& field : kFixedFields) {
        if (field.role == role) return field.nWidth;
    }
    return 0;
}

// Positions of the fields that the socketing code patches in place.
inline constexpr uint32_t kLocationBit = FixedFieldBit(FieldRole::Location);
inline constexpr uint32_t kLocationWidth = FixedFieldWidth(FieldRole::Location);
inline constexpr uint32_t kGemCountBit = FixedFieldBit(FieldRole::GemCount);
inline constexpr uint32_t kGemCountWidth = FixedFieldWidth(FieldRole::GemCount);
inline constexpr uint32_t kIdentifierBit = FixedFieldBit(FieldRole::RandomIdentifier);
inline constexpr uint32_t kIdentifierWidth = FixedFieldWidth(FieldRole::RandomIdentifier);
inline constexpr uint32_t kQualityBit = FixedFieldBit(FieldRole::Quality);

// Item files written by earlier versions and by the game put these fields
// here; the description must not move them.
static_assert(kLocationBit == 58 && kLocationWidth == 3);
static_assert(kGemCountBit == 108 && kGemCountWidth == 3);
static_assert(kIdentifierBit == 111 && kIdentifierWidth == 32);
static_assert(kQualityBit == 150);
static_assert(FixedPartBits() == 155);
// The socketing code reads the gem count of records of at least 14 bytes and
// patches identifiers of records of at least 18 bytes.
static_assert((kGemCountBit + kGemCountWidth + 7) / 8 == 14);
static_assert((kIdentifierBit + kIdentifierWidth + 7) / 8 == 18);

// --- the variable part -------------------------------------------------------

namespace layout {
inline constexpr std::array<FieldDef, 1> kPicture{{{"picture", 4, FieldRole::Picture, 0, -1, "random picture index"}}};
inline constexpr std::array<FieldDef, 1> kNoPicture{{{"no picture", 1, FieldRole::Constant, 0, -1, "0"}}};
inline constexpr std::array<FieldDef, 1> kLow{{{"low quality kind", 3, FieldRole::LowQualityKind, 0, -1, "row of the low-quality list"}}};
inline constexpr std::array<FieldDef, 1> kSuperior{{{"superior kind", 3, FieldRole::SuperiorKind, 0, -1, "random, 0-7"}}};
inline constexpr std::array<FieldDef, 2> kMagic{{
    {"magic prefix", 11, FieldRole::MagicPrefix, 0, -1, "row of the prefix list"},
    {"magic suffix", 11, FieldRole::MagicSuffix, 0, -1, "row of the suffix list"},
}};
inline constexpr std::array<FieldDef, 7> kRare{{
    {"rare first name", 8, FieldRole::RareFirstName, 0, -1, "row of the first-name list + rows of the second-name list"},
    {"rare second name", 8, FieldRole::RareSecondName, 0, -1, "row of the second-name list"},
    {"prefix present", 1, FieldRole::Constant, 1, -1, "1"},
    {"magic prefix", 11, FieldRole::MagicPrefix, 0, -1, "row of the prefix list"},
    {"suffix present", 1, FieldRole::Constant, 1, -1, "1"},
    {"magic suffix", 11, FieldRole::MagicSuffix, 0, -1, "row of the suffix list"},
    {"rare fill", 4, FieldRole::Constant, 0, -1, "0"},
}};
inline constexpr std::array<FieldDef, 1> kUnique{{{"unique name", 12, FieldRole::Unique, 0, -1, "row of the unique list"}}};
inline constexpr std::array<FieldDef, 2> kName{{
    {"name character", 7, FieldRole::NameCharacter, 0, -1, "low 7 bits of a character, one per character"},
    {"name end", 7, FieldRole::NameEnd, 0, -1, "0"},
}};
inline constexpr std::array<FieldDef, 1> kZero{{{"zero", 1, FieldRole::Constant, 0, -1, "0"}}};
inline constexpr std::array<FieldDef, 1> kDefense{{{"defense", 10, FieldRole::Defense, 0, -1, "defence (1-1013) + 10"}}};
inline constexpr std::array<FieldDef, 1> kMaxDurability{{{"max durability", 8, FieldRole::MaxDurability, 0, -1, "0-255"}}};
inline constexpr std::array<FieldDef, 1> kDurability{{{"durability", 8, FieldRole::Durability, 0, -1, "0-255"}}};
inline constexpr std::array<FieldDef, 1> kQuantity{{{"quantity", 9, FieldRole::Quantity, 0, -1, "1-511"}}};
inline constexpr std::array<FieldDef, 1> kSockets{{{"sockets", 4, FieldRole::Sockets, 0, -1, "0-15"}}};
inline constexpr std::array<FieldDef, 1> kAttributes{{{"attribute", 0, FieldRole::Attribute, 0, -1, "9-bit identifier, then its parameters"}}};
inline constexpr std::array<FieldDef, 1> kEnd{{{"end marker", 9, FieldRole::EndMarker, 511, -1, "511 (nine 1 bits)"}}};
inline constexpr std::array<FieldDef, 1> kPadding{{{"padding", 0, FieldRole::Padding, 0, -1, "0 bits up to the byte boundary"}}};
}  // namespace layout

/// The variable part, from bit FixedPartBits() on, in record order.
inline constexpr auto kVariableGroups = std::to_array<GroupDef>({
    {"picture", GroupCondition::PictureTyped, layout::kPicture, GroupRepeat::Once,
     "picture flag set and type rin (0-4), amu, cm1, cm2, cm3 (0-2) or jew (0-5)"},
    {"no picture", GroupCondition::PictureFlagClear, layout::kNoPicture, GroupRepeat::Once, "picture flag clear"},
    {"low quality", GroupCondition::QualityLow, layout::kLow, GroupRepeat::Once, "quality Low"},
    {"superior", GroupCondition::QualitySuperior, layout::kSuperior, GroupRepeat::Once, "quality Hoch"},
    {"magic", GroupCondition::QualityMagic, layout::kMagic, GroupRepeat::Once, "quality Magisch"},
    {"rare", GroupCondition::QualityRare, layout::kRare, GroupRepeat::Once, "quality Rare"},
    {"unique", GroupCondition::QualityUnique, layout::kUnique, GroupRepeat::Once, "quality Unique"},
    {"personal name", GroupCondition::Personalized, layout::kName, GroupRepeat::NameCharacters, "personalized"},
    {"zero", GroupCondition::Always, layout::kZero, GroupRepeat::Once, "always"},
    {"defense", GroupCondition::DefenseGate, layout::kDefense, GroupRepeat::Once, "\"Verteidigung\" checked"},
    {"max durability", GroupCondition::DurabilityGate, layout::kMaxDurability, GroupRepeat::Once,
     "\"Haltbarkeit\" checked"},
    {"durability", GroupCondition::MaxDurabilityNotZero, layout::kDurability, GroupRepeat::Once,
     "\"Haltbarkeit\" checked and the maximum not 0"},
    {"quantity", GroupCondition::QuantityGate, layout::kQuantity, GroupRepeat::Once, "\"Anzahl (0-511)\" checked"},
    {"sockets", GroupCondition::Socketed, layout::kSockets, GroupRepeat::Once, "socketed"},
    {"attributes", GroupCondition::Always, layout::kAttributes, GroupRepeat::Attributes,
     "each attribute that fits before the end marker"},
    {"end marker", GroupCondition::Always, layout::kEnd, GroupRepeat::Once, "always"},
    {"padding", GroupCondition::Always, layout::kPadding, GroupRepeat::ToByte, "always"},
});

/// The gates that the record does not show. The writer takes them from the
/// form; the reader tries every combination.
struct RecordGates {
    bool bDefense = false;
    bool bDurability = false;
    bool bQuantity = false;

    int Count() const { return int{bDefense} + int{bDurability} + int{bQuantity}; }
    bool operator==(const RecordGates&) const = default;
};

/// What the group conditions look at: values of fields before the group
/// (read or about to be written) and the hidden gates.
struct RecordState {
    bool bPictureFlag = false;
    std::array<char, 3> typeId{};
    uint32_t nQuality = 0;  ///< the quality value written (index + 1)
    bool bPersonalized = false;
    bool bSocketed = false;
    uint32_t nMaxDurability = 0;
    RecordGates gates;
};

/// The picture field's range for a type code (5 for "rin", ...), 0 when the
/// type has no picture field.
constexpr int PictureModulus(std::string_view strTypeId) {
    if (strTypeId == "rin") return 5;
    if (strTypeId == "amu" || strTypeId == "cm1" || strTypeId == "cm2" || strTypeId == "cm3") return 3;
    if (strTypeId == "jew") return 6;
    return 0;
}

/// Whether a group with `condition` is present in a record in `state`.
constexpr bool GroupPresent(GroupCondition condition, const RecordState& state) {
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

/// The two tables of the record format in Markdown (fixed part with first
/// bits, then the variable part in order), as docs/record-format.md holds them.
std::string RecordFormatTables();

}  // namespace relicsmith
