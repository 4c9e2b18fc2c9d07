#pragma once

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>

namespace relicsmith::testing_io {

#ifdef _WIN32
/// Windows has no FIFOs in its file system (named pipes live apart, under
/// \\.\pipe\): tests that need one are skipped there with this reason.
inline constexpr bool kHasFifos = false;
inline constexpr const char* kNoFifos = "FIFOs exist only on POSIX systems";

/// Stands in for the POSIX class so that tests compile; they skip before
/// making one.
class EndlessFifo {
public:
    EndlessFifo(const std::filesystem::path&, const std::string&) {}
    size_t Written() const { return 0; }
};

/// Makes a FIFO at `path`; false where there are none.
inline bool MakeFifo(const std::filesystem::path&) { return false; }
#else
inline constexpr bool kHasFifos = true;
inline constexpr const char* kNoFifos = "";

inline bool MakeFifo(const std::filesystem::path& path) { return ::mkfifo(path.c_str(), 0600) == 0; }

/// A FIFO in a scratch folder fed without end by a thread: whoever reads it
/// never meets its end. The writer stops when the reader closes the FIFO, and
/// at the latest when the object goes.
class EndlessFifo {
public:
    EndlessFifo(const std::filesystem::path& path, std::string strChunk) : m_path(path) {
        // A reader that closes early must not end the test process.
        std::signal(SIGPIPE, SIG_IGN);
        ::mkfifo(path.c_str(), 0600);
        m_writer = std::thread([this, strChunk = std::move(strChunk)] { Feed(strChunk); });
    }
    ~EndlessFifo() {
        m_bStop = true;
        m_writer.join();
    }
    EndlessFifo(const EndlessFifo&) = delete;
    EndlessFifo& operator=(const EndlessFifo&) = delete;

    /// Bytes written so far.
    size_t Written() const { return m_nWritten; }

private:
    void Feed(const std::string& strChunk) {
        // Opening without blocking fails until a reader is there; polling
        // keeps the thread stoppable when nobody ever reads.
        int nFile = -1;
        while (!m_bStop && nFile < 0) {
            nFile = ::open(m_path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (nFile < 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (nFile < 0) return;
        while (!m_bStop) {
            const ssize_t n = ::write(nFile, strChunk.data(), strChunk.size());
            if (n > 0) {
                m_nWritten += static_cast<size_t>(n);
            } else if (n < 0 && errno == EAGAIN) {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            } else if (n < 0 && errno != EINTR) {
                break;  // the reader has gone
            }
        }
        ::close(nFile);
    }

    std::filesystem::path m_path;
    std::atomic<bool> m_bStop{false};
    std::atomic<size_t> m_nWritten{0};
    std::thread m_writer;
};
#endif

}  // namespace relicsmith::testing_io
