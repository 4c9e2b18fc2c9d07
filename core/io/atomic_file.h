#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

namespace relicsmith {

enum class WriteStatus {
    Ok,
    /// The file could not be created (folder missing or unwritable, the
    /// target a folder or write-protected). Nothing was changed.
    CannotCreate,
    /// Writing, flushing, closing or the final rename failed. The previous
    /// file is intact and no temporary file is left behind.
    WriteFailed,
    /// The target is a FIFO that nobody read from within a moment (see
    /// kOtherEndWait). Nothing was written.
    NoOtherEnd,
};

/// Saves `bytes` as the whole content of `target` without ever leaving a
/// half-written file:
/// - A regular file (new or existing) is written to a temporary file beside
///   it, created exclusively and named ".relicsmith-XXXXXX.tmp", flushed to
///   disk, renamed over the target, and the folder is flushed after the
///   rename, so a power loss leaves the old file or the new one. A replaced
///   file keeps its owner and permissions, less any set-user-ID or
///   set-group-ID bit.
/// - A symbolic link is followed: the file it points to is replaced and the
///   link stays; a dangling link is written through to the path it names.
/// - A target that is not a regular file (a FIFO, a device) is written
///   directly; a FIFO that nobody reads gives NoOtherEnd at once.
/// - An existing file is written in place, its old content put back if the
///   write fails, when its folder cannot hold a temporary file, when its
///   owner could not be kept, or when it has further hard links (which then
///   all see the new content). The steps are ordered so that a kill or a
///   power loss leaves the old content, the new content, or a file without
///   its first two (magic) bytes that no reader takes as an item.
/// - After a save into a folder, temporary files that killed saves left
///   there more than a day ago are removed (see RemoveStaleTemporaries).
WriteStatus WriteFileAtomically(const std::filesystem::path& target, std::span<const uint8_t> bytes);

/// As WriteFileAtomically, for one of many files saved into a folder: the
/// folder is not flushed after the rename, but once by FlushFolder() after
/// the last file. Each file's content is on disk before its rename all the
/// same, so a power loss before the folder is flushed can only lose
/// renames: a name then shows the old file or none (and a temporary file
/// may be left), never a torn or half-old file.
WriteStatus WriteFileAtomicallyInBatch(const std::filesystem::path& target, std::span<const uint8_t> bytes);

/// Flushes a folder's entries (the names saves made in it) to disk. Not
/// every system or file system can flush a folder; the names stand either
/// way.
void FlushFolder(const std::filesystem::path& folder);

}  // namespace relicsmith
