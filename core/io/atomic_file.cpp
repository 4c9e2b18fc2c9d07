#include "io/atomic_file.h"

#include <random>
#include <string>
#include <system_error>

#include "io/file_handle.h"
#include "io/file_reading.h"
#include "io/file_system.h"

namespace relicsmith {

namespace fs = std::filesystem;

namespace {

// An existing file written in place keeps its old bytes in memory to put
// them back if the write fails; a larger one is not written in place.
constexpr uint64_t kInPlaceBackupLimit = 16 * kMiB;
// As many links as the system itself follows before giving up.
constexpr int kMaxLinkHops = 40;
constexpr int kTemporaryAttempts = 100;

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
native::File CreateTemporary(const fs::path& folder, bool bReplacing, fs::path& temp) {
    for (int nAttempt = 0; nAttempt < kTemporaryAttempts; ++nAttempt) {
        temp = folder / (".relicsmith-" + RandomTag() + ".tmp");
        native::Created created = native::CreateExclusive(temp, bReplacing);
        if (created.file) return std::move(created.file);
        if (!created.bExists) return {};
    }
    return {};
}

enum class Replaced { Done, Failed, NoTemporary };

Replaced ReplaceThroughTemporary(const fs::path& real, std::span<const uint8_t> bytes,
                                 const native::NodeFacts* pOld) {
    const fs::path folder = real.parent_path();
    fs::path temp;
    native::File file = CreateTemporary(folder, pOld != nullptr, temp);
    if (!file) return Replaced::NoTemporary;
    std::error_code error;
    if (pOld && !native::KeepOwnerAndMode(file, *pOld)) {
        file.Close();
        fs::remove(temp, error);
        return Replaced::NoTemporary;
    }
    bool bOk = file.WriteAll(bytes) && file.Sync();
    bOk = file.Close() && bOk;
    bOk = bOk && native::ReplaceWith(temp, real);
    if (!bOk) {
        fs::remove(temp, error);
        return Replaced::Failed;
    }
    native::SyncFolder(folder);
    return Replaced::Done;
}

// Overwrites an existing regular file where it is. Its old bytes are kept
// and written back if the new ones cannot be written.
WriteStatus WriteInPlace(const fs::path& target, std::span<const uint8_t> bytes) {
    const std::optional<FileBytes> old = ReadFileLimited(target, kInPlaceBackupLimit);
    if (!old || old->bTooLarge) return WriteStatus::CannotCreate;
    native::File file = native::OpenForWriting(target);
    if (!file) return WriteStatus::CannotCreate;
    const bool bOk = file.WriteAll(bytes) && file.Truncate(bytes.size()) && file.Sync();
    if (!bOk) {
        file.Rewind();
        file.WriteAll(old->bytes);
        file.Truncate(old->bytes.size());
        file.Sync();
        return WriteStatus::WriteFailed;
    }
    native::DropSetIdBits(file);
    return file.Close() ? WriteStatus::Ok : WriteStatus::WriteFailed;
}

// A FIFO or a device is not replaced by a regular file: the bytes go to it.
WriteStatus WriteDirectly(const fs::path& target, std::span<const uint8_t> bytes) {
    native::File file = native::OpenForWriting(target);
    if (!file) return WriteStatus::CannotCreate;
    bool bOk = file.WriteAll(bytes);
    bOk = file.Close() && bOk;
    return bOk ? WriteStatus::Ok : WriteStatus::WriteFailed;
}

WriteStatus StatusOf(Replaced replaced) {
    switch (replaced) {
    case Replaced::Done:
        return WriteStatus::Ok;
    case Replaced::Failed:
        return WriteStatus::WriteFailed;
    case Replaced::NoTemporary:
        return WriteStatus::CannotCreate;
    }
    return WriteStatus::CannotCreate;
}

}  // namespace

WriteStatus WriteFileAtomically(const fs::path& target, std::span<const uint8_t> bytes) {
    if (target.empty()) return WriteStatus::CannotCreate;
    const native::NodeFacts facts = native::Examine(target);
    switch (facts.kind) {
    case native::NodeKind::Folder:
    case native::NodeKind::Inaccessible:
        return WriteStatus::CannotCreate;
    case native::NodeKind::Special:
        return WriteDirectly(target, bytes);
    case native::NodeKind::Missing:
        // A new file, or a dangling link written through to the path it names.
        return StatusOf(ReplaceThroughTemporary(FollowLinks(target), bytes, nullptr));
    case native::NodeKind::Regular:
        break;
    }

    // A file that could not be opened for writing in place (write-protected,
    // or held open by another program) is not replaced behind the user's
    // back either.
    if (!native::OpenForWriting(target)) return WriteStatus::CannotCreate;
    const fs::path real = FollowLinks(target);
    std::error_code error;
    // A link that does not name a path of its own (as those under /proc may
    // not), or a file with further names: written where it is.
    if (!fs::equivalent(target, real, error) || error || facts.nLinks > 1) return WriteInPlace(target, bytes);
    const Replaced replaced = ReplaceThroughTemporary(real, bytes, &facts);
    return replaced == Replaced::NoTemporary ? WriteInPlace(target, bytes) : StatusOf(replaced);
}

}  // namespace relicsmith
