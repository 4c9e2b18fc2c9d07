#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "attributes/encoded_attribute.h"
#include "encoding/item_form.h"
#include "names/name_lists.h"

namespace relicsmith {

// The item record described once, as data. The writer (item_record.cpp), the
// reader (item_reader.cpp), the explainers (create --explain, inspect) and
// the documentation tables all walk these declarations; nothing else knows
// the order or the widths of the fields.

inline constexpr uint32_t kRecordBytes = 1024;
inline constexpr uint32_t kRecordBits = kRecordBytes * 8;
static_assert(kAttributeBitsKept >= kRecordBits, "an attribute list keeps the bits a record can hold");

/// Which field it is. Packing and reading take values from the meaning
/// members below; the walk looks at a few fields by this name to decide
/// which groups follow, and socketing finds its positions by it.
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

/// The kind of meaning a field's value has: how packing takes it from the
/// form, how reading gives it back, and the words it is explained with.
enum class FieldMeaning : uint8_t {
    Constant,   ///< always `nConstant`; explained by `szWords`, else `szDoc`
    Character,  ///< a character: of `text` at `nIndex`, or the letter `nConstant`
    Flag,       ///< a check box of the form (`pForm`), 0 or 1: "yes" or "no"
    Number,     ///< a number of the form (`pForm`), clamped, plus `nOffset`
    NameRow,    ///< a row of the name list `list` (`pSelection`), plus offsets
    Random,     ///< drawn by every save; a reading keeps it in `pFree`
    Location,   ///< where the record lies: 0 an item of its own, 6 in a socket
    Attribute,  ///< one encoded attribute, explained by its list line
};

/// The text of the form a Character field takes its character from.
enum class FieldText : uint8_t { None, TypeId, Name };

/// The fields of a record that the form does not give: the random values
/// and the location that socketing patches. Packing with these in place of
/// a generator gives back the bits of a record that was read.
struct RecordFreeFields {
    uint32_t nLocation = 0;
    uint32_t nIdentifier = 0;
    uint32_t nRandomField = 0;
    uint32_t nPicture = 0;   ///< when a picture field is present
    uint32_t nSuperior = 0;  ///< when the quality is Hoch

    bool operator==(const RecordFreeFields&) const = default;
};

/// A Random field's modulus that the type code decides (the picture field).
inline constexpr uint32_t kModulusOfType = 0xFFFFFFFFu;

/// One field of the record: where it lies and what it means.
struct FieldDef {
    std::string_view szName;  ///< the name spans carry ("identified", "type code", ...)
    uint32_t nWidth = 0;      ///< bits; 0 for fields whose width is their own (attributes, padding)
    FieldRole role = FieldRole::Constant;
    uint32_t nConstant = 0;   ///< the value of a Constant field (and of the end marker)
    int32_t nIndex = -1;      ///< tells repeated fields apart (type code characters)
    std::string_view szDoc;   ///< what the field holds, for the documentation table

