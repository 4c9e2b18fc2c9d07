/*
 * Checks the reader of a tab-separated property catalogue: ParsePropertyLine turns one line into a
 * PropertyDef, and PropertyCatalogue::Open lists each row's code and name, while ReadPropertyRow
 * reads a row again from the file when asked. The tests pin how fields are parsed (a binary
 * identifier, atoi-style numbers, texts cut to fixed capacities) and how line ends, blank,
 * overlong and control-character lines are handled without shifting row numbers, as well as what
 * Notes reports. PropertyIndex maps each identifier to its first row and is compared with one
 * built from the parsed lines. The last tests check the shipped catalogue and the notes on short
 * rows.
 */
#include "catalogue/property_catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bitset>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "temp_folder.h"

namespace relicsmith {
namespace {

namespace fs = std::filesystem;

// 21 fields: identifier, code, name, parameter count, four groups of kind, minimum, width and
// label, then the template. Open treats the first line as this header and lists no row for it.
constexpr const char* kHeader =
    "id\tcode\tname\tparams\tkind1\tmin1\tbits1\tlabel1\tkind2\tmin2\tbits2\tlabel2\t"
    "kind3\tmin3\tbits3\tlabel3\tkind4\tmin4\tbits4\tlabel4\ttemplate\n";

// A row with every group given: kind, minimum, width, label in file order.
std::string Row(const std::string& strId, const std::string& strCode, const std::string& strName,
                const std::string& strCount, const std::string& strTemplate) {
    // Every group gets distinct values, and the file order is kind, minimum, width, label while
    // PropertyParam lists nKind, nBits, nMin, so any column swap in the parser shows up.
    return strId + "\t" + strCode + "\t" + strName + "\t" + strCount +
           "\t0\t-100\t8\tFirst\t5\t0\t9\tSecond\t1\t3\t4\tThird\t7\t-1\t31\tFourth\t" + strTemplate;
}

// An identifier field and the number its first nine characters must give.
struct IdCase {
    std::string strField;
    uint16_t nId;
};

// The nine characters are binary digits, most significant first: "000001010" is 8 + 2 = 10 and
// "100000000" is 256; "111" gives 7 because only the digits present are read.
TEST(ParsePropertyLine, IdentifierDigits) {
    const IdCase cases[] = {
        {"000000000", 0},    {"000000111", 7},   {"111111111", 511}, {"000001010", 10},
        {"100000000", 256},  {"1111111110", 511},  // characters after the ninth are ignored
        {"111", 7},                               // a short field gives the digits it has
        {"", 0},
        {"0a2100001", 33},  // anything but "1" is a 0 digit: read as 000100001
        {"222222222", 0},
    };
    for (const IdCase& c : cases) {
        // The code, name and count fields after it make the identifier end at a tab, as in a real
        // row.
        EXPECT_EQ(ParsePropertyLine(c.strField + "\tc\tn\t0").nId, c.nId) << '"' << c.strField << '"';
    }
}

TEST(ParsePropertyLine, GroupsAreReadKindMinimumWidthLabel) {
    // The count says 1, yet the expected values below cover all four groups.
    const PropertyDef def = ParsePropertyLine(Row("000000111", "str", "Strength", "1", "#1 to Strength") + "\n");
    EXPECT_EQ(def.nId, 7);
    EXPECT_EQ(def.szCode, "str");
    EXPECT_EQ(def.szName, "Strength");
    EXPECT_EQ(def.nParams, 1);
    // All four groups are read whatever the count says.
    const PropertyParam expected[] = {
        {.nKind = 0, .nBits = 8, .nMin = -100, .szLabel = "First"},
        {.nKind = 5, .nBits = 9, .nMin = 0, .szLabel = "Second"},
        {.nKind = 1, .nBits = 4, .nMin = 3, .szLabel = "Third"},
        {.nKind = 7, .nBits = 31, .nMin = -1, .szLabel = "Fourth"},
    };
    for (size_t j = 0; j < 4; ++j) EXPECT_EQ(def.params[j], expected[j]) << "group " << j + 1;
    EXPECT_EQ(def.szTemplate, "#1 to Strength");
}

// Field by field: "  2xyz" gives count 2, group 1 is all empty, group 2 reads "+3", "  -7abc",
// "300", group 3 reads "-1", "zz", " 08", and group 4 is empty.
TEST(ParsePropertyLine, DecimalFieldsFollowAtoi) {
    // Empty fields, leading blanks, trailing junk, a "+" sign, and widths and
    // kinds that keep their low 8 bits.
    const PropertyDef def = ParsePropertyLine(
        "000000001\tc\tn\t  2xyz\t\t\t\t\t+3\t  -7abc\t300\t\t-1\tzz\t 08\t\t\t\t\t\tt\n");
    EXPECT_EQ(def.nParams, 2);
    EXPECT_EQ(def.params[0], (PropertyParam{.nKind = 0, .nBits = 0, .nMin = 0, .szLabel = ""}));
    // The width 300 keeps its low 8 bits: 300 - 256 = 44.
    EXPECT_EQ(def.params[1], (PropertyParam{.nKind = 3, .nBits = 44, .nMin = -7, .szLabel = ""}));
    // The kind -1 wraps to 255, "zz" gives 0, and " 08" gives 8, so a leading zero is read as
    // decimal.
    EXPECT_EQ(def.params[2], (PropertyParam{.nKind = 255, .nBits = 8, .nMin = 0, .szLabel = ""}));
    EXPECT_EQ(def.szTemplate, "t");
}

// Each text is cut to a fixed length (code 29, name 49, label and template 79 characters) and
// keeps its blanks: nothing is trimmed.
TEST(ParsePropertyLine, TextsAreTakenAsTheyStandAndCutToTheirCapacities) {
    const std::string strLong(200, 'x');
    std::string strLine = "000000001\t" + strLong + "\t" + strLong + "\t1\t0\t0\t8\t" + strLong;
    // Thirteen tabs step from the label in field 7 to the template in field 20, leaving fields
    // 8..19 empty.
    strLine += "\t\t\t\t\t\t\t\t\t\t\t\t\t" + strLong + "\n";
    const PropertyDef def = ParsePropertyLine(strLine);
    EXPECT_EQ(def.szCode, std::string(29, 'x'));
    EXPECT_EQ(def.szName, std::string(49, 'x'));
    EXPECT_EQ(def.params[0].szLabel, std::string(79, 'x'));
    EXPECT_EQ(def.szTemplate, std::string(79, 'x'));

    const PropertyDef spaced = ParsePropertyLine(Row("000000001", " a b ", "  Name ", "0", " $1 % "));
    EXPECT_EQ(spaced.szCode, " a b ");
    EXPECT_EQ(spaced.szName, "  Name ");
    EXPECT_EQ(spaced.szTemplate, " $1 % ");
}

TEST(ParsePropertyLine, TemplateEndsAtTabLineFeedOrEnd) {
    const std::string strRow = Row("000000001", "c", "n", "0", "#1 to Life");
    // The template stops at a tab, a line feed, a CR LF pair or the end of the string, so later
    // fields are never appended to it.
    for (const std::string& strLine : {strRow, strRow + "\n", strRow + "\r\n", strRow + "\tignored\tmore\n"}) {
        EXPECT_EQ(ParsePropertyLine(strLine).szTemplate, "#1 to Life") << strLine;
    }
    // A CR not in front of the line feed is an ordinary character.
    EXPECT_EQ(ParsePropertyLine(Row("000000001", "c", "n", "0", "a\rb") + "\n").szTemplate, "a\rb");
}

TEST(ParsePropertyLine, MalformedRowsReadAsFarAsTheyGo) {
    // Fewer than 21 fields: what is missing reads as empty, and nothing is
    // read past the line (the sanitizer build catches any overrun).
    const PropertyDef shortRow = ParsePropertyLine("000000111\tstr\n");
    // The identifier and code are read even though the row stops after two fields.
    EXPECT_EQ(shortRow.nId, 7);
    EXPECT_EQ(shortRow.szCode, "str");
    EXPECT_EQ(shortRow.szName, "");
    EXPECT_EQ(shortRow.nParams, 0);
    EXPECT_EQ(shortRow.szTemplate, "");

    // A line feed inside the fields ends the row: the label does not take it.
    const PropertyDef cut = ParsePropertyLine("000000111\tstr\tStrength\t1\t0\t0\t8\tLabel\nnext\tline");
    EXPECT_EQ(cut.params[0].szLabel, "Label");
    // The line feed after "Label" ends parsing, so group 2 stays at its default despite the fields
    // that follow.
    EXPECT_EQ(cut.params[1], PropertyParam{});

    EXPECT_EQ(ParsePropertyLine(""), PropertyDef{});
    EXPECT_EQ(ParsePropertyLine("\n"), PropertyDef{});
    // 5000 tabs give only empty fields, so even the identifier is 0 and the result equals a
    // default PropertyDef.
    EXPECT_EQ(ParsePropertyLine(std::string(5000, '\t')), PropertyDef{});
}

TEST(ParsePropertyLine, ParameterCountNeverAboveFour) {
    // The count keeps its low 8 bits and is then held to 4: "258" gives 2, "260" gives 4 since 260
    // - 256 = 4, and "-1" becomes 255 and then 4.
    const std::pair<const char*, uint8_t> cases[] = {{"0", 0}, {"4", 4}, {"5", 4}, {"255", 4},
                                                     {"-1", 4}, {"260", 4}, {"258", 2}, {"99999999999", 4}};
    for (const auto& [szCount, nParams] : cases) {
        EXPECT_EQ(ParsePropertyLine(Row("000000001", "c", "n", szCount, "t")).nParams, nParams) << szCount;
    }
}

// Writes each test file into a temporary folder in binary mode, so the bytes, line ends included,
// are exactly what the test gives.
class PropertyFile : public testing::Test {
protected:

