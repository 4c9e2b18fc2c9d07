#include "io/file_system.h"

#include <algorithm>
#include <cerrno>
#include <climits>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

namespace relicsmith::native {

namespace fs = std::filesystem;

namespace {

// Closes a system handle when its owner goes.
struct HandleCloser {
    HANDLE h = INVALID_HANDLE_VALUE;
    ~HandleCloser() {
        if (h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
    }
};

}  // namespace

NodeFacts Examine(const fs::path& path) {
    NodeFacts facts;
    // Asking for no access at all opens even a file another program holds
    // open, and a folder (with backup semantics); links are followed.
    HandleCloser handle{::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr)};
    if (handle.h == INVALID_HANDLE_VALUE) {
        const DWORD nError = ::GetLastError();
        facts.kind = nError == ERROR_FILE_NOT_FOUND || nError == ERROR_PATH_NOT_FOUND ? NodeKind::Missing
                                                                                         : NodeKind::Inaccessible;
        return facts;
    }
    if (::GetFileType(handle.h) != FILE_TYPE_DISK) {
        facts.kind = NodeKind::Special;
        return facts;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(handle.h, &info)) {
        facts.kind = NodeKind::Inaccessible;
        return facts;
    }
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        facts.kind = NodeKind::Folder;
    } else {
        facts.kind = NodeKind::Regular;
        facts.nLinks = info.nNumberOfLinks == 0 ? 1 : info.nNumberOfLinks;
    }
    return facts;
}

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        Close();
        m_nDescriptor = other.m_nDescriptor;
        other.m_nDescriptor = -1;
    }
    return *this;
}

File::~File() { Close(); }

bool File::WriteAll(std::span<const uint8_t> bytes) {
    size_t nDone = 0;
    while (nDone < bytes.size()) {
        const size_t nChunk = std::min<size_t>(bytes.size() - nDone, INT_MAX);
        const int nWritten = ::_write(m_nDescriptor, bytes.data() + nDone, static_cast<unsigned>(nChunk));
        if (nWritten <= 0) return false;
        nDone += static_cast<size_t>(nWritten);
    }
    return true;
}

bool File::Rewind() { return ::_lseeki64(m_nDescriptor, 0, SEEK_SET) == 0; }

bool File::Truncate(uint64_t nLength) { return ::_chsize_s(m_nDescriptor, static_cast<long long>(nLength)) == 0; }

bool File::Sync() { return ::_commit(m_nDescriptor) == 0; }

bool File::Close() {
    if (m_nDescriptor < 0) return true;
    const int nDescriptor = m_nDescriptor;
    m_nDescriptor = -1;
    return ::_close(nDescriptor) == 0;
}

Created CreateExclusive(const fs::path& path, bool /*bPrivate*/) {
    const int nFile = ::_wopen(path.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY | _O_NOINHERIT,
                               _S_IREAD | _S_IWRITE);
    Created created;
    if (nFile >= 0) {
        created.file = File(nFile);
    } else {
        created.bExists = errno == EEXIST;
    }
    return created;
}

File OpenForWriting(const fs::path& path) {
    return File(::_wopen(path.c_str(), _O_WRONLY | _O_BINARY | _O_NOINHERIT));
}

// Files here carry no owner and mode of the POSIX kind; the new file gets
// the folder's inherited permissions as any new file does.
bool KeepOwnerAndMode(File& /*file*/, const NodeFacts& /*old*/) { return true; }

void DropSetIdBits(File& /*file*/) {}

bool ReplaceWith(const fs::path& from, const fs::path& to) {
    return ::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

// MOVEFILE_WRITE_THROUGH already waits until the rename is on the disk.
void SyncFolder(const fs::path& /*folder*/) {}

}  // namespace relicsmith::native
