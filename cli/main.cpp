#include <CLI/CLI.hpp>

#include "commands.h"

int main(int argc, char** argv) {
    CLI::App app{"relicsmith-cli: creates, combines and inspects Vorlund item files", "relicsmith-cli"};
    app.require_subcommand(1);
    relicsmith::cli::CommandContext context;
    relicsmith::cli::RegisterCreateCommand(app, context);
    relicsmith::cli::RegisterCatalogueCommands(app, context);
    relicsmith::cli::RegisterSocketCommand(app, context);
    relicsmith::cli::RegisterInspectCommand(app, context);
    CLI11_PARSE(app, argc, argv);
    return context.nExitCode;
}
