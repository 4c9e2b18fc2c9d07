#include "commands.h"

namespace relicsmith::cli {

void RegisterSocketCommand(CLI::App&, CommandContext&) {}

}  // namespace relicsmith::cli
