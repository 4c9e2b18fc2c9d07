// Start-up of the desktop tool against a bare dialog holding one tree: the
// time from process start to the first painted frame and the peak memory.
// Every measured run is a fresh process (this program started again with
// "--child"), the two kinds alternate, and the medians are compared. Goals:
// the item form takes at most 1.25 times the time and 1.2 times the memory.
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMetaObject>
#include <QPointer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <poll.h>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "prompts.h"
#include "app_style.h"
#include "relicsmith_dlg.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kChildFlag = "--child";
constexpr const char* kModeBaseline = "baseline";
constexpr const char* kModeTool = "tool";
constexpr double kTimeGoal = 1.25;
constexpr double kMemoryGoal = 1.2;
constexpr int kDefaultRuns = 15;
/// A child that has not shown its window by then is killed and the run fails.
constexpr int kChildTimeoutMs = 60'000;

int64_t ClockNs(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

int64_t MonotonicNs() { return ClockNs(CLOCK_MONOTONIC); }

/// The peak resident set of this process image in KiB. VmHWM rather than
/// getrusage: ru_maxrss survives exec, so a child would inherit the peak of
/// the forked parent.
long PeakRssKib() {
    std::ifstream status("/proc/self/status");
    std::string strLine;
    while (std::getline(status, strLine)) {
        if (strLine.rfind("VmHWM:", 0) == 0) return std::strtol(strLine.c_str() + 6, nullptr, 10);
    }
    return -1;
}

void WriteAll(int fd, const std::string& strText) {
    size_t nDone = 0;
    while (nDone < strText.size()) {
        const ssize_t nWritten = write(fd, strText.data() + nDone, strText.size() - nDone);
        if (nWritten < 0 && errno == EINTR) continue;
        if (nWritten <= 0) return;
        nDone += static_cast<size_t>(nWritten);
    }
}

// ---------------------------------------------------------------------------
// The child: one start of a window, reported through a pipe.

/// Answers nothing and keeps the messages: a start-up message means the run
/// did not show the form as a user sees it with the default catalogues.
class SilentPrompts : public relicsmith::Prompts {
public:
    void ShowMessage(QWidget*, const QString& strText) override { m_messages.push_back(strText); }
    bool AskYesNo(QWidget*, const QString& strText) override {
        m_messages.push_back(strText);
        return false;
    }
    relicsmith::Answer AskYesNoCancel(QWidget*, const QString& strText) override {
        m_messages.push_back(strText);
        return relicsmith::Answer::Cancel;
    }
    std::optional<QString> OpenFile(QWidget*, const relicsmith::FileDialogRequest&) override { return std::nullopt; }
    std::optional<QString> SaveFile(QWidget*, const relicsmith::FileDialogRequest&) override { return std::nullopt; }

    std::vector<QString> m_messages;
};

/// Waits for the first paint of a dialog, lets that frame finish, reports the
/// time since the parent's timestamp and the peak memory, and closes the
/// dialog so that the process ends.
class FirstFrameProbe : public QObject {
public:
    FirstFrameProbe(int64_t nStartNs, int fdResult, const SilentPrompts* pPrompts)
        : m_nStartNs(nStartNs), m_fdResult(fdResult), m_pPrompts(pPrompts) {}

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override {
        if (pEvent->type() == QEvent::Paint && !m_pDialog) {
            auto* pDialog = qobject_cast<QDialog*>(pWatched);
            if (pDialog != nullptr && pDialog->isWindow() && pDialog->isVisible()) {
                m_pDialog = pDialog;
                // Queued: runs once the whole frame, children included, has
                // been painted and flushed.
                QMetaObject::invokeMethod(this, &FirstFrameProbe::Report, Qt::QueuedConnection);
            }
        }
        return QObject::eventFilter(pWatched, pEvent);
    }

private:
    void Report() {
        const int64_t nElapsedNs = MonotonicNs() - m_nStartNs;
        const int64_t nCpuNs = ClockNs(CLOCK_PROCESS_CPUTIME_ID);
        const long nPeakKib = PeakRssKib();
        std::string strResult;
        if (m_pPrompts != nullptr && !m_pPrompts->m_messages.empty()) {
            strResult = "error the window showed a message: " +
                        m_pPrompts->m_messages.front().simplified().toStdString() + "\n";
        } else {
            strResult = "ok " + std::to_string(nElapsedNs) + " " + std::to_string(nPeakKib) + " " +
                        std::to_string(nCpuNs) + "\n";
        }
        WriteAll(m_fdResult, strResult);
        close(m_fdResult);
        if (m_pDialog) m_pDialog->reject();
    }

    int64_t m_nStartNs;
    int m_fdResult;
    const SilentPrompts* m_pPrompts;
    QPointer<QDialog> m_pDialog;
};

int RunChild(int argc, char** argv) {
    if (argc != 5) return 2;
    const std::string strMode = argv[2];
    const int64_t nStartNs = std::strtoll(argv[3], nullptr, 10);
    const int fdResult = static_cast<int>(std::strtol(argv[4], nullptr, 10));
    int nQtArgc = 1;
    QApplication app(nQtArgc, argv);
    if (strMode == kModeBaseline) {
        FirstFrameProbe probe(nStartNs, fdResult, nullptr);
        app.installEventFilter(&probe);
        QDialog dialog;
        auto* pLayout = new QVBoxLayout(&dialog);
        pLayout->addWidget(new QTreeWidget(&dialog));
        dialog.exec();
        return 0;
    }
    if (strMode == kModeTool) {
        SilentPrompts prompts;
        FirstFrameProbe probe(nStartNs, fdResult, &prompts);
        app.installEventFilter(&probe);
        relicsmith::InstallAppStyle();
        relicsmith::CRelicsmithDlg dlg(prompts);
        dlg.exec();
        return 0;
    }
    return 2;
}

// ---------------------------------------------------------------------------
// The parent: starts the children, collects and compares.

struct Sample {
    double dMs = 0;
    long nPeakKib = 0;
    /// Processor time of the child up to the same point: less swayed than
    /// the elapsed time when other work shares the machine.
    double dCpuMs = 0;
};

struct RunOutcome {
    std::optional<Sample> sample;
    std::string strError;
};

/// A working folder holding copies of the default catalogues; removed at the end.
class WorkingFolder {
public:
    explicit WorkingFolder(const fs::path& dataDir) {
        std::string strTemplate = (fs::temp_directory_path() / "relicsmith-startup-XXXXXX").string();
        if (mkdtemp(strTemplate.data()) == nullptr) {
            m_strError = "cannot create a working folder: " + std::string(std::strerror(errno));
            return;
        }
        m_path = strTemplate;
        for (const char* szName : {"TypeID.txt", "Properties.txt"}) {
            std::error_code error;
            fs::copy_file(dataDir / szName, m_path / szName, error);
            if (error) {
                m_strError = "cannot copy " + (dataDir / szName).string() + ": " + error.message();
                return;
            }
        }
    }
    ~WorkingFolder() {
        if (!m_path.empty()) {
            std::error_code error;
            fs::remove_all(m_path, error);
        }
    }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

    const fs::path& Path() const { return m_path; }
    const std::string& Error() const { return m_strError; }

private:
    fs::path m_path;
    std::string m_strError;
};

/// Reads what the child writes until it closes the pipe or the time is up.
/// Returns false on time-out.
bool ReadUntilClosed(int fd, int64_t nDeadlineNs, std::string& strOut) {
    char buffer[256];
    for (;;) {
        const int64_t nLeftMs = (nDeadlineNs - MonotonicNs()) / 1'000'000;
        if (nLeftMs <= 0) return false;
        pollfd pfd{fd, POLLIN, 0};
        const int nReady = poll(&pfd, 1, static_cast<int>(nLeftMs));
        if (nReady < 0 && errno == EINTR) continue;
        if (nReady <= 0) return nReady == 0 ? false : true;
        const ssize_t nRead = read(fd, buffer, sizeof buffer);
        if (nRead < 0 && errno == EINTR) continue;
        if (nRead <= 0) return true;
        strOut.append(buffer, static_cast<size_t>(nRead));
    }
}

RunOutcome RunOnce(const fs::path& self, const fs::path& workDir, const char* szMode, bool bVerbose) {
    RunOutcome outcome;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        outcome.strError = "pipe: " + std::string(std::strerror(errno));
        return outcome;
    }
    const std::string strSelf = self.string();
    const std::string strFd = std::to_string(fds[1]);
    // Taken last before the fork: the child measures from here, so the exec,
    // the loading of the libraries and static initialisation all count.
    const std::string strStart = std::to_string(MonotonicNs());
    const pid_t pid = fork();
    if (pid < 0) {
        outcome.strError = "fork: " + std::string(std::strerror(errno));
        close(fds[0]);
        close(fds[1]);
        return outcome;
    }
    if (pid == 0) {
        // Only async-signal-safe calls from here to exec.
        if (chdir(workDir.c_str()) != 0) _exit(126);
        fcntl(fds[1], F_SETFD, 0);
        if (!bVerbose) {
            const int fdNull = open("/dev/null", O_WRONLY);
            if (fdNull >= 0) {
                dup2(fdNull, STDOUT_FILENO);
                dup2(fdNull, STDERR_FILENO);
            }
        }
        char* childArgv[] = {const_cast<char*>(strSelf.c_str()), const_cast<char*>(kChildFlag),
                             const_cast<char*>(szMode), const_cast<char*>(strStart.c_str()),
                             const_cast<char*>(strFd.c_str()), nullptr};
        execv(strSelf.c_str(), childArgv);
        _exit(127);
    }
    close(fds[1]);
    std::string strReply;
    const bool bInTime = ReadUntilClosed(fds[0], MonotonicNs() + int64_t{kChildTimeoutMs} * 1'000'000, strReply);
    close(fds[0]);
    if (!bInTime) kill(pid, SIGKILL);
    int nStatus = 0;
    while (waitpid(pid, &nStatus, 0) < 0 && errno == EINTR) {
    }
    if (!bInTime) {
        outcome.strError = "no window shown within " + std::to_string(kChildTimeoutMs / 1000) + " s";
        return outcome;
    }
    long long nElapsedNs = 0;
    long nPeakKib = 0;
    long long nCpuNs = 0;
    if (strReply.rfind("error ", 0) == 0) {
        outcome.strError = strReply.substr(6);
        while (!outcome.strError.empty() && outcome.strError.back() == '\n') outcome.strError.pop_back();
    } else if (std::sscanf(strReply.c_str(), "ok %lld %ld %lld", &nElapsedNs, &nPeakKib, &nCpuNs) != 3 ||
               nElapsedNs <= 0 || nPeakKib <= 0) {
        outcome.strError = "no result from the child";
    } else if (!WIFEXITED(nStatus) || WEXITSTATUS(nStatus) != 0) {
        outcome.strError = "the child failed after showing its window";
    } else {
        outcome.sample = Sample{static_cast<double>(nElapsedNs) / 1e6, nPeakKib, static_cast<double>(nCpuNs) / 1e6};
        return outcome;
    }
    if (WIFSIGNALED(nStatus)) {
        outcome.strError += " (signal " + std::to_string(WTERMSIG(nStatus)) + ")";
    } else if (WIFEXITED(nStatus) && WEXITSTATUS(nStatus) != 0) {
        outcome.strError += " (exit status " + std::to_string(WEXITSTATUS(nStatus)) + ")";
    }
    return outcome;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t nMiddle = values.size() / 2;
    return values.size() % 2 == 1 ? values[nMiddle] : (values[nMiddle - 1] + values[nMiddle]) / 2;
}

