// The name tables and skill lists under resources/ are plain data that the
// windows load row by row; a row's position is the value a record holds, so
// these tests pin counts, empty rows and the rows whose texts are fixed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "encoding/item_record.h"

namespace relicsmith {
namespace {

// Holds one resource file twice over: the raw bytes, for checks on line ends and encoding, and the
// rows split from them, whose positions are the values a record holds.
struct Table {
    std::string strBytes;           // the file as stored
    std::vector<std::string> rows;  // one per LF-terminated line
};

// Reads a table; an unreadable file or a last row without its LF fails the
// calling test and yields what could be read.
Table ReadTable(std::string_view szRelative) {
    // On an open failure the returned table is empty, so callers asserting on row counts or bytes
    // fail again with their own message.
    Table table;
    const std::string strPath = std::string(RELICSMITH_RESOURCES_DIR) + "/" + std::string(szRelative);
    std::ifstream file(strPath, std::ios::binary);
    if (!file) {
        ADD_FAILURE() << "cannot open " << strPath;
        return table;
    }
    // Binary mode plus streambuf iterators keep every byte as stored, including any CR, which the
    // shape test then reports instead of losing it to text-mode translation.
    table.strBytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    std::string_view rest = table.strBytes;
    // A final LF ends the loop without an extra empty row, while inner blank lines stay as empty
    // rows: "a\n\nb\n" gives "a", "", "b". An empty file gives no rows and no failure here.
    while (!rest.empty()) {
        const size_t nEnd = rest.find('\n');
        if (nEnd == std::string_view::npos) {
            ADD_FAILURE() << szRelative << ": last row has no line end";
            table.rows.emplace_back(rest);
            break;
        }
        // Rows are copied into strings, so they stay valid independently of the view into
        // strBytes.
        table.rows.emplace_back(rest.substr(0, nEnd));
        rest.remove_prefix(nEnd + 1);
    }
    return table;
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text) {
    // Walks one encoded character at a time; a lead byte fixes how many continuation bytes follow
    // and the smallest code point that length may encode.
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<uint8_t>(text[i]);
        size_t nMore = 0;
        uint32_t nMin = 0;
        uint32_t nCode = 0;
        if (c < 0x80) {
            ++i;
            continue;
        }
        // Lead bytes 0x80-0xBF (stray continuations) and 0xF8-0xFF match none of these masks and
        // fall to the final else, which rejects them.
        if ((c & 0xE0) == 0xC0) {
            nMore = 1;
            nMin = 0x80;
            nCode = c & 0x1Fu;
        } else if ((c & 0xF0) == 0xE0) {
            nMore = 2;
            nMin = 0x800;
            nCode = c & 0x0Fu;
        } else if ((c & 0xF8) == 0xF0) {
            nMore = 3;
            nMin = 0x10000;
            nCode = c & 0x07u;
        } else {
            return false;
        }
        // The last continuation byte sits at i + nMore, which must be inside the text; a two-byte
        // lead at the final index gives i + 1 == size and is rejected.
        if (i + nMore >= text.size()) return false;  // truncated sequence
        for (size_t k = 1; k <= nMore; ++k) {
            const auto cont = static_cast<uint8_t>(text[i + k]);
            if ((cont & 0xC0) != 0x80) return false;
            nCode = (nCode << 6) | (cont & 0x3Fu);
        }
        // nMin catches overlong forms: C0 80 decodes to 0, below 0x80, and fails. The other two
        // tests reject values past U+10FFFF and the UTF-16 surrogate range.
        if (nCode < nMin || nCode > 0x10FFFF || (nCode >= 0xD800 && nCode <= 0xDFFF)) return false;
        i += nMore + 1;
    }
    return true;
}

// Position of the `nNth` row (0-based) holding `text`, or -1.
int32_t RowOf(const Table& table, std::string_view text, int nNth = 0) {
    for (size_t i = 0; i < table.rows.size(); ++i) {
        // The decrement sits behind the equality test, so only matching rows count down: with nNth
        // = 1 the first "Storm" (row 13) is skipped and the second (row 19) is returned.
        if (table.rows[i] == text && nNth-- == 0) return static_cast<int32_t>(i);
    }
    return -1;
}

std::vector<size_t> EmptyRows(const Table& table) {
    // Positions are collected in ascending order, so the result compares directly with the sorted
    // lists in ShapeCases.
    std::vector<size_t> empty;
    for (size_t i = 0; i < table.rows.size(); ++i) {
        if (table.rows[i].empty()) empty.push_back(i);
    }
    return empty;
}

// ---------------------------------------------------------------------------
// Shape of every file

struct ShapeCase {
    std::string_view szFile;
    size_t nRows;
    // SIZE_MAX for the skill files means their row length is not limited.
    size_t nLongest;  // no row may be longer; the combo boxes and file names are sized for it
    // Exact positions of the blank rows; a row inserted or removed before one of them shifts every
    // later position and fails the comparison.
    std::vector<size_t> emptyRows;
};

const std::vector<ShapeCase>& ShapeCases() {
    // A function-local static builds the cases once, before INSTANTIATE_TEST_SUITE_P reads them
    // through ValuesIn.
    static const std::vector<ShapeCase> cases = {
        {"names/quality.txt", 8, 7, {}},
        {"names/low_quality.txt", 4, 11, {}},
        {"names/unique.txt", 384, 25, {}},
        {"names/magic_prefix.txt", 668, 14, {0,  1,  10, 11, 12, 21, 22, 23, 24, 31, 44, 45, 46, 47, 48, 51, 52,
                                             54, 62, 63, 71, 73, 74, 80, 82, 83, 89, 91, 92, 98, 100, 116, 117}},
        {"names/magic_suffix.txt", 742, 21, {0, 5, 10, 63, 70, 101, 104}},
        {"names/rare_prefix.txt", 46, 10, {}},
        {"names/rare_suffix.txt", 156, 8, {0}},
        {"skills/skills.txt", 216, SIZE_MAX, {}},
        {"skills/skill_tabs.txt", 21, SIZE_MAX, {}},
        {"skills/times_of_day.txt", 4, SIZE_MAX, {}},
    };
    return cases;
}

// Found by argument-dependent lookup, so GoogleTest prints the file name for a failing parameter
// instead of a byte dump of the struct.
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.szFile; }

