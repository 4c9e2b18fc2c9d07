#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli_runner.h"

namespace relicsmith {
namespace {

using testing_cli::RunCli;
using testing_cli::TempFolder;
using testing_cli::Slurp;

const std::filesystem::path kGroupedEntries = std::filesystem::path(RELICSMITH_TEST_DATA_DIR) / "typeid" / "grouped_entries.txt";

constexpr const char* kGroupedEntriesOutline =
    "Category A\n"
    "  Category A1\n"
    "    rin Ring\n"
    "  Category A2\n"
    "    amu Amulett\n"
    "Category B\n"
    "  jew Juwel\n";

TEST(TypesCommand, PrintsTheTreeFromTheWorkingFolderOrTheCatalogueFolder) {
    TempFolder folder;
    std::filesystem::create_directories(folder / "cat");
    folder.WriteText("TypeID.txt", Slurp(kGroupedEntries));
    folder.WriteText("cat/TypeID.txt", "<Other>\r\nrin Ring\r\n");

    const auto fromWorkingFolder = RunCli({"types"}, folder.Path());
    EXPECT_EQ(fromWorkingFolder.nExitCode, 0) << fromWorkingFolder.strErr;
    EXPECT_EQ(fromWorkingFolder.strOut, kGroupedEntriesOutline);
    EXPECT_EQ(fromWorkingFolder.strErr, "");

    const auto fromOption = RunCli({"types", "--catalogue-dir", "cat"}, folder.Path());
    EXPECT_EQ(fromOption.nExitCode, 0) << fromOption.strErr;
    EXPECT_EQ(fromOption.strOut, "Other\n  rin Ring\n");
}

// A label spanning lines must not break the one-node-per-line outline; a
// line holding other control characters is skipped and named by its number.
TEST(TypesCommand, ControlCharactersInLabelsAreEscapedOrTheLineSkipped) {
    TempFolder folder;
    folder.WriteText("TypeID.txt", "<Two\nLines>\nrin a\\b\tc\nbad\x01\x1B[2J\n<>\n");
    const auto run = RunCli({"types"}, folder.Path());
    EXPECT_EQ(run.nExitCode, 0) << run.strErr;
    EXPECT_EQ(run.strOut, "Two\\nLines\n  rin a\\\\b\tc\n\n");
    EXPECT_EQ(run.strErr, "TypeID.txt line 4: holds control characters; skipped\n");
}

// A crashed write's zero bytes and a label of thousands of characters: the
// first is one skipped line, the second is shown cut with "..." (the code
// still taken from the whole label).
TEST(TypesCommand, ZeroBytesAreSkippedAndLongLabelsCut) {
    TempFolder folder;
    folder.WriteText("TypeID.txt", std::string(100000, '\0') + "\n<Rings>\nrin " + std::string(5000, 'x') + "\n");
    const auto run = RunCli({"types"}, folder.Path());
    EXPECT_EQ(run.nExitCode, 0) << run.strErr;
    EXPECT_EQ(run.strOut, "Rings\n  rin " + std::string(196, 'x') + "...\n");
    EXPECT_EQ(run.strErr, "TypeID.txt line 1: holds control characters; skipped\n");
}

TEST(TypesCommand, EmptyCataloguePrintsNothing) {
    TempFolder folder;
    folder.WriteText("TypeID.txt", " \n\t\n");
    const auto run = RunCli({"types"}, folder.Path());
    EXPECT_EQ(run.nExitCode, 0);
    EXPECT_EQ(run.strOut, "");
    EXPECT_EQ(run.strErr, "");
}

// Found neither in the working folder nor beside the program, nor in the
// folder named.
TEST(TypesCommand, MissingCatalogueFailsWithTheWindowsMessage) {
    TempFolder folder;
    const testing_cli::InstalledCli cli;
    for (const auto& args : {std::vector<std::string>{"types"}, std::vector<std::string>{"types", "--catalogue-dir", "nowhere"}}) {
        const auto run = cli.Run(args, folder.Path());
        EXPECT_NE(run.nExitCode, 0);
        EXPECT_EQ(run.strErr, "Error Opening File!\nTypeID.txt\n");
        EXPECT_EQ(run.strOut, "");
    }
}

TEST(TypesCommand, DefaultCatalogueNestsClassesUnderCategories) {
    TempFolder folder;
    const auto run = RunCli({"types", "--catalogue-dir", RELICSMITH_DEFAULT_DATA_DIR}, folder.Path());
    ASSERT_EQ(run.nExitCode, 0) << run.strErr;
    EXPECT_EQ(run.strOut.rfind("Weapons\n  Axes\n    hax Hand Axe\n", 0), 0u);
    EXPECT_NE(run.strOut.find("\nRings\n  rin Ring\nAmulets\n  amu Amulet\n"), std::string::npos);
    // The game's codes and names, not stand-ins: a wrong code makes items the
    // game does not know.
    for (const char* szEntry : {" neg Hellspawn Skull\n", " r01 El Rune\n", " r02 Eld Rune\n", " r33 Zod Rune\n"}) {
        EXPECT_NE(run.strOut.find(szEntry), std::string::npos) << szEntry;
    }
    EXPECT_EQ(run.strOut.find(" nec "), std::string::npos);
}

// Entries without a whole type code, or without a name, are named with their
// line on standard error; the tree is printed all the same, status 0.
TEST(TypesCommand, EntriesMissingFieldsAreNamedByLine) {
    TempFolder folder;
    folder.WriteText("TypeID.txt", "<Rings>\nrin Ring\n\nab\n<Misc\nlabel>\nxyz\namu Amulet\n");
    const auto run = RunCli({"types"}, folder.Path());
    EXPECT_EQ(run.nExitCode, 0);
    EXPECT_EQ(run.strErr,
              "TypeID.txt line 4: the entry \"ab\" has no three-character type code\n"
              "TypeID.txt line 7: the entry \"xyz\" has no name after its type code\n");
    EXPECT_NE(run.strOut.find("  amu Amulet\n"), std::string::npos) << run.strOut;

    const auto clean = RunCli({"types", "--catalogue-dir", RELICSMITH_DEFAULT_DATA_DIR}, folder.Path());
    EXPECT_EQ(clean.strErr, "") << "the default catalogue has no such entry";
}
}  // namespace
}  // namespace relicsmith
