#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue/property_catalogue.h"
#include "catalogue/type_catalogue.h"
#include "cli_runner.h"
#include "encoding/item_record.h"
#include "document/item_document.h"
#include "document/record_preview.h"
#include "names/name_lists.h"

namespace relicsmith {
namespace {

using testing_cli::ReadBytes;
using testing_cli::RunCli;
using testing_cli::TempFolder;

const std::string kDataDir = RELICSMITH_DEFAULT_DATA_DIR;

// Creates `strName` from a description with a fixed seed.
void Create(const TempFolder& folder, const std::string& strJson, const std::string& strName, int nSeed = 42) {
    folder.WriteText(strName + ".json", strJson);
    const auto run = RunCli({"create", strName + ".json", "--out", strName, "--seed", std::to_string(nSeed),
                             "--catalogue-dir", kDataDir},
                            folder.Path());
    ASSERT_EQ(run.nExitCode, 0) << run.strErr;
}

// The "item" object of inspect --json: the text between `"item": ` and the
// matching closing brace.
std::string ItemObject(const std::string& strJson) {
    const size_t nStart = strJson.find('{', strJson.find("\"item\""));
    int nDepth = 0;
    bool bString = false;
    for (size_t i = nStart; i < strJson.size(); ++i) {
        const char c = strJson[i];
        if (bString) {
            if (c == '\\') ++i;
            else if (c == '"') bString = false;
        } else if (c == '"') {
            bString = true;
        } else if (c == '{') {
            ++nDepth;
        } else if (c == '}' && --nDepth == 0) {
            return strJson.substr(nStart, i - nStart + 1);
        }
    }
    return {};
}

// The plain ring: every field of its 166 bits on a line of its own, in
// order and without gaps, then the summary.
TEST(InspectCommand, PlainRingNamesEveryField) {
    TempFolder folder;
    Create(folder, R"({"type": "rin"})", "ring.vli");
    const auto run = RunCli({"inspect", "ring.vli", "--catalogue-dir", kDataDir}, folder.Path());
    ASSERT_EQ(run.nExitCode, 0) << run.strErr;
    EXPECT_EQ(run.strErr, "");
    std::istringstream lines(run.strOut);
    std::string strLine;
    std::getline(lines, strLine);  // the heading
    uint32_t nNext = 0;
    int nFields = 0;
    while (std::getline(lines, strLine) && !strLine.empty()) {
        uint32_t nFirst = 0;
        uint32_t nWidth = 0;
        std::istringstream(strLine) >> nFirst >> nWidth;
        EXPECT_EQ(nFirst, nNext) << strLine;
        nNext = nFirst + nWidth;
        ++nFields;
    }
    EXPECT_EQ(nNext, 168u);  // 166 bits and the padding
    EXPECT_EQ(nFields, 31);
    for (const char* szText : {"       92      8  type code[2]           110  'n' (type \"rin\", Ring)",
                               "      150      4  quality                2  \"Normal\"",
                               "      157      9  end marker             511  end of the record",
                               "type:       \"rin\" Ring", "flags:      identified",
                               "bits:       166 of 8192 (21 bytes)"}) {
        EXPECT_NE(run.strOut.find(szText), std::string::npos) << szText << "\n" << run.strOut;
    }
}

// inspect and the record view explain every field in the same words: a file
// opened into the document and previewed gives, field by field, the words
// inspect prints after each value (random fields hold other values, but
// their words say what they are).
TEST(InspectCommand, SaysTheSameWordsAsTheRecordView) {
    TempFolder folder;
    Create(folder,
           R"({"type": "rin", "quality": 6, "rarePrefix": 3, "rareSuffix": 5, "magicPrefix": 7, "magicSuffix": 2,
               "addName": true, "name": "Ada", "picture": true, "socketed": true, "sockets": 1, "ethereal": true,
               "defenseEnabled": true, "defense": 152, "addGems": true, "gems": 2,
               "attributes": [{"code": "str", "params": [7]}, {"code": "dmg-pois", "params": [510, 149, 77]}]})",
           "ring.vli");
    const auto run = RunCli({"inspect", "ring.vli", "--catalogue-dir", kDataDir}, folder.Path());
    // A ring carries no defence, so a record that holds one is read with a
    // warning (status 4); every field is still explained.
    ASSERT_EQ(run.nExitCode, 4) << run.strErr;
    // "first bit, width, field (22 wide), value" and then the words.
    std::map<std::string, std::string> inspectWords;
    std::istringstream lines(run.strOut);
    std::string strLine;
    std::getline(lines, strLine);
    while (std::getline(lines, strLine) && !strLine.empty()) {
        uint32_t nFirst = 0;
        std::istringstream(strLine) >> nFirst;
        std::string strField = strLine.substr(18, 22);
        strField.erase(strField.find_last_not_of(' ') + 1);
        std::istringstream rest(strLine.substr(41));
        uint32_t nValue = 0;
        rest >> nValue;
        std::string strWords;
        std::getline(rest, strWords);
        inspectWords[std::to_string(nFirst) + " " + strField] = strWords.size() > 2 ? strWords.substr(2) : "";
    }

