// Many items in one command: create --batch and inspect over many files.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "cli_runner.h"
#include "description/item_batch.h"
#include "io/path_text.h"

namespace relicsmith {
namespace {

namespace fs = std::filesystem;
using testing_cli::ReadBytes;
using testing_cli::RunCli;
using testing_cli::TempFolder;

const std::string kDataDir = RELICSMITH_DEFAULT_DATA_DIR;
// The batch names a file by its folder and name, joined as the system joins
// them (a backslash on Windows, shown as it is).
const std::string kSep(1, static_cast<char>(fs::path::preferred_separator));

std::vector<std::string> Lines(const std::string& strText) {
    std::vector<std::string> lines;
    std::istringstream in(strText);
    for (std::string strLine; std::getline(in, strLine);) lines.push_back(strLine);
    return lines;
}

std::vector<fs::path> FilesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    if (!fs::exists(folder)) return files;
    for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path().filename());
    std::sort(files.begin(), files.end());
    return files;
}

// A varied description: types with and without a picture, every quality the
// tool writes, names and attributes of the default catalogue.
std::string RandomDescription(std::mt19937& generator) {
    auto pick = [&generator](int nLow, int nHigh) {
        return std::uniform_int_distribution<int>(nLow, nHigh)(generator);
    };
    // Types that carry no numbers, so every item reads back without a warning.
    static const char* const kTypes[] = {"rin", "amu", "jew", "cm1", "cm2", "gsv"};
    static const int kQualities[] = {1, 2, 3, 4, 6, 7};
    nlohmann::ordered_json item;
    item["type"] = kTypes[pick(0, 5)];
    item["quality"] = kQualities[pick(0, 5)];
    item["magicPrefix"] = pick(0, 20);
    item["rareSuffix"] = pick(0, 150);
    item["ethereal"] = pick(0, 1) == 1;
    item["picture"] = pick(0, 1) == 1;
    if (pick(0, 1) == 1) {
        item["addName"] = true;
        item["name"] = std::string(static_cast<size_t>(pick(1, 12)), static_cast<char>('a' + pick(0, 25)));
    }
    static const char* const kCodes[] = {"str", "ene", "dex", "vit", "hp", "mana", "att", "res-fire"};
    nlohmann::ordered_json attributes = nlohmann::ordered_json::array();
    for (int i = pick(0, 4); i > 0; --i) {
        attributes.push_back({{"code", kCodes[pick(0, 7)]}, {"params", {pick(0, 60)}}});
    }
    item["attributes"] = attributes;
    return item.dump();
}

