/*
 * Registers the types, attributes and names subcommands on the application; each is handed the one
 * CommandContext through which it sets the exit code.
 */
#include "commands.h"

namespace relicsmith::cli {

void RegisterTypesCommand(CLI::App& app, CommandContext& context);
void RegisterAttributesCommand(CLI::App& app, CommandContext& context);
void RegisterNamesCommand(CLI::App& app, CommandContext& context);

void RegisterCatalogueCommands(CLI::App& app, CommandContext& context) {
    RegisterTypesCommand(app, context);
    RegisterAttributesCommand(app, context);
    RegisterNamesCommand(app, context);
}

}  // namespace relicsmith::cli
