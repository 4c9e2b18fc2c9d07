#include "socketing/socketing_model.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "bits/bit_stream.h"
#include "temp_folder.h"

namespace relicsmith {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

const std::string kTooLarge = "File size > 1024!\nCannot open file!";
const std::string kTotalTooLarge = "Total size > 1024!\nCannot open file!";
const std::string kTooMany = "No more than 7 gems can be inserted!";

/// Bytes that differ from one position to the next, so a shifted or
/// misplaced copy shows.
Bytes Pattern(size_t nSize, uint8_t bySalt) {
    Bytes bytes(nSize);
    for (size_t i = 0; i < nSize; ++i) bytes[i] = static_cast<uint8_t>(i * 37u + bySalt * 101u + 11u);
    return bytes;
}

/// A record of `nSize` bytes whose gem count field holds `nGems` (when the
/// field lies inside it).
Bytes Item(size_t nSize, uint32_t nGems, uint8_t bySalt = 1) {
    Bytes bytes = Pattern(nSize, bySalt);
    uint32_t nCursor = kGemCountBit;
    WriteBits(nGems, bytes, nCursor, kGemCountWidth);
    return bytes;
}

uint32_t Field(std::span<const uint8_t> bytes, uint32_t nBit, uint32_t nWidth) {
    return static_cast<uint32_t>(ReadBits(bytes, nBit, nWidth));
}

uint32_t Identifier(std::span<const uint8_t> bytes) { return Field(bytes, kIdentifierBit, kIdentifierWidth); }

/// The identifier the runtime's generator gives after `rng`'s state, drawn
/// one result at a time: the first draw ends on top.
uint32_t ReferenceIdentifier(RuntimeRandom& rng) {
    uint32_t nValue = 0;
    for (int i = 0; i < 32; ++i) nValue = (nValue << 1) | (static_cast<uint32_t>(rng.Next()) & 1u);
    return nValue;
}

uint32_t IdentifierSeededWith(uint32_t nSecond) {
    RuntimeRandom rng;
    rng.Seed(nSecond);
    return ReferenceIdentifier(rng);
}

/// True when `after` equals `before` in every bit outside [nFirst, nFirst + nWidth)
/// for each of the given fields.
bool SameOutside(const Bytes& before, std::span<const uint8_t> after,
                 std::initializer_list<std::pair<uint32_t, uint32_t>> fields) {
    if (before.size() != after.size()) return false;
    for (uint32_t nBit = 0; nBit < before.size() * 8; ++nBit) {
        bool bInField = false;
        for (const auto& [nFirst, nWidth] : fields) bInField = bInField || (nBit >= nFirst && nBit < nFirst + nWidth);
        if (!bInField && ReadBit(before, nBit) != ReadBit(after, nBit)) return false;
    }
    return true;
}

/// Everything the window would show or save, to check that a refusal left it
/// exactly as it was.
struct Snapshot {
    std::vector<std::string> entries;
    std::string strCaption;
    int32_t nItemSize;
    int32_t nTotalSize;
    int32_t nInserted;
    Bytes itemBytes;
    std::vector<Bytes> slots;

    explicit Snapshot(const SocketingModel& model)
        : entries(model.Entries()),
          strCaption(model.Caption()),
          nItemSize(model.ItemSize()),
          nTotalSize(model.TotalSize()),
          nInserted(model.InsertedGems()),
          itemBytes(model.ItemBytes().begin(), model.ItemBytes().end()) {
        for (int32_t nSlot = 0; nSlot < kMaxGems; ++nSlot) {
            const auto gem = model.GemBytes(nSlot);
            slots.emplace_back(gem.begin(), gem.end());
        }
    }
    bool operator==(const Snapshot&) const = default;
};

/// A model over files held in memory and a clock that reads a fixed second.
class SocketingTest : public testing::Test {
protected:
    SocketingModel MakeModel() {
        SocketingSeams seams;
        seams.clockSeconds = [this] { return m_nSecond; };
        seams.readFile = [this](const fs::path& path, uint64_t nLimit) -> std::optional<FileBytes> {
            ++m_nReads;
            const auto it = m_files.find(path.string());
            if (it == m_files.end()) return std::nullopt;
            FileBytes file;
            if (it->second.size() > nLimit) {
                file.bTooLarge = true;
            } else {
                file.bytes = it->second;
            }
            return file;
        };
        seams.writeFile = [this](const fs::path& path, std::span<const uint8_t> bytes) {
            if (m_writeStatus == WriteStatus::Ok) m_files[path.string()] = Bytes(bytes.begin(), bytes.end());
            ++m_nWrites;
            return m_writeStatus;
        };
        return SocketingModel(std::move(seams), m_rng);
    }

