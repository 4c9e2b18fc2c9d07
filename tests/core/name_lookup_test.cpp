/*
 * Checks how a typed text is resolved to one row of a name list: an exact match wins, a match
 * ignoring case is the fallback, and several matches or none give an error asking for the row
 * number. It also checks the labels that keep rows reading alike apart, and that each list's key
 * maps back to its list.
 */
#include "names/name_lookup.h"

#include <gtest/gtest.h>

#include <array>
#include <set>

namespace relicsmith {
namespace {

// nRow is the expected row, or nullopt when the lookup must fail; szError is the expected message,
// empty when a row is found.
struct LookupCase {
    NameList list;
    const char* szText;
    std::optional<int32_t> nRow;
    const char* szError;
};

// "blazing" still finds row 446 through the fallback that ignores case; an ambiguous text lists
// every matching row in ascending order, and an empty text is refused rather than matched against
// empty rows.
const LookupCase kLookups[] = {
    {NameList::MagicPrefix, "Blazing", 446, ""},
    {NameList::MagicPrefix, "blazing", 446, ""},  // no exact match: the case is not asked
    {NameList::Unique, "Deathspade", 1, ""},
    {NameList::RarePrefix, "Corruption", 45, ""},
    {NameList::MagicPrefix, "Garnet", std::nullopt,
     "\"Garnet\" stands in 8 magic prefix rows (78, 79, 360, 364, 368, 372, 373, 375); give the row number"},
    {NameList::RarePrefix, "Storm", std::nullopt,
     "\"Storm\" stands in 2 rare prefix rows (13, 19); give the row number"},
    {NameList::Unique, "Nobody's Sword", std::nullopt, "no unique row reads \"Nobody's Sword\""},
    {NameList::MagicPrefix, "", std::nullopt, "an empty text names no single magic prefix row; give the row number"},
};

class NameLookupTest : public testing::TestWithParam<LookupCase> {};

TEST_P(NameLookupTest, FindsTheOneRowOrSaysWhyNot) {
    const NameRowLookup lookup = LookUpNameRow(GetParam().list, GetParam().szText);
    EXPECT_EQ(lookup.nRow, GetParam().nRow);
    EXPECT_EQ(lookup.strError, GetParam().szError);
    // A found row must read as non-empty text, so an empty row is never given as the answer.
    if (lookup.nRow) {
        EXPECT_FALSE(NameListRow(GetParam().list, *lookup.nRow).empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, NameLookupTest, testing::ValuesIn(kLookups));

TEST(NameLookup, AnExactTextWinsOverOneThatDiffersInCase) {
    const std::array<std::string_view, 3> rows = {"storm", "Storm", "STORM"};
    // "Storm" matches row 1 exactly, so rows 0 and 2, which match only when case is ignored, are
    // left out; "sTorm" has no exact match, so all three come back in row order.
    EXPECT_EQ(RowsReading(rows, "Storm"), std::vector<int32_t>{1});
    EXPECT_EQ(RowsReading(rows, "sTorm"), (std::vector<int32_t>{0, 1, 2}));
}

TEST(NameLookup, LabelsTellRowsThatReadAlikeApart) {
    const std::array<std::string_view, 5> rows = {"", "Lapis", "Cobalt", "Lapis", ""};
    // Empty rows show as "(leer, n)" and a text on several rows gets its row number in brackets;
    // "Cobalt", on one row, stays bare.
    EXPECT_EQ(NameRowLabels(rows), (std::vector<std::string>{"(leer, 0)", "Lapis (1)", "Cobalt", "Lapis (3)",
                                                               "(leer, 4)"}));
}

TEST(NameLookup, EveryPrefixLabelIsDifferentAndEachLapisRowIsNamed) {
    const std::vector<std::string> labels = NameRowLabels(NameListRows(NameList::MagicPrefix));
    // The size check comes first so the fixed index 446 below cannot read past the vector.
    ASSERT_EQ(labels.size(), 668u);
    std::set<std::string> distinct(labels.begin(), labels.end());
    EXPECT_EQ(distinct.size(), labels.size());
    // Every row reading "Lapis" is found by RowsReading and must carry its own row number in the
    // label.
    for (const int32_t nRow : RowsReading(NameListRows(NameList::MagicPrefix), "Lapis")) {
        EXPECT_EQ(labels[static_cast<size_t>(nRow)], "Lapis (" + std::to_string(nRow) + ")");
    }
    EXPECT_EQ(labels[446], "Blazing") << "a text on one row alone shows as it is";
}

TEST(NameLookup, ListKeysGoBothWays) {
    // Each of the kNameListCount lists must survive key and back; "prefix" is not a key of any
    // list.
    for (size_t i = 0; i < kNameListCount; ++i) {
        const auto list = static_cast<NameList>(i);
        EXPECT_EQ(NameListOfKey(NameListKey(list)), list);
    }
    EXPECT_EQ(NameListOfKey("prefix"), std::nullopt);
}

}  // namespace
}  // namespace relicsmith
