// Memory of the programs against the worst catalogues their limits let in.
// Each case writes catalogue files of the largest size the programs accept,
// shaped to cost the most per byte (millions of the shortest rows, zero bytes
// from a crashed write), starts the real program on them as a fresh process
// and takes its peak resident memory. Goal: at most 4 bytes per byte of the
// catalogue files plus 64 MiB, for `inspect`, `attributes`, `types` and the
// desktop tool's start-up and attribute window.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "io/file_handle.h"

namespace {

namespace fs = std::filesystem;
using relicsmith::kMiB;
using relicsmith::kPropertyCatalogueLimit;
using relicsmith::kTypeCatalogueLimit;

constexpr uint64_t kBytesPerFileByte = 4;
constexpr uint64_t kFixedAllowance = 64 * kMiB;

// Writes `nSize` bytes: `strHead` once, then `strUnit` again and again, cut
// at the size. Written in blocks so this program stays small: its own size
// would count in a child's peak.
void WriteFile(const fs::path& path, const std::string& strHead, const std::string& strUnit, uint64_t nSize) {
    std::ofstream out(path, std::ios::binary);
    std::string block = strHead;
    uint64_t nLeft = nSize;
    while (nLeft > 0) {
        while (block.size() < 64 * 1024) block += strUnit;
        const auto nTake = static_cast<size_t>(std::min<uint64_t>(nLeft, block.size()));
        out.write(block.data(), static_cast<std::streamsize>(nTake));
        nLeft -= nTake;
        block.clear();
    }
}

struct RunResult {
    bool bOk = false;
    long nPeakKib = 0;
    double dSeconds = 0;
};

// Runs `argv` in `folder` with standard output and error dropped and returns
// its peak resident memory, taken from the kernel's account of the child.
RunResult Run(const fs::path& folder, const std::vector<std::string>& argv, const std::vector<std::string>& env) {
    const auto start = std::chrono::steady_clock::now();
    // What this program has not yet written would be written by the child too.
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(folder.c_str()) != 0) _exit(126);
        std::FILE* pNull = std::freopen("/dev/null", "w", stdout);
        (void)pNull;
        pNull = std::freopen("/dev/null", "w", stderr);
        (void)pNull;
        for (const std::string& strVar : env) putenv(const_cast<char*>(strVar.c_str()));
        std::vector<char*> args;
        for (const std::string& strArg : argv) args.push_back(const_cast<char*>(strArg.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    RunResult result;
    int nStatus = 0;
    rusage usage{};
    if (pid > 0 && wait4(pid, &nStatus, 0, &usage) == pid) {
        result.bOk = WIFEXITED(nStatus) && WEXITSTATUS(nStatus) < 126;
        result.nPeakKib = usage.ru_maxrss;
    }
    result.dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return result;
}

uint64_t CatalogueBytes(const fs::path& folder) {
    uint64_t nBytes = 0;
    for (const char* szName : {"TypeID.txt", "Properties.txt"}) nBytes += fs::file_size(folder / szName);
    return nBytes;
}

struct Catalogues {
    std::string strName;
    std::function<void(const fs::path&)> write;
};

}  // namespace

int main() {
    const fs::path scratch = fs::temp_directory_path() / ("relicsmith-memory-" + std::to_string(getpid()));
    fs::create_directories(scratch);
    const fs::path defaults = RELICSMITH_DEFAULT_DATA_DIR;
    const std::string strCli = RELICSMITH_CLI;

    // The item inspected: a ring without attributes, made by the command.
    const fs::path item = scratch / "ring.vli";
    {
        std::ofstream(scratch / "ring.json") << R"({"type":"rin"})";
        const RunResult made = Run(scratch, {strCli, "create", (scratch / "ring.json").string(), "--out", item.string(),
                                             "--catalogue-dir", defaults.string()},
                                   {});
        if (!made.bOk) {
            std::fprintf(stderr, "could not make the item to inspect\n");
            return 1;
        }
    }

    auto copyDefault = [&defaults](const fs::path& folder, const char* szName) {
        fs::copy_file(defaults / szName, folder / szName, fs::copy_options::overwrite_existing);
    };
    const std::string strHeader = "id\tcode\tname\n";
    const std::string strProperties = "Properties.txt: " + std::to_string(kPropertyCatalogueLimit / kMiB) + " MiB of ";
    const std::string strTypes = "TypeID.txt: " + std::to_string(kTypeCatalogueLimit / kMiB) + " MiB of ";
    const Catalogues cases[] = {
        {"default catalogues", [&](const fs::path& f) { copyDefault(f, "TypeID.txt"), copyDefault(f, "Properties.txt"); }},
        {strProperties + "one-letter rows",
         [&](const fs::path& f) {
             copyDefault(f, "TypeID.txt");
             WriteFile(f / "Properties.txt", strHeader, "a\n", kPropertyCatalogueLimit);
         }},
        {strProperties + "zero bytes",
         [&](const fs::path& f) {
             copyDefault(f, "TypeID.txt");
             WriteFile(f / "Properties.txt", "", std::string(1, '\0'), kPropertyCatalogueLimit);
         }},
        {strTypes + "\"a\" lines",
         [&](const fs::path& f) {
             copyDefault(f, "Properties.txt");
             WriteFile(f / "TypeID.txt", "", "a\n", kTypeCatalogueLimit);
         }},
        {strTypes + "empty categories",
         [&](const fs::path& f) {
             copyDefault(f, "Properties.txt");
             WriteFile(f / "TypeID.txt", "", "<>", kTypeCatalogueLimit);
         }},
        {strTypes + "zero bytes",
         [&](const fs::path& f) {
             copyDefault(f, "Properties.txt");
             WriteFile(f / "TypeID.txt", "", std::string(1, '\0'), kTypeCatalogueLimit);
         }},
    };

    struct Command {
        const char* szName;
        std::vector<std::string> argv;
        std::vector<std::string> env;
    };
    std::vector<Command> commands = {
        {"types", {strCli, "types", "--catalogue-dir", "."}, {}},
        {"attributes", {strCli, "attributes", "--catalogue-dir", "."}, {}},
        {"inspect", {strCli, "inspect", item.string(), "--catalogue-dir", "."}, {}},
    };
#ifdef RELICSMITH_APP
    const std::vector<std::string> appEnv = {"QT_QPA_PLATFORM=offscreen", "RELICSMITH_QUIT_WHEN_SHOWN=1"};
    commands.push_back({"window start-up", {RELICSMITH_APP}, appEnv});
    commands.push_back({"attribute window",
                        {RELICSMITH_APP},
                        {"QT_QPA_PLATFORM=offscreen", "RELICSMITH_QUIT_WHEN_SHOWN=attributes"}});
#endif

    std::printf("Goal: peak memory <= %llu bytes per byte of catalogue files + %llu MiB, in every case\n\n",
                static_cast<unsigned long long>(kBytesPerFileByte), static_cast<unsigned long long>(kFixedAllowance / kMiB));
    std::printf("%-44s %-18s %10s %10s %10s %8s  %s\n", "catalogues", "program", "files MiB", "peak MiB", "goal MiB",
                "seconds", "");
    bool bAllMet = true;
    for (const Catalogues& catalogues : cases) {
        const fs::path folder = scratch / "case";
        fs::remove_all(folder);
        fs::create_directories(folder);
        catalogues.write(folder);
        const uint64_t nFileBytes = CatalogueBytes(folder);
        const double dGoalMib = static_cast<double>(kBytesPerFileByte * nFileBytes + kFixedAllowance) / kMiB;
        for (const Command& command : commands) {
            const RunResult result = Run(folder, command.argv, command.env);
            const double dPeakMib = static_cast<double>(result.nPeakKib) / 1024.0;
            const bool bMet = result.bOk && dPeakMib <= dGoalMib;
            bAllMet = bAllMet && bMet;
            std::printf("%-44s %-18s %10.1f %10.1f %10.1f %8.2f  %s\n", catalogues.strName.c_str(), command.szName,
                        static_cast<double>(nFileBytes) / kMiB, dPeakMib, dGoalMib, result.dSeconds,
                        !result.bOk ? "did not run" : bMet ? "met" : "NOT MET");
            std::fflush(stdout);
        }
    }
    fs::remove_all(scratch);
    std::printf("\n%s\n", bAllMet ? "Goal met in every case." : "Goal NOT met in every case.");
    return bAllMet ? 0 : 1;
}