class TableShape : public testing::TestWithParam<ShapeCase> {};

TEST_P(TableShape, CountsLineEndsAndEmptyRows) {
    const ShapeCase& c = GetParam();
    // Each parameter reads its file afresh; an unreadable file leaves strBytes empty and the next
    // assertion ends the test.
    const Table table = ReadTable(c.szFile);
    ASSERT_FALSE(table.strBytes.empty());
    // The last byte being LF is the same rule ReadTable reports as a missing line end, checked
    // here on the raw bytes.
    EXPECT_EQ(table.strBytes.back(), '\n');
    EXPECT_EQ(table.strBytes.find('\r'), std::string::npos) << "CR in " << c.szFile;
    // Run on the whole file rather than per row, so a multi-byte sequence split by an LF still
    // fails.
    EXPECT_TRUE(IsValidUtf8(table.strBytes)) << c.szFile;
    EXPECT_EQ(table.rows.size(), c.nRows);
    EXPECT_EQ(EmptyRows(table), c.emptyRows);
    for (size_t i = 0; i < table.rows.size(); ++i) {
        const std::string& row = table.rows[i];
        SCOPED_TRACE(std::string(c.szFile) + " row " + std::to_string(i));
        EXPECT_LE(row.size(), c.nLongest);
        // Rows are shown and put into file names as they are: plain printable
        // ASCII, no tabs or stray blanks at either end.
        EXPECT_TRUE(std::all_of(row.begin(), row.end(), [](char ch) { return ch >= 0x20 && ch < 0x7F; }));
        // The blank checks apply only to filled rows; empty rows are allowed and pinned by
        // position above.
        if (!row.empty()) {
            EXPECT_NE(row.front(), ' ');
            EXPECT_NE(row.back(), ' ');
        }
    }
}

