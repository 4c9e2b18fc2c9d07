// What relicsmith-cli does with bad input, special targets and failing
// output: the message, the exit status, and nothing written where nothing
// may be.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "endless_fifo.h"
#include "cli_runner.h"
#include "test_platform.h"

namespace relicsmith {
namespace {

namespace fs = std::filesystem;
using testing_cli::Quote;
using testing_cli::RunCli;
using testing_support::TempFolder;
using testing_cli::Slurp;

const std::string kCatalogueDir = RELICSMITH_TEST_DATA_DIR "/attributes";

#ifdef _WIN32
constexpr const char* kNoShell = "needs a POSIX shell and its pipes";
#else
constexpr const char* kNoShell = nullptr;
#endif

// Runs a shell command line with the built program as $CLI; the exit status
// of the program is what the command line writes to the file "status".
int RunShell(const TempFolder& folder, const std::string& strLine) {
    const std::string strCommand =
        "cd " + Quote(folder.Path().string()) + " && CLI=" + Quote(RELICSMITH_CLI) + " && " + strLine;
    std::system(strCommand.c_str());
    return std::stoi(Slurp(folder / "status"));
}

bool IsCharacterDevice(const char* szPath) {
    struct stat st {};
    return ::stat(szPath, &st) == 0 && S_ISCHR(st.st_mode);
}

struct StatusCase {
    const char* szName;
    std::vector<std::string> args;
    int nExitCode;
    std::string strMessage;  // in standard error, or standard output for --help
};

class ExitStatus : public testing::TestWithParam<StatusCase> {};

TEST_P(ExitStatus, IsTheDocumentedOne) {
    TempFolder folder;
    folder.WriteText("item.json", R"({"type": "rin"})");
    folder.WriteText("dup.json", R"({"type": "rin", "quality": 3, "type": "amu"})");
    folder.WriteText("broken.json", "{\n  \"type\": \"rin\",\n  \"quality\" 3\n}");
    folder.WriteText("huge.json", R"({"type": "rin", "defense": 1e10})");
    folder.WriteText("digits.json", R"({"type": "rin", "attributes": [{"code": "str", "params": ["99999999999"]}]})");
    folder.WriteText("longint.json", R"({"type": "rin", "quality": 99999999999999999999})");
    folder.WriteText("overflow.json", R"({"type": "rin", "quality": 1e999})");
    fs::create_directories(folder / "folder.json");
    const auto run = RunCli(GetParam().args, folder.Path());
    EXPECT_EQ(run.nExitCode, GetParam().nExitCode) << run.strErr;
    EXPECT_NE((run.strErr + run.strOut).find(GetParam().strMessage), std::string::npos) << run.strErr << run.strOut;
    EXPECT_FALSE(fs::exists(folder / "x.vli")) << "nothing is written on a refusal";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExitStatus,
    testing::Values(
        StatusCase{"Help", {"--help"}, 0, "3  written, but attributes were left out"},
        StatusCase{"HelpNamesEveryFileOfTheCatalogueFolder", {"create", "--help"}, 0,
                   "skills.txt, skill_tabs.txt, times_of_day.txt"},
        StatusCase{"NoSubcommand", {}, 2, "A subcommand is required"},
        StatusCase{"UnknownSubcommand", {"frobnicate"}, 2, "unknown subcommand \"frobnicate\""},
        StatusCase{"UnknownOption", {"create", "item.json", "--out", "x.vli", "--colour"}, 2, "--colour"},
        StatusCase{"MissingOut", {"create", "item.json"}, 2, "--out"},
        StatusCase{"EmptyOut", {"create", "item.json", "--out", ""}, 2, "the file name is empty"},
        StatusCase{"EmptySocketOut", {"socket", "a.vli", "b.vli", "--out", ""}, 2, "the file name is empty"},
        StatusCase{"DescriptionIsAFolder", {"create", "folder.json", "--out", "x.vli"}, 2,
                   "folder.json: cannot be read: it is a folder"},
        StatusCase{"DuplicateKey", {"create", "dup.json", "--out", "x.vli"}, 2, "type: the key is given twice"},
        StatusCase{"JsonErrorHasLineAndColumn", {"create", "broken.json", "--out", "x.vli"}, 2,
                   "broken.json: not valid JSON at line 3, column 13"},
        StatusCase{"ExponentBeyond32Bits", {"create", "huge.json", "--out", "x.vli"}, 2,
                   "defense: the number does not fit in 32 bits"},
        StatusCase{"DigitsBeyond64Bits", {"create", "longint.json", "--out", "x.vli"}, 2,
                   "quality: the number does not fit in 32 bits"},
        StatusCase{"NumberBeyondFloatingPoint", {"create", "overflow.json", "--out", "x.vli"}, 2,
                   "overflow.json: not valid JSON: number overflow"},
        StatusCase{"NumericTextBeyond32Bits",
                   {"create", "digits.json", "--out", "x.vli", "--catalogue-dir", kCatalogueDir}, 2,
                   "attributes[0].params[0]: the number does not fit in 32 bits"},
        StatusCase{"MissingCatalogueFile", {"types", "--catalogue-dir", "nowhere"}, 1, "Error Opening File!"}),
    [](const testing::TestParamInfo<StatusCase>& param) { return std::string(param.param.szName); });

// ---- Endless and huge inputs: a FIFO fed without end stands for both.

TEST(EndlessInput, DescriptionStopsAtItsLimit) {
    if (!testing_io::kHasFifos) GTEST_SKIP() << testing_io::kNoFifos;
    TempFolder folder;
    const testing_io::EndlessFifo fifo(folder / "item.json", R"({"type": "rin", "name": ")" + std::string(4000, 'a'));
    const auto run = RunCli({"create", "item.json", "--out", "x.vli"}, folder.Path());
    EXPECT_EQ(run.nExitCode, 2);
    EXPECT_EQ(run.strErr, "item.json is larger than 4 MiB!\nCannot open file!\n");
    EXPECT_FALSE(fs::exists(folder / "x.vli"));
}

TEST(EndlessInput, CataloguesStopAtTheirLimit) {
    if (!testing_io::kHasFifos) GTEST_SKIP() << testing_io::kNoFifos;
    TempFolder folder;
    {
        const testing_io::EndlessFifo fifo(folder / "TypeID.txt", "<Cat>\n{\nrin Ring\n");
        const auto run = RunCli({"types"}, folder.Path());
        EXPECT_EQ(run.nExitCode, 1);
        EXPECT_EQ(run.strErr, "TypeID.txt is larger than 1 MiB!\nCannot open file!\n");
        EXPECT_EQ(run.strOut, "");
    }
    {
        const testing_io::EndlessFifo fifo(folder / "Properties.txt", "000000001\tstr\tS\t0\t\t\t\n");
        const auto run = RunCli({"attributes"}, folder.Path());
        EXPECT_EQ(run.nExitCode, 1);
        EXPECT_EQ(run.strErr, "Properties.txt is larger than 16 MiB!\nCannot open file!\n");
        EXPECT_EQ(run.strOut, "");
    }
}

TEST(EndlessInput, SkillListStopsAtItsLimit) {
    if (!testing_io::kHasFifos) GTEST_SKIP() << testing_io::kNoFifos;
    TempFolder folder;
    fs::copy_file(kCatalogueDir + "/Properties.txt", folder / "Properties.txt");
    folder.WriteText("item.json", R"({"type": "amu", "attributes": [{"code": "skill", "params": ["Fire", 1]}]})");
    const testing_io::EndlessFifo fifo(folder / "skills.txt", "Fire\nIce\n");
    const auto run = RunCli({"create", "item.json", "--out", "x.vli"}, folder.Path());
    EXPECT_EQ(run.nExitCode, 2);
    EXPECT_NE(run.strErr.find("attributes[0].params[0]: skills.txt is larger than 1 MiB!"), std::string::npos)
        << run.strErr;
    EXPECT_FALSE(fs::exists(folder / "x.vli"));
}

// ---- Special targets.

TEST(SpecialTarget, FifoReceivesTheRecordAndStaysAFifo) {
    if (!testing_io::kHasFifos) GTEST_SKIP() << testing_io::kNoFifos;
    TempFolder folder;
    folder.WriteText("item.json", R"({"type": "rin"})");
    ASSERT_TRUE(testing_io::MakeFifo(folder / "out.vli"));
    std::string strReceived;
    std::thread reader([&] { strReceived = Slurp(folder / "out.vli"); });
    const auto run = RunCli({"create", "item.json", "--out", "out.vli", "--seed", "5"}, folder.Path());
    reader.join();
    EXPECT_EQ(run.nExitCode, 0) << run.strErr;
    EXPECT_EQ(strReceived.size(), 21u);
    EXPECT_TRUE(fs::is_fifo(folder / "out.vli"));
}

// A FIFO with nothing at the other end: reading it (as the item, or as a
// catalogue) and writing it (as --out) each end within a second with status 1
// and a message, where they used to wait in open() for good. `timeout`
// turns such a wait into status 124.
struct LonelyFifoCase {
    const char* szName;
    const char* szFifo;
    std::string strLine;  // run in the folder, with $CLI
    std::string strMessage;
};

class LonelyFifo : public testing::TestWithParam<LonelyFifoCase> {};

TEST_P(LonelyFifo, EndsWithAMessageAndStatusOne) {
    TempFolder folder;
    if (!testing_io::kHasFifos) GTEST_SKIP() << testing_io::kNoFifos;
    folder.WriteText("item.json", R"({"type": "rin"})");
    ASSERT_TRUE(testing_io::MakeFifo(folder / GetParam().szFifo));
    const auto start = std::chrono::steady_clock::now();
    const int nStatus = RunShell(folder, "timeout 10 $CLI " + GetParam().strLine + " 2>err </dev/null >/dev/null; echo $? >status");
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(nStatus, 1);
    EXPECT_NE(Slurp(folder / "err").find(GetParam().strMessage), std::string::npos) << Slurp(folder / "err");
    EXPECT_TRUE(fs::is_fifo(folder / GetParam().szFifo));
    // A bound to tell an answer from a wait, far above what it takes.
    EXPECT_LT(elapsed, std::chrono::seconds(5));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LonelyFifo,
    testing::Values(
        LonelyFifoCase{"InspectWithNoWriter", "fifo.vli", "inspect fifo.vli",
                       "fifo.vli: the file is a pipe with nothing at the other end"},
        LonelyFifoCase{"CreateOutWithNoReader", "fifo.vli", "create item.json --out fifo.vli",
                       "fifo.vli is a pipe with nothing at the other end"},
        LonelyFifoCase{"TypesWithAFifoCatalogue", "TypeID.txt", "types", "TypeID.txt is a pipe with nothing at the other end"},
        LonelyFifoCase{"AttributesWithAFifoCatalogue", "Properties.txt", "attributes",
                       "Properties.txt is a pipe with nothing at the other end"}),
    [](const testing::TestParamInfo<LonelyFifoCase>& row) { return std::string(row.param.szName); });

// The largest Properties.txt the limit lets in, of the shortest rows (8.4
// million of them), and an item with two gems behind it: inspect reads it
// within a memory bound far below what one full copy of every row (about
// 2.5 GB) or an index per split point took. Under a sanitizer the address
// space is reserved up front, so the bound cannot be set there.
TEST(LargestCatalogue, InspectStaysWithinBoundedMemory) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "address space bound unusable under AddressSanitizer";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "address space bound unusable under AddressSanitizer";
#endif
#endif
    if (kNoShell) GTEST_SKIP() << kNoShell;
    TempFolder folder;
    folder.WriteText("ring.json", R"({"type": "rin", "socketed": true, "sockets": 2})");
    folder.WriteText("gem.json", R"({"type": "gsv"})");
    const std::string strDefaults = RELICSMITH_DEFAULT_DATA_DIR;
    ASSERT_EQ(RunCli({"create", "ring.json", "--out", "ring.vli", "--catalogue-dir", strDefaults}, folder.Path()).nExitCode, 0);
    ASSERT_EQ(RunCli({"create", "gem.json", "--out", "gem.vli", "--catalogue-dir", strDefaults}, folder.Path()).nExitCode, 0);
    ASSERT_EQ(RunCli({"socket", "ring.vli", "gem.vli", "gem.vli", "--out", "combined.vli"}, folder.Path()).nExitCode, 0);
    std::string strRows = "id\tcode\tname\n";
    strRows.reserve(16 << 20);
    while (strRows.size() + 2 <= (16u << 20)) strRows += "a\n";
    folder.WriteText("Properties.txt", strRows);
    const int nStatus = RunShell(folder, "(ulimit -v 524288; $CLI inspect combined.vli --catalogue-dir . >out 2>err; echo $? >status)");
    EXPECT_EQ(nStatus, 0) << Slurp(folder / "err");
    EXPECT_NE(Slurp(folder / "out").find("\ngem 2\n"), std::string::npos) << Slurp(folder / "out");
}

// A FIFO that another program feeds is read as before.
TEST(SpecialTarget, FedFifoIsInspected) {
    if (!testing_io::kHasFifos) GTEST_SKIP() << testing_io::kNoFifos;
    TempFolder folder;
    folder.WriteText("item.json", R"({"type": "rin"})");
    ASSERT_EQ(RunCli({"create", "item.json", "--out", "ring.vli"}, folder.Path()).nExitCode, 0);
    ASSERT_TRUE(testing_io::MakeFifo(folder / "fed.vli"));
    const int nStatus = RunShell(folder, "(cat ring.vli >fed.vli &) ; timeout 10 $CLI inspect fed.vli >out 2>err; echo $? >status");
    EXPECT_EQ(nStatus, 0) << Slurp(folder / "err");
    EXPECT_NE(Slurp(folder / "out").find("rin"), std::string::npos);
}

// The system's devices are written through, never replaced: a full device
// fails as a full disk does.
TEST(SpecialTarget, DevicesAreWrittenThroughNeverReplaced) {
    if (!IsCharacterDevice("/dev/null") || !IsCharacterDevice("/dev/full")) GTEST_SKIP() << "no /dev/null, /dev/full";
    TempFolder folder;
    folder.WriteText("item.json", R"({"type": "rin"})");
    const auto toNull = RunCli({"create", "item.json", "--out", "/dev/null"}, folder.Path());
    EXPECT_EQ(toNull.nExitCode, 0) << toNull.strErr;
    const auto toFull = RunCli({"create", "item.json", "--out", "/dev/full"}, folder.Path());
    EXPECT_EQ(toFull.nExitCode, 1);
    EXPECT_EQ(toFull.strErr, "Error Writing File!\n");
    EXPECT_TRUE(IsCharacterDevice("/dev/null"));
    EXPECT_TRUE(IsCharacterDevice("/dev/full"));
}

#ifdef _WIN32
// The null device is written through, and no file named NUL appears.
TEST(SpecialTarget, NullDeviceIsWrittenThrough) {
    TempFolder folder;
    folder.WriteText("item.json", R"({"type": "rin"})");
    const auto run = RunCli({"create", "item.json", "--out", "NUL"}, folder.Path());
    EXPECT_EQ(run.nExitCode, 0) << run.strErr;
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.Path())) names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"item.json"});
}
#endif

