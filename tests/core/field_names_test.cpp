/*
 * Checks the German display names and roles of the record's fields: every field of the fixed list
 * and of each variable group needs a German name that differs from its English one and a declared
 * role. It also checks which names and indexes count as frame fields every record holds.
 */
#include "document/field_names.h"

#include <gtest/gtest.h>

namespace relicsmith {
namespace {

// A field added to the record without a German name would show in English
// in the record view.
TEST(FieldNames, EveryDeclaredFieldHasAGermanName) {
    const auto check = [](const FieldDef& field) {
        // An unknown name comes back unchanged, as the last check here shows, so an equal result
        // means the field has no German name.
        EXPECT_NE(GermanFieldName(field.szName), field.szName) << field.szName;
        EXPECT_TRUE(DeclaredRole(field.szName, field.nIndex)) << field.szName;
    };
    for (const FieldDef& field : kFixedFields) check(field);
    for (const GroupDef& group : kVariableGroups) {
        for (const FieldDef& field : group.fields) check(field);
    }
    EXPECT_EQ(GermanFieldName("ethereal"), "Ätherisch");
    EXPECT_EQ(GermanFieldLabel("type code", 2), "Typen ID[2]");
    EXPECT_EQ(GermanFieldLabel("personalized", -1), "Name Hinzufügen");
    EXPECT_EQ(GermanFieldName("no such field"), "no such field");
}

TEST(FieldNames, FrameFieldsAreWhatEveryRecordHolds) {
    // The index counts for type code: only index 3 is a frame field here, while indexes 0 and 2
    // are not.
    const struct {
        const char* szName;
        int32_t nIndex;
        bool bFrame;
    } kCases[] = {
        {"magic byte 1", -1, true}, {"zero", -1, true},         {"fixed", -1, true},
        {"type code", 3, true},     {"type code", 0, false},    {"type code", 2, false},
        {"name end", -1, true},     {"name character", 4, false}, {"end marker", -1, true},
        {"padding", -1, true},      {"attribute", 7, false},    {"ethereal", -1, false},
        {"prefix present", -1, true}, {"random identifier", -1, false}, {"no such field", -1, false},
    };
    for (const auto& c : kCases) EXPECT_EQ(IsFrameField(c.szName, c.nIndex), c.bFrame) << c.szName << c.nIndex;
}

}  // namespace
}  // namespace relicsmith