    const PropertyCatalogue catalogue = PropertyCatalogue::Open(kDataDir + "/Properties.txt");
    ItemDocument document;
    ASSERT_FALSE(document.Open((folder.Path() / "ring.vli").string(), catalogue));
    const TypeCatalogueLoad types = LoadTypeCatalogue(kDataDir + "/TypeID.txt");
    RecordPreviewer previewer;
    const RecordPreview& preview =
        previewer.Update(document, TypeNameOf(types.catalogue, document.Form().m_strTypeId));
    ASSERT_FALSE(preview.refusal);
    ASSERT_EQ(preview.rows.size(), inspectWords.size()) << run.strOut;
    for (const PreviewRow& row : preview.rows) {
        const auto found = inspectWords.find(std::to_string(row.nFirstBit) + " " + row.strField);
        ASSERT_NE(found, inspectWords.end()) << row.strField << " at " << row.nFirstBit << "\n" << run.strOut;
        EXPECT_FALSE(row.strMeaning.empty()) << row.strField;
        EXPECT_EQ(found->second, row.strMeaning) << row.strField << " at " << row.nFirstBit;
    }
}

// A file made by socket: the item, then each gem the same way.
TEST(InspectCommand, SocketedFileShowsTheItemAndEachGem) {
    TempFolder folder;
    Create(folder, R"({"type": "rin", "socketed": true, "sockets": 2, "quality": 7, "unique": 3})", "ring.vli");
    Create(folder, R"({"type": "gsv"})", "ruby.vli");
    Create(folder, R"({"type": "skz", "name": "Zed", "addName": true})", "skull.vli");
    ASSERT_EQ(RunCli({"socket", "ring.vli", "ruby.vli", "skull.vli", "--out", "both.vli", "--seed", "5"},
                     folder.Path())
                  .nExitCode,
              0);
    const auto run = RunCli({"inspect", "both.vli", "--catalogue-dir", kDataDir}, folder.Path());
    ASSERT_EQ(run.nExitCode, 0) << run.strErr;
    const size_t nGem1 = run.strOut.find("\ngem 1\n");
    const size_t nGem2 = run.strOut.find("\ngem 2\n");
    ASSERT_NE(nGem1, std::string::npos) << run.strOut;
    ASSERT_NE(nGem2, std::string::npos) << run.strOut;
    EXPECT_NE(run.strOut.substr(0, nGem1).find("108      3  gem count              2  2 gems inside"), std::string::npos);
    EXPECT_NE(run.strOut.substr(nGem1, nGem2 - nGem1).find("type:       \"gsv\""), std::string::npos);
    EXPECT_NE(run.strOut.substr(nGem1, nGem2 - nGem1).find("location               6  in a socket"),
              std::string::npos);
    EXPECT_NE(run.strOut.substr(nGem2).find("name:       \"Zed\""), std::string::npos);

    const auto json = RunCli({"inspect", "both.vli", "--json", "--catalogue-dir", kDataDir}, folder.Path());
    ASSERT_EQ(json.nExitCode, 0) << json.strErr;
    const size_t nGems = json.strOut.find("\"gems\":[");
    ASSERT_NE(nGems, std::string::npos);
    EXPECT_NE(ItemObject(json.strOut.substr(nGems)).find("\"type\":\"gsv\""), std::string::npos);
}

struct UnreadableCase {
    const char* szName;
    std::vector<uint8_t> bytes;
};

