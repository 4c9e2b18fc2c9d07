#include "io/pipe_ends.h"

#include <system_error>

#ifndef _WIN32
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace relicsmith {

std::string NoOtherEndMessage(std::string_view strName) {
    return std::string(strName) + " is a pipe with nothing at the other end";
}

std::optional<std::string> NotAFileRefusal(const std::filesystem::path& path) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (error || !std::filesystem::exists(status) || std::filesystem::is_regular_file(status)) return std::nullopt;
    const std::u8string strName = path.filename().u8string();
    return std::string(strName.begin(), strName.end()) + " is not a file!\nCannot open file!";
}

OpenedForReading OpenForReading(const std::filesystem::path& path) {
    OpenedForReading opened;
#ifdef _WIN32
    opened.pFile = OpenFile(path, "rb");
#else
    // Without O_NONBLOCK, opening a FIFO waits until a writer comes, which
    // may be never.
    const int nFile = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (nFile < 0) return opened;
    struct stat st {};
    if (::fstat(nFile, &st) != 0) {
        ::close(nFile);
        return opened;
    }
    const bool bFifo = S_ISFIFO(st.st_mode);
    if (bFifo) {
        // Data, or a writer that came and went (the end of the stream),
        // within the wait; nothing at all means nobody is there.
        pollfd poller{nFile, POLLIN, 0};
        int nReady = -1;
        do {
            nReady = ::poll(&poller, 1, static_cast<int>(kOtherEndWait.count()));
        } while (nReady < 0 && errno == EINTR);
        if (nReady <= 0) {
            ::close(nFile);
            opened.bNoOtherEnd = true;
            return opened;
        }
    }
    if (bFifo || S_ISREG(st.st_mode)) {
        // From here on a slow writer is waited for, as any reader does.
        const int nFlags = ::fcntl(nFile, F_GETFL);
        if (nFlags >= 0) ::fcntl(nFile, F_SETFL, nFlags & ~O_NONBLOCK);
    }
    if (std::FILE* pFile = ::fdopen(nFile, "rb")) {
        opened.pFile = FilePtr(pFile);
    } else {
        ::close(nFile);
    }
#endif
    return opened;
}

}  // namespace relicsmith
