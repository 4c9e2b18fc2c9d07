#include <CLI/CLI.hpp>
#include <filesystem>
#include <string>
#include <system_error>

#include "commands.h"
#include "relicsmith_version.h"

namespace {

// The folder of the running program, links resolved, so that an installed
// copy finds its data however it was started; empty when it cannot be told.
std::filesystem::path ProgramFolder(const char* szArgv0) {
    std::error_code error;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error && szArgv0 != nullptr && std::string(szArgv0).find('/') != std::string::npos) {
        self = std::filesystem::weakly_canonical(szArgv0, error);
    }
    return error ? std::filesystem::path() : self.parent_path();
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"relicsmith-cli: creates, combines and inspects Vorlund item files", "relicsmith-cli"};
    app.set_version_flag("--version", std::string("relicsmith-cli ") + relicsmith::kVersion);
    app.require_subcommand(1);
    relicsmith::cli::CommandContext context;
    context.programFolder = ProgramFolder(argc > 0 ? argv[0] : nullptr);
    relicsmith::cli::RegisterCreateCommand(app, context);
    relicsmith::cli::RegisterCatalogueCommands(app, context);
    relicsmith::cli::RegisterSocketCommand(app, context);
    relicsmith::cli::RegisterInspectCommand(app, context);
    CLI11_PARSE(app, argc, argv);
    return context.nExitCode;
}
