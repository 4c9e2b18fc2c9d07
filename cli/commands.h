#pragma once

#include <string_view>

#include <CLI/CLI.hpp>

namespace relicsmith::cli {

/// The exit statuses of relicsmith-cli.
enum ExitStatus : int {
    /// The file was written (or the listing printed).
    kExitOk = 0,
    /// Refused or failed: nothing was written.
    kExitFailed = 1,
    /// A malformed description, or a usage error.
    kExitMalformed = 2,
    /// The file was written, but attributes were left out for space.
    kExitPartlyWritten = 3,
};

/// The statuses as `--help` and the README list them.
inline constexpr std::string_view kExitStatusHelp =
    "Exit status:\n"
    "  0  written\n"
    "  1  refused or failed; nothing written (the reason on standard error)\n"
    "  2  malformed item description, or usage error; nothing written\n"
    "  3  written, but attributes were left out for space (the message on standard error)";

/// Shared by the subcommands: the process exit code they set.
struct CommandContext {
    int nExitCode = kExitOk;
};

void RegisterCreateCommand(CLI::App& app, CommandContext& context);
/// `types` and `attributes`.
void RegisterCatalogueCommands(CLI::App& app, CommandContext& context);
void RegisterSocketCommand(CLI::App& app, CommandContext& context);

/// Refuses an empty file name as a usage error.
inline std::string NonEmptyFileName(const std::string& strName) {
    return strName.empty() ? std::string("the file name is empty") : std::string();
}

}  // namespace relicsmith::cli
