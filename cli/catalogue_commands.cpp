#include "commands.h"

namespace relicsmith::cli {

void RegisterCatalogueCommands(CLI::App&, CommandContext&) {}

}  // namespace relicsmith::cli