// The batch writes each line's file with the seed derived from the batch
// seed and the line number: single creates with those seeds write the same
// bytes (a sample of lines here; bulk_bench compares all 10,000 of its
// items); inspect over the 1,000 files prints one JSON line each, with its
// file's name, and takes the worst status once an unreadable file joins.
TEST(BulkCommands, ThousandItemsBatchEqualsSingleCreatesAndInspectsAsJsonLines) {
    TempFolder folder;
    std::mt19937 generator(2024);
    constexpr int kItems = 1000;
    constexpr uint32_t kBatchSeed = 99;
    std::string strBatch;
    std::vector<std::string> descriptions;
    for (int i = 0; i < kItems; ++i) {
        descriptions.push_back(RandomDescription(generator));
        strBatch += descriptions.back() + "\n";
    }
    folder.WriteText("items.jsonl", strBatch);
    const auto batch = RunCli({"create", "--batch", "items.jsonl", "--out-dir", "out", "--seed",
                               std::to_string(kBatchSeed), "--name-template", "{line}.vli", "--catalogue-dir", kDataDir},
                              folder.Path());
    ASSERT_EQ(batch.nExitCode, 0) << batch.strErr;
    EXPECT_EQ(batch.strOut, "");
    ASSERT_EQ(FilesIn(folder / "out").size(), static_cast<size_t>(kItems));

    // Single creates of every 25th line, and the last.
    auto sampled = [](int i) { return i % 25 == 0 || i == kItems - 1; };
    fs::create_directories(folder / "single");
    for (int i = 0; i < kItems; ++i) {
        if (!sampled(i)) continue;
        const std::string strJson = "single/" + std::to_string(i + 1) + ".json";
        folder.WriteText(strJson, descriptions[static_cast<size_t>(i)]);
        const auto single = RunCli({"create", strJson, "--out", "single/" + std::to_string(i + 1) + ".vli",
                                    "--catalogue-dir", kDataDir, "--seed",
                                    std::to_string(BatchItemSeed(kBatchSeed, static_cast<uint64_t>(i + 1)))},
                                   folder.Path());
        ASSERT_EQ(single.nExitCode, 0) << single.strErr;
    }
    std::vector<std::string> args{"inspect", "--json", "--catalogue-dir", kDataDir};
    for (int i = 0; i < kItems; ++i) {
        const std::string strName = std::to_string(i + 1) + ".vli";
        // Line numbers have as many digits as the last one.
        const std::string strPadded = std::string(4 - std::to_string(i + 1).size(), '0') + strName;
        if (sampled(i)) {
            ASSERT_EQ(ReadBytes(folder / "out" / strPadded), ReadBytes(folder / "single" / strName))
                << descriptions[static_cast<size_t>(i)];
        }
        args.push_back("out/" + strPadded);
    }

    const auto inspect = RunCli(args, folder.Path());
    EXPECT_EQ(inspect.nExitCode, 0) << inspect.strErr;
    std::vector<std::string> lines = Lines(inspect.strOut);
    ASSERT_EQ(lines.size(), static_cast<size_t>(kItems));
    for (size_t i = 0; i < lines.size(); ++i) {
        const nlohmann::json object = nlohmann::json::parse(lines[i]);
        EXPECT_EQ(object.at("file"), args[4 + i]);
        EXPECT_EQ(object.at("item").at("type"), nlohmann::json::parse(descriptions[i]).at("type"));
    }

    folder.WriteText("junk.vli", "not an item");
    args.insert(args.begin() + 500, "junk.vli");
    const auto worst = RunCli(args, folder.Path());
    EXPECT_EQ(worst.nExitCode, 1);
    EXPECT_EQ(Lines(worst.strOut).size(), static_cast<size_t>(kItems));
    EXPECT_NE(worst.strErr.find("junk.vli: "), std::string::npos) << worst.strErr;
}

struct RefusedBatch {
    const char* szName;
    const char* szBatch;
    std::vector<std::string> extraArgs;
    int nStatus;
    std::string strMessage;
};

// Every line is checked and every name given before anything is written: a
// bad line anywhere leaves the output folder untouched (not even made).
TEST(BulkCommands, BadBatchWritesNothingAndNamesTheLine) {
    const RefusedBatch kCases[] = {
        {"malformed JSON", "{\"type\": \"rin\"}\n{\"type\": \"rin\",\n", {}, 2, "items.jsonl:2: not valid JSON"},
        {"unknown key", "{\"type\": \"rin\"}\n\n{\"type\": \"rin\", \"colour\": 1}\n", {}, 2,
         "items.jsonl:3: colour: unknown key"},
        {"not an object", "[1, 2]\n", {}, 2, "items.jsonl:1: the item description must be a JSON object"},
        {"wrong type length", "{\"type\": \"ri\"}\n", {}, 1, "items.jsonl:1: Type ID MUST be 3 characters long!"},
        {"set quality", "{\"type\": \"rin\"}\n{\"type\": \"rin\", \"quality\": 5}\n", {}, 1,
         "items.jsonl:2: Set is Not Supported!"},
        {"name collision", "{\"type\": \"rin\"}\n{\"type\": \"amu\"}\n{\"type\": \"RIN\"}\n",
         {"--name-template", "{type}.vli"}, 2, "items.jsonl:3: out" + kSep + "RIN.vli is also the file of line 1"},
        {"template without placeholder", "{\"type\": \"rin\"}\n", {"--name-template", "ring.vli"}, 2,
         "--name-template: no placeholder"},
        {"template with a folder", "{\"type\": \"rin\"}\n", {"--name-template", "x/{line}.vli"}, 2,
         "--name-template: a file name, not a path"},
    };
    for (const RefusedBatch& c : kCases) {
        TempFolder folder;
        folder.WriteText("items.jsonl", c.szBatch);
        std::vector<std::string> args{"create", "--batch", "items.jsonl", "--out-dir", "out", "--seed", "1"};
        args.insert(args.end(), c.extraArgs.begin(), c.extraArgs.end());
        const auto run = RunCli(args, folder.Path());
        EXPECT_EQ(run.nExitCode, c.nStatus) << c.szName << ": " << run.strErr;
        EXPECT_NE(run.strErr.find(c.strMessage), std::string::npos) << c.szName << ": " << run.strErr;
        EXPECT_FALSE(fs::exists(folder / "out")) << c.szName;
    }
}