// Nothing that is not an item reads as one: a message and status 1.
TEST(InspectCommand, UnreadableFilesGiveAMessageAndStatus1) {
    std::vector<uint8_t> random(300);
    std::mt19937 generator(7);
    for (uint8_t& byte : random) byte = static_cast<uint8_t>(generator());
    TempFolder folder;
    Create(folder, R"({"type": "rin"})", "ring.vli");
    std::vector<uint8_t> truncated = ReadBytes(folder / "ring.vli");
    truncated.resize(12);
    const UnreadableCase kCases[] = {
        {"empty.vli", {}},
        {"truncated.vli", truncated},
        {"random.vli", random},
        {"long.vli", std::vector<uint8_t>(9000, 0x4A)},
    };
    for (const UnreadableCase& c : kCases) {
        folder.WriteBytes(c.szName, c.bytes);
        for (const bool bJson : {false, true}) {
            std::vector<std::string> args{"inspect", c.szName};
            if (bJson) args.push_back("--json");
            const auto run = RunCli(args, folder.Path());
            EXPECT_EQ(run.nExitCode, 1) << c.szName;
            EXPECT_NE(run.strErr.find(c.szName), std::string::npos) << run.strErr;
            EXPECT_EQ(run.strOut, "") << c.szName;
        }
    }
    const auto missing = RunCli({"inspect", "nowhere.vli"}, folder.Path());
    EXPECT_EQ(missing.nExitCode, 1);
    EXPECT_NE(missing.strErr.find("cannot open"), std::string::npos) << missing.strErr;
}

TEST(InspectCommand, UsageErrorsGiveStatus2) {
    TempFolder folder;
    EXPECT_EQ(RunCli({"inspect"}, folder.Path()).nExitCode, 2);
    EXPECT_EQ(RunCli({"inspect", "a.vli", "--json", "--summary"}, folder.Path()).nExitCode, 2);
    EXPECT_EQ(RunCli({"inspect", "a.vli", "--bogus"}, folder.Path()).nExitCode, 2);
}

// create → inspect --json → create with the same seed writes the same bytes.
void ExpectSameBytesAgain(const TempFolder& folder, const std::string& strJson, int nSeed) {
    Create(folder, strJson, "first.vli", nSeed);
    const auto run = RunCli({"inspect", "first.vli", "--json", "--catalogue-dir", kDataDir}, folder.Path());
    // Numbers the type does not carry are read, with a warning.
    ASSERT_TRUE(run.nExitCode == 0 || run.nExitCode == 4) << run.strErr;
    const std::string strItem = ItemObject(run.strOut);
    ASSERT_FALSE(strItem.empty()) << run.strOut;
    Create(folder, strItem, "again.vli", nSeed);
    EXPECT_EQ(ReadBytes(folder / "again.vli"), ReadBytes(folder / "first.vli")) << strJson << "\n" << strItem;
}

TEST(InspectCommand, ReadmeExampleCreatesTheSameBytesAgain) {
    TempFolder folder;
    ExpectSameBytesAgain(folder, R"({
  "type": "rin",
  "quality": 6,
  "rarePrefix": 0,
  "rareSuffix": 155,
  "addName": true,
  "name": "Ada",
  "attributes": ["111000000" ]
})",
                         42);
}

std::string JsonString(const std::string& strText) {
    std::string strOut = "\"";
    for (const char c : strText) {
        if (c == '"' || c == '\\') strOut += '\\';
        strOut += c;
    }
    return strOut + "\"";
}

