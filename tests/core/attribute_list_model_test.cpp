/*
 * Tests AttributeListModel, which keeps a chain of EncodedAttribute nodes linked through pNext and
 * a vector of display lines in the same order. Each test builds nodes whose first byte holds a
 * small id, then walks the chain from Head() to check that removing, moving, replacing and adding
 * keep node order equal to line order. RemoveAt also reports which line to select next, and gives
 * an error text for an index that has no line. Nodes made by EncodeAttribute enter the model the
 * same way as hand-built ones.
 */
#include "attributes/attribute_list_model.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "attributes/attribute_encoding.h"

namespace relicsmith {
namespace {

// A 9-bit node holding `nId`, so each node can be told apart by its bits.
std::unique_ptr<EncodedAttribute> Node(uint8_t nId) {
    // Only byte 0 carries the id, and Ids reads that byte back; the ninth bit plays no part in
    // telling nodes apart.
    auto pNode = EncodedAttribute::WithBits(9);
    pNode->pBits[0] = nId;
    return pNode;
}

// The model holding attributes 1, 2, 3 with lines "a", "b", "c".
AttributeListModel ThreeAttributes() {
    AttributeListModel model;
    // Lines "a", "b", "c" match ids 1, 2, 3, so comparing Lines() with Ids() shows at once if the
    // model moved a line without its node.
    model.Add(Node(1), "a");
    model.Add(Node(2), "b");
    model.Add(Node(3), "c");
    return model;
}

// The ids of the nodes from the head, to check order and that nodes and
// lines stayed in step.
std::vector<int> Ids(const AttributeListModel& model) {
    std::vector<int> ids;
    // Follows pNext from Head() to the null end, so a removed node that is still linked, or a
    // stale tail, shows up as an extra id.
    for (const EncodedAttribute* pNode = model.Head(); pNode; pNode = pNode->pNext.get()) ids.push_back(pNode->pBits[0]);
    return ids;
}

// One RemoveAt on the three-attribute model: the line removed, the lines and ids left, and the
// line the model asks to select afterwards.
struct RemovalCase {
    const char* szName;
    size_t nSelected;
    std::vector<std::string> lines;
    std::vector<int> ids;
    std::optional<size_t> nSelect;
};

class AttributeRemove : public testing::TestWithParam<RemovalCase> {};

TEST_P(AttributeRemove, UnlinksTheNodeOfTheLineAndSelectsANeighbour) {
    const RemovalCase& c = GetParam();
    AttributeListModel model = ThreeAttributes();
    const AttributeRemoval removal = model.RemoveAt(c.nSelected);
    EXPECT_TRUE(removal.bRemoved);
    EXPECT_EQ(removal.strError, "");
    EXPECT_EQ(model.Lines(), c.lines);
    EXPECT_EQ(Ids(model), c.ids);
    EXPECT_EQ(removal.nSelect, c.nSelect);
}

INSTANTIATE_TEST_SUITE_P(Cases, AttributeRemove,
                         testing::Values(RemovalCase{"First", 0, {"b", "c"}, {2, 3}, 0},
                                         RemovalCase{"Middle", 1, {"a", "c"}, {1, 3}, 1},
                                         RemovalCase{"LastSelectsNewLast", 2, {"a", "b"}, {1, 2}, 1}),
                         [](const testing::TestParamInfo<RemovalCase>& param) { return param.param.szName; });

TEST(AttributeListModel, RemovingTheOnlyAttributeLeavesNothingSelected) {
    AttributeListModel model;
    model.Add(Node(9), "only");
    const AttributeRemoval removal = model.RemoveAt(0);
    EXPECT_TRUE(removal.bRemoved);
    // Nothing is left to select, so nSelect is nullopt and the chain is empty.
    EXPECT_EQ(removal.nSelect, std::nullopt);
    EXPECT_EQ(model.Head(), nullptr);
    EXPECT_TRUE(model.Empty());
}

TEST(AttributeListModel, NoSelectionOrAMissingLineChangesNothing) {
    AttributeListModel model = ThreeAttributes();
    // No selection is not an error: nothing is removed and strError stays empty, unlike an index
    // past the end.
    const AttributeRemoval none = model.RemoveAt(std::nullopt);
    EXPECT_FALSE(none.bRemoved);
    EXPECT_EQ(none.strError, "");

    // 3 is one past the last line and 1000 is far past it; both fail with the same message and
    // leave lines and nodes as they were.
    for (const size_t nLine : {size_t{3}, size_t{1000}}) {
        const AttributeRemoval outside = model.RemoveAt(nLine);
        EXPECT_FALSE(outside.bRemoved);
        EXPECT_EQ(outside.strError, "Error Deleting String!");
        EXPECT_EQ(outside.nSelect, std::nullopt);
    }
    EXPECT_EQ(model.Lines(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(Ids(model), (std::vector<int>{1, 2, 3}));

    AttributeListModel empty;
    // An empty model refuses index 0 with the same message.
    EXPECT_EQ(empty.RemoveAt(0).strError, "Error Deleting String!");
}

TEST(AttributeListModel, RemoveAllEmptiesBothAndIsHarmlessOnAnEmptyList) {
    AttributeListModel model = ThreeAttributes();
    model.RemoveAll();
    EXPECT_EQ(model.Head(), nullptr);
    EXPECT_TRUE(model.Lines().empty());
    // A second RemoveAll on an empty model must also succeed without effect.
    model.RemoveAll();
    EXPECT_TRUE(model.Empty());
    // Still usable afterwards.
    model.Add(Node(4), "d");
    // The new node is both head and only node, so no node from the old chain is still linked in
    // front of it.
    EXPECT_EQ(Ids(model), (std::vector<int>{4}));
}

// Encoding the same row and inputs twice gives two distinct nodes with equal bits, and each Add
// takes ownership of its own node.
TEST(AttributeListModel, TheSameRowAddedTwiceGivesTwoSeparateNodes) {
    PropertyDef def;
    def.nId = 42;
    def.nParams = 1;
    def.params[0] = PropertyParam{.nKind = 0, .nBits = 8, .nMin = 0, .szLabel = ""};
    def.szTemplate = "#1 gold";
    AttributeInputs inputs;
    inputs.strParams[0] = "12";

    AttributeListModel model;
    for (int i = 0; i < 2; ++i) {
        AttributeEncoding encoding = EncodeAttribute(def, inputs);
        ASSERT_TRUE(encoding.Ok());
        EXPECT_TRUE(model.Add(std::move(encoding.pNode), encoding.strLine));
    }
    ASSERT_EQ(model.Lines(), (std::vector<std::string>{"+12 gold", "+12 gold"}));
    const EncodedAttribute* pFirst = model.Head();
    const EncodedAttribute* pSecond = pFirst->pNext.get();
    ASSERT_NE(pSecond, nullptr);
    EXPECT_NE(pFirst, pSecond);
    EXPECT_EQ(pFirst->pBits, pSecond->pBits);
    EXPECT_EQ(pSecond->pNext, nullptr);

    // Removing one leaves the other intact.
    model.RemoveAt(0);
    // Id 42 fills bits 0..8 (byte 0 = 42, bit 8 = 0); 12 at bits 9..16 sets bits 11 and 12, which
    // gives byte 1 = 8 + 16 = 24; 17 bits need 3 bytes.
    EXPECT_EQ(model.Head()->pBits, (std::vector<uint8_t>{42, 24, 0}));
}

TEST(AttributeListModel, AddKeepsNodesAndLinesInStep) {
    AttributeListModel model;
    // A null node is refused and adds no line, so the counts of nodes and lines stay equal.
    EXPECT_FALSE(model.Add(nullptr, "no node"));
    EXPECT_TRUE(model.Empty());

    // A node handed over with others behind it is added alone.
    auto pChain = Node(1);
    pChain->pNext = Node(2);
    // Add cuts off whatever pNext held: only id 1 is reachable and Size() is 1.
    EXPECT_TRUE(model.Add(std::move(pChain), "one"));
    EXPECT_EQ(Ids(model), (std::vector<int>{1}));
    EXPECT_EQ(model.Size(), 1u);
}

// Line indices for Move on a four-attribute model, whether Move reports success, and the expected
// lines and ids afterwards.
struct MoveCase {
    const char* szName;
    size_t nFrom;
    size_t nTo;
    bool bDone;
    std::vector<std::string> lines;
    std::vector<int> ids;
};

class AttributeMove : public testing::TestWithParam<MoveCase> {};

// Lines and nodes must travel together: a line that moved without its node
// would describe another attribute than the record holds at its place.
TEST_P(AttributeMove, MovesLineAndAttributeTogether) {
    const MoveCase& c = GetParam();
    AttributeListModel model = ThreeAttributes();
    model.Add(Node(4), "d");
    // Move returns false when either index is past the last line (4 or 7 here) and then changes
    // nothing.
    EXPECT_EQ(model.Move(c.nFrom, c.nTo), c.bDone);
    EXPECT_EQ(model.Lines(), c.lines);
    EXPECT_EQ(Ids(model), c.ids);
    // The tail is still the last node: a later add lands at the end.
    model.Add(Node(9), "z");
    EXPECT_EQ(Ids(model).back(), 9);
    EXPECT_EQ(model.Size(), 5u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AttributeMove,
    testing::Values(MoveCase{"UpOne", 2, 1, true, {"a", "c", "b", "d"}, {1, 3, 2, 4}},
                    MoveCase{"DownOne", 1, 2, true, {"a", "c", "b", "d"}, {1, 3, 2, 4}},
                    MoveCase{"FirstToLast", 0, 3, true, {"b", "c", "d", "a"}, {2, 3, 4, 1}},
                    MoveCase{"LastToFirst", 3, 0, true, {"d", "a", "b", "c"}, {4, 1, 2, 3}},
                    MoveCase{"InPlace", 2, 2, true, {"a", "b", "c", "d"}, {1, 2, 3, 4}},
                    MoveCase{"PastTheEnd", 3, 4, false, {"a", "b", "c", "d"}, {1, 2, 3, 4}},
                    MoveCase{"FromPastTheEnd", 7, 0, false, {"a", "b", "c", "d"}, {1, 2, 3, 4}}),
    [](const testing::TestParamInfo<MoveCase>& paramInfo) { return std::string(paramInfo.param.szName); });

TEST(AttributeListModel, ReplaceKeepsThePlaceOfTheLine) {
    AttributeListModel model = ThreeAttributes();
    auto pWide = EncodedAttribute::WithBits(17);
    pWide->pBits[0] = 7;
    ASSERT_TRUE(model.ReplaceAt(1, std::move(pWide), "x"));
    EXPECT_EQ(model.Lines(), (std::vector<std::string>{"a", "x", "c"}));
    EXPECT_EQ(Ids(model), (std::vector<int>{1, 7, 3}));
    ASSERT_NE(model.NodeAt(1), nullptr);
    EXPECT_EQ(model.NodeAt(1)->nBitCount, 17);
    EXPECT_EQ(model.NodeAt(3), nullptr);

    // Index 3 has no line and a null node is refused; both return false and leave lines and ids
    // unchanged.
    EXPECT_FALSE(model.ReplaceAt(3, Node(8), "y")) << "no such line";
    EXPECT_FALSE(model.ReplaceAt(0, nullptr, "y")) << "no node";
    EXPECT_EQ(model.Lines(), (std::vector<std::string>{"a", "x", "c"}));
    EXPECT_EQ(Ids(model), (std::vector<int>{1, 7, 3}));
}

}  // namespace
}  // namespace relicsmith