    fs::path Write(const std::string& strText, const std::string& strName = "Properties.txt") const {
        const fs::path path = m_folder / strName;
        std::ofstream(path, std::ios::binary) << strText;
        return path;
    }

    // Collects the listed codes in row order, as Listing gives them for rows 0..Count()-1.
    static std::vector<std::string> Codes(const PropertyCatalogue& catalogue) {
        std::vector<std::string> codes;
        for (int32_t nRow = 0; nRow < catalogue.Count(); ++nRow) codes.emplace_back(catalogue.Listing(nRow).szCode);
        return codes;
    }

    testing_support::TempFolder m_folder{"relicsmith-properties"};
};

// Both an absent path and a folder fail to open, yet the catalogue stays usable: Count is 0,
// Listing(0) returns an empty entry and ReadPropertyRow returns nullopt.
TEST_F(PropertyFile, MissingFileGivesTheMessageAndAnEmptyCatalogue) {
    for (const fs::path& path : {m_folder / "Properties.txt", m_folder.Path()}) {  // absent, and a folder
        const PropertyCatalogue catalogue = PropertyCatalogue::Open(path);
        EXPECT_FALSE(catalogue.IsOpen());
        EXPECT_EQ(catalogue.Error(), "Cannot Open Att Src File!");
        EXPECT_EQ(catalogue.Count(), 0);
        EXPECT_EQ(catalogue.Listing(0).szName, "");
        EXPECT_EQ(catalogue.ReadPropertyRow(0), std::nullopt);
    }
}

TEST_F(PropertyFile, HeaderOnlyOrNothingGivesNoRows) {
    // The first line is the header even without a line feed, and an empty file still opens without
    // error.
    for (const std::string& strText : {std::string(kHeader), std::string("header without line feed"), std::string()}) {
        const PropertyCatalogue catalogue = PropertyCatalogue::Open(Write(strText));
        EXPECT_TRUE(catalogue.IsOpen());
        EXPECT_EQ(catalogue.Error(), std::nullopt);
        EXPECT_EQ(catalogue.Count(), 0);
        EXPECT_EQ(catalogue.ReadPropertyRow(0), std::nullopt);
    }
}

// The identifiers "000000001" and "000000010" are 1 and 2, which the check on the last row relies
// on.
TEST_F(PropertyFile, LastLineAndFinalLineFeed) {
    const std::string strRows = std::string(kHeader) + Row("000000001", "a", "A", "0", "x") + "\n" +
                                Row("000000010", "b", "B", "0", "last");
    // Without a final line feed the last line is still a row; with one (or a
    // CR LF) there is no extra empty row.
    for (const char* szEnd : {"", "\n", "\r\n"}) {
        const PropertyCatalogue catalogue = PropertyCatalogue::Open(Write(strRows + szEnd));
        ASSERT_EQ(catalogue.Count(), 2) << "ending " << testing::PrintToString(std::string(szEnd));
        EXPECT_EQ(Codes(catalogue), (std::vector<std::string>{"a", "b"}));
        const auto last = catalogue.ReadPropertyRow(1);
        ASSERT_TRUE(last);
        EXPECT_EQ(last->szTemplate, "last");
        EXPECT_EQ(last->nId, 2);
    }
}

TEST_F(PropertyFile, CrLfReadsAsLf) {
    const std::string strLf = std::string(kHeader) + Row("000000001", "a", "A", "1", "#1 a") + "\n" +
                              Row("000000111", "b", "B", "4", "$1 $2 $3 $4") + "\n";
    std::string strCrLf;
    // Every line feed becomes CR LF, so the two files differ only in their line ends.
    for (const char c : strLf) strCrLf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    const PropertyCatalogue lf = PropertyCatalogue::Open(Write(strLf, "lf.txt"));
    const PropertyCatalogue crlf = PropertyCatalogue::Open(Write(strCrLf, "crlf.txt"));
    ASSERT_EQ(lf.Count(), 2);
    ASSERT_EQ(crlf.Count(), 2);
    for (int32_t nRow = 0; nRow < 2; ++nRow) {
        const auto def = crlf.ReadPropertyRow(nRow);
        ASSERT_TRUE(def);
        EXPECT_EQ(*def, *lf.ReadPropertyRow(nRow)) << "row " << nRow;
        // The CR before each line feed must not end up in the template.
        EXPECT_EQ(def->szTemplate.find('\r'), std::string::npos);
    }
}

TEST_F(PropertyFile, RowsKeepFileOrderAndAreReadAfreshInAnyOrder) {
    // The test data file holds seven rows, two of them with the code "str".
    const PropertyCatalogue catalogue = PropertyCatalogue::Open(RELICSMITH_TEST_DATA_DIR "/attributes/Properties.txt");
    ASSERT_EQ(catalogue.Count(), 7);
    // Not sorted by name or code; a code that appears twice is listed twice.
    EXPECT_EQ(Codes(catalogue),
              (std::vector<std::string>{"str", "skill", "daytime", "str", "mixed", "bare", "twoskills"}));
    EXPECT_EQ(catalogue.Listing(1).szName, "Skill levels");
    // Rows are read out of order and row 3 twice, so each read has to find its row by itself and
    // not depend on the read before it.
    for (const int32_t nRow : {6, 0, 3, 3, 1}) {
        const auto def = catalogue.ReadPropertyRow(nRow);
        ASSERT_TRUE(def);
        EXPECT_EQ(def->szName, catalogue.Listing(nRow).szName) << "row " << nRow;
    }
    EXPECT_EQ(catalogue.ReadPropertyRow(3)->nId, 511);
    EXPECT_EQ(catalogue.ReadPropertyRow(2)->params[1].nMin, -10);
    // -1 and 7, one past the last row, are both out of range.
    EXPECT_EQ(catalogue.ReadPropertyRow(-1), std::nullopt);
    EXPECT_EQ(catalogue.ReadPropertyRow(7), std::nullopt);
}

// Blank and overlong lines must not shift list index against row number: the
// listing and ReadPropertyRow have to agree on every row.
TEST_F(PropertyFile, BlankAndOverlongLinesKeepIndexAndRowInStep) {
    std::string strText = kHeader;
    // The empty line and the bare CR LF after the first row are not rows and must not shift the
    // index.
    strText += Row("000000001", "a", "A", "0", "first") + "\n\n\r\n";
    // 3000 characters: far beyond one line buffer; cut, not split into rows.
    strText += Row("000000010", "long", "Long", "0", std::string(3000 - 80, 'y')) + "\n";
    strText += Row("000000011", "c", "C", "0", "after") + "\n\n";
    const PropertyCatalogue catalogue = PropertyCatalogue::Open(Write(strText));
    ASSERT_EQ(catalogue.Count(), 3);
    EXPECT_EQ(Codes(catalogue), (std::vector<std::string>{"a", "long", "c"}));
    for (int32_t nRow = 0; nRow < 3; ++nRow) {
        EXPECT_EQ(catalogue.ReadPropertyRow(nRow)->szCode, catalogue.Listing(nRow).szCode);
    }
    EXPECT_EQ(catalogue.ReadPropertyRow(1)->szTemplate, std::string(79, 'y'));
    EXPECT_EQ(catalogue.ReadPropertyRow(2)->szTemplate, "after");
}

TEST_F(PropertyFile, CtrlZEndsTheFile) {
    const std::string strText = std::string(kHeader) + Row("000000001", "a", "A", "0", "x") + "\n\x1A" +
                                Row("000000010", "hidden", "H", "0", "y") + "\n";
    const PropertyCatalogue catalogue = PropertyCatalogue::Open(Write(strText));
    EXPECT_EQ(Codes(catalogue), (std::vector<std::string>{"a"}));
}

TEST_F(PropertyFile, ARowMissingSinceListingIsNotRead) {
    const fs::path path = Write(std::string(kHeader) + Row("000000001", "a", "A", "0", "x") + "\n" +
                                Row("000000010", "b", "B", "0", "y") + "\n");
    const PropertyCatalogue catalogue = PropertyCatalogue::Open(path);
    ASSERT_EQ(catalogue.Count(), 2);
    // The file is cut to the header and five bytes after listing; ReadPropertyRow reads the file
    // again, so row 1 comes back as nullopt rather than as the row seen at Open.
    fs::resize_file(path, std::string(kHeader).size() + 5);
    EXPECT_EQ(catalogue.ReadPropertyRow(1), std::nullopt);
}

TEST_F(PropertyFile, LinesOfControlCharactersAreSkippedAndNamedByTheirLine) {
    // Line 3 is zero bytes (what a crashed write leaves), line 5 a row with
    // an escape character in its name; the rows around them keep their
    // numbers in step between the list and the row reads.
    const std::string strText = std::string(kHeader) + Row("000000001", "a", "A", "0", "x") + "\n" +
                                std::string(40, '\0') + "\n" + Row("000000010", "b", "B", "0", "y") + "\n" +
                                Row("000000011", "bad", "B\x1B[2J", "0", "z") + "\n" + Row("000000100", "c", "C", "0", "w");
    const PropertyCatalogue catalogue = PropertyCatalogue::Open(Write(strText));
    EXPECT_EQ(Codes(catalogue), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(catalogue.ReadPropertyRow(2)->szTemplate, "w");
    EXPECT_EQ(catalogue.Notes().Lines("Properties.txt"),
              (std::vector<std::string>{"Properties.txt line 3: holds control characters; skipped",
                                        "Properties.txt line 5: holds control characters; skipped"}));
}

// Thousands of rows with blank and skipped lines between them: every list
// entry and every row read agrees with the lines parsed one by one, and the
// index holds the first row of each identifier.
TEST_F(PropertyFile, EveryRowOfALargeCatalogueIsFoundAgain) {
    std::string strText = kHeader;
    std::vector<PropertyDef> expected;
    for (int n = 0; n < 3000; ++n) {
        // Identifiers are n * 7 % 600 kept to 9 bits by std::bitset<9>, so some repeat: 560
        // becomes 48, and n = 1 and n = 601 both give 7.
        const std::string strRow = Row(std::bitset<9>(static_cast<uint32_t>(n * 7 % 600)).to_string(), "c" + std::to_string(n),
                                       std::string(static_cast<size_t>(n % 50), 'n'), std::to_string(n % 5), "t" + std::to_string(n));
        // Every seventh row ends with CR LF and a blank line, and other rows with n % 11 == 0 get
        // a line of control bytes after them, which is skipped.
        strText += strRow + (n % 7 == 0 ? "\r\n\n" : n % 11 == 0 ? "\n\x01\x02\n" : "\n");
        // The expected rows come from ParsePropertyLine on the bare row, so the catalogue must
        // agree with the line parser row by row.
        expected.push_back(ParsePropertyLine(strRow));
    }
    const PropertyCatalogue catalogue = PropertyCatalogue::Open(Write(strText));
    ASSERT_EQ(catalogue.Count(), 3000);
    // The sample includes rows 63..65, 127, 128 and 2047, both ends of the file, and row 64 twice,
    // read out of order.
    for (const int32_t nRow : {0, 1, 63, 64, 65, 127, 128, 1000, 2047, 2999, 5, 2998, 64}) {
        const auto def = catalogue.ReadPropertyRow(nRow);
        ASSERT_TRUE(def) << nRow;
        EXPECT_EQ(*def, expected[static_cast<size_t>(nRow)]) << nRow;
    }
    for (int32_t nRow = 0; nRow < 3000; ++nRow) {
        ASSERT_EQ(catalogue.Listing(nRow).szCode, expected[static_cast<size_t>(nRow)].szCode) << nRow;
        ASSERT_EQ(catalogue.Listing(nRow).szName, expected[static_cast<size_t>(nRow)].szName) << nRow;
    }
    EXPECT_EQ(catalogue.ReadAllRows(), expected);
    // A reference index built directly from the parsed definitions.
    const PropertyIndex reference(expected);
    for (uint16_t nId = 0; nId < 512; ++nId) {
        ASSERT_EQ(catalogue.Index().FirstRowOf(nId), reference.FirstRowOf(nId)) << nId;
        // FirstDefOf gives nullptr for an identifier with no row; only identifiers that have a row
        // are compared by value.
        if (const PropertyDef* pDef = reference.FirstDefOf(nId)) {
            ASSERT_NE(catalogue.Index().FirstDefOf(nId), nullptr);
            EXPECT_EQ(*catalogue.Index().FirstDefOf(nId), *pDef);
        }
    }
    EXPECT_EQ(catalogue.Index().FirstRowOf(7), 1);  // row 601 has identifier 7 as well: the first counts
}

// The catalogue shipped with the programs.
TEST(DefaultProperties, EveryRowIsWellFormed) {
    const std::string strPath = RELICSMITH_DEFAULT_DATA_DIR "/Properties.txt";
    const PropertyCatalogue catalogue = PropertyCatalogue::Open(strPath);
    ASSERT_TRUE(catalogue.IsOpen()) << strPath;
    ASSERT_GT(catalogue.Count(), 0);

    std::ifstream file(strPath, std::ios::binary);
    std::string strLine;
    std::getline(file, strLine);  // header
    std::set<uint16_t> ids;
    std::set<std::string> codes;
    // Pairs the n-th line after the header with row n, which holds only while the shipped file has
    // no blank or skipped lines.
    for (int32_t nRow = 0; std::getline(file, strLine); ++nRow) {
        SCOPED_TRACE("row " + std::to_string(nRow) + ": " + strLine);
        ASSERT_LT(nRow, catalogue.Count());
        EXPECT_EQ(std::count(strLine.begin(), strLine.end(), '\t'), 20) << "21 fields";
        EXPECT_EQ(strLine.find('\r'), std::string::npos);
        const std::string strId = strLine.substr(0, strLine.find('\t'));
        EXPECT_EQ(strId.size(), 9u);
        EXPECT_EQ(strId.find_first_not_of("01"), std::string::npos);

        const auto def = catalogue.ReadPropertyRow(nRow);
        ASSERT_TRUE(def);
        // The row read by the catalogue must match the line parsed directly.
        EXPECT_EQ(*def, ParsePropertyLine(strLine));
        std::istringstream raw(strLine);
        std::string strField;
        // Reads the fourth field as written, since nParams is held to 4 and cannot show a larger
        // count.
        for (int nField = 0; nField < 4; ++nField) std::getline(raw, strField, '\t');
        EXPECT_LE(std::stoi(strField), 4) << "parameter count as written";
        EXPECT_GE(def->nParams, 1);
        EXPECT_TRUE(ids.insert(def->nId).second) << "identifier " << def->nId << " twice";
        EXPECT_TRUE(codes.insert(def->szCode).second) << "code " << def->szCode << " twice";
        EXPECT_LE(def->szName.size(), kNameCapacity);
        EXPECT_LE(def->szCode.size(), kCodeCapacity);
        EXPECT_FALSE(def->szTemplate.empty());
        for (size_t j = 0; j < def->nParams; ++j) {
            EXPECT_GE(def->params[j].nBits, 1);
            EXPECT_LE(def->params[j].nBits, 31);
            EXPECT_LE(def->params[j].nMin, 0);
            EXPECT_FALSE(def->params[j].szLabel.empty());
        }
        // Groups past the parameter count must be left entirely at their defaults.
        for (size_t j = def->nParams; j < 4; ++j) EXPECT_EQ(def->params[j], PropertyParam{}) << "unused group";
    }
    // Each identifier was inserted once, so the set's size equals the row count only when none
    // repeats.
    EXPECT_EQ(static_cast<int32_t>(ids.size()), catalogue.Count());
}

// Rows short of fields are named with their file line (blank lines count,
// CR LF ends do not add fields) and still listed, so row numbers stay.
TEST(PropertyNotes, ShortRowsAreNamedByLineAndListed) {
    // A full 21-field row ending in CR LF.
    const std::string strRow = "000000001\tstr\tStrength\t1\t0\t-32\t7\tValue\t0\t0\t0\t\t0\t0\t0\t\t0\t0\t0\t\t+#1\r\n";
    testing_support::TempFolder folder("relicsmith-problems");
    folder.WriteText("Properties.txt", "header\r\n" + strRow + "\r\n000000010 dex Dexterity\r\n" + strRow +
                                           "a\tb\tc\n" + strRow.substr(0, strRow.rfind('\t')) + "\n");
    const PropertyCatalogue catalogue = PropertyCatalogue::Open(folder.Path() / "Properties.txt");
    ASSERT_FALSE(catalogue.Error());
    EXPECT_EQ(catalogue.Count(), 5);
    EXPECT_EQ(catalogue.Listing(1).szCode, "") << "read as before: one field, the rest empty";
    const std::string strRest = " fields (fields are separated by tabs); the rest read as empty";
    EXPECT_EQ(catalogue.Notes().Lines("Properties.txt"),
              (std::vector<std::string>{"Properties.txt line 4: 1 of 21" + strRest,
                                        "Properties.txt line 6: 3 of 21" + strRest,
                                        "Properties.txt line 7: 20 of 21" + strRest}));
    // The CR LF at the end does not count as an extra field.
    EXPECT_EQ(PropertyFieldCount(strRow), 21u);
}

}  // namespace
}  // namespace relicsmith