struct Series {
    std::vector<double> times;
    std::vector<double> peaks;
    std::vector<double> cpuTimes;

    void Add(const Sample& sample) {
        times.push_back(sample.dMs);
        peaks.push_back(static_cast<double>(sample.nPeakKib));
        cpuTimes.push_back(sample.dCpuMs);
    }
};

void PrintRow(const char* szLabel, const Series& series) {
    const auto [itMinTime, itMaxTime] = std::minmax_element(series.times.begin(), series.times.end());
    const auto [itMinPeak, itMaxPeak] = std::minmax_element(series.peaks.begin(), series.peaks.end());
    std::printf("%-26s %7.1f (%5.1f .. %5.1f) %9.0f (%.0f .. %.0f) %8.1f\n", szLabel, Median(series.times),
                *itMinTime, *itMaxTime, Median(series.peaks), *itMinPeak, *itMaxPeak, Median(series.cpuTimes));
}

void PrintUsage(const char* szProgram) {
    std::fprintf(stderr,
                 "Usage: %s [--runs N] [--data-dir DIR] [--verbose]\n"
                 "  --runs N        measured starts of each window (default %d)\n"
                 "  --data-dir DIR  folder holding TypeID.txt and Properties.txt\n"
                 "                  (default %s)\n"
                 "  --verbose       let the children's output through\n",
                 szProgram, kDefaultRuns, RELICSMITH_DEFAULT_DATA_DIR);
}

