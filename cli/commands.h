#pragma once

#include <CLI/CLI.hpp>
#include <filesystem>
#include <string>

#include "io/catalogue_locator.h"

namespace relicsmith::cli {

/// Shared by the subcommands: the process exit code they set, and the folder
/// that holds the program, where the catalogues are looked for after the
/// working folder.
struct CommandContext {
    int nExitCode = 0;
    std::filesystem::path programFolder;

    /// The folder given by --catalogue-dir alone, or the search from the
    /// working folder when none was given.
    CatalogueLocator Catalogues(const std::string& strCatalogueDir) const {
        return strCatalogueDir.empty() ? CatalogueLocator::ForProgram(programFolder)
                                       : CatalogueLocator::InFolder(strCatalogueDir);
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

}  // namespace relicsmith::cli
