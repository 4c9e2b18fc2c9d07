#include "io/atomic_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <random>
#include <string>
#include <system_error>

#include "io/file_handle.h"

#ifdef _WIN32
#include <io.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace relicsmith {

namespace fs = std::filesystem;

namespace {

// An existing file written in place keeps its old bytes in memory to put
// them back if the write fails; a larger one is not written in place.
constexpr uint64_t kInPlaceBackupLimit = 16 * kMiB;
// As many links as the system itself follows before giving up.
constexpr int kMaxLinkHops = 40;
constexpr int kTemporaryAttempts = 100;

enum class TargetKind { Missing, Folder, Regular, Special, Inaccessible };

// What the target is, links followed.
struct TargetFacts {
    TargetKind kind = TargetKind::Inaccessible;
    uintmax_t nLinks = 1;
#ifndef _WIN32
    struct stat st {};
#endif
};

TargetFacts Examine(const fs::path& target) {
    TargetFacts facts;
#ifdef _WIN32
    std::error_code error;
    const fs::file_status status = fs::status(target, error);
    if (status.type() == fs::file_type::not_found) {
        facts.kind = TargetKind::Missing;
    } else if (error) {
        facts.kind = TargetKind::Inaccessible;
    } else if (fs::is_directory(status)) {
        facts.kind = TargetKind::Folder;
    } else if (fs::is_regular_file(status)) {
        facts.kind = TargetKind::Regular;
        facts.nLinks = fs::hard_link_count(target, error);
        if (error) facts.nLinks = 1;
    } else {
        facts.kind = TargetKind::Special;
    }
#else
    if (::stat(target.c_str(), &facts.st) != 0) {
        facts.kind = errno == ENOENT ? TargetKind::Missing : TargetKind::Inaccessible;
    } else if (S_ISDIR(facts.st.st_mode)) {
        facts.kind = TargetKind::Folder;
    } else if (S_ISREG(facts.st.st_mode)) {
        facts.kind = TargetKind::Regular;
        facts.nLinks = facts.st.st_nlink;
    } else {
        facts.kind = TargetKind::Special;
    }
#endif
    return facts;
}

// The path a chain of symbolic links ends at, whether or not a file is
// there. A relative link is taken from the link's own folder.
fs::path FollowLinks(fs::path path) {
    std::error_code error;
    for (int nHop = 0; nHop < kMaxLinkHops && fs::is_symlink(fs::symlink_status(path, error)); ++nHop) {
        const fs::path next = fs::read_symlink(path, error);
        if (error) break;
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    return path;
}

bool WriteAll(std::FILE* pFile, std::span<const uint8_t> bytes) {
    return bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), pFile) == bytes.size();
}

// Flushes the stream and then the system's cache to the disk.
bool SyncToDisk(std::FILE* pFile) {
    if (std::fflush(pFile) != 0) return false;
#ifdef _WIN32
    return _commit(_fileno(pFile)) == 0;
#else
    return ::fsync(fileno(pFile)) == 0;
#endif
}

bool Truncate(std::FILE* pFile, uint64_t nLength) {
    if (std::fflush(pFile) != 0) return false;
#ifdef _WIN32
    return _chsize_s(_fileno(pFile), static_cast<long long>(nLength)) == 0;
#else
    return ::ftruncate(fileno(pFile), static_cast<off_t>(nLength)) == 0;
#endif
}

// A rename is durable once the folder that holds it is flushed. Not every
// system or file system can flush a folder; the rename stands either way.
void SyncFolder([[maybe_unused]] const fs::path& folder) {
#ifndef _WIN32
    const int nFolder = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (nFolder >= 0) {
        ::fsync(nFolder);
        ::close(nFolder);
    }
#endif
}

// Six letters or digits: short enough that a target whose name is near the
// file system's limit still gets a temporary file beside it.
std::string RandomTag() {
    static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937 engine{std::random_device{}()};
    std::uniform_int_distribution<size_t> pick(0, sizeof kChars - 2);
    std::string strTag(6, ' ');
    for (char& c : strTag) c = kChars[pick(engine)];
    return strTag;
}