// Random descriptions: every flag, gate and number, the names of each
// quality, and attributes by code from the default catalogue.
TEST(InspectCommand, RandomDescriptionsCreateTheSameBytesAgain) {
    const std::vector<PropertyDef> rows = PropertyCatalogue::Open(kDataDir + "/Properties.txt").ReadAllRows();
    ASSERT_FALSE(rows.empty());
    std::mt19937 random(1212);
    const auto below = [&random](uint32_t n) { return random() % n; };
    TempFolder folder;
    for (int n = 0; n < 25; ++n) {
        static constexpr const char* kTypes[] = {"rin", "amu", "jew", "cm2", "axe", "lbt"};
        std::string strJson = "{\"type\": \"" + std::string(kTypes[below(std::size(kTypes))]) + "\"";
        for (const char* szFlag : {"identified", "starter", "ethereal", "socketed", "addName", "addGems", "picture",
                                   "defenseEnabled", "durabilityEnabled", "quantityEnabled"}) {
            strJson += ", \"" + std::string(szFlag) + "\": " + (below(2) ? "true" : "false");
        }
        for (const char* szNumber : {"sockets", "gems", "defense", "durability", "maxDurability", "quantity"}) {
            strJson += ", \"" + std::string(szNumber) + "\": " + std::to_string(static_cast<int>(below(1200)) - 50);
        }
        std::string strName;
        for (uint32_t i = below(20); i > 0; --i) strName += static_cast<char>(32 + below(95));
        strJson += ", \"name\": " + JsonString(strName);
        static constexpr int kQualities[] = {1, 2, 3, 4, 6, 7};
        strJson += ", \"quality\": " + std::to_string(kQualities[below(std::size(kQualities))]);
        const std::pair<const char*, NameList> lists[] = {
            {"lowQuality", NameList::LowQuality},   {"magicPrefix", NameList::MagicPrefix},
            {"magicSuffix", NameList::MagicSuffix}, {"rarePrefix", NameList::RarePrefix},
            {"rareSuffix", NameList::RareSuffix},   {"unique", NameList::Unique},
        };
        for (const auto& [szKey, list] : lists) {
            strJson += ", \"" + std::string(szKey) + "\": " + std::to_string(below(NameListSize(list)));
        }
        strJson += ", \"attributes\": [";
        for (uint32_t i = below(8), nFirst = 1; i > 0; --i, nFirst = 0) {
            const PropertyDef& def = rows[below(static_cast<uint32_t>(rows.size()))];
            std::string strParams;
            for (size_t j = 0; j < def.nParams; ++j) {
                const uint8_t nKind = def.params[j].nKind;
                const uint32_t nValue = nKind == 3 ? below(216) : nKind == 4 ? below(21) : nKind == 8 ? 0 : below(400);
                strParams += (j ? ", " : "") + std::to_string(nKind == 3 || nKind == 4 || nKind == 8
                                                                  ? static_cast<int>(nValue)
                                                                  : static_cast<int>(nValue) - 100);
            }
            strJson += (nFirst ? "" : ", ") + std::string("{\"code\": ") + JsonString(def.szCode) +
                       ", \"params\": [" + strParams + "]}";
        }
        strJson += "]}";
        ExpectSameBytesAgain(folder, strJson, static_cast<int>(below(100000)));
    }
}

// --explain shows each attribute's list line (the parameters as the
// attribute window shows them), not only its identifier.
TEST(CreateExplain, PrintsEachAttributesParameters) {
    TempFolder folder;
    folder.WriteText("item.json", R"({"type": "amu", "attributes": [{"code": "daytime", "params": [2, -3]}]})");
    const auto run = RunCli({"create", "item.json", "--out", "a.vli", "--seed", "1", "--explain", "--catalogue-dir",
                             RELICSMITH_TEST_DATA_DIR "/attributes"},
                            folder.Path());
    ASSERT_EQ(run.nExitCode, 0) << run.strErr;
    EXPECT_NE(run.strOut.find("attribute[0]           32  \"-3 "), std::string::npos) << run.strOut;
}

// The cap that was shown as "quantity 162" with a phantom attribute: the
// type says armour carries defence and durability, so that is what is read,
// and the summary says the record also fits another layout.
TEST(InspectCommand, ArmourReadsWithDefenceAndDurability) {
    TempFolder folder;
    Create(folder,
           R"({"type":"cap","quality":3,"defenseEnabled":true,"defense":152,"durabilityEnabled":true,)"
           R"("maxDurability":40,"durability":40,"attributes":[{"code":"mana/lvl","params":[11]}]})",
           "cap.vli", 971704548);
    const auto run = RunCli({"inspect", "cap.vli", "--catalogue-dir", kDataDir}, folder.Path());
    ASSERT_EQ(run.nExitCode, 0) << run.strErr;
    for (const char* szText : {"numbers:    defence 152, durability 40/40",
                               "layout:     defence and durability (what an item of type cap carries: armour)",
                               "also reads as: quantity", "attributes: 1\n"}) {
        EXPECT_NE(run.strOut.find(szText), std::string::npos) << szText << "\n" << run.strOut;
    }
    EXPECT_EQ(run.strOut.find("Magic Items"), std::string::npos) << run.strOut;

    // The other reading on request; one that does not fit is an error; a
    // layout that is no layout is a usage error.
    const auto asked = RunCli({"inspect", "cap.vli", "--layout", "quantity", "--catalogue-dir", kDataDir},
                              folder.Path());
    ASSERT_EQ(asked.nExitCode, 0) << asked.strErr;
    EXPECT_NE(asked.strOut.find("layout:     quantity (as asked with --layout)"), std::string::npos) << asked.strOut;
    EXPECT_NE(RunCli({"inspect", "cap.vli", "--layout", "defense", "--catalogue-dir", kDataDir}, folder.Path())
                  .nExitCode,
              0);
    EXPECT_EQ(RunCli({"inspect", "cap.vli", "--layout", "defence"}, folder.Path()).nExitCode, 2);
    const auto json = RunCli({"inspect", "cap.vli", "--json", "--catalogue-dir", kDataDir}, folder.Path());
    ASSERT_EQ(json.nExitCode, 0) << json.strErr;
    EXPECT_NE(json.strOut.find(R"("reason":"type")"), std::string::npos) << json.strOut;
}

