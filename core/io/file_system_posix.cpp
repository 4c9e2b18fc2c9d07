/*
 * Implements the save layer's file calls with POSIX system calls: Examine classifies a path, File
 * owns one descriptor, and the other functions create, open, re-own and rename files and flush the
 * folder after a rename.
 */
#include "io/file_system.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace relicsmith::native {

namespace fs = std::filesystem;

NodeFacts Examine(const fs::path& path) {
    NodeFacts facts;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        // Only ENOENT means nothing is there; any other failure, such as EACCES, counts as
        // Inaccessible.
        facts.kind = errno == ENOENT ? NodeKind::Missing : NodeKind::Inaccessible;
        return facts;
    }
    if (S_ISDIR(st.st_mode)) {
        facts.kind = NodeKind::Folder;
    } else if (S_ISREG(st.st_mode)) {
        facts.kind = NodeKind::Regular;
        facts.nLinks = st.st_nlink;
    } else {
        facts.kind = NodeKind::Special;
    }
    facts.nOwner = st.st_uid;
    facts.nGroup = st.st_gid;
    facts.nMode = st.st_mode;
    return facts;
}

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        // The old descriptor is closed first, and the source is left at -1 so that only one owner
        // closes it.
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
        const ssize_t nWritten = ::write(m_nDescriptor, bytes.data() + nDone, bytes.size() - nDone);
        // An interrupted write is retried, a short write continues with the rest, and a zero-byte
        // write fails rather than looping.
        if (nWritten < 0 && errno == EINTR) continue;
        if (nWritten <= 0) return false;
        nDone += static_cast<size_t>(nWritten);
    }
    return true;
}

bool File::Rewind() { return ::lseek(m_nDescriptor, 0, SEEK_SET) == 0; }

bool File::Truncate(uint64_t nLength) { return ::ftruncate(m_nDescriptor, static_cast<off_t>(nLength)) == 0; }

bool File::Sync() { return ::fsync(m_nDescriptor) == 0; }

bool File::Close() {
    if (m_nDescriptor < 0) return true;
    const int nDescriptor = m_nDescriptor;
    // The descriptor is cleared before closing, so the destructor never closes it a second time
    // after a failed close.
    m_nDescriptor = -1;
    return ::close(nDescriptor) == 0;
}

Created CreateExclusive(const fs::path& path, bool bPrivate) {
    // O_EXCL fails with EEXIST on a taken name, which tells the caller to try another tag; 0600
    // keeps a replacing file private until its mode is set.
    const int nFile = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, bPrivate ? 0600 : 0666);
    Created created;
    if (nFile >= 0) {
        created.file = File(nFile);
    } else {
        created.bExists = errno == EEXIST;
    }
    return created;
}

File OpenForWriting(const fs::path& path) {
    return File(::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
}

bool KeepOwnerAndMode(File& file, const NodeFacts& old) {
    struct stat now {};
    if (::fstat(file.Descriptor(), &now) != 0) return false;
    // chown is tried only when the owner differs, so a user replacing a file they already own
    // never needs it.
    if ((now.st_uid != old.nOwner || now.st_gid != old.nGroup) &&
        ::fchown(file.Descriptor(), old.nOwner, old.nGroup) != 0) {
        return false;
    }
    // Masking with 07777 keeps only the permission bits of st_mode, dropping its file type bits;
    // set-id bits are never copied.
    return ::fchmod(file.Descriptor(), old.nMode & 07777 & ~mode_t{S_ISUID | S_ISGID}) == 0;
}

void DropSetIdBits(File& file) {
    struct stat now {};
    if (::fstat(file.Descriptor(), &now) == 0 && (now.st_mode & (S_ISUID | S_ISGID)) != 0) {
        ::fchmod(file.Descriptor(), now.st_mode & 07777 & ~mode_t{S_ISUID | S_ISGID});
    }
}

bool ReplaceWith(const fs::path& from, const fs::path& to) { return ::rename(from.c_str(), to.c_str()) == 0; }

void SyncFolder(const fs::path& folder) {
    const int nFolder = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (nFolder >= 0) {
        ::fsync(nFolder);
        ::close(nFolder);
    }
}

}  // namespace relicsmith::native