// Creates a new temporary file in `folder`, never opening one that exists.
// A file that replaces another starts private and gets the old one's mode
// later; a new file gets the usual mode the process creates files with.
FilePtr CreateTemporary(const fs::path& folder, bool bReplacing, fs::path& temp) {
    for (int nAttempt = 0; nAttempt < kTemporaryAttempts; ++nAttempt) {
        temp = folder / (".relicsmith-" + RandomTag() + ".tmp");
#ifdef _WIN32
        (void)bReplacing;
        if (FilePtr pFile = OpenFile(temp, "wbx")) return pFile;
        if (errno != EEXIST) return nullptr;
#else
        const int nFile = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, bReplacing ? 0600 : 0666);
        if (nFile >= 0) {
            if (std::FILE* pFile = ::fdopen(nFile, "wb")) return FilePtr(pFile);
            ::close(nFile);
            ::unlink(temp.c_str());
            return nullptr;
        }
        if (errno != EEXIST) return nullptr;
#endif
    }
    return nullptr;
}

// Gives the temporary file the replaced file's owner and permissions, never
// its set-user-ID or set-group-ID bit. False when the owner cannot be kept.
bool KeepOwnerAndMode([[maybe_unused]] std::FILE* pFile, [[maybe_unused]] const TargetFacts& old) {
#ifdef _WIN32
    return true;
#else
    const int nFile = fileno(pFile);
    struct stat now {};
    if (::fstat(nFile, &now) != 0) return false;
    if ((now.st_uid != old.st.st_uid || now.st_gid != old.st.st_gid) &&
        ::fchown(nFile, old.st.st_uid, old.st.st_gid) != 0) {
        return false;
    }
    return ::fchmod(nFile, old.st.st_mode & 07777 & ~mode_t{S_ISUID | S_ISGID}) == 0;
#endif
}

enum class Replaced { Done, Failed, NoTemporary };

enum class FolderFlush { EachSave, Deferred };

Replaced ReplaceThroughTemporary(const fs::path& real, std::span<const uint8_t> bytes, const TargetFacts* pOld,
                                 FolderFlush folderFlush) {
    const fs::path folder = real.parent_path();
    fs::path temp;
    FilePtr pFile = CreateTemporary(folder, pOld != nullptr, temp);
    if (!pFile) return Replaced::NoTemporary;
    std::error_code error;
    if (pOld && !KeepOwnerAndMode(pFile.get(), *pOld)) {
        pFile.reset();
        fs::remove(temp, error);
        return Replaced::NoTemporary;
    }
    bool bOk = WriteAll(pFile.get(), bytes) && SyncToDisk(pFile.get());
    bOk = (std::fclose(pFile.release()) == 0) && bOk;
    if (bOk) {
        fs::rename(temp, real, error);
        bOk = !error;
    }
    if (!bOk) {
        fs::remove(temp, error);
        return Replaced::Failed;
    }
    if (folderFlush == FolderFlush::EachSave) SyncFolder(folder);
    return Replaced::Done;
}

// Overwrites an existing regular file where it is. Its old bytes are kept
// and written back if the new ones cannot be written.
WriteStatus WriteInPlace(const fs::path& target, std::span<const uint8_t> bytes) {
    const std::optional<FileBytes> old = ReadFileLimited(target, kInPlaceBackupLimit);
    if (!old || old->bTooLarge) return WriteStatus::CannotCreate;
    FilePtr pFile = OpenFile(target, "r+b");
    if (!pFile) return WriteStatus::CannotCreate;
    const bool bOk = WriteAll(pFile.get(), bytes) && Truncate(pFile.get(), bytes.size()) && SyncToDisk(pFile.get());
    if (!bOk) {
        std::clearerr(pFile.get());
        std::rewind(pFile.get());
        WriteAll(pFile.get(), old->bytes);
        Truncate(pFile.get(), old->bytes.size());
        SyncToDisk(pFile.get());
        return WriteStatus::WriteFailed;
    }
#ifndef _WIN32
    struct stat now {};
    if (::fstat(fileno(pFile.get()), &now) == 0 && (now.st_mode & (S_ISUID | S_ISGID)) != 0) {
        ::fchmod(fileno(pFile.get()), now.st_mode & 07777 & ~mode_t{S_ISUID | S_ISGID});
    }
#endif
    return std::fclose(pFile.release()) == 0 ? WriteStatus::Ok : WriteStatus::WriteFailed;
}