// The combined file that was refused: the item reads at the first 4A 4D
// but the gem behind it does not, so the split goes on to the next.
TEST(InspectCommand, CombinedFileReadsAsRingAndGem) {
    TempFolder folder;
    Create(folder, R"({"type":"rin","attributes":[{"code":"dmg-pois","params":[510,149,77]}]})", "ring.vli", 3);
    Create(folder, R"({"type":"gsv"})", "gem.vli", 9);
    // The ring has no sockets: socket writes the file and says so (status 3).
    ASSERT_EQ(RunCli({"socket", "ring.vli", "gem.vli", "--out", "both.vli", "--seed", "5"}, folder.Path()).nExitCode,
              3);
    const auto run = RunCli({"inspect", "both.vli", "--catalogue-dir", kDataDir}, folder.Path());
    ASSERT_EQ(run.nExitCode, 0) << run.strErr << run.strOut;
    const size_t nGem = run.strOut.find("\ngem 1\n");
    ASSERT_NE(nGem, std::string::npos) << run.strOut;
    EXPECT_NE(run.strOut.substr(0, nGem).find("type:       \"rin\""), std::string::npos);
    EXPECT_NE(run.strOut.substr(nGem).find("type:       \"gsv\""), std::string::npos);
    EXPECT_EQ(run.strOut.find("\ngem 2\n"), std::string::npos);
}

// Every cut of ten random files (every length) is refused with a message
// or warned about, never read as a clean item; the warning opens the
// summary. The cuts of one file are inspected in one run, each under its
// own header.
TEST(InspectCommand, CutFilesGiveStatus1Or4) {
    TempFolder folder;
    std::mt19937 random(1704);
    int nWarned = 0;
    for (int n = 0; n < 10; ++n) {
        // Each with the numbers its type carries.
        static constexpr const char* kTypes[] = {
            R"("amu")",
            R"("rin")",
            R"("cap","defenseEnabled":true,"defense":80,"durabilityEnabled":true,"maxDurability":30,"durability":9)",
            R"("axe","durabilityEnabled":true,"maxDurability":250,"durability":4)",
            R"("aqv","quantityEnabled":true,"quantity":350)",
        };
        const std::string strJson = std::string(R"({"type":)") + kTypes[n % 5] +
                                    R"(,"socketed":true,"sockets":6,"quality":)" + std::to_string(1 + random() % 4) +
                                    R"(,"attributes":[{"code":"str","params":[)" + std::to_string(random() % 90) +
                                    R"(]},{"code":"dmg-fire","params":[3,)" + std::to_string(random() % 200) + "]}]}";
        Create(folder, strJson, "whole.vli", static_cast<int>(random() % 1000));
        const std::vector<uint8_t> bytes = ReadBytes(folder / "whole.vli");
        std::vector<std::string> args{"inspect", "--catalogue-dir", kDataDir};
        for (size_t nCut = 0; nCut < bytes.size(); ++nCut) {
            args.push_back("cut-" + std::to_string(nCut) + ".vli");
            folder.WriteBytes(args.back(), std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(nCut)));
        }
        const auto run = RunCli(args, folder.Path());
        // The worst status of all: 1 once one cut is refused, 4 when all are warned about.
        ASSERT_TRUE(run.nExitCode == 1 || run.nExitCode == 4) << strJson << ": status " << run.nExitCode;
        for (size_t nCut = 0; nCut < bytes.size(); ++nCut) {
            const std::string strName = "cut-" + std::to_string(nCut) + ".vli";
            const std::string strHeader = "==> " + strName + " <==\n";
            const size_t nStart = run.strOut.find(strHeader);
            ASSERT_NE(nStart, std::string::npos) << strName << "\n" << run.strOut;
            const size_t nEnd = run.strOut.find("\n==> ", nStart);
            const std::string strSection = run.strOut.substr(nStart + strHeader.size(), nEnd - nStart - strHeader.size());
            if (strSection.empty()) {
                EXPECT_NE(run.strErr.find(strName + ": "), std::string::npos)
                    << strJson << " cut to " << nCut << " bytes: neither read nor refused with a message";
                continue;
            }
            ++nWarned;
            const size_t nSummary = strSection.find("\n\n");
            ASSERT_NE(nSummary, std::string::npos) << strSection;
            EXPECT_EQ(strSection.compare(nSummary + 2, 12, "warning:    "), 0)
                << strJson << " cut to " << nCut << " bytes reads as a clean item:\n" << strSection;
        }
    }
    std::cout << nWarned << " cuts read with a warning, the others were refused\n";
}

