#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue/property_catalogue.h"
#include "catalogue/type_catalogue.h"
#include "cli_runner.h"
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
    ASSERT_EQ(run.nExitCode, 0) << run.strErr;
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
    Create(folder, R"({"type": "gsv", "quantityEnabled": true, "quantity": 1})", "ruby.vli");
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
    ASSERT_EQ(run.nExitCode, 0) << run.strErr;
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

}  // namespace
}  // namespace relicsmith
