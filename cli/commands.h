#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include <CLI/CLI.hpp>

#include "io/catalogue_locator.h"
#include "io/path_text.h"

namespace relicsmith::cli {

/// The exit statuses of relicsmith-cli.
enum ExitStatus : int {
    /// The file was written (or the listing printed).
    kExitOk = 0,
    /// Refused or failed: nothing was written.
    kExitFailed = 1,
    /// A malformed description, or a usage error.
    kExitMalformed = 2,
    /// The file was written, but attributes were left out for space, or
    /// the gems outnumber the item's sockets.
    kExitPartlyWritten = 3,
    /// inspect: read, but not to be trusted: bits that no row of
    /// Properties.txt explains were kept, or the numbers of the item's type
    /// do not fit (the file may be cut off, or made with another catalogue).
    kExitWarned = 4,
};

/// The statuses as `--help` and the README list them.
inline constexpr std::string_view kExitStatusHelp =
    "Exit status:\n"
    "  0  written\n"
    "  1  refused or failed; nothing written (the reason on standard error)\n"
    "  2  malformed item description, or usage error; nothing written\n"
    "  3  written, but attributes were left out for space, or the gems outnumber\n"
    "     the item's sockets (the message on standard error)";

/// The statuses of `inspect`, as its `--help` and the README list them.
inline constexpr std::string_view kInspectStatusHelp =
    "Exit status:\n"
    "  0  read: every bit explained\n"
    "  1  the file cannot be read as an item, or a gem in it cannot (the reason on standard error)\n"
    "  2  usage error\n"
    "  4  read, but with a warning first in the summary: bits that no row of Properties.txt explains, or the "
    "numbers of the item's type do not fit; the file may be cut off, or made with another catalogue";

/// Shared by the subcommands: the process exit code they set, and the folder
/// that holds the program, where the catalogues are looked for after the
/// working folder.
struct CommandContext {
    int nExitCode = kExitOk;
    std::filesystem::path programFolder;

    /// The folder given by --catalogue-dir alone, or the search from the
    /// working folder when none was given.
    CatalogueLocator Catalogues(const std::string& strCatalogueDir) const {
        return strCatalogueDir.empty() ? CatalogueLocator::ForProgram(programFolder)
                                       : CatalogueLocator::InFolder(PathFromUtf8(strCatalogueDir));
    }
};

/// The help text of --catalogue-dir for a command reading `szFiles`.
inline std::string CatalogueDirHelp(const char* szFiles) {
    return std::string("Folder holding ") + szFiles +
           " (default: the working folder, then the program's folder, then " + kInstalledDataFolder +
           " beside it; each file found on its own)";
}

void RegisterCreateCommand(CLI::App& app, CommandContext& context);
/// `types` and `attributes`.
void RegisterCatalogueCommands(CLI::App& app, CommandContext& context);
void RegisterSocketCommand(CLI::App& app, CommandContext& context);
void RegisterInspectCommand(CLI::App& app, CommandContext& context);

/// Refuses an empty file name as a usage error.
inline std::string NonEmptyFileName(const std::string& strName) {
    return strName.empty() ? std::string("the file name is empty") : std::string();
}

}  // namespace relicsmith::cli
