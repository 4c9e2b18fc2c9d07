#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "cli_runner.h"

namespace relicsmith {
namespace {

using testing_cli::ReadBytes;
using testing_cli::RunCli;
using testing_cli::TempFolder;

const std::string kCatalogueDir = RELICSMITH_TEST_DATA_DIR "/attributes";

// The item made from `strAttribute` (a JSON attribute) must be byte for byte
// the item made from `strBits`, the same attribute given as its bits in
// stream order. The bits are worked out by hand from the catalogue rows, so
// they are an independent reference for the resolution and the encoding.
struct ByCodeCase {
    const char* szName;
    std::string strAttribute;
    std::string strBits;
};

class CreateByCode : public testing::TestWithParam<ByCodeCase> {};

TEST_P(CreateByCode, EncodesAsTheWindowWould) {
    const ByCodeCase& c = GetParam();
    TempFolder folder;
    folder.WriteText("code.json", R"({"type": "amu", "quality": 4, "attributes": [)" + c.strAttribute + "]}");
    folder.WriteText("bits.json", R"({"type": "amu", "quality": 4, "attributes": [")" + c.strBits + R"("]})");
    const auto byCode = RunCli(
        {"create", "code.json", "--out", "code.vli", "--seed", "5", "--catalogue-dir", kCatalogueDir}, folder.Path());
    ASSERT_EQ(byCode.nExitCode, 0) << byCode.strErr;
    EXPECT_EQ(byCode.strErr, "");
    ASSERT_EQ(RunCli({"create", "bits.json", "--out", "bits.vli", "--seed", "5"}, folder.Path()).nExitCode, 0);
    EXPECT_EQ(ReadBytes(folder / "code.vli"), ReadBytes(folder / "bits.vli"));
}

// Identifiers, least significant bit first: 7 = 111000000, 19 = 110010000,
// 32 = 000001000, 1 = 100000000, 341 = 101010101, 3 = 110000000.
INSTANTIATE_TEST_SUITE_P(
    Cases, CreateByCode,
    testing::Values(
        ByCodeCase{"Typed", R"({"code": "str", "params": [15]})", "111000000" "11110000"},
        ByCodeCase{"NumericString", R"({"code": "str", "params": ["+15"]})", "111000000" "11110000"},
        ByCodeCase{"ClampedToTheWidth", R"({"code": "str", "params": [300]})", "111000000" "11111111"},
        ByCodeCase{"LeftOutIsEmptyInput", R"({"code": "str"})", "111000000" "00000000"},
        // A second row coded "str" (identifier 511, 4 bits) is never chosen.
        ByCodeCase{"FirstRowWithTheCode", R"({"code": "str", "params": [1]})", "111000000" "10000000"},
        // Skill entry 156 is skill number 221; levels 3 in 3 bits.
        ByCodeCase{"SkillIndexMapped", R"({"code": "skill", "params": [156, 3]})",
                   "110010000" "101110110" "110"},
        // No skills.txt beside this catalogue: "Kick" is entry 1 of the
        // built-in list.
        ByCodeCase{"SkillByBuiltInText", R"({"code": "skill", "params": ["Kick", 3]})",
                   "110010000" "100000000" "110"},
        ByCodeCase{"SkillIndexBelowTheGap", R"({"code": "skill", "params": [155, 7]})",
                   "110010000" "110110010" "111"},
        // Time of day by its entry text (entry 1), amount -3 over minimum -10.
        ByCodeCase{"TimeOfDayByText", R"({"code": "daytime", "params": ["Increases Near Dusk", -3]})",
                   "000001000" "10" "11100"},
        ByCodeCase{"TimeOfDayByIndex", R"({"code": "daytime", "params": [3, 100]})", "000001000" "11" "11111"},
        ByCodeCase{"NoParameters", R"({"code": "bare", "params": []})", "101010101"},
        // Two skill parameters share the one skill list: the second reads the
        // first's selection (entry 2).
        ByCodeCase{"SharedList", R"({"code": "twoskills", "params": [2]})",
                   "110000000" "010000000" "010000000"},
        // Typed 3 clamps to the minimum 5 (stored 0); tab 20 in 5 bits; the
        // skill list left at entry 0 stores 0 - 10 in 9 bits; kind 7 is typed
        // with 40 bits, of which the range takes 40 mod 32 = 8.
        ByCodeCase{"EveryKindInOneRow", R"({"code": "mixed", "params": [3, 20]})",
                   "100000000" "0000000" "00101" "011011111" + std::string(40, '0')}),
    [](const testing::TestParamInfo<ByCodeCase>& param) { return std::string(param.param.szName); });

TEST(CreateByCodeFolders, CatalogueAndSkillListsInTheWorkingFolder) {
    TempFolder folder;
    std::filesystem::copy_file(kCatalogueDir + "/Properties.txt", folder / "Properties.txt");
    std::string strSkills;
    for (int i = 0; i < 216; ++i) strSkills += (i == 4 ? std::string() : "Skill " + std::to_string(i)) + "\r\n";
    folder.WriteText("skills.txt", strSkills);
    folder.WriteText("code.json", R"({"type": "amu", "attributes": [{"code": "skill", "params": ["Skill 200", 1]}]})");
    // Skill entry 200 is number 265, bits 0, 3 and 8.
    folder.WriteText("bits.json", R"({"type": "amu", "attributes": ["110010000100100001100"]})");
    const auto run = RunCli({"create", "code.json", "--out", "code.vli", "--seed", "2"}, folder.Path());
    ASSERT_EQ(run.nExitCode, 0) << run.strErr;
    ASSERT_EQ(RunCli({"create", "bits.json", "--out", "bits.vli", "--seed", "2"}, folder.Path()).nExitCode, 0);
    EXPECT_EQ(ReadBytes(folder / "code.vli"), ReadBytes(folder / "bits.vli"));
}

// The build puts the default catalogue and the window's lists next to the
// programs: entry texts of the shipped lists resolve there. The default
// catalogue's list row is the defence by time of day.
TEST(CreateByCodeFolders, DefaultCatalogueAndListsNextToTheProgram) {
    const std::filesystem::path bin = std::filesystem::path(RELICSMITH_CLI).parent_path();
    for (const char* szList : {"skills.txt", "skill_tabs.txt", "times_of_day.txt"}) {
        EXPECT_EQ(ReadBytes(bin / "skills" / szList),
                  ReadBytes(std::filesystem::path(RELICSMITH_RESOURCES_DIR) / "skills" / szList))
            << szList;
    }
    std::ifstream times(RELICSMITH_RESOURCES_DIR "/skills/times_of_day.txt", std::ios::binary);
    std::string strTime;
    for (int i = 0; i <= 2; ++i) std::getline(times, strTime);
    if (strTime.ends_with('\r')) strTime.pop_back();
    ASSERT_FALSE(strTime.empty());

    TempFolder folder;
    const nlohmann::json item = {{"type", "amu"},
                                 {"attributes", {{{"code", "ac/time"}, {"params", {strTime, 5, 9}}}}}};
    folder.WriteText("code.json", item.dump());
    // Identifier 268, time of day entry 2 in 2 bits, 5 and 9 in 10 bits each.
    folder.WriteText("bits.json",
                     R"({"type": "amu", "attributes": [")" "001100001" "01" "1010000000" "1001000000" R"("]})");
    const auto run = RunCli(
        {"create", "code.json", "--out", "code.vli", "--seed", "4", "--catalogue-dir", bin.string()}, folder.Path());
    ASSERT_EQ(run.nExitCode, 0) << run.strErr;
    ASSERT_EQ(RunCli({"create", "bits.json", "--out", "bits.vli", "--seed", "4"}, folder.Path()).nExitCode, 0);
    EXPECT_EQ(ReadBytes(folder / "code.vli"), ReadBytes(folder / "bits.vli"));
}

struct ByCodeRefusal {
    const char* szName;
    std::string strAttribute;
    std::string strMessage;
};

class CreateByCodeRefusal : public testing::TestWithParam<ByCodeRefusal> {};

// A refused attribute names its key, exits with 2 and writes nothing.
TEST_P(CreateByCodeRefusal, NamesTheKeyAndWritesNothing) {
    TempFolder folder;
    folder.WriteText("item.json", R"({"type": "amu", "attributes": ["111000000", )" + GetParam().strAttribute + "]}");
    const auto run =
        RunCli({"create", "item.json", "--out", "x.vli", "--catalogue-dir", kCatalogueDir}, folder.Path());
    EXPECT_EQ(run.nExitCode, 2);
    EXPECT_NE(run.strErr.find(GetParam().strMessage), std::string::npos) << run.strErr;
    EXPECT_FALSE(std::filesystem::exists(folder / "x.vli"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CreateByCodeRefusal,
    testing::Values(
        ByCodeRefusal{"UnknownCode", R"({"code": "nope"})", "attributes[1].code: no row"},
        ByCodeRefusal{"CodeMissing", R"({"params": [1]})", "attributes[1].code: expected a string"},
        ByCodeRefusal{"CodeNotAString", R"({"code": 7})", "attributes[1].code: expected a string"},
        ByCodeRefusal{"UnknownKey", R"({"code": "str", "value": 1})", "attributes[1].value: unknown key"},
        ByCodeRefusal{"ParamsNotAnArray", R"({"code": "str", "params": 1})", "attributes[1].params: expected an array"},
        ByCodeRefusal{"TooManyParams", R"({"code": "str", "params": [1, 2]})", "takes 1 parameter"},
        ByCodeRefusal{"NotANumber", R"({"code": "str", "params": ["abc"]})", "attributes[1].params[0]: expected an"},
        ByCodeRefusal{"Fraction", R"({"code": "str", "params": [1.5]})", "attributes[1].params[0]: expected an"},
        ByCodeRefusal{"Beyond32Bits", R"({"code": "str", "params": [4294967296]})", "does not fit in 32 bits"},
        ByCodeRefusal{"SkillIndexTooHigh", R"({"code": "skill", "params": [216, 1]})",
                      "attributes[1].params[0]: expected an entry index from 0 to 215"},
        ByCodeRefusal{"NegativeIndex", R"({"code": "daytime", "params": [-1, 1]})", "from 0 to 3"},
        // No skills.txt beside this catalogue: texts are looked up in the
        // built-in list.
        ByCodeRefusal{"NotInTheBuiltInList", R"({"code": "skill", "params": ["Anything", 1]})",
                      "attributes[1].params[0]: no entry of skills.txt reads \"Anything\""},
        ByCodeRefusal{"UnknownEntryText", R"({"code": "daytime", "params": ["Teatime", 1]})",
                      "no entry of times_of_day.txt reads \"Teatime\""},
        ByCodeRefusal{"ConflictingSharedList", R"({"code": "twoskills", "params": [2, 3]})",
                      "attributes[1].params[1]: parameters of the same list share one selection"}),
    [](const testing::TestParamInfo<ByCodeRefusal>& param) { return std::string(param.param.szName); });

TEST(CreateByCodeFolders, MissingCatalogueIsReported) {
    TempFolder folder;
    folder.WriteText("item.json", R"({"type": "amu", "attributes": [{"code": "str", "params": [1]}]})");
    const auto run = testing_cli::InstalledCli().Run({"create", "item.json", "--out", "x.vli"}, folder.Path());
    EXPECT_EQ(run.nExitCode, 2);
    EXPECT_NE(run.strErr.find("attributes[0]: Cannot Open Att Src File!"), std::string::npos) << run.strErr;
}

}  // namespace
}  // namespace relicsmith
