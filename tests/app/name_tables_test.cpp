// The seven lists as the form loads them (built into the program), and the
// values a save writes for their rows.

#include <gtest/gtest.h>

#include "dlg_test_support.h"
#include "name_tables.h"

namespace relicsmith::testing_app {
namespace {

// One row of the table the list test walks: the name list as the tables are indexed, the combo on
// the form that shows it, how many rows it must have, which rows are empty, and a few rows whose
// text is pinned.
struct ListFacts {
    NameList list;
    // A pointer to a member of MainFormUi, so one table row can reach its combo through whatever
    // UiOf(Dlg()) returns for the form under test.
    QComboBox* MainFormUi::*pCombo;
    int nRows;
    // Ascending row numbers. The test compares this vector as a whole with the rows it finds
    // empty, so a missing, extra or reordered row each fails.
    std::vector<int> emptyRows;
    std::vector<std::pair<int, const char*>> sampleRows;  // rows checked by their text
};

// The counts add up to 2008 (8 + 4 + 384 + 668 + 742 + 46 + 156), the total the test checks at its
// end. The rare first names hold "Storm" on both row 13 and row 19, which drives the numbered
// display of rows that read alike.
const ListFacts kLists[] = {
    {NameList::Quality,
     &MainFormUi::cbQuality,
     8,
     {},
     {{0, "Low"}, {1, "Normal"}, {2, "Hoch"}, {3, "Magisch"}, {4, "Set"}, {5, "Rare"}, {6, "Unique"}, {7, "Crafted"}}},
    {NameList::LowQuality,
     &MainFormUi::cbLowQuality,
     4,
     {},
     {{0, "Crude"}, {1, "Cracked"}, {2, "Damaged"}, {3, "Low Quality"}}},
    {NameList::Unique,
     &MainFormUi::cbUnique,
     384,
     {},
     {{0, "The Gnasher"}, {4, "Rakescar"}, {21, "The Generals Tan Do Li Ga"}, {379, "Verdugo's Hearty Cord"},
      {383, "Ironward"}}},
    {NameList::MagicPrefix,
     &MainFormUi::cbMagicPrefix,
     668,
     {0,  1,  10, 11, 12, 21, 22, 23, 24, 31, 44, 45, 46, 47, 48,  51,  52,
      54, 62, 63, 71, 73, 74, 80, 82, 83, 89, 91, 92, 98, 100, 116, 117},
     {{2, "Sturdy"}, {5, "Blessed"}, {663, "Lizard's"}, {667, "Beryl"}}},
    {NameList::MagicSuffix,
     &MainFormUi::cbMagicSuffix,
     742,
     {0, 5, 10, 63, 70, 101, 104},
     {{1, "Health"}, {6, "Warding"}, {7, "the Sentinel"}, {737, "Blight"}, {741, "Light"}}},
    {NameList::RarePrefix,
     &MainFormUi::cbRarePrefix,
     46,
     {},
     {{0, "Beast"}, {4, "GhoulRI"}, {13, "Storm"}, {15, "PlagueRI"}, {17, "Wraithra"}, {19, "Storm"}, {28, "Fiendra"},
      {45, "Corruption"}}},
    {NameList::RareSuffix,
     &MainFormUi::cbRareSuffix,
     156,
     {0},
     {{1, "bite"}, {24, "Bane"}, {71, "Pelt"}, {108, "Brogues"}, {147, "barRI"}, {155, "flange"}}},
};

using NameListTest = MainFormTest;

TEST_F(NameListTest, FormHoldsEveryListWithItsCountsEmptyRowsAndSampleRows) {
    const NameTables tables = LoadNameTables();
    int nTotal = 0;
    for (const ListFacts& facts : kLists) {
        SCOPED_TRACE(std::string(NameListFileName(facts.list)));
        // The table as loaded, indexed by list. The combo is then compared with it row by row, so
        // the form must show the rows in the tables' order.
        const QStringList& rows = tables[facts.list];
        QComboBox* pCombo = UiOf(Dlg()).*facts.pCombo;
        // ASSERT rather than EXPECT, because the loop below indexes rows[i] up to the combo's
        // count. Both counts must match before that indexing is sound.
        ASSERT_EQ(rows.size(), facts.nRows);
        ASSERT_EQ(pCombo->count(), facts.nRows);
        nTotal += pCombo->count();
        // A row shows its text; rows that read alike carry their number,
        // and an empty row says so with its number.
        std::vector<int> empty;
        for (int i = 0; i < pCombo->count(); ++i) {
            const QString strShown = pCombo->itemText(i);
            // An empty row takes this branch first, so empty rows never get the numbered "text
            // (n)" form, however many of them there are. Row 0 of the magic prefixes, for
            // instance, must read "(leer, 0)".
            if (rows[i].isEmpty()) {
                empty.push_back(i);
                EXPECT_EQ(strShown, QStringLiteral("(leer, %1)").arg(i));
            } else if (rows.count(rows[i]) > 1) {
                EXPECT_EQ(strShown, QStringLiteral("%1 (%2)").arg(rows[i]).arg(i));
            } else {
                EXPECT_EQ(strShown, rows[i]) << "row " << i;
            }
        }
        EXPECT_EQ(empty, facts.emptyRows);
        for (const auto& [nRow, szText] : facts.sampleRows) {
            // The sample texts are plain ASCII, so reading them as Latin-1 gives the same
            // characters the loaded table should hold.
            EXPECT_EQ(rows[nRow], QString::fromLatin1(szText)) << "row " << nRow;
        }
    }
    // The seven counts summed through the combos, as a check on the table above.
    EXPECT_EQ(nTotal, 2008);
}

// szCase becomes the test's parameter name through the lambda at the instantiation, so each one
// must be unique and usable as a gtest name.
struct SplitCase {
    const char* szCase;
    QByteArray text;
    QStringList rows;
};

class SplitNameRowsTest : public testing::TestWithParam<SplitCase> {};

// Taken together, the cases pin these rules. A final line feed ends the last row without adding an
// empty one. A lone "\n" is one empty row. "\r\n" ends a row like "\n". Blanks inside a row are
// kept, and the bytes are read as UTF-8.
TEST_P(SplitNameRowsTest, OneRowPerLine) { EXPECT_EQ(SplitNameRows(GetParam().text), GetParam().rows); }

INSTANTIATE_TEST_SUITE_P(
    Texts, SplitNameRowsTest,
    testing::Values(SplitCase{"Empty", QByteArray(), {}},
                    SplitCase{"OneEmptyRow", QByteArray("\n"), {QString()}},
                    SplitCase{"EmptyRowsKeepPlaces", QByteArray("\n\na\n\nb\n"),
                              {QString(), QString(), QStringLiteral("a"), QString(), QStringLiteral("b")}},
                    SplitCase{"NoFinalLineFeed", QByteArray("a\nb"), {QStringLiteral("a"), QStringLiteral("b")}},
                    SplitCase{"CarriageReturns", QByteArray("a\r\n\r\nb\r\n"),
                              {QStringLiteral("a"), QString(), QStringLiteral("b")}},
                    SplitCase{"InnerBlanksKept", QByteArray(" a b \n"), {QStringLiteral(" a b ")}},
                    SplitCase{"Utf8", QByteArray("\xc3\x84ther\n"), {QStringLiteral("\u00c4ther")}}),
    [](const testing::TestParamInfo<SplitCase>& paramInfo) { return std::string(paramInfo.param.szCase); });

// What a save writes for chosen rows: the row positions, rare first names
// numbered after the rare second names.
struct ValueCase {
    const char* szCase;
    int nQuality;
    // Each pair names a combo and the row set in it after the quality is chosen. An empty vector
    // leaves every list at its start row.
    std::vector<std::pair<QComboBox* MainFormUi::*, int>> rows;
    std::vector<std::pair<uint32_t, uint32_t>> fields;  // first bit, width
    // The expected numbers, one per entry in fields and in the same order.
    std::vector<int> values;
};

class NameValueTest : public MainFormTest, public testing::WithParamInterface<ValueCase> {};

// The fixture's catalogue holds the "rin Ring" entry. A save with no file name chosen writes
// Test.vli in the work folder, which is the file read back here.
TEST_P(NameValueTest, SaveWritesRowPositions) {
    const ValueCase& row = GetParam();
    PickType(QStringLiteral("rin Ring"));
    Choose(UiOf(Dlg()).cbQuality, row.nQuality);
    // Rows are set after the quality, so any change the quality rule makes to the lists comes
    // first.
    for (const auto& [pCombo, nRow] : row.rows) (UiOf(Dlg()).*pCombo)->setCurrentIndex(nRow);
    Dlg().OnFileSave();
    const std::vector<uint8_t> bytes = FileBytes("Test.vli");
    ASSERT_FALSE(bytes.empty());
    // The picture flag is clear, so a single 0 bit stands at 155 and the
    // quality fields begin at 156.
    std::vector<int> values;
    // RecordField reads nWidth bits starting at bit nFirst of the saved bytes. This test reads the
    // file itself rather than comparing it with what the packer would produce.
    for (const auto& [nFirst, nWidth] : row.fields) values.push_back(RecordField(bytes, nFirst, nWidth));
    EXPECT_EQ(values, row.values);
}

using C = MainFormUi;
// Worked values: the rare second-name list has 156 rows, so first-name row r is written as 156 +
// r. Row 0 gives 156, row 13 gives 169, row 19 gives 175 and row 45 gives 201. Second names are
// written as their row, so 155 gives 155, and an untouched one gives 0. Magic affixes take 11 bits
// each, the unique name 12 bits and the low-quality name 3 bits.
INSTANTIATE_TEST_SUITE_P(
    Rows, NameValueTest,
    testing::Values(
        ValueCase{"BeastFlange", kQualityRare, {{&C::cbRarePrefix, 0}, {&C::cbRareSuffix, 155}},
                  {{156, 8}, {164, 8}}, {156, 155}},
        ValueCase{"Corruption", kQualityRare, {{&C::cbRarePrefix, 45}}, {{156, 8}, {164, 8}}, {201, 0}},
        ValueCase{"FirstStorm", kQualityRare, {{&C::cbRarePrefix, 13}}, {{156, 8}}, {169}},
        ValueCase{"SecondStorm", kQualityRare, {{&C::cbRarePrefix, 19}}, {{156, 8}}, {175}},
        ValueCase{"MagischUntouched", kQualityMagic, {}, {{156, 11}, {167, 11}}, {0, 0}},
        ValueCase{"MagischLastRows", kQualityMagic, {{&C::cbMagicPrefix, 667}, {&C::cbMagicSuffix, 741}},
                  {{156, 11}, {167, 11}}, {667, 741}},
        ValueCase{"UniqueLast", kQualityUnique, {{&C::cbUnique, 383}}, {{156, 12}}, {383}},
        ValueCase{"LowQuality", kQualityLow, {{&C::cbLowQuality, 3}}, {{156, 3}}, {3}}),
    [](const testing::TestParamInfo<ValueCase>& paramInfo) { return std::string(paramInfo.param.szCase); });

}  // namespace
}  // namespace relicsmith::testing_app
