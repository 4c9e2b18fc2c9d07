/*
 * Tests how an item type code maps to its record gates, three flags that the parser cases name
 * defense, durability and quantity. The lookup tries a built-in table keyed by type code first,
 * and only for codes the table lacks falls back to the code's branch in a parsed TypeID catalogue.
 * The tests check the table against every leaf of the default catalogue, pin the gates for sample
 * codes, exercise the fallback and its precedence, and cover the text parser for layouts.
 */
#include "encoding/type_layout.h"

#include <gtest/gtest.h>

#include <functional>

namespace relicsmith {
namespace {

// Loaded once, on first call, and shared by every test that follows.
const TypeCatalogue& DefaultTypes() {
    static const TypeCatalogue kTypes = LoadTypeCatalogue(RELICSMITH_DEFAULT_DATA_DIR "/TypeID.txt").catalogue;
    return kTypes;
}

// Walks depth first in catalogue order and calls visit only on leaves; any node with children is
// descended into and never visited itself.
void ForEachEntry(const TypeCatalogue& types, std::span<const TypeCatalogue::NodeId> nodes,
                  const std::function<void(TypeCatalogue::NodeId)>& visit) {
    for (const TypeCatalogue::NodeId nNode : nodes) {
        if (types.HasChildren(nNode)) {
            ForEachEntry(types, types.Children(nNode), visit);
        } else {
            visit(nNode);
        }
    }
}

// The table and the branches of the default TypeID.txt are two ways to the
// same answer: every entry is in the table, with the layout its branch implies.
TEST(TypeLayout, TableAgreesWithEveryBranchOfTheDefaultCatalogue) {
    // Counting the leaves makes this test also fail when the default catalogue gains or loses an
    // entry.
    int nEntries = 0;
    ForEachEntry(DefaultTypes(), DefaultTypes().Roots(), [&](TypeCatalogue::NodeId nNode) {
        const std::string strCode = DefaultTypes().TypeCodeOf(nNode);
        const std::string_view label = DefaultTypes().Label(nNode);
        const std::optional<TypeLayout> table = TypeLayoutOfCode(strCode);
        ASSERT_TRUE(table) << label;
        // Only the last name of the branch is checked below, against "Miscellany".
        const std::vector<std::string> branch = BranchOfType(DefaultTypes(), strCode);
        const std::optional<TypeLayout> byBranch = TypeLayoutOfBranch(branch);
        // Miscellany mixes kinds: only the table knows its keys and tomes.
        if (!branch.empty() && branch.back() == "Miscellany") {
            EXPECT_FALSE(byBranch) << label;
        } else {
            EXPECT_EQ(byBranch, table) << label;
        }
        ++nEntries;
    });
    // The fixed count of leaves in the default catalogue.
    EXPECT_EQ(nEntries, 589);
}

// One type code with the gates its layout must carry.
struct KindCase {
    const char* szCode;
    RecordGates gates;
};

TEST(TypeLayout, EachKindCarriesItsNumbers) {
    // Rows are grouped by gates: defense and durability, durability only, durability and quantity,
    // quantity only, and none, where {} sets all three to false.
    const KindCase kCases[] = {
        {"cap", {true, true, false}},  {"uhc", {true, true, false}},  {"buc", {true, true, false}},
        {"axe", {false, true, false}}, {"ob1", {false, true, false}}, {"6rx", {false, true, false}},
        {"jav", {false, true, true}},  {"tkf", {false, true, true}},  {"amf", {false, true, true}},
        {"aqv", {false, false, true}}, {"cqv", {false, false, true}}, {"key", {false, false, true}},
        {"tbk", {false, false, true}}, {"ibk", {false, false, true}}, {"opl", {false, false, true}},
        {"rin", {}},                   {"cm3", {}},                   {"gsv", {}},
        {"r33", {}},                   {"hp1", {}},                   {"tsc", {}},
    };
    for (const KindCase& c : kCases) {
        const std::optional<TypeLayout> layout = TypeLayoutOfCode(c.szCode);
        ASSERT_TRUE(layout) << c.szCode;
        EXPECT_EQ(layout->gates, c.gates) << c.szCode;
    }
    // "ca" is a prefix of "cap", so this shows the table matches whole codes only.
    EXPECT_FALSE(TypeLayoutOfCode("xyz"));
    EXPECT_FALSE(TypeLayoutOfCode("ca"));
}

// A code the table does not know takes its branch in the user's TypeID.txt.
TEST(TypeLayout, UnknownCodesFallBackToTheirBranch) {
    // In this text, <Name> lines are headings, braces hold a heading's children, and other lines
    // are a code followed by a label; zz5 sits under a heading with no braces.
    const TypeCatalogue types = ParseTypeCatalogue(
        "<Armour>\n{\n<Helms>\nzz1 Odd Helm\n}\n<Weapons>\n{\n<Javelins>\nzz2 Odd Javelin\n<Swords>\nzz3 Odd "
        "Sword\n}\n<Potions>\n{\n<Throwing Potions>\nzz4 Odd Flask\n}\n<Other>\nzz5 Odd Thing\n");
    const KindCase kCases[] = {
        {"zz1", {true, true, false}},
        {"zz2", {false, true, true}},
        {"zz3", {false, true, false}},
        {"zz4", {false, false, true}},
    };
    for (const KindCase& c : kCases) {
        const std::optional<TypeLayout> layout = TypeLayoutOf(c.szCode, &types);
        ASSERT_TRUE(layout) << c.szCode;
        EXPECT_EQ(layout->gates, c.gates) << c.szCode;
    }
    // A branch the fallback does not recognise gives no layout, and without a catalogue an unknown
    // code has none.
    EXPECT_FALSE(TypeLayoutOf("zz5", &types));
    EXPECT_FALSE(TypeLayoutOf("zz1", nullptr));
    // The table wins over a branch that says otherwise.
    const TypeCatalogue odd = ParseTypeCatalogue("<Weapons>\ncap Cap\n");
    // Under Weapons, "cap" would get durability only, as zz3 did, yet it keeps its table gates.
    EXPECT_EQ(TypeLayoutOf("cap", &odd)->gates, (RecordGates{true, true, false}));
}

struct ParseCase {
    const char* szText;
    std::optional<RecordGates> gates;
};

// Accepted text is "none" or a comma list of distinct gate names in any order. An empty string, a
// trailing comma, a repeat, a misspelling, "none" mixed with names, or a space all give nullopt.
TEST(TypeLayout, ParsesAnySubsetOrNone) {
    const ParseCase kCases[] = {
        {"none", RecordGates{}},
        {"defense", RecordGates{true, false, false}},
        {"quantity,defense", RecordGates{true, false, true}},
        {"defense,durability,quantity", RecordGates{true, true, true}},
        {"", std::nullopt},
        {"defense,", std::nullopt},
        {"defense,defense", std::nullopt},
        {"defence", std::nullopt},
        {"none,defense", std::nullopt},
        {" defense", std::nullopt},
    };
    for (const ParseCase& c : kCases) EXPECT_EQ(ParseLayout(c.szText), c.gates) << c.szText;
}

}  // namespace
}  // namespace relicsmith
