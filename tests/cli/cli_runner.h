#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "temp_folder.h"

namespace relicsmith::testing_cli {

/// What one run of relicsmith-cli printed and returned.
struct CliRun {
    int nExitCode = -1;
    std::string strOut;
    std::string strErr;
};

inline std::string Quote(const std::string& strArg) {
    std::string strQuoted = "'";
    for (const char c : strArg) {
        if (c == '\'') {
            strQuoted += "'\\''";
        } else {
            strQuoted += c;
        }
    }
    return strQuoted + "'";
}

inline std::string Slurp(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

using testing_support::TempFolder;

/// Runs the built relicsmith-cli (or the copy `program`) with `args` in the
/// folder `workDir`, standard input read from `input`.
inline CliRun RunCli(const std::vector<std::string>& args, const std::filesystem::path& workDir,
                     const std::filesystem::path& program = RELICSMITH_CLI,
                     const std::filesystem::path& input = "/dev/null") {
    const std::filesystem::path out = workDir / ".cli-stdout";
    const std::filesystem::path err = workDir / ".cli-stderr";
    std::string strCommand = "cd ";
    strCommand += Quote(workDir.string()) + " && " + Quote(program.string());
    for (const std::string& strArg : args) {
        strCommand += ' ';
        strCommand += Quote(strArg);
    }
    strCommand += " >" + Quote(out.string()) + " 2>" + Quote(err.string()) + " <" + Quote(input.string());
    const int nStatus = std::system(strCommand.c_str());
    CliRun run;
    run.nExitCode = WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
    run.strOut = Slurp(out);
    run.strErr = Slurp(err);
    std::filesystem::remove(out);
    std::filesystem::remove(err);
    return run;
}

/// relicsmith-cli copied into `bin/` of a scratch prefix, with nothing
/// beside it: it finds only what the working folder holds and what a test
/// puts in `bin/` or in the installed data folder `share/relicsmith/`.
class InstalledCli {
public:
    InstalledCli() {
        std::filesystem::create_directories(ProgramFolder());
        std::filesystem::create_directories(DataFolder());
        std::filesystem::copy_file(RELICSMITH_CLI, ProgramFolder() / "relicsmith-cli");
        std::filesystem::permissions(ProgramFolder() / "relicsmith-cli", std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add);
    }

    std::filesystem::path ProgramFolder() const { return m_prefix / "bin"; }
    std::filesystem::path DataFolder() const { return m_prefix.Path() / "share" / "relicsmith"; }

    CliRun Run(const std::vector<std::string>& args, const std::filesystem::path& workDir) const {
        return RunCli(args, workDir, ProgramFolder() / "relicsmith-cli");
    }

private:
    TempFolder m_prefix;
};

inline std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
    const std::string strText = Slurp(path);
    return {strText.begin(), strText.end()};
}

}  // namespace relicsmith::testing_cli