// Test names may hold only letters, digits and underscores, so "names/quality.txt" becomes
// "names_quality_txt".
INSTANTIATE_TEST_SUITE_P(ResourceTables, TableShape, testing::ValuesIn(ShapeCases()),
                         [](const testing::TestParamInfo<ShapeCase>& param) {
                             std::string strName(param.param.szFile);
                             std::replace_if(strName.begin(), strName.end(),
                                             [](char ch) { return ch == '/' || ch == '.'; }, '_');
                             return strName;
                         });

TEST(ResourceTables, NameListsHoldTwoThousandAndEightRows) {
    size_t nRows = 0;
    // These are the seven name lists; the skill files are left out of the sum.
    for (std::string_view szFile : {"names/quality.txt", "names/low_quality.txt", "names/unique.txt",
                                    "names/magic_prefix.txt", "names/magic_suffix.txt", "names/rare_prefix.txt",
                                    "names/rare_suffix.txt"}) {
        nRows += ReadTable(szFile).rows.size();
    }
    // 8 + 4 + 384 + 668 + 742 + 46 + 156 rows, the same counts ShapeCases pins one file at a time.
    EXPECT_EQ(nRows, 2008u);
}

// ---------------------------------------------------------------------------
// Rows whose texts are fixed

TEST(ResourceTables, ShortListsAreExactly) {
    struct Case {
        std::string_view szFile;
        std::vector<std::string> rows;
    };
    // Whole-file comparison: order, count and every text must match, so a reordered or added row
    // fails.
    const Case cases[] = {
        {"names/quality.txt", {"Low", "Normal", "Hoch", "Magisch", "Set", "Rare", "Unique", "Crafted"}},
        {"names/low_quality.txt", {"Crude", "Cracked", "Damaged", "Low Quality"}},
        {"skills/skill_tabs.txt",
         {"Bow & Crossbow Skills (Amazon)", "Passive & Magic Skills (Amazon)", "Javelin & Spear Skills (Amazon)",
          "Fire Skills (Sorceress)", "Lightning Skills (Sorceress)", "Cold Skills (Sorceress)", "Curses (Necro)",
          "Poison & Bone Skills (Necro)", "Summoning (Necro)", "Combat Skills (Paladin)", "Offensive Auras (Paladin)",
          "Defensive Auras (Paladin)", "Combat Skills (Barbarian)", "Masteries (Barbarian)", "Warcries (Barbarian)",
          "Summoning (Druid)", "Shape Shifting Skills (Druid)", "Elemental Skills (Druid)", "Traps (Assassin)",
          "Shadow Displines (Assassin)", "Martial Arts (Assassin)"}},
        // The misspellings are the texts users know; they stay.
        {"skills/times_of_day.txt",
         {"Increases During Daytime", "Increases Near Dusk", "Increases Duriing Night-time", "Increases Near Dawn"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadTable(c.szFile).rows, c.rows) << c.szFile;
    }
}

TEST(ResourceTables, FixedRowsOfTheLongLists) {
    struct Case {
        std::string_view szFile;
        size_t nRow;
        std::string_view text;
    };
    // Only the first and last rows of each list plus chosen inner ones are pinned; ListWideCounts
    // covers shifts in between.
    const Case cases[] = {
        {"names/unique.txt", 0, "The Gnasher"},
        {"names/unique.txt", 1, "Deathspade"},
        {"names/unique.txt", 2, "Bladebone"},
        {"names/unique.txt", 3, "Mindrend"},
        {"names/unique.txt", 4, "Rakescar"},
        {"names/unique.txt", 21, "The Generals Tan Do Li Ga"},
        {"names/unique.txt", 379, "Verdugo's Hearty Cord"},
        {"names/unique.txt", 380, "Sigurd's Staunch"},
        {"names/unique.txt", 381, "Carrion Wind"},
        {"names/unique.txt", 382, "Giantskull"},
        {"names/unique.txt", 383, "Ironward"},
        {"names/magic_prefix.txt", 2, "Sturdy"},
        {"names/magic_prefix.txt", 3, "Strong"},
        {"names/magic_prefix.txt", 4, "Glorious"},
        {"names/magic_prefix.txt", 5, "Blessed"},
        {"names/magic_prefix.txt", 663, "Lizard's"},
        {"names/magic_prefix.txt", 664, "Azure"},
        {"names/magic_prefix.txt", 665, "Crimson"},
        {"names/magic_prefix.txt", 666, "Tangerine"},
        {"names/magic_prefix.txt", 667, "Beryl"},
        {"names/magic_suffix.txt", 1, "Health"},
        {"names/magic_suffix.txt", 2, "Protection"},
        {"names/magic_suffix.txt", 3, "Absorption"},
        {"names/magic_suffix.txt", 4, "Life"},
        {"names/magic_suffix.txt", 6, "Warding"},
        {"names/magic_suffix.txt", 7, "the Sentinel"},
        {"names/magic_suffix.txt", 737, "Blight"},
        {"names/magic_suffix.txt", 738, "Shock"},
        {"names/magic_suffix.txt", 739, "Regeneration"},
        {"names/magic_suffix.txt", 740, "Energy"},
        {"names/magic_suffix.txt", 741, "Light"},
        {"names/rare_prefix.txt", 0, "Beast"},
        {"names/rare_prefix.txt", 1, "Eagle"},
        {"names/rare_prefix.txt", 2, "Raven"},
        {"names/rare_prefix.txt", 3, "Viper"},
        {"names/rare_prefix.txt", 4, "GhoulRI"},
        {"names/rare_prefix.txt", 13, "Storm"},
        {"names/rare_prefix.txt", 15, "PlagueRI"},
        {"names/rare_prefix.txt", 17, "Wraithra"},
        {"names/rare_prefix.txt", 19, "Storm"},
        {"names/rare_prefix.txt", 28, "Fiendra"},
        {"names/rare_prefix.txt", 41, "Order"},
        {"names/rare_prefix.txt", 42, "Rule"},
        {"names/rare_prefix.txt", 43, "Warp"},
        {"names/rare_prefix.txt", 44, "Rift"},
        {"names/rare_prefix.txt", 45, "Corruption"},
        {"names/rare_suffix.txt", 1, "bite"},
        {"names/rare_suffix.txt", 2, "scratch"},
        {"names/rare_suffix.txt", 3, "scalpel"},
        {"names/rare_suffix.txt", 4, "fang"},
        {"names/rare_suffix.txt", 24, "Bane"},
        {"names/rare_suffix.txt", 71, "Pelt"},
        {"names/rare_suffix.txt", 108, "Brogues"},
        {"names/rare_suffix.txt", 147, "barRI"},
        {"names/rare_suffix.txt", 151, "shell"},
        {"names/rare_suffix.txt", 152, "stake"},
        {"names/rare_suffix.txt", 153, "picket"},
        {"names/rare_suffix.txt", 154, "pale"},
        {"names/rare_suffix.txt", 155, "flange"},
        {"skills/skills.txt", 0, "Attack"},
        {"skills/skills.txt", 1, "Kick"},
        {"skills/skills.txt", 2, "Throw"},
        {"skills/skills.txt", 3, "Unsummon"},
        {"skills/skills.txt", 4, "Left Hand Throw"},
        {"skills/skills.txt", 5, "Left Hand Swing"},
        {"skills/skills.txt", 6, "Magic Arrow (Amazon)"},
        {"skills/skills.txt", 36, "Fire Bolt (Sorceress)"},
        {"skills/skills.txt", 155, "Battle Command (Barb)"},
        {"skills/skills.txt", 156, "Raven (Druid)"},
        {"skills/skills.txt", 186, "Fire Trauma (Assassin)"},
        {"skills/skills.txt", 215, "Royal Strike (Assassin)"},
    };
    // Caches each file so it is read once however many cases name it; the string_view keys point
    // at literals in cases, which outlive the map.
    std::map<std::string_view, Table> tables;
    for (const Case& c : cases) {
        auto it = tables.find(c.szFile);
        if (it == tables.end()) it = tables.emplace(c.szFile, ReadTable(c.szFile)).first;
        const Table& table = it->second;
        // Stops before indexing when a file is shorter than expected or could not be read.
        ASSERT_LT(c.nRow, table.rows.size()) << c.szFile;
        EXPECT_EQ(table.rows[c.nRow], c.text) << c.szFile << " row " << c.nRow;
    }
}

// ---------------------------------------------------------------------------
// Rules the lists keep as a whole

// What each long list holds as a whole. A row moved, dropped, duplicated or
// overwritten with a neighbour's text shifts at least one of these counts.
TEST(ResourceTables, ListWideCounts) {
    struct Case {
        std::string_view szFile;
        size_t nDifferent;        // different texts among the non-empty rows
        size_t nRepeated;         // texts standing on more than one row
        std::string_view szMost;  // the text standing on the most rows ("" when none repeats)
        size_t nMostRows;         // how many rows it stands on
        size_t nSmallLetter;      // rows beginning with a small letter
        size_t nLongest;          // length of the longest text
    };
    // An empty szMost means no text repeats; nMostRows is then 1 and every text ties, so the name
    // check below is skipped.
    const Case cases[] = {
        {"names/unique.txt", 384, 0, "", 1, 0, 25},
        // One more different text than the count handed down with the record
        // format: the game's table is kept as it is.
        {"names/magic_prefix.txt", 252, 132, "Rugged", 12, 0, 14},
        {"names/magic_suffix.txt", 288, 220, "Dexterity", 13, 97, 21},
        {"names/rare_prefix.txt", 45, 1, "Storm", 2, 0, 10},
        {"names/rare_suffix.txt", 155, 0, "", 1, 152, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szFile);
        const Table table = ReadTable(c.szFile);
        // Empty rows are skipped before counting, so the blank separator rows of the magic lists
        // count neither as a text nor as a repeat, yet still take part in nLongest.
        std::map<std::string, size_t> rowsOfText;
        size_t nSmallLetter = 0;
        size_t nLongest = 0;
        for (const std::string& row : table.rows) {
            nLongest = std::max(nLongest, row.size());
            if (row.empty()) continue;
            ++rowsOfText[row];
            if (row.front() >= 'a' && row.front() <= 'z') ++nSmallLetter;
        }
        size_t nRepeated = 0;
        size_t nMostRows = 0;
        std::vector<std::string> most;
        // std::map iterates texts in sorted order; when a new maximum appears the tied list is
        // cleared, so most ends holding every text sharing the top count.
        for (const auto& [text, nRows] : rowsOfText) {
            if (nRows > 1) ++nRepeated;
            if (nRows > nMostRows) {
                nMostRows = nRows;
                most.clear();
            }
            if (nRows == nMostRows) most.push_back(text);
        }
        EXPECT_EQ(rowsOfText.size(), c.nDifferent);
        EXPECT_EQ(nRepeated, c.nRepeated);
        EXPECT_EQ(nMostRows, c.nMostRows);
        if (!c.szMost.empty()) {
            EXPECT_EQ(most, std::vector<std::string>{std::string(c.szMost)});
        }
        EXPECT_EQ(nSmallLetter, c.nSmallLetter);
        EXPECT_EQ(nLongest, c.nLongest);
    }
}

TEST(ResourceTables, UniqueNamesAreDistinctAndRowTwentyOneIsTheLongest) {
    const Table table = ReadTable("names/unique.txt");
    ASSERT_EQ(table.rows.size(), 384u);
    // A set of the rows equals the row count only when no text appears twice.
    EXPECT_EQ(std::set<std::string>(table.rows.begin(), table.rows.end()).size(), table.rows.size());
    const auto longest = std::max_element(table.rows.begin(), table.rows.end(),
                                          [](const std::string& a, const std::string& b) { return a.size() < b.size(); });
    // max_element returns the first of equally long rows, so this holds only if no earlier row
    // reaches 25 characters.
    EXPECT_EQ(longest - table.rows.begin(), 21);
    EXPECT_EQ(longest->size(), 25u);
}

TEST(ResourceTables, RareFirstNamesRepeatOnlyStorm) {
    const Table table = ReadTable("names/rare_prefix.txt");
    // Maps each text to all positions it stands on, so a repeat reports its count instead of
    // stopping at the first duplicate.
    std::map<std::string, std::vector<size_t>> positions;
    for (size_t i = 0; i < table.rows.size(); ++i) positions[table.rows[i]].push_back(i);
    for (const auto& [text, rows] : positions) {
        if (text == "Storm") {
            EXPECT_EQ(rows, (std::vector<size_t>{13, 19}));
        } else {
            EXPECT_EQ(rows.size(), 1u) << '"' << text << "\" stands on " << rows.size() << " rows";
        }
    }
}

TEST(ResourceTables, RareSecondNamesAreDistinctAndLowerCaseButThree) {
    const Table table = ReadTable("names/rare_suffix.txt");
    ASSERT_EQ(table.rows.size(), 156u);
    EXPECT_EQ(std::set<std::string>(table.rows.begin(), table.rows.end()).size(), table.rows.size());
    const std::set<size_t> capitalised = {24, 71, 108};
    // Starts at 1 because row 0 is the list's single empty row; every other row must be filled.
    for (size_t i = 1; i < table.rows.size(); ++i) {
        ASSERT_FALSE(table.rows[i].empty()) << "row " << i;
        const char first = table.rows[i].front();
        // Exactly rows 24, 71 and 108 start with a capital; a capital elsewhere or a lower-case
        // letter on those rows fails.
        EXPECT_EQ(first >= 'A' && first <= 'Z', capitalised.count(i) == 1) << "row " << i << ": " << table.rows[i];
    }
}

TEST(ResourceTables, SkillsComeInClassBlocksOfThirty) {
    const Table table = ReadTable("skills/skills.txt");
    ASSERT_EQ(table.rows.size(), 216u);
    const std::string_view classes[] = {"Amazon", "Sorceress", "Necro", "Paladin", "Barb", "Druid", "Assassin"};
    for (size_t i = 0; i < table.rows.size(); ++i) {
        const std::string& row = table.rows[i];
        // The first six rows are class-free skills without a parenthesised class.
        if (i < 6) {
            EXPECT_EQ(row.find('('), std::string::npos) << "row " << i << ": " << row;
            continue;
        }
        // After those six, each class owns 30 rows: row 36 gives (36 - 6) / 30 = 1, "Sorceress";
        // row 215 gives 6, "Assassin"; 6 + 7 * 30 = 216 rows in all.
        const std::string suffix = " (" + std::string(classes[(i - 6) / 30]) + ")";
        ASSERT_GT(row.size(), suffix.size()) << "row " << i;
        EXPECT_EQ(row.substr(row.size() - suffix.size()), suffix) << "row " << i << ": " << row;
    }
    // Distinct rows also rule out a skill copied into two class blocks.
    EXPECT_EQ(std::set<std::string>(table.rows.begin(), table.rows.end()).size(), table.rows.size());
}

// ---------------------------------------------------------------------------
// The values records get from the tables: a selection is a row position, and
// the rare first names are numbered after the rows of the second-name list.

struct Tables {
    // Each member reads its file during construction; a missing file records a failure but the
    // struct is still built with an empty table.
    Table quality = ReadTable("names/quality.txt");
    Table lowQuality = ReadTable("names/low_quality.txt");
    Table unique = ReadTable("names/unique.txt");
    Table magicPrefix = ReadTable("names/magic_prefix.txt");
    Table magicSuffix = ReadTable("names/magic_suffix.txt");
    Table rarePrefix = ReadTable("names/rare_prefix.txt");
    Table rareSuffix = ReadTable("names/rare_suffix.txt");
};

struct ValueCase {
    std::string_view szCase;
    std::string_view szQuality;  // text of the quality row
    // Sets the name selections for the case from row positions looked up in the loaded tables,
    // never from hard-coded positions.
    std::function<void(const Tables&, NameSelections&)> select;
    // Expected value of each named span in the packed record.
    std::vector<std::pair<std::string_view, uint32_t>> fields;  // span name, value
};

TEST(ResourceTables, SelectedRowsGiveTheRecordValues) {
    const Tables tables;
    // Position of a table's last row, as a signed value like the selection fields.
    const auto last = [](const Table& t) { return static_cast<int32_t>(t.rows.size()) - 1; };
    const ValueCase cases[] = {
        {"untouched magic lists are the empty rows", "Magisch", [](const Tables&, NameSelections&) {},
         {{"quality", 4}, {"magic prefix", 0}, {"magic suffix", 0}}},
        {"Beast flange", "Rare",
         [](const Tables& t, NameSelections& n) {
             n.nRarePrefix = RowOf(t.rarePrefix, "Beast");
             n.nRareSuffix = RowOf(t.rareSuffix, "flange");
         },
         {{"quality", 6}, {"rare first name", 156}, {"rare second name", 155}}},
        {"Corruption", "Rare", [](const Tables& t, NameSelections& n) { n.nRarePrefix = RowOf(t.rarePrefix, "Corruption"); },
         {{"rare first name", 201}}},
        {"first Storm", "Rare", [](const Tables& t, NameSelections& n) { n.nRarePrefix = RowOf(t.rarePrefix, "Storm", 0); },
         {{"rare first name", 169}}},
        {"second Storm", "Rare", [](const Tables& t, NameSelections& n) { n.nRarePrefix = RowOf(t.rarePrefix, "Storm", 1); },
         {{"rare first name", 175}}},
        {"last rows fit their widths", "Rare",
         [last](const Tables& t, NameSelections& n) {
             n.nRarePrefix = last(t.rarePrefix);
             n.nRareSuffix = last(t.rareSuffix);
             n.nMagicPrefix = last(t.magicPrefix);
             n.nMagicSuffix = last(t.magicSuffix);
         },
         {{"rare first name", 201}, {"rare second name", 155}, {"magic prefix", 667}, {"magic suffix", 741}}},
        {"last unique", "Unique", [last](const Tables& t, NameSelections& n) { n.nUnique = last(t.unique); },
         {{"quality", 7}, {"unique name", 383}}},
        {"Low Quality", "Low", [](const Tables& t, NameSelections& n) { n.nLowQuality = RowOf(t.lowQuality, "Low Quality"); },
         {{"quality", 1}, {"low quality kind", 3}}},
        {"Crude", "Low", [](const Tables& t, NameSelections& n) { n.nLowQuality = RowOf(t.lowQuality, "Crude"); },
         {{"low quality kind", 0}}},
    };
    // The first case relies on row 0 being empty in both magic lists, so these guard its premise.
    ASSERT_EQ(RowOf(tables.magicPrefix, ""), 0);
    ASSERT_EQ(RowOf(tables.magicSuffix, ""), 0);
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.szCase);
        ItemInputs inputs;
        inputs.form.m_strTypeId = "rin";
        // Quality values are the row plus one: "Magisch" at row 3 gives 4, "Rare" at row 5 gives
        // 6, "Low" at row 0 gives 1.
        inputs.names.nQuality = RowOf(tables.quality, c.szQuality);
        ASSERT_GE(inputs.names.nQuality, 0);
        // The offset comes from the table as loaded, never from a constant.
        inputs.names.nRareSuffixCount = static_cast<int32_t>(tables.rareSuffix.rows.size());
        c.select(tables, inputs.names);
        RuntimeRandom rng;
        const PackResult result = PackItemRecord(inputs, 7, rng);
        // A refused pack has no spans worth searching, so the case stops here.
        ASSERT_FALSE(result.refusal);
        for (const auto& [szField, nValue] : c.fields) {
            const auto span = std::find_if(result.spans.begin(), result.spans.end(),
                                           [szWanted = szField](const FieldSpan& s) { return s.szName == szWanted; });
            ASSERT_NE(span, result.spans.end()) << szField;
            EXPECT_EQ(span->nValue, nValue) << szField;
            // What was written must read back: the value fits its field.
            EXPECT_EQ(span->nWidth < 32 ? nValue >> span->nWidth : 0u, 0u) << szField;
        }
    }
}

}  // namespace
}  // namespace relicsmith