// ---- Standard output.

TEST(StandardOutput, FullDiskIsAFailure) {
    RELICSMITH_SKIP_IF(kNoShell);
    if (!IsCharacterDevice("/dev/full")) GTEST_SKIP() << "no /dev/full";
    TempFolder folder;
    const int nStatus =
        RunShell(folder, "\"$CLI\" attributes --catalogue-dir " + Quote(kCatalogueDir) + " >/dev/full 2>err; echo $? >status");
    EXPECT_EQ(nStatus, 1);
    EXPECT_EQ(Slurp(folder / "err"), "relicsmith-cli: cannot write to standard output\n");
}

TEST(StandardOutput, ClosedPipeIsAFailure) {
    RELICSMITH_SKIP_IF(kNoShell);
    TempFolder folder;
    // More rows than a pipe holds, so the listing is still being written
    // when the reader has gone.
    std::string strCatalogue = "header\n";
    for (int i = 0; i < 5000; ++i) strCatalogue += "000000001\tcode" + std::to_string(i) + "\tName\t0\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\n";
    folder.WriteText("Properties.txt", strCatalogue);
    const int nStatus = RunShell(folder, "{ \"$CLI\" attributes 2>err; echo $? >status; } | head -c 1 >/dev/null");
    EXPECT_EQ(nStatus, 1);
    EXPECT_EQ(Slurp(folder / "err"), "relicsmith-cli: cannot write to standard output\n");
}

// A catalogue text may hold anything; the listing must not hand terminal
// escape codes on to the terminal: a line holding them is skipped and named.
TEST(StandardOutput, AttributesSkipControlCharactersAsTypesDoes) {
    TempFolder folder;
    folder.WriteText("Properties.txt", "header\n000000001\tc\x1b[2J\tRed\x1b[31m\\\t0\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\n");
    folder.WriteText("TypeID.txt", "<Red\x1b[31m\\>\n");
    const auto attributes = RunCli({"attributes"}, folder.Path());
    ASSERT_EQ(attributes.nExitCode, 0) << attributes.strErr;
    EXPECT_EQ(attributes.strOut, "");
    EXPECT_EQ(attributes.strErr, "Properties.txt line 2: holds control characters; skipped\n");
    const auto types = RunCli({"types"}, folder.Path());
    EXPECT_EQ(types.strOut, "");
    EXPECT_EQ(types.strErr, "TypeID.txt line 1: holds control characters; skipped\n");
}

}  // namespace
}  // namespace relicsmith
