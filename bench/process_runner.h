#pragma once

// Running whole processes for the process and bulk benchmarks: each run is
// timed from just before the process is started until it has been reaped,
// so loading the program, its libraries and its static initialisation all
// count, and the processor time it used is taken from the kernel's account.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

extern char** environ;

namespace relicsmith::bench {

namespace fs = std::filesystem;

inline int64_t MonotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

/// One finished process.
struct ProcessRun {
    /// From before the start to the reaping, in milliseconds.
    double dWallMs = 0;
    /// User and system time of the process, in milliseconds.
    double dCpuMs = 0;
    /// The exit status, or -1 when it did not exit normally.
    int nExitStatus = -1;
};

/// Where a process's standard streams go.
struct Redirect {
    /// Standard input from this file; empty: inherited.
    std::string strStdin;
    /// Standard output to this file; empty: /dev/null.
    std::string strStdout;
};

/// Starts `args` (args[0] the program's path) in `workDir` and waits for it.
/// Standard error goes to /dev/null unless RELICSMITH_BENCH_VERBOSE is set.
inline std::optional<ProcessRun> RunProcess(const std::vector<std::string>& args, const fs::path& workDir,
                                            const Redirect& redirect = {}) {
    std::vector<char*> argv;
    for (const std::string& strArg : args) argv.push_back(const_cast<char*>(strArg.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!redirect.strStdin.empty()) {
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, redirect.strStdin.c_str(), O_RDONLY, 0);
    }
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO,
                                     redirect.strStdout.empty() ? "/dev/null" : redirect.strStdout.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (std::getenv("RELICSMITH_BENCH_VERBOSE") == nullptr) {
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    }
    // The working folder is changed in the parent around the start, which
    // is single-threaded: posix_spawn_file_actions_addchdir_np is not
    // everywhere.
    std::error_code error;
    const fs::path previous = fs::current_path(error);
    fs::current_path(workDir, error);
    if (error) {
        posix_spawn_file_actions_destroy(&actions);
        return std::nullopt;
    }
    const int64_t nStart = MonotonicNs();
    pid_t pid = 0;
    const int nSpawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    fs::current_path(previous, error);
    if (nSpawned != 0) return std::nullopt;
    int nStatus = 0;
    rusage usage{};
    while (wait4(pid, &nStatus, 0, &usage) < 0) {
        if (errno != EINTR) return std::nullopt;
    }
    ProcessRun run;
    run.dWallMs = static_cast<double>(MonotonicNs() - nStart) / 1e6;
    auto ms = [](const timeval& tv) { return static_cast<double>(tv.tv_sec) * 1e3 + static_cast<double>(tv.tv_usec) / 1e3; };
    run.dCpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
    run.nExitStatus = WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
    return run;
}

inline double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t nMiddle = values.size() / 2;
    return values.size() % 2 == 1 ? values[nMiddle] : (values[nMiddle - 1] + values[nMiddle]) / 2;
}

/// A scratch folder, removed with everything in it at the end.
class ScratchFolder {
public:
    explicit ScratchFolder(const char* szPrefix) {
        std::string strTemplate = (fs::temp_directory_path() / (std::string(szPrefix) + "-XXXXXX")).string();
        if (mkdtemp(strTemplate.data()) != nullptr) m_path = strTemplate;
    }
    ~ScratchFolder() {
        std::error_code error;
        if (!m_path.empty()) fs::remove_all(m_path, error);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    bool Ok() const { return !m_path.empty(); }
    const fs::path& Path() const { return m_path; }

private:
    fs::path m_path;
};

/// The folder of the running benchmark, where the build puts relicsmith-cli
/// and the floor programs beside it.
inline fs::path ProgramFolder() {
    std::error_code error;
    return fs::read_symlink("/proc/self/exe", error).parent_path();
}

inline bool WriteTextFile(const fs::path& path, const std::string& strText) {
    std::FILE* pFile = std::fopen(path.c_str(), "wb");
    if (pFile == nullptr) return false;
    const bool bOk = std::fwrite(strText.data(), 1, strText.size(), pFile) == strText.size();
    return std::fclose(pFile) == 0 && bOk;
}

}  // namespace relicsmith::bench
