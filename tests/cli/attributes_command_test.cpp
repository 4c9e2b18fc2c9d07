#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "cli_runner.h"

namespace relicsmith {
namespace {

using testing_cli::RunCli;
using testing_cli::TempFolder;

TEST(AttributesCommand, ListsEveryRowInFileOrderWithItsUsedParameters) {
    TempFolder folder;
    const auto run = RunCli({"attributes", "--catalogue-dir", RELICSMITH_TEST_DATA_DIR "/attributes"}, folder.Path());
    ASSERT_EQ(run.nExitCode, 0) << run.strErr;
    EXPECT_EQ(run.strErr, "");
    EXPECT_EQ(run.strOut,
              "0\t7\tstr\tStrength\tkind 0, min 0, width 8\n"
              "1\t19\tskill\tSkill levels\tkind 3, min 0, width 9\tkind 0, min 0, width 3\n"
              "2\t32\tdaytime\tBy time of day\tkind 8, min 0, width 2\tkind 0, min -10, width 5\n"
              "3\t511\tstr\tStrength again\tkind 0, min 0, width 4\n"
              "4\t1\tmixed\tMixed kinds\tkind 0, min 5, width 7\tkind 4, min 0, width 5\tkind 3, min 10, width 9"
              "\tkind 7, min 0, width 40\n"
              "5\t341\tbare\tNo parameters\n"
              "6\t3\ttwoskills\tTwo skills\tkind 3, min 0, width 9\tkind 3, min 0, width 9\n");
}

TEST(AttributesCommand, ReadsTheWorkingFolderByDefault) {
    TempFolder folder;
    folder.WriteText("Properties.txt", "header\r\n000000101\tlife\tLife\t1\t0\t-32\t9\tLife\t\t\t\t\t\t\t\t\t\t\t\t\t#1\r\n");
    const auto run = RunCli({"attributes"}, folder.Path());
    ASSERT_EQ(run.nExitCode, 0) << run.strErr;
    EXPECT_EQ(run.strOut, "0\t5\tlife\tLife\tkind 0, min -32, width 9\n");
}

TEST(AttributesCommand, MissingCatalogueIsAnError) {
    TempFolder folder;
    const testing_cli::InstalledCli cli;
    for (const auto& args : {std::vector<std::string>{"attributes"},
                             std::vector<std::string>{"attributes", "--catalogue-dir", "nowhere"}}) {
        const auto run = cli.Run(args, folder.Path());
        EXPECT_NE(run.nExitCode, 0);
        EXPECT_EQ(run.strErr, "Cannot Open Att Src File!\n");
        EXPECT_EQ(run.strOut, "");
    }
}

// The build puts the default catalogue next to the programs, so the tool
// started in its own folder finds it.
TEST(AttributesCommand, DefaultCatalogueIsFoundNextToTheProgram) {
    const auto run = RunCli({"attributes"}, std::filesystem::path(RELICSMITH_CLI).parent_path());
    ASSERT_EQ(run.nExitCode, 0) << run.strErr;
    EXPECT_EQ(run.strOut.rfind("0\t0\tstr\tStrength\tkind 0, min -32, width 7\n", 0), 0u) << run.strOut;
}

// The widths and minimums of the default rows are those of the record format
// the tool writes; a wider field or an offset shifts every later bit of the
// item.
TEST(AttributesCommand, DefaultCatalogueHasTheFormatsWidthsAndMinimums) {
    const auto run = RunCli({"attributes"}, std::filesystem::path(RELICSMITH_CLI).parent_path());
    ASSERT_EQ(run.nExitCode, 0) << run.strErr;
    for (const char* szLine : {
             "\t7\thp\tLife\tkind 0, min -32, width 8\n",
             "\t39\tres-fire\tFire resistance\tkind 0, min 0, width 8\n",
             "\t41\tres-ltng\tLightning resistance\tkind 0, min 0, width 8\n",
             "\t43\tres-cold\tCold resistance\tkind 0, min 0, width 8\n",
             "\t45\tres-pois\tPoison resistance\tkind 0, min 0, width 8\n",
             "\t48\tdmg-fire\tFire damage\tkind 0, min 0, width 8\tkind 0, min 0, width 8\n",
             "\t50\tdmg-ltng\tLightning damage\tkind 0, min 0, width 6\tkind 0, min 0, width 9\n",
             "\t52\tdmg-mag\tMagic damage\tkind 0, min 0, width 6\tkind 0, min 0, width 7\n",
             "\t54\tdmg-cold\tCold damage\tkind 0, min 0, width 6\tkind 0, min 0, width 8\tkind 1, min 0, width 8\n",
             "\t57\tdmg-pois\tPoison damage\tkind 2, min 0, width 9\tkind 0, min 0, width 9\tkind 1, min 0, width 8\n",
         }) {
        EXPECT_NE(run.strOut.find(szLine), std::string::npos) << szLine;
    }
    // Skill attributes are single fields of undocumented layout in this format.
    for (const char* szCode : {"\toskill\t", "\tskill\t", "\tskilltab\t"}) {
        EXPECT_EQ(run.strOut.find(szCode), std::string::npos) << szCode;
    }
}

// A row written with blanks instead of tabs reads as a row whose code and
// name are empty: it is named on standard error with its line, listed all
// the same, and the status stays 0. A blank line counts as a line.
TEST(AttributesCommand, RowsMissingFieldsAreNamedByLine) {
    TempFolder folder;
    const std::string strGood =
        "000000001\tstr\tStrength\t1\t0\t-32\t7\tValue\t0\t0\t0\t\t0\t0\t0\t\t0\t0\t0\t\t+#1 Strength\n";
    folder.WriteText("Properties.txt", "header\n" + strGood + "\n000000010 dex Dexterity 1 0 0 7 Value\n" + strGood);
    const auto run = RunCli({"attributes"}, folder.Path());
    EXPECT_EQ(run.nExitCode, 0);
    EXPECT_EQ(run.strErr, "Properties.txt line 4: 1 of 21 fields (fields are separated by tabs); the rest read as empty\n");
    EXPECT_EQ(std::count(run.strOut.begin(), run.strOut.end(), '\n'), 3);
}
}  // namespace
}  // namespace relicsmith