    FieldMeaning meaning = FieldMeaning::Constant;
    /// Flag, Number: the form member the value comes from and goes back to.
    int32_t ItemForm::*pForm = nullptr;
    /// Number: the check box without which the field holds 0 (the gem count);
    /// a reading sets it when the value is not 0.
    int32_t ItemForm::*pFormGate = nullptr;
    /// Number: the range the form's value is clamped into before writing (a
    /// save shows the clamped value). Without a range (nMin > nMax) the low
    /// bits of the value are written.
    int32_t nMin = 0;
    int32_t nMax = -1;
    /// Number, NameRow: added to the form's value or the row when written.
    int32_t nOffset = 0;
    /// NameRow: the list and the selection that picks its row.
    NameList list = NameList::Quality;
    int32_t NameSelections::*pSelection = nullptr;
    /// NameRow: a count added as well (rare first names are numbered after
    /// the rows of the second-name list).
    int32_t NameSelections::*pOffsetCount = nullptr;
    /// Character: the form's text the character comes from.
    FieldText text = FieldText::None;
    /// Random, Location: where a reading keeps the value, and where packing
    /// takes it from when it repeats a record that was read.
    uint32_t RecordFreeFields::*pFree = nullptr;
    /// Random: 0 draws `nWidth` bits; otherwise one draw modulo this
    /// (kModulusOfType: the type code's picture range).
    uint32_t nModulus = 0;
    /// Constant, Number: the words explaining the value. "{}" stands for
    /// the number (the value minus the offset), "{s}" for an "s" after any
    /// number but 1.
    std::string_view szWords;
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

// The declarations below name only the members that matter for each field;
// the others keep their defaults.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif

namespace layout {
using M = FieldMeaning;
using R = FieldRole;

constexpr FieldDef Zero(uint32_t nWidth) {
    return {.szName = "zero", .nWidth = nWidth, .role = R::Constant, .szDoc = "0"};
}
constexpr FieldDef Flag(std::string_view szName, FieldRole role, int32_t ItemForm::*pForm, std::string_view szDoc) {
    return {.szName = szName, .nWidth = 1, .role = role, .szDoc = szDoc, .meaning = M::Flag, .pForm = pForm};
}
constexpr FieldDef TypeChar(int32_t nIndex, std::string_view szDoc) {
    return {.szName = "type code", .nWidth = 8, .role = R::TypeChar, .nIndex = nIndex, .szDoc = szDoc,
            .meaning = M::Character, .text = FieldText::TypeId};
}
constexpr FieldDef Row(std::string_view szName, uint32_t nWidth, FieldRole role, NameList list,
                       int32_t NameSelections::*pSelection, std::string_view szDoc) {
    return {.szName = szName, .nWidth = nWidth, .role = role, .szDoc = szDoc, .meaning = M::NameRow,
            .list = list, .pSelection = pSelection};
}
constexpr FieldDef Number(std::string_view szName, uint32_t nWidth, FieldRole role, int32_t ItemForm::*pForm,
                          int32_t nMin, int32_t nMax, std::string_view szDoc, std::string_view szWords) {
    return {.szName = szName, .nWidth = nWidth, .role = role, .szDoc = szDoc, .meaning = M::Number,
            .pForm = pForm, .nMin = nMin, .nMax = nMax, .szWords = szWords};
}
}  // namespace layout

inline constexpr auto kFixedFields = std::to_array<FieldDef>({
    {.szName = "magic byte 1", .nWidth = 8, .nConstant = 0x4A, .szDoc = "0x4A (J)", .meaning = FieldMeaning::Character},
    {.szName = "magic byte 2", .nWidth = 8, .nConstant = 0x4D, .szDoc = "0x4D (M)", .meaning = FieldMeaning::Character},
    layout::Zero(4),
    layout::Flag("identified", FieldRole::Identified, &ItemForm::m_bIdentified, "\"Identifiziert\""),
    layout::Zero(6),
    layout::Flag("socketed", FieldRole::Socketed, &ItemForm::m_bSocketed, "\"Gesockelt (0-15)\""),
    layout::Zero(5),
    layout::Flag("starter", FieldRole::Starter, &ItemForm::m_bStarterItem, "\"Starter Item\""),
    layout::Zero(4),
    layout::Flag("ethereal", FieldRole::Ethereal, &ItemForm::m_bEthereal, "\"Ätherisch\""),
    {.szName = "one", .nWidth = 1, .nConstant = 1, .szDoc = "1"},
    layout::Flag("personalized", FieldRole::Personalized, &ItemForm::m_bAddName, "\"Name Hinzufügen\""),
    {.szName = "fixed", .nWidth = 17, .nConstant = 12800, .szDoc = "12800"},
    {.szName = "location", .nWidth = 3, .role = FieldRole::Location,
     .szDoc = "0 (6 in a gem appended by the socketing window)", .meaning = FieldMeaning::Location,
     .pFree = &RecordFreeFields::nLocation},
    layout::Zero(4),
    layout::Zero(4),
    layout::Zero(4),
    {.szName = "fixed", .nWidth = 3, .nConstant = 1, .szDoc = "1"},
    layout::TypeChar(0, "first character of the type code"),
    layout::TypeChar(1, "second character"),
    layout::TypeChar(2, "third character"),
    {.szName = "type code", .nWidth = 8, .nConstant = 32, .nIndex = 3, .szDoc = "32 (a blank)", .szWords = "a blank"},
    {.szName = "gem count", .nWidth = 3, .role = FieldRole::GemCount,
     .szDoc = "gems inside the item (set by the socketing window)", .meaning = FieldMeaning::Number,
     .pForm = &ItemForm::m_nGems, .pFormGate = &ItemForm::m_bAddGems, .szWords = "{} gem{s} inside"},
    {.szName = "random identifier", .nWidth = 32, .role = FieldRole::RandomIdentifier, .szDoc = "32 random bits",
     .meaning = FieldMeaning::Random, .pFree = &RecordFreeFields::nIdentifier},
    {.szName = "random field", .nWidth = 7, .role = FieldRole::RandomField, .szDoc = "7 random bits",
     .meaning = FieldMeaning::Random, .pFree = &RecordFreeFields::nRandomField},
    {.szName = "quality", .nWidth = 4, .role = FieldRole::Quality, .szDoc = "1 Low ... 8 Crafted",
     .meaning = FieldMeaning::NameRow, .nOffset = 1, .list = NameList::Quality,
     .pSelection = &NameSelections::nQuality},
    layout::Flag("picture flag", FieldRole::PictureFlag, &ItemForm::m_bRingAmuletJewelCharm,
                 "\"Ring/Amulett/Juwel/Zauber\""),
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
inline constexpr std::array<FieldDef, 1> kPicture{{
    {.szName = "picture", .nWidth = 4, .role = R::Picture, .szDoc = "random picture index", .meaning = M::Random,
     .pFree = &RecordFreeFields::nPicture, .nModulus = kModulusOfType},
}};
inline constexpr std::array<FieldDef, 1> kNoPicture{{{.szName = "no picture", .nWidth = 1, .szDoc = "0"}}};
inline constexpr std::array<FieldDef, 1> kLow{{
    Row("low quality kind", 3, R::LowQualityKind, NameList::LowQuality, &NameSelections::nLowQuality,
        "row of the low-quality list"),
}};
inline constexpr std::array<FieldDef, 1> kSuperior{{
    {.szName = "superior kind", .nWidth = 3, .role = R::SuperiorKind, .szDoc = "random, 0-7", .meaning = M::Random,
     .pFree = &RecordFreeFields::nSuperior, .nModulus = 8},
}};
inline constexpr std::array<FieldDef, 2> kMagic{{
    Row("magic prefix", 11, R::MagicPrefix, NameList::MagicPrefix, &NameSelections::nMagicPrefix,
        "row of the prefix list"),
    Row("magic suffix", 11, R::MagicSuffix, NameList::MagicSuffix, &NameSelections::nMagicSuffix,
        "row of the suffix list"),
}};
inline constexpr std::array<FieldDef, 7> kRare{{
    {.szName = "rare first name", .nWidth = 8, .role = R::RareFirstName,
     .szDoc = "row of the first-name list + rows of the second-name list", .meaning = M::NameRow,
     .list = NameList::RarePrefix, .pSelection = &NameSelections::nRarePrefix,
     .pOffsetCount = &NameSelections::nRareSuffixCount},
    Row("rare second name", 8, R::RareSecondName, NameList::RareSuffix, &NameSelections::nRareSuffix,
        "row of the second-name list"),
    {.szName = "prefix present", .nWidth = 1, .nConstant = 1, .szDoc = "1"},
    Row("magic prefix", 11, R::MagicPrefix, NameList::MagicPrefix, &NameSelections::nMagicPrefix,
        "row of the prefix list"),
    {.szName = "suffix present", .nWidth = 1, .nConstant = 1, .szDoc = "1"},
    Row("magic suffix", 11, R::MagicSuffix, NameList::MagicSuffix, &NameSelections::nMagicSuffix,
        "row of the suffix list"),
    {.szName = "rare fill", .nWidth = 4, .szDoc = "0"},
}};
inline constexpr std::array<FieldDef, 1> kUnique{{
    Row("unique name", 12, R::Unique, NameList::Unique, &NameSelections::nUnique, "row of the unique list"),
}};
inline constexpr std::array<FieldDef, 2> kName{{
    {.szName = "name character", .nWidth = 7, .role = R::NameCharacter,
     .szDoc = "low 7 bits of a character, one per character", .meaning = M::Character, .text = FieldText::Name},
    {.szName = "name end", .nWidth = 7, .role = R::NameEnd, .szDoc = "0", .szWords = "end of the name"},
}};
inline constexpr std::array<FieldDef, 1> kZero{{Zero(1)}};
inline constexpr std::array<FieldDef, 1> kDefense{{
    {.szName = "defense", .nWidth = 10, .role = R::Defense, .szDoc = "defence (1-1013) + 10", .meaning = M::Number,
     .pForm = &ItemForm::m_nDefense, .nMin = 1, .nMax = 1013, .nOffset = 10, .szWords = "defence {}"},
}};
inline constexpr std::array<FieldDef, 1> kMaxDurability{{
    Number("max durability", 8, R::MaxDurability, &ItemForm::m_nMaxDurability, 0, 255, "0-255",
           "maximum durability {}"),
}};
inline constexpr std::array<FieldDef, 1> kDurability{{
    Number("durability", 8, R::Durability, &ItemForm::m_nDurability, 0, 255, "0-255", "durability {}"),
}};
inline constexpr std::array<FieldDef, 1> kQuantity{{
    Number("quantity", 9, R::Quantity, &ItemForm::m_nQuantity, 1, 511, "1-511", "quantity {}"),
}};
inline constexpr std::array<FieldDef, 1> kSockets{{
    Number("sockets", 4, R::Sockets, &ItemForm::m_nSockets, 0, 15, "0-15", "{} socket{s}"),
}};
inline constexpr std::array<FieldDef, 1> kAttributes{{
    {.szName = "attribute", .role = R::Attribute, .szDoc = "9-bit identifier, then its parameters",
     .meaning = M::Attribute},
}};
inline constexpr std::array<FieldDef, 1> kEnd{{
    {.szName = "end marker", .nWidth = 9, .role = R::EndMarker, .nConstant = 511, .szDoc = "511 (nine 1 bits)",
     .szWords = "end of the record"},
}};
inline constexpr std::array<FieldDef, 1> kPadding{{
    {.szName = "padding", .role = R::Padding, .szDoc = "0 bits up to the byte boundary"},
}};
}  // namespace layout

#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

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

// --- values and meanings ------------------------------------------------------

/// A selection index goes into its field as an unsigned number, so -1 (no
/// selection) fills the field with ones.
constexpr uint32_t SelectionBits(int32_t nSelection) { return static_cast<uint32_t>(nSelection); }

/// The value of a Flag field: 1 when its check box is checked.
inline uint32_t FlagValueOf(const FieldDef& field, const ItemForm& form) { return form.*field.pForm != 0 ? 1u : 0u; }

/// The value of a Number field: the form's number clamped into its range
/// (in `form`, as a save shows it), plus the offset; 0 without its gate.
inline uint32_t NumberValueOf(const FieldDef& field, ItemForm& form) {
    if (field.pFormGate && form.*field.pFormGate == 0) return 0;
    int32_t& nNumber = form.*field.pForm;
    if (field.nMin <= field.nMax) nNumber = nNumber < field.nMin ? field.nMin : nNumber > field.nMax ? field.nMax : nNumber;
    return static_cast<uint32_t>(nNumber) + static_cast<uint32_t>(field.nOffset);
}

/// The value of a NameRow field: the selected row plus the offsets.
inline uint32_t RowValueOf(const FieldDef& field, const NameSelections& names) {
    return SelectionBits(names.*field.pSelection) + static_cast<uint32_t>(field.nOffset) +
           (field.pOffsetCount ? SelectionBits(names.*field.pOffsetCount) : 0u);
}

/// The value of a Character field other than a name character: a
/// character of the type code, or the field's own letter.
inline uint32_t CharacterValueOf(const FieldDef& field, const ItemForm& form) {
    // A character's code, sign-extended or not, keeps its low 8 bits.
    if (field.text == FieldText::TypeId) return static_cast<uint8_t>(form.m_strTypeId[static_cast<size_t>(field.nIndex)]);
    return field.nConstant;
}

/// The value a Flag, Number, NameRow or Character field (not a name
/// character) or a Constant takes from the form and the selections, as
/// packing writes it before keeping its low `nWidth` bits. A Number is
/// clamped into its range in `form` first, as a save shows it.
inline uint32_t FormValueOf(const FieldDef& field, ItemForm& form, const NameSelections& names) {
    switch (field.meaning) {
    case FieldMeaning::Flag: return FlagValueOf(field, form);
    case FieldMeaning::Number: return NumberValueOf(field, form);
    case FieldMeaning::NameRow: return RowValueOf(field, names);
    case FieldMeaning::Character: return CharacterValueOf(field, form);
    case FieldMeaning::Constant: return field.nConstant;
    case FieldMeaning::Random:
    case FieldMeaning::Location:
    case FieldMeaning::Attribute: break;
    }
    return 0;
}

/// The inverse of FormValueOf and of the free fields: puts a value read
/// from a record where packing would take it from. Name characters and
/// attributes are the reader's to collect.
inline void PutFieldValue(const FieldDef& field, uint32_t nValue, ItemForm& form, NameSelections& names,
                          RecordFreeFields& free) {
    const auto nSigned = static_cast<int32_t>(nValue);
    switch (field.meaning) {
    case FieldMeaning::Flag: form.*field.pForm = nSigned; break;
    case FieldMeaning::Number:
        form.*field.pForm = nSigned - field.nOffset;
        if (field.pFormGate) form.*field.pFormGate = nValue != 0 ? 1 : 0;
        break;
    case FieldMeaning::NameRow:
        names.*field.pSelection = nSigned - field.nOffset - (field.pOffsetCount ? names.*field.pOffsetCount : 0);
        break;
    case FieldMeaning::Character:
        if (field.text == FieldText::TypeId) form.m_strTypeId[static_cast<size_t>(field.nIndex)] = static_cast<char>(nValue);
        break;
    case FieldMeaning::Random:
    case FieldMeaning::Location: free.*field.pFree = nValue; break;
    case FieldMeaning::Constant:
    case FieldMeaning::Attribute: break;
    }
}

/// One field written into or read from a record: where it lies, what it
/// holds, and the declaration it comes from. Names are fixed texts;
/// `nIndex` tells repeated fields apart (the n-th name character, the n-th
/// attribute) and is -1 for the others.
struct FieldSpan {
    std::string_view szName;
    int32_t nIndex = -1;
    uint32_t nFirstBit = 0;
    uint32_t nWidth = 0;
    uint32_t nValue = 0;
    const FieldDef* pField = nullptr;

    /// The name with its index, e.g. "attribute[2]".
    std::string Label() const;
    bool operator==(const FieldSpan&) const = default;
};

/// What explains a field besides its declaration and its value.
struct FieldWordsContext {
    /// The item's selections (the rare first names' offset is a row count).
    NameSelections names;
    /// The type code and the name TypeID.txt gives it (may be empty).
    std::string_view strTypeId;
    std::string_view strTypeName;
    /// The attribute list's line of each attribute, in record order.
    std::span<const std::string> attributeLines;
};

/// Row `nRow` of a name list in words: its text quoted, "(empty row N)", or
/// "no row N in the list".
std::string NameRowWords(NameList list, int64_t nRow);

/// The words that say what a field's value means: "yes", the list row's
/// text, the character, "defence 152", the attribute's line, "32 random
/// bits". Every tool that shows fields (inspect, create --explain, the
/// record view) explains them with these words.
std::string FieldWords(const FieldSpan& span, const FieldWordsContext& context);

/// The two tables of the record format in Markdown (fixed part with first
/// bits, then the variable part in order), as docs/record-format.md holds them.
std::string RecordFormatTables();

}  // namespace relicsmith
