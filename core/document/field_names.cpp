/*
 * Maps the record's English field names to the German names the windows show, and answers
 * questions about a field's declared role. DeclaredRole searches the fixed fields, then the
 * variable groups, from the layout declarations. IsFrameField builds on DeclaredRole and sorts a
 * field by its role.
 */
#include "document/field_names.h"

#include <array>
#include <utility>

namespace relicsmith {

namespace {

/// Every field name the record declares, with the name the windows show.
constexpr auto kGermanNames = std::to_array<std::pair<std::string_view, std::string_view>>({
    {"magic byte 1", "Kennbyte 1"},
    {"magic byte 2", "Kennbyte 2"},
    {"zero", "Null"},
    {"identified", "Identifiziert"},
    {"socketed", "Gesockelt"},
    {"starter", "Starter Item"},
    {"ethereal", "Ätherisch"},
    {"one", "Eins"},
    {"personalized", "Name Hinzufügen"},
    {"fixed", "Fest"},
    {"location", "Ort"},
    {"type code", "Typen ID"},
    {"gem count", "Anzahl Gems"},
    {"random identifier", "Zufallskennung"},
    {"random field", "Zufallsfeld"},
    {"quality", "Qualität"},
    {"picture flag", "Ring/Amulett/Juwel/Zauber"},
    {"picture", "Bild"},
    {"no picture", "Kein Bild"},
    {"low quality kind", "Art (Low)"},
    {"superior kind", "Art (Hoch)"},
    {"magic prefix", "Präfix"},
    {"magic suffix", "Suffix"},
    {"rare first name", "Vorname"},
    {"rare second name", "Nachname"},
    {"prefix present", "Präfix vorhanden"},
    {"suffix present", "Suffix vorhanden"},
    {"rare fill", "Füllbits (Rare)"},
    {"unique name", "Unique"},
    {"name character", "Namenszeichen"},
    {"name end", "Namensende"},
    {"defense", "Verteidigung"},
    {"max durability", "Max. Haltbarkeit"},
    {"durability", "Haltbarkeit"},
    {"quantity", "Anzahl"},
    {"sockets", "Sockel"},
    {"attribute", "Attribut"},
    {"end marker", "Endmarke"},
    {"padding", "Auffüllung"},
});

}  // namespace

std::string_view GermanFieldName(std::string_view szName) {
    // A linear search where the first match wins. An unknown name returns the caller's own view,
    // so the result lives only as long as the caller's text.
    for (const auto& [szEnglish, szGerman] : kGermanNames) {
        if (szEnglish == szName) return szGerman;
    }
    return szName;
}

std::string GermanFieldLabel(std::string_view szName, int32_t nIndex) {
    std::string strLabel(GermanFieldName(szName));
    // For example, ("type code", 2) gives "Typen ID[2]", and ("zero", -1) gives "Null".
    if (nIndex >= 0) strLabel += '[' + std::to_string(nIndex) + ']';
    return strLabel;
}

std::optional<FieldRole> DeclaredRole(std::string_view szName, int32_t nIndex) {
    // A declaration with a negative index matches any nIndex; one with an index matches that index
    // only.
    const auto matches = [&](const FieldDef& field) {
        return field.szName == szName && (field.nIndex < 0 || field.nIndex == nIndex);
    };
    // Fixed fields are searched before the groups, so if a name occurs in both, the fixed
    // declaration's role is returned.
    for (const FieldDef& field : kFixedFields) {
        if (matches(field)) return field.role;
    }
    for (const GroupDef& group : kVariableGroups) {
        for (const FieldDef& field : group.fields) {
            if (matches(field)) return field.role;
        }
    }
    return std::nullopt;
}

bool IsFrameField(std::string_view szName, int32_t nIndex) {
    const std::optional<FieldRole> role = DeclaredRole(szName, nIndex);
    if (!role) return false;
    // Only these four roles count as frame; every other role, and any undeclared field, gives
    // false.
    switch (*role) {
    case FieldRole::Constant:
    case FieldRole::NameEnd:
    case FieldRole::EndMarker:
    case FieldRole::Padding:
        return true;
    default:
        return false;
    }
}

}  // namespace relicsmith
