#include "commands.h"

namespace relicsmith::cli {

void RegisterAttributesCommand(CLI::App&, CommandContext&) {}

}  // namespace relicsmith::cli
