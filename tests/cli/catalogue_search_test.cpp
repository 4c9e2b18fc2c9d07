// Where relicsmith-cli finds its catalogues when no --catalogue-dir is given:
// the working folder, then its own folder, then share/relicsmith beside it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli_runner.h"
#include "test_platform.h"
#include "relicsmith_version.h"

namespace relicsmith {
namespace {

namespace fs = std::filesystem;
using testing_cli::InstalledCli;
using testing_cli::ReadBytes;
using testing_cli::TempFolder;

void WriteFile(const fs::path& path, const std::string& strText) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << strText;
}

TEST(CatalogueSearch, WorkingFolderBeatsProgramFolderBeatsInstalledData) {
    const InstalledCli cli;
    TempFolder work;
    fs::create_directories(work / "named");

    struct Step {
        const char* szName;
        fs::path addedCatalogue;  // a TypeID.txt whose only category is the step's name
        std::vector<std::string> args;
    };
    const Step steps[] = {
        {"Installed", cli.DataFolder() / "TypeID.txt", {"types"}},
        {"Beside", cli.ProgramFolder() / "TypeID.txt", {"types"}},
        {"Mine", work / "TypeID.txt", {"types"}},
        {"Named", work / "named" / "TypeID.txt", {"types", "--catalogue-dir", "named"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.szName);
        // Not `"<" + std::string(...)`: GCC 12 warns wrongly about it (-Wrestrict, its bug 105329).
        WriteFile(step.addedCatalogue, std::string("<").append(step.szName).append(">\nrin Ring\n"));
        const auto run = cli.Run(step.args, work.Path());
        EXPECT_EQ(run.nExitCode, 0) << run.strErr;
        EXPECT_EQ(run.strOut, std::string(step.szName) + "\n  rin Ring\n");
    }
}

// The folders are searched for each file on its own: the modder's own
// TypeID.txt goes with the installed Properties.txt and skill list.
TEST(CatalogueSearch, EachFileIsLookedUpOnItsOwn) {
    const InstalledCli cli;
    TempFolder work;
    work.WriteText("TypeID.txt", "<Mine>\nrin Ring\n");
    fs::copy_file(fs::path(RELICSMITH_TEST_DATA_DIR) / "attributes" / "Properties.txt",
                  cli.DataFolder() / "Properties.txt");
    std::string strSkills;
    for (int i = 0; i < 216; ++i) strSkills += "Skill " + std::to_string(i) + "\n";
    WriteFile(cli.DataFolder() / "skills" / "skills.txt", strSkills);

    const auto types = cli.Run({"types"}, work.Path());
    EXPECT_EQ(types.strOut, "Mine\n  rin Ring\n") << types.strErr;
    const auto attributes = cli.Run({"attributes"}, work.Path());
    EXPECT_EQ(attributes.nExitCode, 0) << attributes.strErr;
    EXPECT_NE(attributes.strOut.find("\tskill\t"), std::string::npos) << attributes.strOut;

    // Skill entry 200 (number 265, bits 0, 3 and 8) by its text from the
    // installed list gives the same record as its bits.
    work.WriteText("code.json", R"({"type": "amu", "attributes": [{"code": "skill", "params": ["Skill 200", 1]}]})");
    work.WriteText("bits.json", R"({"type": "amu", "attributes": ["110010000100100001100"]})");
    const auto code = cli.Run({"create", "code.json", "--out", "code.vli", "--seed", "2"}, work.Path());
    ASSERT_EQ(code.nExitCode, 0) << code.strErr;
    ASSERT_EQ(cli.Run({"create", "bits.json", "--out", "bits.vli", "--seed", "2"}, work.Path()).nExitCode, 0);
    EXPECT_EQ(ReadBytes(work / "code.vli"), ReadBytes(work / "bits.vli"));
}

// A program started through a link (as from a folder on the PATH) finds the
// data beside the program itself, not beside the link.
TEST(CatalogueSearch, ProgramStartedThroughALinkFindsItsInstalledData) {
    RELICSMITH_SKIP_IF(testing_support::kNoSymlinks);
    const InstalledCli cli;
    TempFolder work;
    WriteFile(cli.DataFolder() / "TypeID.txt", "<Installed>\n");
    fs::create_symlink(cli.ProgramPath(), work / "linked-cli");
    const auto run = testing_cli::RunCli({"types"}, work.Path(), work / "linked-cli");
    EXPECT_EQ(run.nExitCode, 0) << run.strErr;
    EXPECT_EQ(run.strOut, "Installed\n");
}

TEST(ProgramVersion, IsTheProjectsVersion) {
    TempFolder work;
    const auto run = testing_cli::RunCli({"--version"}, work.Path());
    EXPECT_EQ(run.nExitCode, 0) << run.strErr;
    EXPECT_EQ(run.strOut, std::string("relicsmith-cli ") + kVersion + "\n");
}

}  // namespace
}  // namespace relicsmith
