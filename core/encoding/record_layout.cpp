#include "encoding/record_layout.h"

namespace relicsmith {

namespace {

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

std::string WidthText(const FieldDef& field, GroupRepeat repeat) {
    if (field.role == FieldRole::Attribute) return "its own";
    if (repeat == GroupRepeat::ToByte) return "0-7";
    return std::to_string(field.nWidth);
}

}  // namespace

std::string RecordFormatTables() {
    std::string strText = "### Fixed part\n\n| First bit | Width | Field | Value |\n|---:|---:|---|---|\n";
    uint32_t nBit = 0;
    for (const FieldDef& field : kFixedFields) {
        strText += "| " + std::to_string(nBit) + " | " + std::to_string(field.nWidth) + " | " + FieldLabel(field) +
                   " | " + std::string(field.szDoc) + " |\n";
        nBit += field.nWidth;
    }
    strText += "\n### Variable part, from bit " + std::to_string(FixedPartBits()) +
               " on, in this order\n\n| Group | Present when | Field | Width | Value |\n|---|---|---|---:|---|\n";
    for (const GroupDef& group : kVariableGroups) {
        for (size_t i = 0; i < group.fields.size(); ++i) {
            const FieldDef& field = group.fields[i];
            std::string strValue(field.szDoc);
            if (group.repeat == GroupRepeat::NameCharacters && i == 0) strValue += " (repeated)";
            if (group.repeat == GroupRepeat::Attributes) strValue += " (repeated)";
            strText += "| " + (i == 0 ? std::string(group.szName) : std::string()) + " | " +
                       (i == 0 ? std::string(group.szDoc) : std::string()) + " | " + FieldLabel(field) + " | " +
                       WidthText(field, group.repeat) + " | " + strValue + " |\n";
        }
    }
    return strText;
}

}  // namespace relicsmith