// An attribute identifier no row has: the reading is shown, its summary
// opens with a warning, and the status is 4. (This record also reads,
// every bit explained, as an amulet with a durability, which amulets do
// not carry: that reading ranks first, and is warned of.)
TEST(InspectCommand, DoubtfulReadingsWarnFirstWithStatus4) {
    TempFolder folder;
    // Identifier 500 (no row of the default catalogue), then 7 bits.
    Create(folder, R"({"type":"amu","attributes":["0010111111010101"]})", "odd.vli");
    const auto run = RunCli({"inspect", "odd.vli", "--catalogue-dir", kDataDir}, folder.Path());
    EXPECT_EQ(run.nExitCode, 4) << run.strErr;
    EXPECT_NE(run.strOut.find("\n\nwarning:    the numbers of type \"amu\" (no numbers: no defence, durability or "
                              "quantity) do not fit this record: the game reads it otherwise, or the file is cut "
                              "off\ntype:       \"amu\""),
              std::string::npos)
        << run.strOut;
    const auto json = RunCli({"inspect", "odd.vli", "--json", "--catalogue-dir", kDataDir}, folder.Path());
    EXPECT_EQ(json.nExitCode, 4);
    EXPECT_NE(json.strOut.find("\"warnings\":["), std::string::npos) << json.strOut;
}

// A personal name holding ESC, BEL and DEL, and a type code of bytes
// above 0x7F: shown escaped, nothing below 0x20 but line ends; the JSON
// keeps every byte.
TEST(InspectCommand, ControlCharactersAreEscaped) {
    ItemInputs inputs;
    inputs.form.m_strTypeId = "r\xE9x";
    inputs.form.m_bAddName = 1;
    inputs.form.m_strName = "A\x1B" "c\x07\x7F";
    RuntimeRandom rng;
    const PackResult packed = PackItemRecord(inputs, 1, rng);
    ASSERT_FALSE(packed.refusal);
    TempFolder folder;
    folder.WriteBytes("odd.vli",
                      std::vector<uint8_t>(packed.byRecord.begin(), packed.byRecord.begin() + packed.ByteCount()));
    const auto run = RunCli({"inspect", "odd.vli", "--catalogue-dir", kDataDir}, folder.Path());
    ASSERT_EQ(run.nExitCode, 0) << run.strErr;
    for (const char c : run.strOut) {
        EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << static_cast<int>(c);
        EXPECT_LT(static_cast<unsigned char>(c), 0x7F);
    }
    EXPECT_NE(run.strOut.find(R"(name:       "A\x1Bc\x07\x7F")"), std::string::npos) << run.strOut;
    EXPECT_NE(run.strOut.find(R"(type:       "r\xE9x")"), std::string::npos) << run.strOut;

    const auto json = RunCli({"inspect", "odd.vli", "--json", "--catalogue-dir", kDataDir}, folder.Path());
    ASSERT_EQ(json.nExitCode, 0) << json.strErr;
    EXPECT_NE(json.strOut.find(R"("type":"r\u00e9x")"), std::string::npos) << json.strOut;
    EXPECT_NE(json.strOut.find(R"("name":"A\u001bc\u0007)"), std::string::npos) << json.strOut;
}

}  // namespace
}  // namespace relicsmith
