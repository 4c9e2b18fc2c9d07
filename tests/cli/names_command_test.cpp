/*
 * Tests the names subcommand and the name keys of create, each running the command-line program
 * through RunCli in a fresh temporary folder. They cover one list printed as row number and text,
 * every list printed with its key in front, an unknown list refused with status 2, and a magic
 * prefix given by text instead of by row number.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "cli_runner.h"

namespace relicsmith {
namespace {

using testing_cli::RunCli;
using testing_cli::TempFolder;

TEST(NamesCommand, PrintsOneListAsRowAndText) {
    TempFolder folder;
    const auto run = RunCli({"names", "magic-prefix"}, folder.Path());
    ASSERT_EQ(run.nExitCode, 0) << run.strErr;
    EXPECT_EQ(run.strErr, "");
    // Rows 0 and 1 carry empty text, so each prints as its number and a tab only.
    EXPECT_TRUE(run.strOut.starts_with("0\t\n1\t\n2\tSturdy\n3\tStrong\n")) << run.strOut.substr(0, 80);
    EXPECT_NE(run.strOut.find("\n446\tBlazing\n"), std::string::npos);
    EXPECT_TRUE(run.strOut.ends_with("667\tBeryl\n"));
}

TEST(NamesCommand, WithoutAListPrintsEveryListLedByItsKey) {
    TempFolder folder;
    const auto run = RunCli({"names"}, folder.Path());
    ASSERT_EQ(run.nExitCode, 0) << run.strErr;
    std::istringstream lines(run.strOut);
    std::string strLine;
    int nLines = 0;
    while (std::getline(lines, strLine)) ++nLines;
    // The count is one line per row summed over all seven lists.
    EXPECT_EQ(nLines, 2008) << "every row of the seven lists";
    EXPECT_TRUE(run.strOut.starts_with("quality\t0\tLow\n"));
    EXPECT_NE(run.strOut.find("\nrare-prefix\t45\tCorruption\n"), std::string::npos);
}

TEST(NamesCommand, AnUnknownListIsAUsageErrorNamingTheKnownOnes) {
    TempFolder folder;
    const auto run = RunCli({"names", "prefix"}, folder.Path());
    EXPECT_EQ(run.nExitCode, 2);
    EXPECT_EQ(run.strOut, "");
    EXPECT_EQ(run.strErr, "relicsmith-cli names: unknown list \"prefix\" (known: quality, low-quality, unique, "
                          "magic-prefix, magic-suffix, rare-prefix, rare-suffix)\n");
}


// A name key takes the row's text where one row alone reads it: the bytes
// are those of the row number; a text that several rows carry is refused and
// its rows are named.
TEST(NamesCommand, DescriptionNamesARowByItsText) {
    TempFolder folder;
    const auto write = [&folder](const char* szName, const std::string& strPrefix) {
        // The prefix value is pasted in unquoted, so callers pass either quoted JSON text or a
        // bare number.
        std::ofstream(folder.Path() / szName) << R"({"type": "rin", "quality": 4, "magicPrefix": )" << strPrefix << "}";
    };
    write("by_text.json", "\"Blazing\"");
    write("by_row.json", "446");
    write("shared.json", "\"Garnet\"");
    // Both creates use seed 7, so that equal bytes can only come from "Blazing" resolving to row
    // 446, as the listing test shows.
    ASSERT_EQ(RunCli({"create", "by_text.json", "--out", "text.vli", "--seed", "7"}, folder.Path()).nExitCode, 0);
    ASSERT_EQ(RunCli({"create", "by_row.json", "--out", "row.vli", "--seed", "7"}, folder.Path()).nExitCode, 0);
    EXPECT_EQ(testing_cli::ReadBytes(folder.Path() / "text.vli"), testing_cli::ReadBytes(folder.Path() / "row.vli"));

    // No seed is given because the run must be refused before any record is built.
    const auto shared = RunCli({"create", "shared.json", "--out", "shared.vli"}, folder.Path());
    EXPECT_EQ(shared.nExitCode, 2);
    EXPECT_NE(shared.strErr.find("magicPrefix: \"Garnet\" stands in 8 magic prefix rows (78, 79, 360, 364, 368, 372, "
                                 "373, 375)"),
              std::string::npos)
        << shared.strErr;
    // A refused create leaves no output file behind.
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "shared.vli"));
}

}  // namespace
}  // namespace relicsmith
