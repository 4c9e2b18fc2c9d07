#pragma once

#include <CLI/CLI.hpp>

namespace relicsmith::cli {

/// Shared by the subcommands: the process exit code they set.
struct CommandContext {
    int nExitCode = 0;
};

void RegisterCreateCommand(CLI::App& app, CommandContext& context);
/// `types` and `attributes`.
void RegisterCatalogueCommands(CLI::App& app, CommandContext& context);
void RegisterSocketCommand(CLI::App& app, CommandContext& context);
void RegisterInspectCommand(CLI::App& app, CommandContext& context);

}  // namespace relicsmith::cli