// A FIFO or a device is not replaced by a regular file: the bytes go to it.
WriteStatus WriteDirectly(const fs::path& target, std::span<const uint8_t> bytes) {
#ifdef _WIN32
    FilePtr pFile = OpenFile(target, "wb");
    if (!pFile) return WriteStatus::CannotCreate;
    const bool bOk = WriteAll(pFile.get(), bytes) && std::fflush(pFile.get()) == 0;
    return (std::fclose(pFile.release()) == 0) && bOk ? WriteStatus::Ok : WriteStatus::WriteFailed;
#else
    const int nFile = ::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (nFile < 0) return WriteStatus::CannotCreate;
    size_t nDone = 0;
    bool bOk = true;
    while (nDone < bytes.size()) {
        const ssize_t nWritten = ::write(nFile, bytes.data() + nDone, bytes.size() - nDone);
        if (nWritten < 0 && errno == EINTR) continue;
        if (nWritten <= 0) {
            bOk = false;
            break;
        }
        nDone += static_cast<size_t>(nWritten);
    }
    bOk = (::close(nFile) == 0) && bOk;
    return bOk ? WriteStatus::Ok : WriteStatus::WriteFailed;
#endif
}

WriteStatus WriteThroughTemporary(const fs::path& target, std::span<const uint8_t> bytes, FolderFlush folderFlush) {
    if (target.empty()) return WriteStatus::CannotCreate;
    const TargetFacts facts = Examine(target);
    switch (facts.kind) {
    case TargetKind::Folder:
    case TargetKind::Inaccessible:
        return WriteStatus::CannotCreate;
    case TargetKind::Special:
        return WriteDirectly(target, bytes);
    case TargetKind::Missing:
        // A new file, or a dangling link written through to the path it names.
        switch (ReplaceThroughTemporary(FollowLinks(target), bytes, nullptr, folderFlush)) {
        case Replaced::Done:
            return WriteStatus::Ok;
        case Replaced::Failed:
            return WriteStatus::WriteFailed;
        case Replaced::NoTemporary:
            return WriteStatus::CannotCreate;
        }
        return WriteStatus::CannotCreate;
    case TargetKind::Regular:
        break;
    }

    // A file that could not be opened for writing in place is not replaced
    // behind the user's back either.
    if (!OpenFile(target, "r+b")) return WriteStatus::CannotCreate;
    const fs::path real = FollowLinks(target);
    std::error_code error;
    // A link that does not name a path of its own (as those under /proc may
    // not), or a file with further names: written where it is.
    if (!fs::equivalent(target, real, error) || error || facts.nLinks > 1) return WriteInPlace(target, bytes);
    switch (ReplaceThroughTemporary(real, bytes, &facts, folderFlush)) {
    case Replaced::Done:
        return WriteStatus::Ok;
    case Replaced::Failed:
        return WriteStatus::WriteFailed;
    case Replaced::NoTemporary:
        return WriteInPlace(target, bytes);
    }
    return WriteStatus::WriteFailed;
}

}  // namespace

WriteStatus WriteFileAtomically(const fs::path& target, std::span<const uint8_t> bytes) {
    return WriteThroughTemporary(target, bytes, FolderFlush::EachSave);
}

WriteStatus WriteFileAtomicallyInBatch(const fs::path& target, std::span<const uint8_t> bytes) {
    return WriteThroughTemporary(target, bytes, FolderFlush::Deferred);
}

void FlushFolder(const fs::path& folder) { SyncFolder(folder); }

std::optional<FileBytes> ReadFileLimited(const fs::path& path, uint64_t nLimit) {
    std::error_code error;
    if (fs::is_directory(path, error)) return std::nullopt;
    const FilePtr pFile = OpenFile(path, "rb");
    if (!pFile) return std::nullopt;
    FileBytes result;
    // Read in blocks up to one byte beyond the limit: a small file costs a
    // small buffer, and an endless one stops there.
    constexpr size_t kBlock = 64 * 1024;
    std::vector<uint8_t>& bytes = result.bytes;
    for (;;) {
        const uint64_t nRoom = nLimit + 1 - bytes.size();
        if (nRoom == 0) break;
        const size_t nWant = static_cast<size_t>(std::min<uint64_t>(kBlock, nRoom));
        const size_t nHave = bytes.size();
        bytes.resize(nHave + nWant);
        const size_t nRead = std::fread(bytes.data() + nHave, 1, nWant, pFile.get());
        bytes.resize(nHave + nRead);
        if (nRead < nWant) break;
    }
    if (std::ferror(pFile.get())) return std::nullopt;
    if (bytes.size() > nLimit) {
        bytes.clear();
        bytes.shrink_to_fit();
        result.bTooLarge = true;
    }
    return result;
}

}  // namespace relicsmith
