/*
 * Tests TypeCatalogue: the token reader and level table inside ParseTypeCatalogue, FoldTextMode
 * applied to raw bytes, loading from files with their messages, the split of entry labels into
 * type code and display name, the notes kept for bad lines, and searching and lookup. A parsed
 * catalogue is turned into nested TypeNode values through Roots, Children and Label, then compared
 * with a tree written by hand; PrintTo lets gtest show both trees when they differ. Parameterised
 * suites hold one named case per behaviour, and CaseName turns each case's szName into its test
 * name.
 */
#include "catalogue/type_catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "io/file_handle.h"
#include "temp_folder.h"

namespace relicsmith {
namespace {

namespace fs = std::filesystem;

// The tree as nested values, to compare with one built by hand.
struct TypeNode {
    std::string strLabel;
    std::vector<TypeNode> children;

    // The defaulted comparison compares labels and then child vectors recursively, so trees match
    // only when shape, order and every label agree.
    bool operator==(const TypeNode&) const = default;
};

// gtest finds this overload by argument-dependent lookup when printing a failed comparison;
// Node("A", {Node("rin Ring")}) prints as "A" {"rin Ring" }.
void PrintTo(const TypeNode& node, std::ostream* pOut) {
    *pOut << '"' << node.strLabel << '"';
    if (node.children.empty()) return;
    *pOut << " {";
    for (const TypeNode& child : node.children) {
        PrintTo(child, pOut);
        *pOut << ' ';
    }
    *pOut << '}';
}

using Nested = std::vector<TypeNode>;

// Children default to empty, so Node("x") is a leaf.
TypeNode Node(std::string strLabel, std::vector<TypeNode> children = {}) {
    return TypeNode{std::move(strLabel), std::move(children)};
}

// Only wraps the vector, so hand-built trees read as Tree({...}).
Nested Tree(std::vector<TypeNode> roots) { return roots; }

// Walks depth first in the order Children returns, copying each label into an owned string so the
// result outlives the catalogue.
Nested NestedOf(const TypeCatalogue& catalogue, std::span<const TypeCatalogue::NodeId> nodes) {
    Nested out;
    for (const TypeCatalogue::NodeId nNode : nodes) {
        out.push_back(Node(std::string(catalogue.Label(nNode)), NestedOf(catalogue, catalogue.Children(nNode))));
    }
    return out;
}

Nested TreeOf(const TypeCatalogue& catalogue) { return NestedOf(catalogue, catalogue.Roots()); }

// The tree of typeid/grouped_entries.txt, built by hand: two categories,
// the first holding two subcategories of one entry each.
Nested GroupedEntriesTree() {
    return Tree({Node("Category A", {Node("Category A1", {Node("rin Ring")}), Node("Category A2", {Node("amu Amulett")})}),
                 Node("Category B", {Node("jew Juwel")})});
}

class TypeCatalogueFile : public testing::Test {
protected:
    // Binary mode writes the bytes unchanged, so CR bytes reach the loader exactly as given.
    fs::path Write(const std::string& strName, const std::string& bytes) const {
        const fs::path path = m_folder / strName;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    testing_support::TempFolder m_folder{"relicsmith-typeid"};
};

// Reads the whole file as raw bytes through stream iterators, with no text-mode folding.
std::string Slurp(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// gtest appends the returned string to each parameterised test name, so every szName must be made
// of letters, digits and underscores and be unique within its suite.
template <typename Case>
std::string CaseName(const testing::TestParamInfo<Case>& param) {
    return param.param.szName;
}

// ---- Parsing: one row per behaviour of the token reader and the level table.

struct ParseCase {
    const char* szName;
    std::string text;
    Nested expected;
};

// Prints only the case name when gtest reports a case, instead of the raw text it holds.
std::ostream& operator<<(std::ostream& os, const ParseCase& c) { return os << c.szName; }

class ParseTypeCatalogueTest : public testing::TestWithParam<ParseCase> {};

// Every node names as its parent the node it is listed under (none for a
// top-level node), and each list of children is in ascending order (the
// tree view finds a row by searching its siblings).
void ExpectParentsMatchChildren(const TypeCatalogue& catalogue, std::span<const TypeCatalogue::NodeId> nodes,
                                std::optional<TypeCatalogue::NodeId> parent) {
    EXPECT_TRUE(std::is_sorted(nodes.begin(), nodes.end()));
    for (const TypeCatalogue::NodeId nNode : nodes) {
        // Streams the label so that a failure names the node involved.
        EXPECT_EQ(catalogue.Parent(nNode), parent) << catalogue.Label(nNode);
        ExpectParentsMatchChildren(catalogue, catalogue.Children(nNode), nNode);
    }
}

TEST_P(ParseTypeCatalogueTest, BuildsTheTree) {
    const TypeCatalogue catalogue = ParseTypeCatalogue(GetParam().text);
    EXPECT_EQ(TreeOf(catalogue), GetParam().expected);
    // Top-level nodes must report no parent, hence nullopt for the first level.
    ExpectParentsMatchChildren(catalogue, catalogue.Roots(), std::nullopt);
    // An id equal to NodeCount is one past the nodes just built, and Parent must answer nullopt
    // for it.
    EXPECT_EQ(catalogue.Parent(static_cast<TypeCatalogue::NodeId>(catalogue.NodeCount())), std::nullopt);
}

// As the cases show: blanks, tabs and line feeds between tokens are skipped; a category runs from
// `<` to the next `>` across lines, or to the end of the text; an entry runs to its line feed and
// keeps trailing blanks, brackets and braces; and `{` and `}` raise and lower the level. For
// example, in "<A>\nrin Ring\n}\namu Amulet\n" the `}` drops below A's level, so amu Amulet lands
// at the top.
INSTANTIATE_TEST_SUITE_P(
    Tokens, ParseTypeCatalogueTest,
    testing::Values(
        ParseCase{"Empty", "", Tree({})},
        ParseCase{"OnlyBlanksTabsAndLineFeeds", " \t\n\n  \t \n", Tree({})},
        ParseCase{"FinalLineFeedAddsNoNode", "<A>\nrin Ring\n", Tree({Node("A", {Node("rin Ring")})})},
        ParseCase{"LastEntryWithoutLineFeedKeepsExactlyItsCharacters", "<A>\nrin Ring \t",
                  Tree({Node("A", {Node("rin Ring \t")})})},
        ParseCase{"BlanksBeforeTokensSkippedTrailingBlanksKept", "  \t<A>\n\t  rin Ring  \n",
                  Tree({Node("A", {Node("rin Ring  ")})})},
        ParseCase{"BracketsAndBracesInsideAnEntryBelongToIt", "<A>\nrin R<i>{n}g\n",
                  Tree({Node("A", {Node("rin R<i>{n}g")})})},
        ParseCase{"CategoryLabelSpansLines", "<Cat\n  A\t>\nrin Ring\n",
                  Tree({Node("Cat\n  A\t", {Node("rin Ring")})})},
        ParseCase{"EmptyCategoryLabel", "<>\nrin Ring\n", Tree({Node("", {Node("rin Ring")})})},
        ParseCase{"CategoryCutByEndOfFileKeepsTextSoFar", "<A>\nrin Ring\n<Unfinished\nlabel",
                  Tree({Node("A", {Node("rin Ring")}), Node("Unfinished\nlabel")})},
        ParseCase{"EntryOnTheSameLineAsItsCategory", "<A> rin Ring\n<B>amu Amulet",
                  Tree({Node("A", {Node("rin Ring")}), Node("B", {Node("amu Amulet")})})},
        ParseCase{"ShortEntries", "<A>\nrin\nr\n", Tree({Node("A", {Node("rin"), Node("r")})})},
        ParseCase{"ClosingBraceAtLevelOnePutsTheEntryAtTheTop", "<A>\nrin Ring\n}\namu Amulet\n",
                  Tree({Node("A", {Node("rin Ring")}), Node("amu Amulet")})},
        ParseCase{"EntriesDirectlyAfterOpeningBraceNestUnderTheEntry", "<A>\nrin Ring\n{\nsub One\nsub Two\n}\njew Jewel\n",
                  Tree({Node("A", {Node("rin Ring", {Node("sub One"), Node("sub Two")}), Node("jew Jewel")})})},
        // Entry 2 still holds A1 from the first group when B's brace opens:
        // table entries are never cleared.
        ParseCase{"EntryAfterOpeningBraceUsesAStaleTableEntry", "<A>\n{\n<A1>\nx1 One\n}\n<B>\n{\ny1 Two\n}\n",
                  Tree({Node("A", {Node("A1", {Node("x1 One"), Node("y1 Two")})}), Node("B")})},
        // The later of "entry of the level above" and "category of the new
        // level" wins for entry 2.
        ParseCase{"LatestWriterOfATableEntryWins", "<A>\n{\n<A1>\n}\nrin Ring\n{\nsub Sub\n}\n",
                  Tree({Node("A", {Node("A1"), Node("rin Ring", {Node("sub Sub")})})})},
        ParseCase{"BalancedBracesLeaveTheLevelAlone", "{{{{{{{{}}}}}}}}<A>\nrin Ring\n",
                  Tree({Node("A", {Node("rin Ring")})})}),
    CaseName<ParseCase>);

// Input outside the level table: a parent index below 0 reads the root, one
// above 4 reads entry 4, an unset entry falls back to the nearest set entry
// below it, and only entries 1 to 4 are ever written (the root is never
// replaced).
INSTANTIATE_TEST_SUITE_P(
    OutsideTheTable, ParseTypeCatalogueTest,
    testing::Values(
        ParseCase{"EntryBeforeTheFirstCategoryGoesToTheTop", "rin Ring\n<A>\namu Amulet\n",
                  Tree({Node("rin Ring"), Node("A", {Node("amu Amulet")})})},
        ParseCase{"EntryAtAnUnsetLevelFallsBackToTheNearestSetLevel", "<A>\n{\nrin Ring\n",
                  Tree({Node("A", {Node("rin Ring")})})},
        ParseCase{"CategoryUnderAnUnsetLevelFallsBackToTheNearestSetLevel", "<A>\n{{\n<C>\nrin Ring\n",
                  Tree({Node("A", {Node("C", {Node("rin Ring")})})})},
        // At level 0 a category would replace the root: the root stays, so a
        // category after the next `{` is a sibling, not a child.
        ParseCase{"CategoryAtLevelZeroNeverReplacesTheRoot", "}\n<Z>\nzzz Zed\n{\n<Y>\nyyy Why\n",
                  Tree({Node("Z"), Node("zzz Zed"), Node("Y", {Node("yyy Why")})})},
        ParseCase{"NegativeLevelsHangAtTheTop", "}}}\n<Z>\nzzz Zed\n<Y>\n",
                  Tree({Node("Z"), Node("zzz Zed"), Node("Y")})},
        ParseCase{"CategoryAtLevelFiveHangsUnderEntryFourAndIsNotStored",
                  "<A>{<B>{<C>{<D>{<E>\nabc Ex\n",
                  Tree({Node("A", {Node("B", {Node("C", {Node("D", {Node("E"), Node("abc Ex")})})})})})},
        ParseCase{"EntryAtLevelFourAndBeyondHangsUnderEntryFour", "<A>{<B>{<C>{<D>\nabc Ex\n{{\nxyz Why\n",
                  Tree({Node("A", {Node("B", {Node("C", {Node("D", {Node("abc Ex"), Node("xyz Why")})})})})})},
        ParseCase{"DeepLevelWithNothingSetGoesToTheTop", "{{{{{{{{<E>\nabc Ex\n",
                  Tree({Node("E"), Node("abc Ex")})},
        ParseCase{"ReturningFromDeepLevelsUsesTheTableAsLeft", "<A>\n{{{{{{\n}}}}}}\nrin Ring\n",
                  Tree({Node("A", {Node("rin Ring")})})}),
    CaseName<ParseCase>);

TEST(ParseTypeCatalogue, ThousandsOfBracesStayInsideTheTable) {
    // 100000 `{` put Deep far above entry 4, where nothing is set, so it and its entry fall back
    // to the top. The 200000 `}` then leave the level at -100000, which reads the root, so Low
    // hangs at the top as well.
    const std::string deep = std::string(100000, '{') + "<Deep>\nabc Ex\n" + std::string(200000, '}') + "<Low>\nlow Lo\n";
    EXPECT_EQ(TreeOf(ParseTypeCatalogue(deep)), Tree({Node("Deep"), Node("abc Ex"), Node("Low"), Node("low Lo")}));
}

TEST(ParseTypeCatalogue, TokensWithControlCharactersAreSkippedAndNamedByTheirLine) {
    // Line 3 is zero bytes (what a crashed write leaves), line 4 an entry with
    // a control character, lines 5-6 a category with one; the nodes around
    // them are read as if they were not there.
    const std::string text = std::string("<A>\nrin Ring\n") + std::string(5, '\0') + "\nabc\x01 x\n<B\x02\nC>\namu Amulet\n";
    // amu Amulet still hangs under A because the skipped category never takes a slot in the level
    // table.
    const TypeCatalogue types = ParseTypeCatalogue(text);
    EXPECT_EQ(TreeOf(types), Tree({Node("A", {Node("rin Ring"), Node("amu Amulet")})}));
    EXPECT_EQ(types.Notes().Lines("TypeID.txt"),
              (std::vector<std::string>{"TypeID.txt line 3: holds control characters; skipped",
                                        "TypeID.txt line 4: holds control characters; skipped",
                                        "TypeID.txt line 5: holds control characters; skipped"}));
}

TEST(ParseTypeCatalogue, AZeroFilledFileIsOneSkippedLine) {
    // Before, this was one entry whose label was four million zero bytes.
    const TypeCatalogue types = ParseTypeCatalogue(std::string(kTypeCatalogueLimit, '\0'));
    EXPECT_TRUE(types.Empty());
    EXPECT_EQ(types.Notes().Lines("TypeID.txt"),
              std::vector<std::string>{"TypeID.txt line 1: holds control characters; skipped"});
}

TEST(CatalogueNotes, NamesTheFirstLinesAndCountsTheRest) {
    std::string text;
    // Every line is an entry holding the byte \x7F, so each of the 1000 lines gets a note.
    for (int n = 0; n < 1000; ++n) text += "a\x7F\n";
    const TypeCatalogue types = ParseTypeCatalogue(text);
    const std::vector<std::string> lines = types.Notes().Lines("TypeID.txt");
    ASSERT_EQ(lines.size(), CatalogueNotes::kMaxNamed + 1);
    EXPECT_EQ(lines[19], "TypeID.txt line 20: holds control characters; skipped");
    EXPECT_EQ(lines.back(), "TypeID.txt: 980 more lines like these");
    EXPECT_EQ(types.Notes().Count(), 1000u);
}

// ---- Text mode.

struct FoldCase {
    const char* szName;
    std::string bytes;
    std::string text;
};

class FoldTextModeTest : public testing::TestWithParam<FoldCase> {};

TEST_P(FoldTextModeTest, FoldsLikeTextMode) { EXPECT_EQ(FoldTextMode(GetParam().bytes), GetParam().text); }

// In these cases, CR LF folds to LF and a lone CR stays unless it is the last byte. Ctrl-Z (0x1A)
// ends the text and drops whatever follows, while NUL bytes pass through. In "\r\r\n" only the
// second CR pairs with the LF, which leaves "\r\n". In "a\r\x1A\n" the text ends at the Ctrl-Z,
// and the CR then left last is dropped, which gives "a".
INSTANTIATE_TEST_SUITE_P(
    Bytes, FoldTextModeTest,
    testing::Values(FoldCase{"CrLfBecomesLf", "a\r\nb\r\n", "a\nb\n"}, FoldCase{"LoneCrStays", "a\rb\rc", "a\rb\rc"},
                    FoldCase{"CrBeforeTheEndGoes", "a\rb\r", "a\rb"},
                    FoldCase{"CrBeforeCrLf", "\r\r\n", "\r\n"}, FoldCase{"CtrlZEndsTheText", "a\nb\x1A\nc", "a\nb"},
                    FoldCase{"CrThenCtrlZ", "a\r\x1A\n", "a"}, FoldCase{"NulBytesAreOrdinary", std::string("a\0b", 3), std::string("a\0b", 3)}),
    CaseName<FoldCase>);

// ---- Loading files.

TEST_F(TypeCatalogueFile, GroupedEntriesFileGivesTheTreeCodesAndNames) {
    const TypeCatalogueLoad load = LoadTypeCatalogue(fs::path(RELICSMITH_TEST_DATA_DIR) / "typeid" / "grouped_entries.txt");
    ASSERT_FALSE(load.error);
    ASSERT_EQ(TreeOf(load.catalogue), GroupedEntriesTree());
    const TypeCatalogue& types = load.catalogue;
    // Category A, then its first subcategory Category A1, then that subcategory's only entry, rin
    // Ring.
    const TypeCatalogue::NodeId nRing = types.Children(types.Children(types.Roots()[0])[0])[0];
    EXPECT_EQ(types.TypeCodeOf(nRing), "rin");
    EXPECT_EQ(DisplayNameOf(types.Label(nRing)), "Ring");
    // A category with children has no type code.
    EXPECT_EQ(types.TypeCodeOf(types.Roots()[0]), "");
    EXPECT_EQ(types.FindEntry("rin"), nRing);
    EXPECT_EQ(types.FindEntry("Cat"), std::nullopt);  // a category is no entry
}

TEST_F(TypeCatalogueFile, CrLfFileGivesTheSameTreeAsLfFile) {
    // Adds a category spanning lines and an entry with inner and trailing blanks, the places where
    // a stray CR would show in a label.
    const std::string lf = Slurp(fs::path(RELICSMITH_TEST_DATA_DIR) / "typeid" / "grouped_entries.txt") + "<Multi\nLine>\nabc  Trailing  \n";
    std::string crlf;
    // Puts a CR before every LF, turning the LF text into CR LF text.
    for (const char c : lf) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    const TypeCatalogueLoad fromLf = LoadTypeCatalogue(Write("lf.txt", lf));
    const TypeCatalogueLoad fromCrLf = LoadTypeCatalogue(Write("crlf.txt", crlf));
    ASSERT_FALSE(fromCrLf.error);
    EXPECT_EQ(TreeOf(fromCrLf.catalogue), TreeOf(fromLf.catalogue));
    // The CR LF inside the category label folds to a single LF.
    EXPECT_EQ(TreeOf(fromCrLf.catalogue).back().strLabel, "Multi\nLine");
}

TEST_F(TypeCatalogueFile, CtrlZEndsTheFileEvenInsideACategory) {
    // The Ctrl-Z falls inside the unfinished "<Cut" category, so the category keeps "Cut" and
    // nothing after it is parsed.
    const TypeCatalogueLoad load = LoadTypeCatalogue(Write("z.txt", "<A>\nrin Ring\n<Cut\x1A>\namu Amulet\n"));
    EXPECT_EQ(TreeOf(load.catalogue), Tree({Node("A", {Node("rin Ring")}), Node("Cut")}));
}

TEST_F(TypeCatalogueFile, UnopenableFileGivesTheMessageAndAnEmptyTree) {
    // A folder named like a file exists but cannot be read as a catalogue.
    fs::create_directories(m_folder / "folder.txt");
    for (const fs::path& path : {m_folder / "missing.txt", m_folder / "folder.txt"}) {
        const TypeCatalogueLoad load = LoadTypeCatalogue(path);
        // Both paths give the same message, which names the catalogue as TypeID.txt rather than
        // the path passed in.
        EXPECT_EQ(load.error, std::optional<std::string>("Error Opening File!\nTypeID.txt")) << path;
        EXPECT_TRUE(load.catalogue.Empty()) << path;
    }
}

TEST_F(TypeCatalogueFile, EmptyFileLoadsWithoutMessage) {
    // An empty file is a valid catalogue with no nodes, not an error.
    const TypeCatalogueLoad load = LoadTypeCatalogue(Write("empty.txt", ""));
    EXPECT_FALSE(load.error);
    EXPECT_TRUE(load.catalogue.Empty());
}

// ---- Type code and display name.

struct LabelCase {
    std::string strLabel;
    std::string strCode;
    std::string strDisplayName;
};

TEST(TypeCodeOf, LeafLabels) {
    // Each label as the only entry of a file (a category for the empty one).
    const LabelCase cases[] = {
        {"rin Ring", "rin", "Ring"},   {"rin Ring  ", "rin", "Ring  "}, {"rin", "rin", ""}, {"rin ", "rin", ""},
        {"ri", "ri", ""},               {"", "", ""},                    {"cm1\tSmall Charm", "cm1", "Small Charm"},
    };
    for (const LabelCase& c : cases) {
        // A blank entry line would be skipped, so the empty label is written as an empty category
        // "<>" instead.
        const TypeCatalogue types = ParseTypeCatalogue(c.strLabel.empty() ? "<>" : c.strLabel + "\n");
        ASSERT_EQ(types.NodeCount(), 1u) << c.strLabel;
        EXPECT_EQ(types.Label(types.Roots()[0]), c.strLabel);
        EXPECT_EQ(types.TypeCodeOf(types.Roots()[0]), c.strCode) << c.strLabel;
        EXPECT_EQ(DisplayNameOf(c.strLabel), c.strDisplayName) << c.strLabel;
    }
}

TEST(TypeCodeOf, NoNodeOrANodeWithChildrenHasNoCode) {
    const TypeCatalogue types = ParseTypeCatalogue("<Category>\nrin Ring\n<Empty>\n");
    // With no node given, the code is empty.
    EXPECT_EQ(types.TypeCodeOf(std::nullopt), "");
    EXPECT_EQ(types.TypeCodeOf(types.Roots()[0]), "");
    // Empty has no children, so it counts as a leaf and its first three characters give a code
    // even though it is a category.
    EXPECT_EQ(types.TypeCodeOf(types.Roots()[1]), "Emp");
}

// ---- The default catalogue shipped with the programs.

void CollectLeaves(const TypeCatalogue& types, TypeCatalogue::NodeId nNode, std::vector<TypeCatalogue::NodeId>& leaves) {
    // Collects nodes without children, depth first in reading order.
    if (!types.HasChildren(nNode)) leaves.push_back(nNode);
    for (const TypeCatalogue::NodeId nChild : types.Children(nNode)) CollectLeaves(types, nChild, leaves);
}

TEST(DefaultTypeCatalogue, EveryEntryHasAThreeCharacterCodeAndAName) {
    const TypeCatalogueLoad load = LoadTypeCatalogue(fs::path(RELICSMITH_DEFAULT_DATA_DIR) / "TypeID.txt");
    ASSERT_FALSE(load.error);

    std::set<std::string> categories;
    const TypeCatalogue& types = load.catalogue;
    // The shipped file must parse without a single note.
    EXPECT_TRUE(types.Notes().Empty());
    for (const TypeCatalogue::NodeId nRoot : types.Roots()) {
        categories.insert(std::string(types.Label(nRoot)));
        EXPECT_TRUE(types.HasChildren(nRoot)) << "top-level node without entries: " << types.Label(nRoot);
    }
    // Each of these names must appear among the top-level labels.
    for (const char* szCategory : {"Weapons", "Armour", "Rings", "Amulets", "Jewels", "Charms", "Gems", "Runes", "Potions", "Miscellany"}) {
        EXPECT_TRUE(categories.contains(szCategory)) << szCategory;
    }

    std::vector<TypeCatalogue::NodeId> leaves;
    for (const TypeCatalogue::NodeId nRoot : types.Roots()) CollectLeaves(types, nRoot, leaves);
    std::set<std::string> codes;
    for (const TypeCatalogue::NodeId nLeaf : leaves) {
        const std::string strLabel(types.Label(nLeaf));
        const TypeNode leaf = Node(strLabel);
        const TypeNode* pLeaf = &leaf;
        const std::string strCode = types.TypeCodeOf(nLeaf);
        ASSERT_EQ(strCode.size(), 3u) << pLeaf->strLabel;
        // Converting to unsigned char before islower and isdigit keeps negative char values out of
        // those functions, where they are undefined.
        for (const char c : strCode) EXPECT_TRUE(std::islower(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c))) << pLeaf->strLabel;
        // A blank must follow the three-character code, so the name starts at the fifth character.
        EXPECT_EQ(pLeaf->strLabel[3], ' ') << pLeaf->strLabel;
        const std::string strName = DisplayNameOf(pLeaf->strLabel);
        EXPECT_FALSE(strName.empty()) << pLeaf->strLabel;
        EXPECT_NE(strName.back(), ' ') << pLeaf->strLabel;
        // insert returns false in second for a code already seen, so every code must be unique
        // across the file.
        EXPECT_TRUE(codes.insert(strCode).second) << "code listed twice: " << strCode;
    }
    // More than 300 leaves are required, so a much shorter file fails.
    EXPECT_GT(leaves.size(), 300u);
}

// Entries short of a field are kept and named with the line they start
// on; a category spanning lines moves the count on.
TEST(ParseTypeCatalogue, EntriesWithoutCodeOrNameAreNamedByTheirLine) {
    // Input lines run: 1 "<A>", 2 "rin Ring", 3 blank, 4 "r", 5 "<Two", 6 "lines> rin", 7 "{", 8 "
    // amu ", 9 "xyz Name". The entries with notes stay in the tree, and the `{` after rin nests
    // the last two entries under it.
    const TypeCatalogue types = ParseTypeCatalogue("<A>\nrin Ring\n\nr\n<Two\nlines> rin\n{\n  amu \nxyz Name\n");
    EXPECT_EQ(types.Notes().Lines("TypeID.txt"),
              (std::vector<std::string>{"TypeID.txt line 4: the entry \"r\" has no three-character type code",
                                        "TypeID.txt line 6: the entry \"rin\" has no name after its type code",
                                        "TypeID.txt line 8: the entry \"amu \" has no name after its type code"}));
    EXPECT_EQ(TreeOf(types), Tree({Node("A", {Node("rin Ring"), Node("r")}),
                                   Node("Two\nlines", {Node("rin", {Node("amu "), Node("xyz Name")})})}));
}

}  // namespace
}  // namespace relicsmith

namespace relicsmith {
namespace {

// Armor holds the subcategories Body, with two entries, and Feet, with one; Rings holds two
// entries that share the code rin.
const char kSearchCatalogue[] =
    "<Armor>\n{\n<Body>\nxhn Mesh Armor\naar Ancient Armor\n<Feet>\nxmb Mesh Boots\n}\n"
    "<Rings>\nrin Ring\nrin Second Ring\n";

// An unordered_set has no fixed order, so the labels are sorted before comparing.
std::vector<std::string> Labels(const TypeCatalogue& catalogue, const std::unordered_set<TypeCatalogue::NodeId>& nodes) {
    std::vector<std::string> labels;
    for (const TypeCatalogue::NodeId nNode : nodes) labels.emplace_back(catalogue.Label(nNode));
    std::sort(labels.begin(), labels.end());
    return labels;
}

TEST(SearchTypeCatalogue, FindsNamesAndCodesInAnyCaseWithTheCategoriesAboveThem) {
    const TypeCatalogue catalogue = ParseTypeCatalogue(kSearchCatalogue);
    // "mESH" matches regardless of case. paths holds the categories above each match, Armor, Body
    // and Feet, and not the matches themselves.
    const TypeSearch mesh = SearchTypeCatalogue(catalogue, "mESH");
    EXPECT_EQ(Labels(catalogue, mesh.matches), (std::vector<std::string>{"xhn Mesh Armor", "xmb Mesh Boots"}));
    EXPECT_EQ(Labels(catalogue, mesh.paths), (std::vector<std::string>{"Armor", "Body", "Feet"}));

    // The code matches in upper case as well.
    const TypeSearch code = SearchTypeCatalogue(catalogue, "XHN");
    EXPECT_EQ(Labels(catalogue, code.matches), std::vector<std::string>{"xhn Mesh Armor"});
    // A category that matches is found itself; its entries stay below it.
    const TypeSearch category = SearchTypeCatalogue(catalogue, "armor");
    // Mesh Boots has no "armor" in its label, so only the category and the two armour entries
    // match.
    EXPECT_EQ(Labels(catalogue, category.matches), (std::vector<std::string>{"Armor", "aar Ancient Armor", "xhn Mesh Armor"}));
    EXPECT_TRUE(SearchTypeCatalogue(catalogue, "Zod").matches.empty());
}

TEST(SearchTypeCatalogue, TheFirstEntryWithACodeInReadingOrder) {
    const TypeCatalogue catalogue = ParseTypeCatalogue(kSearchCatalogue);
    // Two entries carry rin, and FindEntry returns the one read first.
    const std::optional<TypeCatalogue::NodeId> ring = catalogue.FindEntry("rin");
    ASSERT_TRUE(ring);
    EXPECT_EQ(catalogue.Label(*ring), "rin Ring");
    EXPECT_EQ(catalogue.FindEntry("Arm"), std::nullopt) << "categories are not entries";
    EXPECT_EQ(catalogue.FindEntry("zzz"), std::nullopt);
}

}  // namespace
}  // namespace relicsmith
