#include "catalogue/type_catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "temp_folder.h"

namespace relicsmith {
namespace {

namespace fs = std::filesystem;

TypeNode Node(std::string strLabel, std::vector<TypeNode> children = {}) {
    return TypeNode{std::move(strLabel), std::move(children)};
}

TypeCatalogue Tree(std::vector<TypeNode> roots) { return TypeCatalogue{std::move(roots)}; }

// The tree of typeid/grouped_entries.txt, built by hand: two categories,
// the first holding two subcategories of one entry each.
TypeCatalogue GroupedEntriesTree() {
    return Tree({Node("Category A", {Node("Category A1", {Node("rin Ring")}), Node("Category A2", {Node("amu Amulett")})}),
                 Node("Category B", {Node("jew Juwel")})});
}

class TypeCatalogueFile : public testing::Test {
protected:
    fs::path Write(const std::string& strName, const std::string& bytes) const {
        const fs::path path = m_folder / strName;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    testing_support::TempFolder m_folder{"relicsmith-typeid"};
};

std::string Slurp(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

template <typename Case>
std::string CaseName(const testing::TestParamInfo<Case>& param) {
    return param.param.szName;
}

// ---- Parsing: one row per behaviour of the token reader and the level table.

struct ParseCase {
    const char* szName;
    std::string text;
    TypeCatalogue expected;
};

std::ostream& operator<<(std::ostream& os, const ParseCase& c) { return os << c.szName; }

class ParseTypeCatalogueTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseTypeCatalogueTest, BuildsTheTree) {
    EXPECT_EQ(ParseTypeCatalogue(GetParam().text), GetParam().expected);
}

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
    const std::string deep = std::string(100000, '{') + "<Deep>\nabc Ex\n" + std::string(200000, '}') + "<Low>\nlow Lo\n";
    EXPECT_EQ(ParseTypeCatalogue(deep), Tree({Node("Deep"), Node("abc Ex"), Node("Low"), Node("low Lo")}));
}

// ---- Text mode.

struct FoldCase {
    const char* szName;
    std::string bytes;
    std::string text;
};

class FoldTextModeTest : public testing::TestWithParam<FoldCase> {};

TEST_P(FoldTextModeTest, FoldsLikeTextMode) { EXPECT_EQ(FoldTextMode(GetParam().bytes), GetParam().text); }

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
    ASSERT_EQ(load.catalogue, GroupedEntriesTree());
    const TypeNode& ring = load.catalogue.roots[0].children[0].children[0];
    EXPECT_EQ(TypeCodeOf(&ring), "rin");
    EXPECT_EQ(DisplayNameOf(ring.strLabel), "Ring");
    EXPECT_EQ(TypeCodeOf(&load.catalogue.roots[0]), "");
}

TEST_F(TypeCatalogueFile, CrLfFileGivesTheSameTreeAsLfFile) {
    const std::string lf = Slurp(fs::path(RELICSMITH_TEST_DATA_DIR) / "typeid" / "grouped_entries.txt") + "<Multi\nLine>\nabc  Trailing  \n";
    std::string crlf;
    for (const char c : lf) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    const TypeCatalogueLoad fromLf = LoadTypeCatalogue(Write("lf.txt", lf));
    const TypeCatalogueLoad fromCrLf = LoadTypeCatalogue(Write("crlf.txt", crlf));
    ASSERT_FALSE(fromCrLf.error);
    EXPECT_EQ(fromCrLf.catalogue, fromLf.catalogue);
    EXPECT_EQ(fromCrLf.catalogue.roots.back().strLabel, "Multi\nLine");
}

TEST_F(TypeCatalogueFile, CtrlZEndsTheFileEvenInsideACategory) {
    const TypeCatalogueLoad load = LoadTypeCatalogue(Write("z.txt", "<A>\nrin Ring\n<Cut\x1A>\namu Amulet\n"));
    EXPECT_EQ(load.catalogue, Tree({Node("A", {Node("rin Ring")}), Node("Cut")}));
}

TEST_F(TypeCatalogueFile, UnopenableFileGivesTheMessageAndAnEmptyTree) {
    fs::create_directories(m_folder / "folder.txt");
    for (const fs::path& path : {m_folder / "missing.txt", m_folder / "folder.txt"}) {
        const TypeCatalogueLoad load = LoadTypeCatalogue(path);
        EXPECT_EQ(load.error, std::optional<std::string>("Error Opening File!\nTypeID.txt")) << path;
        EXPECT_TRUE(load.catalogue.roots.empty()) << path;
    }
}

TEST_F(TypeCatalogueFile, EmptyFileLoadsWithoutMessage) {
    const TypeCatalogueLoad load = LoadTypeCatalogue(Write("empty.txt", ""));
    EXPECT_FALSE(load.error);
    EXPECT_TRUE(load.catalogue.roots.empty());
}

// ---- Type code and display name.

struct LabelCase {
    std::string strLabel;
    std::string strCode;
    std::string strDisplayName;
};

TEST(TypeCodeOf, LeafLabels) {
    const LabelCase cases[] = {
        {"rin Ring", "rin", "Ring"},   {"rin Ring  ", "rin", "Ring  "}, {"rin", "rin", ""}, {"rin ", "rin", ""},
        {"ri", "ri", ""},               {"", "", ""},                    {"cm1\tSmall Charm", "cm1", "Small Charm"},
    };
    for (const LabelCase& c : cases) {
        const TypeNode node = Node(c.strLabel);
        EXPECT_EQ(TypeCodeOf(&node), c.strCode) << c.strLabel;
        EXPECT_EQ(DisplayNameOf(c.strLabel), c.strDisplayName) << c.strLabel;
    }
}

TEST(TypeCodeOf, NoNodeOrANodeWithChildrenHasNoCode) {
    EXPECT_EQ(TypeCodeOf(nullptr), "");
    const TypeNode withChildren = Node("Category", {Node("rin Ring")});
    EXPECT_EQ(TypeCodeOf(&withChildren), "");
    const TypeNode childlessCategory = Node("Category");
    EXPECT_EQ(TypeCodeOf(&childlessCategory), "Cat");
}

// ---- The default catalogue shipped with the programs.

void CollectLeaves(const TypeNode& node, std::vector<const TypeNode*>& leaves) {
    if (node.children.empty()) leaves.push_back(&node);
    for (const TypeNode& child : node.children) CollectLeaves(child, leaves);
}

TEST(DefaultTypeCatalogue, EveryEntryHasAThreeCharacterCodeAndAName) {
    const TypeCatalogueLoad load = LoadTypeCatalogue(fs::path(RELICSMITH_DEFAULT_DATA_DIR) / "TypeID.txt");
    ASSERT_FALSE(load.error);

    std::set<std::string> categories;
    for (const TypeNode& root : load.catalogue.roots) {
        categories.insert(root.strLabel);
        EXPECT_FALSE(root.children.empty()) << "top-level node without entries: " << root.strLabel;
    }
    for (const char* szCategory : {"Weapons", "Armour", "Rings", "Amulets", "Jewels", "Charms", "Gems", "Runes", "Potions", "Miscellany"}) {
        EXPECT_TRUE(categories.contains(szCategory)) << szCategory;
    }

    std::vector<const TypeNode*> leaves;
    for (const TypeNode& root : load.catalogue.roots) CollectLeaves(root, leaves);
    std::set<std::string> codes;
    for (const TypeNode* pLeaf : leaves) {
        const std::string strCode = TypeCodeOf(pLeaf);
        ASSERT_EQ(strCode.size(), 3u) << pLeaf->strLabel;
        for (const char c : strCode) EXPECT_TRUE(std::islower(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c))) << pLeaf->strLabel;
        EXPECT_EQ(pLeaf->strLabel[3], ' ') << pLeaf->strLabel;
        const std::string strName = DisplayNameOf(pLeaf->strLabel);
        EXPECT_FALSE(strName.empty()) << pLeaf->strLabel;
        EXPECT_NE(strName.back(), ' ') << pLeaf->strLabel;
        EXPECT_TRUE(codes.insert(strCode).second) << "code listed twice: " << strCode;
    }
    EXPECT_GT(leaves.size(), 300u);
}

}  // namespace
}  // namespace relicsmith