// Inputs are never written over, nor folders replaced; existing item files
// of an earlier run are replaced, and no temporary file stays behind.
TEST(BulkCommands, BatchNeverOverwritesAnInputAndReplacesEarlierOutputs) {
    TempFolder folder;
    folder.WriteText("1.vli", "{\"type\": \"rin\"}\n");
    auto run = RunCli({"create", "--batch", "1.vli", "--out-dir", ".", "--name-template", "{line}.vli"}, folder.Path());
    EXPECT_EQ(run.nExitCode, 1);
    EXPECT_NE(run.strErr.find("is an input of the batch"), std::string::npos) << run.strErr;
    EXPECT_EQ(testing_cli::Slurp(folder / "1.vli"), "{\"type\": \"rin\"}\n");

    fs::create_directories(folder / "out" / "1.vli");
    folder.WriteText("items.jsonl", "{\"type\": \"rin\"}\n");
    run = RunCli({"create", "--batch", "items.jsonl", "--out-dir", "out", "--name-template", "{line}.vli"},
                 folder.Path());
    EXPECT_EQ(run.nExitCode, 1);
    EXPECT_NE(run.strErr.find("out" + kSep + "1.vli is a folder"), std::string::npos) << run.strErr;

    folder.WriteText("items.jsonl", "{\"type\": \"rin\"}\n{\"type\": \"amu\", \"quality\": 7}\n");
    for (const char* szSeed : {"5", "6"}) {
        run = RunCli({"create", "--batch", "items.jsonl", "--out-dir", "made/here", "--seed", szSeed,
                      "--catalogue-dir", kDataDir},
                     folder.Path());
        EXPECT_EQ(run.nExitCode, 0) << run.strErr;
    }
    EXPECT_EQ(FilesIn(folder / "made" / "here"),
              (std::vector<fs::path>{"1-rin-Ring.vli", "2-amu-The Gnasher Amulet.vli"}));
    folder.WriteText("one.json", "{\"type\": \"rin\"}");
    run = RunCli({"create", "one.json", "--out", "one.vli", "--seed", std::to_string(BatchItemSeed(6, 1))},
                 folder.Path());
    EXPECT_EQ(ReadBytes(folder / "one.vli"), ReadBytes(folder / "made" / "here" / "1-rin-Ring.vli"));
}