    /// Appends gem `strPath` after storing it, and expects success.
    void AddGem(SocketingModel& model, const std::string& strPath, Bytes bytes) {
        m_files[strPath] = std::move(bytes);
        const SocketingResult result = model.AddGem(strPath);
        ASSERT_TRUE(result.Done()) << strPath << ": " << *result.refusal;
    }
    void OpenItem(SocketingModel& model, const std::string& strPath, Bytes bytes) {
        m_files[strPath] = std::move(bytes);
        const SocketingResult result = model.OpenItem(strPath);
        ASSERT_TRUE(result.Done()) << strPath << ": " << *result.refusal;
    }

    std::map<std::string, Bytes> m_files;
    uint32_t m_nSecond = 1700000000;
    RuntimeRandom m_rng;
    WriteStatus m_writeStatus = WriteStatus::Ok;
    int m_nReads = 0;
    int m_nWrites = 0;
};

std::string GemEntry(const std::string& strName) { return strName + "\t(/gems/" + strName + ")"; }

// ---------------------------------------------------------------------------
// Loading the base item

TEST_F(SocketingTest, StartsEmptyWithTheDialogCaption) {
    SocketingModel model = MakeModel();
    EXPECT_TRUE(model.Entries().empty());
    EXPECT_EQ(model.Caption(), "Gems hinzufügen");
    EXPECT_EQ(model.ItemSize(), 0);
    EXPECT_EQ(model.TotalSize(), 0);
}

struct ItemSizeCase {
    size_t nSize;
    bool bAccepted;
};

class ItemSizeLimit : public SocketingTest, public testing::WithParamInterface<ItemSizeCase> {};

// A refused item leaves the one loaded before in place, still saveable.
TEST_P(ItemSizeLimit, AcceptsUpTo1024Bytes) {
    SocketingModel model = MakeModel();
    OpenItem(model, "/items/Old.vli", Item(40, 0, 3));
    const Snapshot before(model);

    m_files["/items/New.vli"] = Item(GetParam().nSize, 0, 4);
    const SocketingResult result = model.OpenItem("/items/New.vli");
    if (GetParam().bAccepted) {
        ASSERT_TRUE(result.Done());
        EXPECT_EQ(model.ItemSize(), static_cast<int32_t>(GetParam().nSize));
        EXPECT_EQ(model.Caption(), "New");
    } else {
        EXPECT_EQ(result.refusal, kTooLarge);
        EXPECT_EQ(Snapshot(model), before);
        ASSERT_TRUE(model.SaveItem("/out/x.vli").Done());
        EXPECT_EQ(m_files["/out/x.vli"].size(), 40u);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, ItemSizeLimit,
                         testing::Values(ItemSizeCase{1023, true}, ItemSizeCase{1024, true},
                                         ItemSizeCase{1025, false}, ItemSizeCase{4096, false}));

TEST_F(SocketingTest, ItemThatCannotBeOpenedChangesNothing) {
    SocketingModel model = MakeModel();
    OpenItem(model, "/items/Old.vli", Item(40, 2));
    const Snapshot before(model);
    EXPECT_EQ(model.OpenItem("/items/missing.vli").refusal, "Error Opening File!");
    EXPECT_EQ(Snapshot(model), before);
}

TEST_F(SocketingTest, CaptionIsTheFileTitle) {
    const struct {
        const char* szPath;
        const char* szCaption;
    } cases[] = {
        {"/items/Ring.vli", "Ring"},
        {"/items/My.Ring.vli", "My.Ring"},
        {"/items/Amulet", "Amulet"},
        {"/a.folder/Ring", "Ring"},
        {"relative/Charm.item", "Charm"},
    };
    for (const auto& c : cases) {
        SocketingModel model = MakeModel();
        OpenItem(model, c.szPath, Item(20, 0));
        EXPECT_EQ(model.Caption(), c.szCaption) << c.szPath;
        EXPECT_EQ(model.DefaultSaveName(), std::string("Gemmed ") + c.szCaption) << c.szPath;
    }
}

struct GemCountCase {
    const char* szName;
    uint32_t nItemGems;
    int nAppendedBefore;
    std::vector<int> keptGems;  // the appended gems left, in order, by their number
};

class LoadGemCount : public SocketingTest, public testing::WithParamInterface<GemCountCase> {};

// The leading entries follow the loaded item's gem count; appended gems stay
// behind them until the list would pass seven, when the newest give way and
// their slots are emptied.
TEST_P(LoadGemCount, LeadingEntriesAndTrim) {
    const GemCountCase& c = GetParam();
    SocketingModel model = MakeModel();
    std::vector<Bytes> gems;
    for (int i = 0; i < c.nAppendedBefore; ++i) {
        gems.push_back(Pattern(20 + static_cast<size_t>(i), static_cast<uint8_t>(10 + i)));
        AddGem(model, "/gems/g" + std::to_string(i) + ".vli", gems.back());
    }
    std::vector<Bytes> stored;
    for (int i = 0; i < c.nAppendedBefore; ++i) stored.emplace_back(model.GemBytes(i).begin(), model.GemBytes(i).end());

    OpenItem(model, "/items/Base.vli", Item(100, c.nItemGems));

    std::vector<std::string> expected;
    for (uint32_t k = 1; k <= c.nItemGems; ++k) expected.push_back("Already Inserted Gem (" + std::to_string(k) + ")");
    int32_t nTotal = 100;
    for (const int nGem : c.keptGems) {
        // Not `"g" + std::to_string(...)`: GCC 12 warns wrongly about it (-Wrestrict, its bug 105329).
        expected.push_back(GemEntry(std::string("g").append(std::to_string(nGem)).append(".vli")));
        nTotal += static_cast<int32_t>(gems[static_cast<size_t>(nGem)].size());
    }
    EXPECT_EQ(model.Entries(), expected);
    EXPECT_EQ(model.InsertedGems(), static_cast<int32_t>(c.nItemGems));
    EXPECT_EQ(model.TotalSize(), nTotal);
    for (int32_t nSlot = 0; nSlot < kMaxGems; ++nSlot) {
        const auto gem = model.GemBytes(nSlot);
        if (static_cast<size_t>(nSlot) < c.keptGems.size()) {
            EXPECT_EQ(Bytes(gem.begin(), gem.end()), stored[static_cast<size_t>(c.keptGems[static_cast<size_t>(nSlot)])])
                << "slot " << nSlot;
        } else {
            EXPECT_TRUE(gem.empty()) << "slot " << nSlot;
            EXPECT_EQ(model.GemSize(nSlot), 0) << "slot " << nSlot;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoadGemCount,
    testing::Values(GemCountCase{"NoneInItem", 0, 3, {0, 1, 2}},
                    GemCountCase{"ThreeInItem", 3, 3, {0, 1, 2}},
                    GemCountCase{"SevenInItemDropsAll", 7, 3, {}},
                    GemCountCase{"FiveInItemDropsNewestFirst", 5, 4, {0, 1}},
                    GemCountCase{"FourInItemFillsExactly", 4, 3, {0, 1, 2}}),
    [](const testing::TestParamInfo<GemCountCase>& param) { return std::string(param.param.szName); });

// A second load removes the first item's leading entries; the appended gems
// keep standing for their slots.
TEST_F(SocketingTest, ReloadReplacesOnlyTheLeadingEntries) {
    SocketingModel model = MakeModel();
    OpenItem(model, "/items/Two.vli", Item(50, 2));
    AddGem(model, "/gems/g0.vli", Pattern(20, 7));
    AddGem(model, "/gems/g1.vli", Pattern(30, 8));
    const Bytes slot1(model.GemBytes(1).begin(), model.GemBytes(1).end());

    OpenItem(model, "/items/One.vli", Item(60, 1));
    EXPECT_EQ(model.Entries(), (std::vector<std::string>{"Already Inserted Gem (1)", GemEntry("g0.vli"),
                                                          GemEntry("g1.vli")}));
    EXPECT_EQ(Bytes(model.GemBytes(1).begin(), model.GemBytes(1).end()), slot1);
    // Entry 2 stands for slot 1 now: deleting it leaves g0 alone.
    ASSERT_TRUE(model.DeleteGem(2).Done());
    EXPECT_EQ(model.TotalSize(), 60 + 20);
    EXPECT_EQ(model.GemSize(0), 20);
}

// The item's identifier continues the generator's sequence (no reseeding from
// the clock) and is drawn again on every load of the same file; nothing else
// of the item changes.
TEST_F(SocketingTest, LoadDrawsTheItemIdentifierWithoutReseeding) {
    m_rng.Seed(4242);
    RuntimeRandom reference;
    reference.Seed(4242);
    SocketingModel model = MakeModel();
    const Bytes item = Item(64, 2);
    for (int nLoad = 0; nLoad < 2; ++nLoad) {
        m_nSecond += 100;  // a reseed from the clock would show
        OpenItem(model, "/items/Ring.vli", item);
        EXPECT_EQ(Identifier(model.ItemBytes()), ReferenceIdentifier(reference)) << "load " << nLoad;
        EXPECT_TRUE(SameOutside(item, model.ItemBytes(), {{kIdentifierBit, kIdentifierWidth}}));
    }
}

// A 1000-byte item loaded behind 100 bytes of gems is accepted; the total
// passes 1024 and the next gem or duplicate is measured against it.
TEST_F(SocketingTest, LoadSetsNoLimitOnTheTotal) {
    SocketingModel model = MakeModel();
    AddGem(model, "/gems/g0.vli", Pattern(50, 1));
    AddGem(model, "/gems/g1.vli", Pattern(50, 2));
    OpenItem(model, "/items/Big.vli", Item(1000, 0));
    EXPECT_EQ(model.TotalSize(), 1100);
    m_files["/gems/g2.vli"] = Pattern(18, 3);
    EXPECT_EQ(model.AddGem("/gems/g2.vli").refusal, kTooLarge);
    EXPECT_EQ(model.DuplicateGem(0).refusal, kTotalTooLarge);
    ASSERT_TRUE(model.SaveItem("/out/big.vli").Done());
    EXPECT_EQ(m_files["/out/big.vli"].size(), 1100u);
}

// Behind an item shorter than 14 bytes the gem count field would be read from
// scratch left by an earlier item (here one holding 7); it counts as 0, and
// the identifier lands in scratch only, so the saved item is the file as it was.
TEST_F(SocketingTest, ShortItemCountsNoGemsAndKeepsItsBytes) {
    for (const size_t nSize : {size_t{1}, size_t{10}, size_t{13}}) {
        SocketingModel model = MakeModel();
        OpenItem(model, "/items/Full.vli", Item(1024, 7));
        const Bytes shortItem = Pattern(nSize, 9);
        OpenItem(model, "/items/Short.vli", shortItem);
        EXPECT_EQ(model.InsertedGems(), 0) << nSize;
        EXPECT_TRUE(model.Entries().empty()) << nSize;
        AddGem(model, "/gems/g0.vli", Pattern(20, 5));
        ASSERT_TRUE(model.SaveItem("/out/s.vli").Done());
        const Bytes& saved = m_files["/out/s.vli"];
        ASSERT_EQ(saved.size(), nSize + 20) << nSize;
        EXPECT_EQ(Bytes(saved.begin(), saved.begin() + static_cast<std::ptrdiff_t>(nSize)), shortItem) << nSize;
    }
}

// ---------------------------------------------------------------------------
// Appending gems

struct GemSizeCase {
    size_t nItem;
    size_t nGem;
    std::optional<std::string> refusal;
};

class GemSizeLimit : public SocketingTest, public testing::WithParamInterface<GemSizeCase> {};

TEST_P(GemSizeLimit, TotalMayReach1024) {
    SocketingModel model = MakeModel();
    if (GetParam().nItem > 0) OpenItem(model, "/items/Base.vli", Item(GetParam().nItem, 0));
    const Snapshot before(model);
    m_files["/gems/Ruby.vli"] = Pattern(GetParam().nGem, 2);
    const SocketingResult result = model.AddGem("/gems/Ruby.vli");
    EXPECT_EQ(result.refusal, GetParam().refusal);
    if (result.Done()) {
        EXPECT_EQ(model.TotalSize(), static_cast<int32_t>(GetParam().nItem + GetParam().nGem));
        EXPECT_EQ(model.Entries(), std::vector<std::string>{GemEntry("Ruby.vli")});
    } else {
        EXPECT_EQ(Snapshot(model), before);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, GemSizeLimit,
    testing::Values(GemSizeCase{1000, 24, std::nullopt}, GemSizeCase{1000, 25, kTooLarge},
                    GemSizeCase{0, 1024, std::nullopt}, GemSizeCase{0, 1025, kTooLarge},
                    // The location field and the identifier reach into byte 17.
                    GemSizeCase{0, 18, std::nullopt},
                    GemSizeCase{0, 17, std::string(kMsgGemTooShort)},
                    GemSizeCase{0, 0, std::string(kMsgGemTooShort)}));

// Byte 7 of a gem read in: bits 2-4 read 0, 1, 1, every other bit outside the
// identifier is the file's; the identifier comes from the clock's second.
TEST_F(SocketingTest, GemGetsLocationSixAndAClockSeededIdentifier) {
    for (const uint8_t byFill : {uint8_t{0x00}, uint8_t{0xFF}, uint8_t{0xA5}, uint8_t{0x1C}}) {
        SocketingModel model = MakeModel();
        Bytes gem(30, byFill);
        gem[29] = 0x80;  // a last byte with fill bits
        AddGem(model, "/gems/g.vli", gem);
        const auto stored = model.GemBytes(0);
        ASSERT_EQ(stored.size(), gem.size());
        EXPECT_EQ(ReadBit(stored, 58), 0);
        EXPECT_EQ(ReadBit(stored, 59), 1);
        EXPECT_EQ(ReadBit(stored, 60), 1);
        EXPECT_EQ(Field(stored, kLocationBit, kLocationWidth), 6u);
        EXPECT_TRUE(SameOutside(gem, stored, {{kLocationBit, kLocationWidth}, {kIdentifierBit, kIdentifierWidth}}))
            << int{byFill};
        EXPECT_EQ(Identifier(stored), IdentifierSeededWith(m_nSecond));
    }
}

// The generator is reseeded from the clock's second before each gem, so two
// gems read within one second carry the same identifier.
TEST_F(SocketingTest, GemsOfOneSecondShareTheirIdentifier) {
    SocketingModel model = MakeModel();
    AddGem(model, "/gems/a.vli", Pattern(20, 1));
    AddGem(model, "/gems/b.vli", Pattern(20, 2));
    ++m_nSecond;
    AddGem(model, "/gems/c.vli", Pattern(20, 3));
    EXPECT_EQ(Identifier(model.GemBytes(0)), Identifier(model.GemBytes(1)));
    EXPECT_NE(Identifier(model.GemBytes(1)), Identifier(model.GemBytes(2)));
    EXPECT_EQ(Identifier(model.GemBytes(2)), IdentifierSeededWith(m_nSecond));
}

TEST_F(SocketingTest, GemEntryNamesTheFileAndItsPath) {
    SocketingModel model = MakeModel();
    AddGem(model, "/gems/dark/Ruby.Flawless.vli", Pattern(20, 1));
    EXPECT_EQ(model.Entries(), std::vector<std::string>{"Ruby.Flawless.vli\t(/gems/dark/Ruby.Flawless.vli)"});
}

TEST_F(SocketingTest, GemThatCannotBeOpenedChangesNothing) {
    SocketingModel model = MakeModel();
    OpenItem(model, "/items/Base.vli", Item(40, 1));
    AddGem(model, "/gems/g0.vli", Pattern(20, 1));
    const Snapshot before(model);
    EXPECT_EQ(model.AddGem("/gems/missing.vli").refusal, "Error opening file!");
    EXPECT_EQ(Snapshot(model), before);
}

// At seven entries the refusal comes before any file is read.
TEST_F(SocketingTest, SeventhEntryIsTheLast) {
    SocketingModel model = MakeModel();
    OpenItem(model, "/items/Base.vli", Item(40, 4));
    for (int i = 0; i < 3; ++i) AddGem(model, "/gems/g" + std::to_string(i) + ".vli", Pattern(20, 1));
    const Snapshot before(model);
    const int nReads = m_nReads;
    EXPECT_EQ(model.CheckCanAddGem(), kTooMany);
    EXPECT_EQ(model.AddGem("/gems/g0.vli").refusal, kTooMany);
    EXPECT_EQ(model.DuplicateGem(4).refusal, kTooMany);
    EXPECT_EQ(m_nReads, nReads);
    EXPECT_EQ(Snapshot(model), before);
}

// ---------------------------------------------------------------------------
// Deleting and duplicating

struct SelectionRefusalCase {
    int nSelection;
    std::string strDelete;
    std::string strDuplicate;
};

class SelectionRefusal : public SocketingTest, public testing::WithParamInterface<SelectionRefusalCase> {};

// Two leading entries and one appended gem: no selection and the leading
// entries are refused by both commands, and nothing changes.
TEST_P(SelectionRefusal, RefusesAndKeepsTheState) {
    SocketingModel model = MakeModel();
    OpenItem(model, "/items/Base.vli", Item(40, 2));
    AddGem(model, "/gems/g0.vli", Pattern(20, 1));
    const Snapshot before(model);
    EXPECT_EQ(model.DeleteGem(GetParam().nSelection).refusal, GetParam().strDelete);
    EXPECT_EQ(Snapshot(model), before);
    EXPECT_EQ(model.DuplicateGem(GetParam().nSelection).refusal, GetParam().strDuplicate);
    EXPECT_EQ(Snapshot(model), before);
}

INSTANTIATE_TEST_SUITE_P(
    Selections, SelectionRefusal,
    testing::Values(
        SelectionRefusalCase{-1, "Select a gem before delete!", "Select a gem before duplicate!"},
        SelectionRefusalCase{3, "Select a gem before delete!", "Select a gem before duplicate!"},
        SelectionRefusalCase{0, "You cannot delete this gem!", std::string(kMsgCannotDuplicateGem)},
        SelectionRefusalCase{1, "You cannot delete this gem!", std::string(kMsgCannotDuplicateGem)}));

// With two leading entries, entry 2 stands for slot 0; deleting it moves the
// entry and the gem behind it up together.
TEST_F(SocketingTest, DeleteAfterLeadingEntriesPacksTheSlots) {
    SocketingModel model = MakeModel();
    OpenItem(model, "/items/Base.vli", Item(40, 2));
    AddGem(model, "/gems/g0.vli", Pattern(20, 1));
    AddGem(model, "/gems/g1.vli", Pattern(25, 2));
    const Bytes g1(model.GemBytes(1).begin(), model.GemBytes(1).end());

    ASSERT_TRUE(model.DeleteGem(2).Done());
    EXPECT_EQ(model.Entries(), (std::vector<std::string>{"Already Inserted Gem (1)", "Already Inserted Gem (2)",
                                                          GemEntry("g1.vli")}));
    EXPECT_EQ(Bytes(model.GemBytes(0).begin(), model.GemBytes(0).end()), g1);
    EXPECT_EQ(model.GemSize(1), 0);
    EXPECT_EQ(model.TotalSize(), 40 + 25);
}

TEST_F(SocketingTest, DeleteMiddleGemKeepsTheOrder) {
    SocketingModel model = MakeModel();
    OpenItem(model, "/items/Base.vli", Item(40, 0));
    AddGem(model, "/gems/g0.vli", Pattern(20, 1));
    AddGem(model, "/gems/g1.vli", Pattern(21, 2));
    AddGem(model, "/gems/g2.vli", Pattern(22, 3));
    const Bytes g0(model.GemBytes(0).begin(), model.GemBytes(0).end());
    const Bytes g2(model.GemBytes(2).begin(), model.GemBytes(2).end());

    ASSERT_TRUE(model.DeleteGem(1).Done());
    AddGem(model, "/gems/g3.vli", Pattern(23, 4));
    EXPECT_EQ(model.Entries(),
              (std::vector<std::string>{GemEntry("g0.vli"), GemEntry("g2.vli"), GemEntry("g3.vli")}));
    ASSERT_TRUE(model.SaveItem("/out/x.vli").Done());
    const Bytes& saved = m_files["/out/x.vli"];
    ASSERT_EQ(saved.size(), 40u + 20 + 22 + 23);
    EXPECT_EQ(Bytes(saved.begin() + 40, saved.begin() + 60), g0);
    EXPECT_EQ(Bytes(saved.begin() + 60, saved.begin() + 82), g2);
    EXPECT_EQ(model.TotalSize(), 40 + 20 + 22 + 23);
}

struct DuplicateTotalCase {
    size_t nItem;
    std::optional<std::string> refusal;
};

class DuplicateTotal : public SocketingTest, public testing::WithParamInterface<DuplicateTotalCase> {};

// A 30-byte gem duplicated at a total of 994 reaches 1024 exactly; at 995 it
// would pass it.
TEST_P(DuplicateTotal, CopyMayBringTheTotalTo1024) {
    SocketingModel model = MakeModel();
    OpenItem(model, "/items/Base.vli", Item(GetParam().nItem, 0));
    AddGem(model, "/gems/g0.vli", Pattern(30, 1));
    ASSERT_EQ(model.TotalSize(), static_cast<int32_t>(GetParam().nItem + 30));
    const Snapshot before(model);
    const SocketingResult result = model.DuplicateGem(0);
    EXPECT_EQ(result.refusal, GetParam().refusal);
    if (result.Done()) {
        EXPECT_EQ(model.TotalSize(), 1024);
    } else {
        EXPECT_EQ(Snapshot(model), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Totals, DuplicateTotal,
                         testing::Values(DuplicateTotalCase{964, std::nullopt},
                                         DuplicateTotalCase{965, kTotalTooLarge}));

// The copy carries the entry's text and the gem's bytes with an identifier
// drawn from the clock's second; within the same second it is the source's.
TEST_F(SocketingTest, DuplicateCopiesTextAndBytesWithAFreshIdentifier) {
    SocketingModel model = MakeModel();
    OpenItem(model, "/items/Base.vli", Item(40, 1));
    AddGem(model, "/gems/g0.vli", Pattern(20, 1));
    AddGem(model, "/gems/g1.vli", Pattern(26, 2));
    const Bytes g0(model.GemBytes(0).begin(), model.GemBytes(0).end());

    ASSERT_TRUE(model.DuplicateGem(1).Done());  // entry 1 stands for slot 0
    EXPECT_EQ(model.Entries().back(), GemEntry("g0.vli"));
    EXPECT_EQ(Bytes(model.GemBytes(2).begin(), model.GemBytes(2).end()), g0);

    m_nSecond += 7;
    ASSERT_TRUE(model.DuplicateGem(1).Done());
    const auto copy = model.GemBytes(3);
    EXPECT_TRUE(SameOutside(g0, copy, {{kIdentifierBit, kIdentifierWidth}}));
    EXPECT_EQ(Identifier(copy), IdentifierSeededWith(m_nSecond));
    EXPECT_NE(Identifier(copy), Identifier(g0));
    EXPECT_EQ(model.TotalSize(), 40 + 20 + 26 + 20 + 20);
}

// ---------------------------------------------------------------------------
// Saving

// A 100-byte item with gems of 20 and 30 bytes: 150 bytes, the count 2 in
// byte 13 bits 4-6 (0, 1, 0), the gems behind the item in slot order.
TEST_F(SocketingTest, SaveWritesItemThenGemsWithTheCount) {
    SocketingModel model = MakeModel();
    OpenItem(model, "/items/Ring.vli", Item(100, 0));
    const Bytes item(model.ItemBytes().begin(), model.ItemBytes().end());
    AddGem(model, "/gems/g0.vli", Pattern(20, 1));
    AddGem(model, "/gems/g1.vli", Pattern(30, 2));
    const Bytes g0(model.GemBytes(0).begin(), model.GemBytes(0).end());
    const Bytes g1(model.GemBytes(1).begin(), model.GemBytes(1).end());

    ASSERT_TRUE(model.SaveItem("/out/Gemmed Ring.vli").Done());
    const Bytes& saved = m_files["/out/Gemmed Ring.vli"];
    ASSERT_EQ(saved.size(), 150u);
    EXPECT_EQ((saved[13] >> 4) & 1, 0);
    EXPECT_EQ((saved[13] >> 5) & 1, 1);
    EXPECT_EQ((saved[13] >> 6) & 1, 0);
    const Bytes savedItem(saved.begin(), saved.begin() + 100);
    EXPECT_TRUE(SameOutside(item, savedItem, {{kGemCountBit, kGemCountWidth}}));
    EXPECT_EQ(Bytes(saved.begin() + 100, saved.begin() + 120), g0);
    EXPECT_EQ(Bytes(saved.begin() + 120, saved.end()), g1);
}

// Leading entries count but are not written again: their gems are inside
// the item's bytes.
TEST_F(SocketingTest, SaveCountsLeadingEntriesWithoutRepeatingThem) {
    SocketingModel model = MakeModel();
    OpenItem(model, "/items/Ring.vli", Item(100, 2));
    AddGem(model, "/gems/g0.vli", Pattern(20, 1));
    ASSERT_TRUE(model.SaveItem("/out/x.vli").Done());
    const Bytes& saved = m_files["/out/x.vli"];
    EXPECT_EQ(saved.size(), 120u);
    EXPECT_EQ(Field(saved, kGemCountBit, kGemCountWidth), 3u);
    EXPECT_EQ(model.InsertedGems(), 2);
}

TEST_F(SocketingTest, SaveWithoutAnItemIsRefused) {
    SocketingModel model = MakeModel();
    AddGem(model, "/gems/g0.vli", Pattern(20, 1));
    EXPECT_EQ(model.CheckCanSave(), "No item is loaded!");
    EXPECT_EQ(model.SaveItem("/out/x.vli").refusal, "No item is loaded!");
    EXPECT_EQ(m_nWrites, 0);

    // An empty item file leaves no item either.
    OpenItem(model, "/items/Empty.vli", {});
    EXPECT_EQ(model.SaveItem("/out/x.vli").refusal, "No item is loaded!");
    EXPECT_EQ(m_nWrites, 0);
}

TEST_F(SocketingTest, SavingTwiceWritesTheSameBytes) {
    SocketingModel model = MakeModel();
    OpenItem(model, "/items/Ring.vli", Item(100, 1));
    AddGem(model, "/gems/g0.vli", Pattern(20, 1));
    ASSERT_TRUE(model.SaveItem("/out/a.vli").Done());
    ++m_nSecond;
    ASSERT_TRUE(model.SaveItem("/out/b.vli").Done());
    EXPECT_EQ(m_files["/out/a.vli"], m_files["/out/b.vli"]);
}

// A failed write is reported, and the count is not left in the item's bytes.
TEST_F(SocketingTest, FailedSaveIsReportedAndChangesNothing) {
    const struct {
        WriteStatus status;
        std::string strMessage;
    } cases[] = {
        {WriteStatus::CannotCreate, "Error creating file!"},
        {WriteStatus::WriteFailed, std::string(kMsgErrorWritingGemmed)},
    };
    for (const auto& c : cases) {
        SocketingModel model = MakeModel();
        OpenItem(model, "/items/Ring.vli", Item(100, 0));
        AddGem(model, "/gems/g0.vli", Pattern(20, 1));
        const Snapshot before(model);
        m_writeStatus = c.status;
        EXPECT_EQ(model.SaveItem("/out/x.vli").refusal, c.strMessage);
        EXPECT_EQ(Snapshot(model), before);
        m_writeStatus = WriteStatus::Ok;
    }
}

// A saved combination is a base item of its own: its gems become leading
// entries, the gems still listed stay behind them, and saving again appends
// them a second time.
TEST_F(SocketingTest, SavedCombinationLoadsAsABaseItem) {
    SocketingModel model = MakeModel();
    OpenItem(model, "/items/Ring.vli", Item(100, 1));
    AddGem(model, "/gems/g0.vli", Pattern(20, 1));
    AddGem(model, "/gems/g1.vli", Pattern(30, 2));
    ASSERT_TRUE(model.SaveItem("/out/Gemmed Ring.vli").Done());
    const Bytes first = m_files["/out/Gemmed Ring.vli"];

    OpenItem(model, "/out/Gemmed Ring.vli", first);
    EXPECT_EQ(model.Caption(), "Gemmed Ring");
    EXPECT_EQ(model.Entries(), (std::vector<std::string>{"Already Inserted Gem (1)", "Already Inserted Gem (2)",
                                                          "Already Inserted Gem (3)", GemEntry("g0.vli"),
                                                          GemEntry("g1.vli")}));
    EXPECT_EQ(model.ItemSize(), 150);
    EXPECT_EQ(model.TotalSize(), 200);
    ASSERT_TRUE(model.SaveItem("/out/again.vli").Done());
    const Bytes& second = m_files["/out/again.vli"];
    ASSERT_EQ(second.size(), 200u);
    EXPECT_EQ(Field(second, kGemCountBit, kGemCountWidth), 5u);
    // Behind the item's own 150 bytes, unchanged but for count and identifier,
    // come the same two gems again.
    EXPECT_TRUE(SameOutside(first, std::span(second).first(150),
                            {{kGemCountBit, kGemCountWidth}, {kIdentifierBit, kIdentifierWidth}}));
    EXPECT_TRUE(std::equal(first.begin() + 100, first.end(), second.begin() + 150));
}

// Through the real file system: the default seams read and write files, and
// an unwritable target is reported as such.
TEST(SocketingFiles, RoundTripOnDisk) {
    const testing_support::TempFolder folder("relicsmith-socketing");
    folder.WriteBytes("Ring.vli", Item(60, 0));
    folder.WriteBytes("Ruby.vli", Pattern(20, 1));
    RuntimeRandom rng;
    SocketingModel model({}, rng);
    ASSERT_TRUE(model.OpenItem(folder / "Ring.vli").Done());
    ASSERT_TRUE(model.AddGem(folder / "Ruby.vli").Done());
    EXPECT_EQ(model.Entries(), std::vector<std::string>{"Ruby.vli\t(" + (folder / "Ruby.vli").string() + ")"});
    EXPECT_EQ(model.AddGem(folder / "nothing.vli").refusal, "Error opening file!");
    EXPECT_EQ(model.OpenItem(folder.Path()).refusal, "Error Opening File!");
    EXPECT_EQ(model.SaveItem(folder / "missing" / "x.vli").refusal, "Error creating file!");

    ASSERT_TRUE(model.SaveItem(folder / "Gemmed Ring.vli").Done());
    std::ifstream file(folder / "Gemmed Ring.vli", std::ios::binary);
    const Bytes saved{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    ASSERT_EQ(saved.size(), 80u);
    EXPECT_TRUE(std::equal(model.ItemBytes().begin(), model.ItemBytes().end(), saved.begin()));
}

// ---------------------------------------------------------------------------
// Malformed input

// Every item length around the fields (0..20) against every gem length
// around them: each is accepted or refused by the rules, and the saved file
// is exactly the item followed by the accepted gems.
TEST_F(SocketingTest, TruncatedFilesAreHandledByTheRules) {
    for (size_t nItem = 0; nItem <= 20; ++nItem) {
        SocketingModel model = MakeModel();
        OpenItem(model, "/items/i.vli", Item(nItem, 0, static_cast<uint8_t>(nItem)));
        size_t nExpected = nItem;
        for (size_t nGem = 0; nGem <= 20; ++nGem) {
            if (model.Entries().size() == static_cast<size_t>(kMaxGems)) {
                ASSERT_TRUE(model.DeleteGem(0).Done());
            }
            m_files["/gems/g.vli"] = Pattern(nGem, 0xEE);
            const SocketingResult result = model.AddGem("/gems/g.vli");
            EXPECT_EQ(result.Done(), nGem >= 18) << nItem << "/" << nGem;
        }
        for (int32_t nSlot = 0; nSlot < kMaxGems; ++nSlot) nExpected += static_cast<size_t>(model.GemSize(nSlot));
        const SocketingResult saved = model.SaveItem("/out/x.vli");
        ASSERT_EQ(saved.Done(), nItem > 0) << nItem;
        if (saved.Done()) {
            EXPECT_EQ(m_files["/out/x.vli"].size(), nExpected) << nItem;
        }
    }
}

// Garbage of every kind in the gem count and around it never throws the
// entry list and the slots out of step.
TEST_F(SocketingTest, RandomFilesKeepTheInvariants) {
    std::mt19937 random(12345);
    SocketingModel model = MakeModel();
    for (int nStep = 0; nStep < 2000; ++nStep) {
        const auto nLength = static_cast<size_t>(random() % 1100);
        Bytes bytes(nLength);
        for (auto& byByte : bytes) byByte = static_cast<uint8_t>(random());
        m_files["/f/x.vli"] = bytes;
        const int nSelection = static_cast<int>(random() % 9) - 1;
        switch (random() % 5) {
        case 0: (void)model.OpenItem("/f/x.vli"); break;
        case 1: (void)model.AddGem("/f/x.vli"); break;
        case 2: (void)model.DeleteGem(nSelection); break;
        case 3: (void)model.DuplicateGem(nSelection); break;
        default: (void)model.SaveItem("/out/x.vli"); break;
        }
        ASSERT_LE(model.Entries().size(), static_cast<size_t>(kMaxGems));
        int32_t nTotal = model.ItemSize();
        for (int32_t nSlot = 0; nSlot < kMaxGems; ++nSlot) {
            const bool bFilled = nSlot < model.AppendedGems();
            ASSERT_EQ(model.GemSize(nSlot) > 0, bFilled) << "step " << nStep << " slot " << nSlot;
            nTotal += model.GemSize(nSlot);
        }
        ASSERT_EQ(model.TotalSize(), nTotal);
    }
}

}  // namespace
}  // namespace relicsmith