namespace relicsmith {
namespace {

const char kSearchCatalogue[] =
    "<Armor>\n{\n<Body>\nxhn Mesh Armor\naar Ancient Armor\n<Feet>\nxmb Mesh Boots\n}\n"
    "<Rings>\nrin Ring\nrin Second Ring\n";

std::vector<std::string> Labels(const std::unordered_set<const TypeNode*>& nodes) {
    std::vector<std::string> labels;
    for (const TypeNode* pNode : nodes) labels.push_back(pNode->strLabel);
    std::sort(labels.begin(), labels.end());
    return labels;
}

TEST(SearchTypeCatalogue, FindsNamesAndCodesInAnyCaseWithTheCategoriesAboveThem) {
    const TypeCatalogue catalogue = ParseTypeCatalogue(kSearchCatalogue);
    const TypeSearch mesh = SearchTypeCatalogue(catalogue, "mESH");
    EXPECT_EQ(Labels(mesh.matches), (std::vector<std::string>{"xhn Mesh Armor", "xmb Mesh Boots"}));
    EXPECT_EQ(Labels(mesh.paths), (std::vector<std::string>{"Armor", "Body", "Feet"}));

    const TypeSearch code = SearchTypeCatalogue(catalogue, "XHN");
    EXPECT_EQ(Labels(code.matches), std::vector<std::string>{"xhn Mesh Armor"});
    // A category that matches is found itself; its entries stay below it.
    const TypeSearch category = SearchTypeCatalogue(catalogue, "armor");
    EXPECT_EQ(Labels(category.matches), (std::vector<std::string>{"Armor", "aar Ancient Armor", "xhn Mesh Armor"}));
    EXPECT_TRUE(SearchTypeCatalogue(catalogue, "Zod").matches.empty());
}

TEST(SearchTypeCatalogue, TheFirstEntryWithACodeInReadingOrder) {
    const TypeCatalogue catalogue = ParseTypeCatalogue(kSearchCatalogue);
    const TypeNode* pRing = FirstEntryWithCode(catalogue, "rin");
    ASSERT_NE(pRing, nullptr);
    EXPECT_EQ(pRing->strLabel, "rin Ring");
    EXPECT_EQ(FirstEntryWithCode(catalogue, "Arm"), nullptr) << "categories are not entries";
    EXPECT_EQ(FirstEntryWithCode(catalogue, "zzz"), nullptr);
}

}  // namespace
}  // namespace relicsmith