// Written with attributes left out for space: status 3 and the line named;
// usage errors: status 2.
TEST(BulkCommands, StatusesOfWrittenBatchesAndUsageErrors) {
    TempFolder folder;
    std::string strFull = "{\"type\": \"rin\", \"attributes\": [";
    for (int i = 0; i < 40; ++i) strFull += std::string(i ? "," : "") + "\"" + std::string(250, '1') + "\"";
    folder.WriteText("items.jsonl", "{\"type\": \"rin\"}\n" + strFull + "]}\n");
    auto run = RunCli({"create", "--batch", "items.jsonl", "--out-dir", "out"}, folder.Path());
    EXPECT_EQ(run.nExitCode, 3) << run.strErr;
    EXPECT_NE(run.strErr.find("items.jsonl:2: out" + kSep + "2-rin-Ring.vli: Too many attributes!"), std::string::npos)
        << run.strErr;
    EXPECT_EQ(FilesIn(folder / "out").size(), 2u);

    const std::vector<std::vector<std::string>> kUsage = {
        {"create", "--batch", "items.jsonl"},
        {"create", "--batch", "items.jsonl", "--out-dir", "o", "--out", "x.vli"},
        {"create", "--batch", "items.jsonl", "--out-dir", "o", "--explain"},
        {"create", "one.json", "--out-dir", "o"},
        {"create", "one.json", "--out", "x.vli", "--name-template", "{line}"},
        {"create"},
        {"create", "--batch", "items.jsonl", "--out-dir", ""},
    };
    for (const auto& args : kUsage) {
        run = RunCli(args, folder.Path());
        EXPECT_EQ(run.nExitCode, 2) << args.size() << ": " << run.strErr;
    }
}

// Many files: a header per file, the catalogues read once, an unreadable
// file reported in its place while the rest go on; standard input as "-".
TEST(BulkCommands, InspectManyFilesTextSummaryAndStandardInput) {
    TempFolder folder;
    folder.WriteText("items.jsonl",
                     "{\"type\": \"rin\", \"quality\": 6, \"rarePrefix\": 0, \"rareSuffix\": 155, \"addName\": true, "
                     "\"name\": \"Ada\", \"attributes\": [{\"code\": \"str\", \"params\": [5]}]}\n{\"type\": \"amu\", \"quality\": 7}\n");
    ASSERT_EQ(RunCli({"create", "--batch", "items.jsonl", "--out-dir", ".", "--seed", "42", "--name-template",
                      "{line}.vli", "--catalogue-dir", kDataDir},
                     folder.Path())
                  .nExitCode,
              0);
    // A name with an escape sequence: a file that is no item on Linux; on
    // Windows, whose names hold no control characters, a file that is not
    // there. Either way reported in its place, the name escaped.
    folder.WriteText("junk\x1b[2J.vli", "junk");
#ifdef _WIN32
    const std::string strJunkError = "junk\\x1B[2J.vli: cannot open the file";
#else
    const std::string strJunkError = "junk\\x1B[2J.vli: not an item file";
#endif

    const auto text = RunCli({"inspect", "1.vli", "junk\x1b[2J.vli", "2.vli", "--catalogue-dir", kDataDir},
                             folder.Path());
    EXPECT_EQ(text.nExitCode, 1);
    const size_t nFirst = text.strOut.find("==> 1.vli <==\n");
    const size_t nJunk = text.strOut.find("\n==> junk\\x1B[2J.vli <==\n");
    const size_t nSecond = text.strOut.find("\n==> 2.vli <==\n");
    EXPECT_EQ(nFirst, 0u) << text.strOut;
    ASSERT_NE(nJunk, std::string::npos) << text.strOut;
    ASSERT_NE(nSecond, std::string::npos) << text.strOut;
    EXPECT_NE(text.strOut.find("quality:    Unique", nSecond), std::string::npos);
    EXPECT_NE(text.strErr.find(strJunkError), std::string::npos) << text.strErr;
    EXPECT_EQ(text.strErr.find('\x1b'), std::string::npos);

    const auto summary = RunCli({"inspect", "--summary", "1.vli", "2.vli", "--catalogue-dir", kDataDir}, folder.Path());
    EXPECT_EQ(summary.nExitCode, 0) << summary.strErr;
    EXPECT_EQ(summary.strOut,
              "1.vli\trin Ring\tRare\tBeast, flange, \"Ada\"\t"
              "254 bits\n"
              "2.vli\tamu Amulet\tUnique\tThe Gnasher\t178 bits\n");

    const auto piped = RunCli({"inspect", "--summary", "-", "--catalogue-dir", kDataDir}, folder.Path(),
                              RELICSMITH_CLI, folder / "2.vli");
    EXPECT_EQ(piped.nExitCode, 0) << piped.strErr;
    EXPECT_EQ(piped.strOut, "(standard input)\tamu Amulet\tUnique\tThe Gnasher\t178 bits\n");
    const auto pipedJson = RunCli({"inspect", "--json", "-"}, folder.Path(), RELICSMITH_CLI, folder / "1.vli");
    EXPECT_EQ(nlohmann::json::parse(pipedJson.strOut).at("file"), "(standard input)");
}

