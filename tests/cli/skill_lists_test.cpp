/*
 * Runs the command-line tool against a temporary catalogue whose skills.txt replaces the built-in
 * skill names, and checks that create, its --explain output and inspect all name skill entry 0
 * from that file. The fixture writes two inputs for one attribute, one by skill text and one as
 * raw bits, so the two can be compared byte for byte. A name found only in the built-in list is
 * refused.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "cli_runner.h"

namespace relicsmith {
namespace {

using testing_cli::RunCli;
using testing_cli::TempFolder;

const std::string kCatalogueDir = RELICSMITH_TEST_DATA_DIR "/attributes";

// A catalogue folder whose skills.txt renames the first skill "Zap" (the
// built-in list says "Attack"): every command reads the same list.
class OwnSkillList : public testing::Test {
protected:
    void SetUp() override {
        // Only Properties.txt comes from the shared test data, and skills.txt is written fresh so
        // the test controls its contents.
        std::filesystem::create_directory(m_folder / "catalogue");
        std::filesystem::copy_file(kCatalogueDir + "/Properties.txt", m_folder / "catalogue" / "Properties.txt");
        m_folder.WriteText("catalogue/skills.txt", "Zap\nKick\n");
        // Skill entry 0 with 3 levels, once by the entry's text and once as bits.
        m_folder.WriteText("text.json", R"({"type": "amu", "attributes": [{"code": "skill", "params": ["Zap", 3]}]})");
        m_folder.WriteText("bits.json", R"({"type": "amu", "attributes": ["110010000000000000110"]})");
    }

    testing_cli::CliRun Run(std::vector<std::string> args) {
        // The catalogue option is appended after the caller's arguments, so every command in a
        // test reads this fixture's skills.txt and not one found elsewhere.
        args.insert(args.end(), {"--catalogue-dir", (m_folder / "catalogue").string()});
        return RunCli(args, m_folder.Path());
    }

    TempFolder m_folder;
};

TEST_F(OwnSkillList, CreateExplainAndInspectAllSayZap) {
    const auto byText = Run({"create", "text.json", "--out", "text.vli", "--seed", "1", "--explain"});
    ASSERT_EQ(byText.nExitCode, 0) << byText.strErr;
    EXPECT_NE(byText.strOut.find("3 to Zap"), std::string::npos) << byText.strOut;

    // Bits with no text in them are explained from the same list.
    const auto byBits = Run({"create", "bits.json", "--out", "bits.vli", "--seed", "1", "--explain"});
    ASSERT_EQ(byBits.nExitCode, 0) << byBits.strErr;
    EXPECT_NE(byBits.strOut.find("3 to Zap"), std::string::npos) << byBits.strOut;
    EXPECT_EQ(byBits.strOut.find("Attack"), std::string::npos) << byBits.strOut;
    // Both inputs must encode to identical bytes, which shows that the skill text resolved to the
    // same entry the bits name.
    EXPECT_EQ(testing_cli::Slurp(m_folder / "text.vli"), testing_cli::Slurp(m_folder / "bits.vli"));

    const auto inspect = Run({"inspect", "bits.vli"});
    ASSERT_EQ(inspect.nExitCode, 0) << inspect.strErr;
    EXPECT_NE(inspect.strOut.find("3 to Zap"), std::string::npos) << inspect.strOut;
    EXPECT_EQ(inspect.strOut.find("Attack"), std::string::npos) << inspect.strOut;
}

TEST_F(OwnSkillList, TheBuiltInTextIsNotAnEntryOfTheOwnList) {
    m_folder.WriteText("attack.json",
                       R"({"type": "amu", "attributes": [{"code": "skill", "params": ["Attack", 3]}]})");
    const auto run = Run({"create", "attack.json", "--out", "x.vli"});
    EXPECT_EQ(run.nExitCode, 2);
    EXPECT_NE(run.strErr.find("no entry of skills.txt reads \"Attack\""), std::string::npos) << run.strErr;
}

}  // namespace
}  // namespace relicsmith
