/*
 * Turns the record declarations into text and into walk plans. The Markdown tables walk
 * kFixedFields, summing widths to give each field's first bit, then list kVariableGroups in record
 * order with their conditions. FieldWords explains one written or read span from its declaration's
 * meaning, undoing offsets so the number shown matches the form. In detail, GroupsPresent gives
 * one bit per group present for a RecordState, and FlattenGroups reads those bits to list the
 * fixed fields followed by the declarations of each present group, in order.
 */
#include "encoding/record_layout.h"

#include <cstdio>
#include <utility>

#include "encoding/record_walk.h"

namespace relicsmith {

namespace {

// Counts from 1 for the tables ("type code 1"). FieldSpan::Label uses the raw index in brackets
// instead.
std::string FieldLabel(const FieldDef& field) {
    std::string strLabel(field.szName);
    // Appended piece by piece: GCC 12 warns wrongly (-Wrestrict, its bug
    // 105329) about `" " + std::string` when optimising.
    if (field.nIndex >= 0) {
        strLabel += ' ';
        strLabel += std::to_string(field.nIndex + 1);
    }
    return strLabel;
}

// Attribute declarations have width 0 because each encoded attribute carries its own width, and
// padding fills 0 to 7 bits up to the byte boundary.
std::string WidthText(const FieldDef& field, GroupRepeat repeat) {
    if (field.role == FieldRole::Attribute) return "its own";
    if (repeat == GroupRepeat::ToByte) return "0-7";
    return std::to_string(field.nWidth);
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// A character as it can be printed on one line.
std::string CharacterWords(uint32_t nCode) {
    // Printable ASCII is shown quoted, everything else in hex: 0x4A gives 'J' and 7 gives 0x07.
    if (nCode >= 0x20 && nCode < 0x7F) return std::string("'") + static_cast<char>(nCode) + "'";
    char szText[8];
    std::snprintf(szText, sizeof szText, "0x%02X", nCode);
    return szText;
}

// `szWords` with "{}" replaced by the number and "{s}" by its plural ending.
std::string NumberWords(std::string_view szWords, int64_t nNumber) {
    std::string strText;
    for (size_t i = 0; i < szWords.size(); ++i) {
        if (szWords.substr(i, 2) == "{}") {
            strText += std::to_string(nNumber);
            ++i;
        } else if (szWords.substr(i, 3) == "{s}") {
            if (nNumber != 1) strText += 's';
            i += 2;
        } else {
            strText += szWords[i];
        }
    }
    return strText;
}

}  // namespace

std::string NameRowWords(NameList list, int64_t nRow) {
    // The row is checked against the list's size before NameListRow is asked for it, so
    // out-of-range or negative values become words.
    if (nRow < 0 || nRow >= NameListSize(list)) return "no row " + std::to_string(nRow) + " in the list";
    const std::string_view text = NameListRow(list, static_cast<int32_t>(nRow));
    return text.empty() ? "(empty row " + std::to_string(nRow) + ")" : Quoted(text);
}

std::string FieldSpan::Label() const {
    std::string strLabel(szName);
    if (nIndex >= 0) {
        strLabel += '[';
        strLabel += std::to_string(nIndex);
        strLabel += ']';
    }
    return strLabel;
}

std::string FieldWords(const FieldSpan& span, const FieldWordsContext& context) {
    // A span without a declaration has nothing to explain.
    if (!span.pField) return {};
    const FieldDef& field = *span.pField;
    const int64_t nValue = span.nValue;
    switch (field.meaning) {
    // The blank after the type code gives "a blank" from szWords. Magic bytes have no szWords and
    // fall back to szDoc.
    case FieldMeaning::Constant: return std::string(field.szWords.empty() ? field.szDoc : field.szWords);
    case FieldMeaning::Character: {
        std::string strText = CharacterWords(span.nValue);
        // The last character completes the type code: name the type.
        if (field.text == FieldText::TypeId && field.nIndex == 2) {
            strText += " (type " + Quoted(context.strTypeId);
            if (!context.strTypeName.empty()) strText += ", " + std::string(context.strTypeName);
            strText += ")";
        }
        return strText;
    }
    case FieldMeaning::Flag: return nValue != 0 ? "yes" : "no";
    // The offset is subtracted back, so a defence field holding 162 (offset 10) reads "defence
    // 152".
    case FieldMeaning::Number: return NumberWords(field.szWords, nValue - field.nOffset);
    case FieldMeaning::NameRow: {
        // Rare first names are numbered after the second-name list's rows, so that count is
        // subtracted as well. For a quality value of 4, the offset 1 gives row 3.
        const int64_t nOffsetCount = field.pOffsetCount ? context.names.*field.pOffsetCount : 0;
        return NameRowWords(field.list, nValue - field.nOffset - nOffsetCount);
    }
    case FieldMeaning::Random: return std::string(field.szDoc);
    case FieldMeaning::Location:
        // Only 0 and 6 are written by packing or socketing; any other value is named as such.
        return nValue == 6 ? "in a socket" : nValue == 0 ? "the item's own" : "a place no tool writes";
    case FieldMeaning::Attribute:
        // Attribute spans are matched to list lines by index. With no line for that index, the
        // declaration's description is shown instead.
        if (span.nIndex >= 0 && static_cast<size_t>(span.nIndex) < context.attributeLines.size()) {
            return Quoted(context.attributeLines[static_cast<size_t>(span.nIndex)]);
        }
        return std::string(field.szDoc);
    }
    // Reached only for a meaning outside the enumerators.
    return {};
}

std::string RecordFormatTables() {
    std::string strText = "### Fixed part\n\n| First bit | Width | Field | Value |\n|---:|---:|---|---|\n";
    uint32_t nBit = 0;
    for (const FieldDef& field : kFixedFields) {
        strText += "| " + std::to_string(nBit) + " | " + std::to_string(field.nWidth) + " | " + FieldLabel(field) +
                   " | " + std::string(field.szDoc) + " |\n";
        nBit += field.nWidth;
    }
    // The variable part has no first-bit column, because its positions depend on which groups are
    // present.
    strText += "\n### Variable part, from bit " + std::to_string(FixedPartBits()) +
               " on, in this order\n\n| Group | Present when | Field | Width | Value |\n|---|---|---|---:|---|\n";
    for (const GroupDef& group : kVariableGroups) {
        for (size_t i = 0; i < group.fields.size(); ++i) {
            const FieldDef& field = group.fields[i];
            std::string strValue(field.szDoc);
            // Only the character field repeats; the name end follows once after all the
            // characters.
            if (group.repeat == GroupRepeat::NameCharacters && i == 0) strValue += " (repeated)";
            if (group.repeat == GroupRepeat::Attributes) strValue += " (repeated)";
            strText += "| " + (i == 0 ? std::string(group.szName) : std::string()) + " | " +
                       (i == 0 ? std::string(group.szDoc) : std::string()) + " | " + FieldLabel(field) + " | " +
                       WidthText(field, group.repeat) + " | " + strValue + " |\n";
        }
    }
    return strText;
}

namespace detail {

// GroupsPresent returns a uint32_t with bit i for group i, so more than 32 groups would not fit.
static_assert(kVariableGroups.size() <= 32, "the groups present are kept as bits of one word");

constexpr size_t DeclaredFields() {
    size_t nFields = kFixedFields.size();
    for (const GroupDef& group : kVariableGroups) nFields += group.fields.size();
    return nFields;
}
// FlattenGroups writes into fixed storage without bounds checks, so this bound is checked when
// compiling.
static_assert(DeclaredFields() <= FlatWalk::kMaxFields, "a flattened walk holds every declared field");

namespace {
// Each group's condition is known when compiling: asked one by one, each
// comes down to a comparison or two.
template <size_t... kGroups>
uint32_t GroupsPresentOf(const RecordState& state, std::index_sequence<kGroups...>) {
    // ORs one bit per present group. For example, quality value 4 makes the magic group (index 4)
    // present, which contributes 1u << 4 = 16.
    return ((GroupPresent(kVariableGroups[kGroups].condition, state) ? 1u << kGroups : 0u) | ...);
}
}  // namespace

uint32_t GroupsPresent(const RecordState& state) {
    return GroupsPresentOf(state, std::make_index_sequence<kVariableGroups.size()>{});
}

FlatWalk FlattenGroups(uint32_t nGroups) {
    FlatWalk walk;
    // The fixed part is present in every record.
    for (const FieldDef& field : kFixedFields) walk.fields[walk.nCount++] = &field;
    for (size_t i = 0; i < kVariableGroups.size(); ++i) {
        if ((nGroups & (1u << i)) == 0) continue;
        const GroupDef& group = kVariableGroups[i];
        // Repeated groups add each declaration once, not once per character, attribute or padding
        // bit. Attributes and ToByte contribute their single field.
        const size_t nFields =
            group.repeat == GroupRepeat::Once || group.repeat == GroupRepeat::NameCharacters ? group.fields.size() : 1;
        for (size_t k = 0; k < nFields; ++k) walk.fields[walk.nCount++] = &group.fields[k];
    }
    return walk;
}

}  // namespace detail

}  // namespace relicsmith