int RunParent(int argc, char** argv) {
    int nRuns = kDefaultRuns;
    fs::path dataDir = RELICSMITH_DEFAULT_DATA_DIR;
    bool bVerbose = false;
    for (int i = 1; i < argc; ++i) {
        const std::string strArg = argv[i];
        if (strArg == "--runs" && i + 1 < argc) {
            char* pEnd = nullptr;
            const long nValue = std::strtol(argv[++i], &pEnd, 10);
            if (*pEnd != '\0' || nValue < 1 || nValue > 1000) {
                std::fprintf(stderr, "--runs takes a number from 1 to 1000\n");
                return 2;
            }
            nRuns = static_cast<int>(nValue);
        } else if (strArg == "--data-dir" && i + 1 < argc) {
            dataDir = argv[++i];
        } else if (strArg == "--verbose") {
            bVerbose = true;
        } else {
            PrintUsage(argv[0]);
            return 2;
        }
    }

    // Offscreen unless the caller chose a platform: the numbers then do not
    // depend on a display server being there.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (error) {
        std::fprintf(stderr, "cannot find this program: %s\n", error.message().c_str());
        return 1;
    }
    const WorkingFolder workDir(dataDir);
    if (!workDir.Error().empty()) {
        std::fprintf(stderr, "%s\n", workDir.Error().c_str());
        return 1;
    }

    struct Kind {
        const char* szMode;
        const char* szLabel;
        Series series;
    };
    Kind kinds[2] = {{kModeBaseline, "bare dialog with one tree", {}}, {kModeTool, "item form (relicsmith)", {}}};

    // One start of each first, not counted: it fills the page cache and the
    // font caches that every later start finds ready.
    // Then pairs in alternating order (A B, B A, ...) so that a drift of the
    // machine's load weighs on both alike.
    for (int nRun = -1; nRun < nRuns; ++nRun) {
        for (int k = 0; k < 2; ++k) {
            Kind& kind = kinds[nRun % 2 == 0 ? 1 - k : k];
            const RunOutcome outcome = RunOnce(self, workDir.Path(), kind.szMode, bVerbose);
            if (!outcome.sample) {
                std::fprintf(stderr, "%s: %s\n", kind.szLabel, outcome.strError.c_str());
                return 1;
            }
            if (nRun >= 0) kind.series.Add(*outcome.sample);
        }
    }

    const char* szPlatform = std::getenv("QT_QPA_PLATFORM");
    std::printf("Start-up to the first painted frame, %d fresh processes each, alternating (platform %s)\n", nRuns,
                szPlatform != nullptr ? szPlatform : "");
    std::printf("%-26s %7s %-16s %9s %-17s %8s\n", "", "ms", "(min .. max)", "peak KiB", "(min .. max)", "CPU ms");
    PrintRow(kinds[0].szLabel, kinds[0].series);
    PrintRow(kinds[1].szLabel, kinds[1].series);
    const double dTimeRatio = Median(kinds[1].series.times) / Median(kinds[0].series.times);
    const double dMemoryRatio = Median(kinds[1].series.peaks) / Median(kinds[0].series.peaks);
    std::printf("time   %5.2f x the bare dialog (goal: at most %.2f) %s\n", dTimeRatio, kTimeGoal,
                dTimeRatio <= kTimeGoal ? "met" : "NOT MET");
    std::printf("memory %5.2f x the bare dialog (goal: at most %.2f) %s\n", dMemoryRatio, kMemoryGoal,
                dMemoryRatio <= kMemoryGoal ? "met" : "NOT MET");
    std::printf("CPU    %5.2f x the bare dialog (for reading the time on a busy machine; no goal)\n",
                Median(kinds[1].series.cpuTimes) / Median(kinds[0].series.cpuTimes));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], kChildFlag) == 0) return RunChild(argc, argv);
    return RunParent(argc, argv);
}