// File names are shown as the user typed them: other scripts as they are,
// a Windows folder's backslash once; only what could move the cursor or
// split a column (controls, TAB, bytes that are no UTF-8) is escaped.
TEST(BulkCommands, InspectShowsFileNamesAsTyped) {
    TempFolder folder;
    folder.WriteText("one.jsonl", "{\"type\": \"amu\", \"quality\": 7}\n");
    ASSERT_EQ(RunCli({"create", "--batch", "one.jsonl", "--out-dir", ".", "--name-template", "{line}.vli",
                      "--catalogue-dir", kDataDir},
                     folder.Path())
                  .nExitCode,
              0);
    std::filesystem::create_directory(folder / "sub");
    struct Case {
        std::string strName;   // UTF-8, as typed
        std::string strShown;  // in the header, the summary and messages
    };
    std::vector<Case> cases{
        {"Ring \u20AC \u6307\u8F2A.vli", "Ring \u20AC \u6307\u8F2A.vli"},
#ifdef _WIN32
        {"sub\\a.vli", "sub\\a.vli"},
#else
        {"sub/a.vli", "sub/a.vli"},
        {"tab\there.vli", "tab\\there.vli"},
        {"back\\slash.vli", "back\\\\slash.vli"},
        {"bad\xFF\xC2\x9B.vli", "bad\\xFF\\u{009B}.vli"},
#endif
    };
    std::vector<std::string> args{"inspect", "--summary", "--catalogue-dir", kDataDir};
    for (const Case& c : cases) {
        std::filesystem::copy_file(folder / "1.vli", folder.Path() / PathFromUtf8(c.strName));
        args.push_back(c.strName);
    }
    const auto summary = RunCli(args, folder.Path());
    EXPECT_EQ(summary.nExitCode, 0) << summary.strErr;
    for (const Case& c : cases) {
        EXPECT_NE(summary.strOut.find(c.strShown + "\tamu Amulet\tUnique\t"), std::string::npos)
            << c.strShown << "\n" << summary.strOut;
    }

    // The same names in the headers of the text output, and in the message
    // for a file that is not there.
    args = {"inspect", "--catalogue-dir", kDataDir};
    for (const Case& c : cases) args.push_back(c.strName);
    args.push_back("gone \u20AC.vli");
    const auto text = RunCli(args, folder.Path());
    EXPECT_EQ(text.nExitCode, 1);
    for (const Case& c : cases) {
        EXPECT_NE(text.strOut.find("==> " + c.strShown + " <==\n"), std::string::npos) << text.strOut;
    }
    EXPECT_NE(text.strErr.find("gone \u20AC.vli: "), std::string::npos) << text.strErr;
    for (const std::string& strOutput : {summary.strOut, text.strOut, text.strErr}) {
        for (const char c : strOutput) {
            const auto byte = static_cast<unsigned char>(c);
            EXPECT_FALSE(byte < 0x20 && c != '\n' && c != '\t') << "control byte " << int{byte};
        }
    }
}

}  // namespace
}  // namespace relicsmith
