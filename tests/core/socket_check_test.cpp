/*
 * Tests ItemSockets, which reads the socket count from a packed item record, GemsBeyondSockets,
 * which compares the gems a SocketingModel holds with the sockets of its loaded item, and the
 * message text built from that shortfall. Records come from PackItemRecord driven by a freshly
 * constructed RuntimeRandom. The model gets its file reads from an in-memory map and its time from
 * a fixed clock, so no disk access is involved.
 */
#include "socketing/socket_check.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "attributes/attribute_encoding.h"
#include "encoding/item_record.h"

namespace relicsmith {
namespace {

using Bytes = std::vector<uint8_t>;

// The catalogue rows are read once into a function-local static and shared by every test in the
// file.
const std::vector<PropertyDef>& DefaultRows() {
    static const std::vector<PropertyDef> kRows =
        PropertyCatalogue::Open(RELICSMITH_DEFAULT_DATA_DIR "/Properties.txt").ReadAllRows();
    return kRows;
}

Bytes Packed(const ItemInputs& inputs) {
    RuntimeRandom rng;
    const PackResult result = PackItemRecord(inputs, 7, rng);
    EXPECT_FALSE(result.refusal);
    // Keeps only the first ByteCount() bytes of the packed buffer; a refusal would fail the test.
    return {result.byRecord.begin(), result.byRecord.begin() + result.ByteCount()};
}

/// An armour with defence and durability (the numbers that come before the
/// sockets), so that a reading in the wrong layout would find other sockets.
Bytes Armour(bool bSocketed, int32_t nSockets) {
    ItemInputs inputs;
    inputs.form.m_strTypeId = "xhn";
    inputs.form.m_bDefense = 1;
    inputs.form.m_nDefense = 152;
    inputs.form.m_bDurability = 1;
    inputs.form.m_nMaxDurability = 40;
    inputs.form.m_nDurability = 40;
    inputs.form.m_bSocketed = bSocketed ? 1 : 0;
    inputs.form.m_nSockets = nSockets;
    return Packed(inputs);
}

TEST(SocketCheck, ItemSocketsAsTheRecordSays) {
    const struct {
        bool bSocketed;
        int32_t nSockets;
        int32_t nExpected;
    } kCases[] = {{true, 2, 2}, {true, 0, 0}, {true, 6, 6}, {false, 5, 0}};
    for (const auto& c : kCases) {
        EXPECT_EQ(ItemSockets(Armour(c.bSocketed, c.nSockets), DefaultRows()), c.nExpected)
            << c.bSocketed << " " << c.nSockets;
    }
    // A three-byte input gives no count at all rather than zero.
    EXPECT_EQ(ItemSockets(Bytes{0x4A, 0x4D, 0x00}, DefaultRows()), std::nullopt);
}

/// A model whose files are held in memory.
class GemsBeyondSocketsTest : public testing::Test {
protected:
    SocketingModel MakeModel() {
        SocketingSeams seams;
        seams.clockSeconds = [] { return 5u; };
        // The size limit is ignored and every stored file is returned whole, with bTooLarge false.
        seams.readFile = [this](const std::filesystem::path& path, uint64_t) -> std::optional<FileBytes> {
            const auto it = m_files.find(path.string());
            if (it == m_files.end()) return std::nullopt;
            return FileBytes{it->second, false};
        };
        return SocketingModel(std::move(seams), m_rng);
    }

    std::map<std::string, Bytes> m_files;
    RuntimeRandom m_rng;
};

TEST_F(GemsBeyondSocketsTest, GemsAgainstSockets) {
    ItemInputs gem;
    gem.form.m_strTypeId = "gsv";
    m_files["gem.vli"] = Packed(gem);
    m_files["two.vli"] = Armour(true, 2);
    m_files["plain.vli"] = Armour(false, 0);

    SocketingModel model = MakeModel();
    EXPECT_EQ(GemsBeyondSockets(model, DefaultRows()), std::nullopt) << "no item loaded";
    ASSERT_TRUE(model.OpenItem("two.vli").Done());
    EXPECT_EQ(GemsBeyondSockets(model, DefaultRows()), std::nullopt) << "no gems";
    ASSERT_TRUE(model.AddGem("gem.vli").Done());
    ASSERT_TRUE(model.AddGem("gem.vli").Done());
    EXPECT_EQ(GemsBeyondSockets(model, DefaultRows()), std::nullopt) << "two gems fill two sockets";
    ASSERT_TRUE(model.AddGem("gem.vli").Done());
    // The shortfall holds the socket count first and then the gem count.
    EXPECT_EQ(GemsBeyondSockets(model, DefaultRows()), (SocketShortfall{2, 3}));

    // Opening another item keeps the three appended gems, so an item with no sockets reports 0
    // against 3.
    ASSERT_TRUE(model.OpenItem("plain.vli").Done());
    EXPECT_EQ(GemsBeyondSockets(model, DefaultRows()), (SocketShortfall{0, 3})) << "not socketed at all";
}

TEST(SocketCheck, TextNamesBothCounts) {
    // A count of one takes the singular noun, and zero sockets reads as "no sockets".
    EXPECT_EQ(GemsBeyondSocketsText({2, 3}), "the item has 2 sockets but holds 3 gems");
    EXPECT_EQ(GemsBeyondSocketsText({1, 2}), "the item has 1 socket but holds 2 gems");
    EXPECT_EQ(GemsBeyondSocketsText({0, 1}), "the item has no sockets but holds 1 gem");
}

}  // namespace
}  // namespace relicsmith
