#include <gtest/gtest.h>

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

}  // namespace
}  // namespace relicsmith
