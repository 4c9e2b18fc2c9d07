#include "commands.h"

namespace relicsmith::cli {

void RegisterTypesCommand(CLI::App&, CommandContext&) {}

}  // namespace relicsmith::cli
