#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include <CLI/CLI.hpp>

#include "commands.h"
#include "io/program.h"
#include "relicsmith_version.h"

namespace {

using namespace relicsmith::cli;

// The parser takes an unknown word for a stray argument and says only that
// a subcommand is required; naming the word helps more.
bool IsUnknownSubcommand(const CLI::App& app, const std::string& strWord) {
    if (strWord.empty() || strWord.front() == '-') return false;
    for (const CLI::App* pCommand : app.get_subcommands({})) {
        if (pCommand->check_name(strWord)) return false;
    }
    return true;
}

// Everything printed must have reached standard output: a full disk or a
// closed pipe is a failure, not a success.
bool StandardOutputWritten() {
    std::cout.flush();
    return std::fflush(stdout) == 0 && !std::ferror(stdout) && std::cout.good();
}

}  // namespace

int main(int argc, char** argv) {
    // Answered before the commands and their options are set up: a script
    // asking for the version waits for nothing else.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("relicsmith-cli %s\n", relicsmith::kVersion);
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? kExitOk : kExitFailed;
    }
#ifdef SIGPIPE
    // A closed pipe then shows as a failed write, reported below, instead of
    // ending the process without a word.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    relicsmith::UseConsoleText();
    // Held as UTF-8 from here on, on every system.
    const std::vector<std::string> args = relicsmith::CommandLineUtf8(argc, argv);
    std::vector<const char*> argPointers;
    for (const std::string& strArg : args) argPointers.push_back(strArg.c_str());
    const int nArgs = static_cast<int>(argPointers.size());
    argPointers.push_back(nullptr);

    CLI::App app{"relicsmith-cli: creates, combines and inspects Vorlund item files", "relicsmith-cli"};
    app.set_version_flag("--version", std::string("relicsmith-cli ") + relicsmith::kVersion);
    app.require_subcommand(1);
    app.footer(std::string(kExitStatusHelp));
    CommandContext context;
    context.programFolder = relicsmith::RunningProgramFolder(argc > 0 ? argv[0] : nullptr);
    RegisterCreateCommand(app, context);
    RegisterCatalogueCommands(app, context);
    RegisterSocketCommand(app, context);
    RegisterInspectCommand(app, context);

    if (nArgs > 1 && IsUnknownSubcommand(app, args[1])) {
        std::string strKnown;
        for (const CLI::App* pCommand : std::as_const(app).get_subcommands({})) {
            strKnown += (strKnown.empty() ? "" : ", ") + pCommand->get_name();
        }
        std::cerr << "relicsmith-cli: unknown subcommand \"" << args[1] << "\" (known: " << strKnown << ")\n";
        return kExitMalformed;
    }
    try {
        app.parse(nArgs, argPointers.data());
    } catch (const CLI::Success& success) {
        // --help
        app.exit(success);
        return StandardOutputWritten() ? kExitOk : kExitFailed;
    } catch (const CLI::ParseError& error) {
        app.exit(error);
        return kExitMalformed;
    }
    if (!StandardOutputWritten()) {
        std::cerr << "relicsmith-cli: cannot write to standard output\n";
        return context.nExitCode == kExitOk ? kExitFailed : context.nExitCode;
    }
    return context.nExitCode;
}
