/*
 * Drives the socket command, which appends gem records to a base item record and writes the joined
 * bytes to --out. Inputs are built from a deterministic byte pattern with fields set through
 * WriteBits. The expected output is rebuilt here with the same field helpers and RuntimeRandom
 * draws, so any change to field offsets, seeding or draw order shows up as a byte mismatch.
 * Further tests cover each refusal, the 1024-byte and seven-gem limits, a missing --out and the
 * warning status for surplus gems.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_runner.h"
#include "bits/bit_stream.h"
#include "encoding/item_record.h"
#include "encoding/runtime_random.h"

namespace relicsmith {
namespace {

using testing_cli::ReadBytes;
using testing_cli::RunCli;
using testing_cli::TempFolder;
using Bytes = std::vector<uint8_t>;

Bytes Pattern(size_t nSize, uint8_t bySalt) {
    Bytes bytes(nSize);
    // Each byte is (i*29 + salt*67 + 5) mod 256, so different salts give different contents. With
    // salt 1, byte 0 is 72 and byte 1 is 101.
    for (size_t i = 0; i < nSize; ++i) bytes[i] = static_cast<uint8_t>(i * 29u + bySalt * 67u + 5u);
    return bytes;
}

/// A record whose gem count field holds `nGems`.
Bytes Item(size_t nSize, uint8_t bySalt, uint32_t nGems = 0) {
    Bytes bytes = Pattern(nSize, bySalt);
    uint32_t nCursor = kGemCountBit;
    WriteBits(nGems, bytes, nCursor, kGemCountWidth);
    return bytes;
}

void SetField(Bytes& bytes, uint32_t nValue, uint32_t nBit, uint32_t nWidth) {
    WriteBits(nValue, bytes, nBit, nWidth);
}

/// 32 results of `rng`, the first ending on top.
uint32_t Draw(RuntimeRandom& rng) {
    uint32_t nValue = 0;
    // Each step shifts left and adds the low bit of one Next() result. After 32 steps the first
    // draw sits in bit 31 and the last in bit 0.
    for (int i = 0; i < 32; ++i) nValue = (nValue << 1) | (static_cast<uint32_t>(rng.Next()) & 1u);
    return nValue;
}

// The base item's identifier continues the generator of a fresh process (as
// seed 1 leaves it); every gem is seeded with the given second.
TEST(SocketCommand, WritesItemThenGemsWithTheirFieldsSet) {
    TempFolder folder;
    // The base already holds one gem, so after two more are added the count field must read 3.
    Bytes item = Item(40, 1, 1);
    const Bytes ruby = Pattern(20, 2);
    const Bytes topaz = Pattern(25, 3);
    folder.WriteBytes("Ring.vli", item);
    folder.WriteBytes("Ruby.vli", ruby);
    folder.WriteBytes("Topaz.vli", topaz);

    const auto run = RunCli({"socket", "Ring.vli", "Ruby.vli", "Topaz.vli", "--out", "out.vli", "--seed", "1234"},
                            folder.Path());
    ASSERT_EQ(run.nExitCode, 0) << run.strErr;
    EXPECT_EQ(run.strErr, "");

    // A default-constructed generator models the command process's own generator, and the base
    // item's identifier is built from its 32 draws.
    RuntimeRandom process;
    SetField(item, 3, kGemCountBit, kGemCountWidth);
    SetField(item, Draw(process), kIdentifierBit, kIdentifierWidth);
    Bytes expected = item;
    // Each gem is copied so its fields can be set on the copy. Both gems start a generator newly
    // seeded with 1234, so they get the same identifier, and they follow the base in command-line
    // order.
    for (Bytes gem : {ruby, topaz}) {
        RuntimeRandom seeded;
        seeded.Seed(1234);
        SetField(gem, 6, kLocationBit, kLocationWidth);
        SetField(gem, Draw(seeded), kIdentifierBit, kIdentifierWidth);
        expected.insert(expected.end(), gem.begin(), gem.end());
    }
    EXPECT_EQ(ReadBytes(folder / "out.vli"), expected);
}

TEST(SocketCommand, SameSeedSameBytes) {
    TempFolder folder;
    folder.WriteBytes("Ring.vli", Item(30, 1));
    folder.WriteBytes("Ruby.vli", Pattern(20, 2));
    ASSERT_EQ(RunCli({"socket", "Ring.vli", "Ruby.vli", "--out", "a.vli", "--seed", "9"}, folder.Path()).nExitCode, 0);
    ASSERT_EQ(RunCli({"socket", "Ring.vli", "Ruby.vli", "--out", "b.vli", "--seed", "9"}, folder.Path()).nExitCode, 0);
    ASSERT_EQ(RunCli({"socket", "Ring.vli", "Ruby.vli", "--out", "c.vli", "--seed", "10"}, folder.Path()).nExitCode, 0);
    EXPECT_EQ(ReadBytes(folder / "a.vli"), ReadBytes(folder / "b.vli"));
    EXPECT_NE(ReadBytes(folder / "a.vli"), ReadBytes(folder / "c.vli"));
    // A 30-byte base plus a 20-byte gem gives a plain 50-byte concatenation with nothing added.
    EXPECT_EQ(ReadBytes(folder / "a.vli").size(), 50u);
}

// One refusal scenario: szName becomes the test-name suffix, and strMessage is the exact
// standard-error text without its final newline.
struct SocketRefusalCase {
    const char* szName;
    std::vector<std::string> args;  // behind "socket", before "--out out.vli"
    std::string strMessage;
};

class SocketRefusal : public testing::TestWithParam<SocketRefusalCase> {};

// Every refusal exits non-zero, says why on standard error and leaves the
// existing output file as it was.
TEST_P(SocketRefusal, ExitsNonZeroAndWritesNothing) {
    TempFolder folder;
    folder.WriteBytes("Ring.vli", Item(100, 1));
    folder.WriteBytes("Big.vli", Item(1000, 1));
    folder.WriteBytes("Huge.vli", Pattern(1025, 1));
    folder.WriteBytes("Full.vli", Item(100, 4, 7));
    folder.WriteBytes("Gem18.vli", Pattern(18, 2));
    folder.WriteBytes("Gem25.vli", Pattern(25, 2));
    folder.WriteBytes("Gem17.vli", Pattern(17, 2));
    // The output file already exists so the test can check that a refused run leaves it untouched.
    folder.WriteText("out.vli", "old contents");

    std::vector<std::string> args{"socket"};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    args.insert(args.end(), {"--out", "out.vli", "--seed", "1"});
    const auto run = RunCli(args, folder.Path());
    EXPECT_EQ(run.nExitCode, 1);
    // The message is compared exactly, so case matters: the missing-base and missing-gem cases
    // expect differently capitalised texts.
    EXPECT_EQ(run.strErr, GetParam().strMessage + "\n");
    EXPECT_EQ(testing_cli::Slurp(folder / "out.vli"), "old contents");
}

// Sizes behind the cases: Huge alone is 1025 bytes, Big plus Gem25 is 1000+25=1025, Gem17 is one
// byte under the 18-byte minimum, Full already holds 7 gems, and EightGems puts eight onto a base
// holding none.
INSTANTIATE_TEST_SUITE_P(
    Cases, SocketRefusal,
    testing::Values(
        SocketRefusalCase{"MissingBase", {"None.vli", "Gem18.vli"}, "Error Opening File!"},
        SocketRefusalCase{"BaseTooLarge", {"Huge.vli", "Gem18.vli"}, "File size > 1024!\nCannot open file!"},
        SocketRefusalCase{"MissingGem", {"Ring.vli", "Gem18.vli", "None.vli"}, "Error opening file!"},
        SocketRefusalCase{"TotalTooLarge", {"Big.vli", "Gem25.vli"}, "File size > 1024!\nCannot open file!"},
        SocketRefusalCase{"GemTooShort", {"Ring.vli", "Gem17.vli"},
                          "Gem file is too short!\nA gem file must hold at least 18 bytes."},
        SocketRefusalCase{"ItemAlreadyFull", {"Full.vli", "Gem18.vli"}, "No more than 7 gems can be inserted!"},
        SocketRefusalCase{"EightGems",
                          {"Ring.vli", "Gem18.vli", "Gem18.vli", "Gem18.vli", "Gem18.vli", "Gem18.vli", "Gem18.vli",
                           "Gem18.vli", "Gem18.vli"},
                          "No more than 7 gems can be inserted!"}),
    [](const testing::TestParamInfo<SocketRefusalCase>& param) { return std::string(param.param.szName); });

TEST(SocketCommand, UnwritableTargetIsReported) {
    TempFolder folder;
    folder.WriteBytes("Ring.vli", Item(30, 1));
    folder.WriteBytes("Ruby.vli", Pattern(20, 2));
    // The folder named missing does not exist inside the temporary folder, so the output cannot be
    // created.
    const auto run = RunCli({"socket", "Ring.vli", "Ruby.vli", "--out", "missing/x.vli"}, folder.Path());
    EXPECT_EQ(run.nExitCode, 1);
    EXPECT_EQ(run.strErr, "Error creating file!\n");
}

// Seven gems fill the count field exactly, with the 1024-byte limit reached.
TEST(SocketCommand, SevenGemsUpTo1024Bytes) {
    TempFolder folder;
    // An 898-byte base plus seven 18-byte gems comes to exactly 1024 bytes, so this shows that the
    // size limit is inclusive and that seven gems are accepted.
    folder.WriteBytes("Ring.vli", Item(1024 - 7 * 18, 1));
    folder.WriteBytes("Gem.vli", Pattern(18, 2));
    std::vector<std::string> args{"socket", "Ring.vli"};
    for (int i = 0; i < 7; ++i) args.emplace_back("Gem.vli");
    args.insert(args.end(), {"--out", "out.vli", "--seed", "5"});
    const auto run = RunCli(args, folder.Path());
    ASSERT_EQ(run.nExitCode, 0) << run.strErr;
    const Bytes saved = ReadBytes(folder / "out.vli");
    ASSERT_EQ(saved.size(), 1024u);
    EXPECT_EQ(ReadBits(saved, kGemCountBit, kGemCountWidth), 7);
}

TEST(SocketCommand, NeedsAnOutputFile) {
    TempFolder folder;
    folder.WriteBytes("Ring.vli", Item(30, 1));
    folder.WriteBytes("Ruby.vli", Pattern(20, 2));
    const auto run = RunCli({"socket", "Ring.vli", "Ruby.vli"}, folder.Path());
    // The test requires only a non-zero status and a mention of --out, so the wording is left
    // free.
    EXPECT_NE(run.nExitCode, 0);
    EXPECT_NE(run.strErr.find("--out"), std::string::npos) << run.strErr;
}

// An armour made by `create` with two sockets: three gems are written all the
// same, and standard error says what the game will make of it (status 3).
TEST(SocketCommand, MoreGemsThanSocketsIsWrittenAndSaid) {
    TempFolder folder;
    folder.WriteText("armour.json",
                     R"({"type": "xhn", "defenseEnabled": true, "defense": 152, "durabilityEnabled": true,)"
                     R"( "maxDurability": 40, "durability": 40, "socketed": true, "sockets": 2})");
    folder.WriteText("gem.json", R"({"type": "gsv"})");
    // create builds the armour with two sockets and a gem, which gives the socket count that the
    // status-3 check depends on.
    ASSERT_EQ(RunCli({"create", "armour.json", "--out", "armour.vli", "--seed", "3"}, folder.Path()).nExitCode, 0);
    ASSERT_EQ(RunCli({"create", "gem.json", "--out", "gem.vli", "--seed", "4"}, folder.Path()).nExitCode, 0);

    const auto two = RunCli({"socket", "armour.vli", "gem.vli", "gem.vli", "--out", "two.vli", "--seed", "5"},
                            folder.Path());
    EXPECT_EQ(two.nExitCode, 0) << two.strErr;
    EXPECT_EQ(two.strErr, "");

    const auto three = RunCli(
        {"socket", "armour.vli", "gem.vli", "gem.vli", "gem.vli", "--out", "three.vli", "--seed", "5"}, folder.Path());
    // Status 3 still means the file was written, and the count field confirms that all three gems
    // went in.
    EXPECT_EQ(three.nExitCode, 3);
    EXPECT_EQ(three.strErr, "written, but the item has 2 sockets but holds 3 gems\n");
    const Bytes saved = ReadBytes(folder / "three.vli");
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ(ReadBits(saved, kGemCountBit, kGemCountWidth), 3);

    // The help text must describe this case as well.
    const auto help = RunCli({"socket", "--help"}, folder.Path());
    EXPECT_NE(help.strOut.find("gems outnumber"), std::string::npos) << help.strOut;
}

}  // namespace
}  // namespace relicsmith
