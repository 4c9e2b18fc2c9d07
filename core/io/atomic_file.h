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
///   directly.
/// - An existing file is written in place, its old content put back if the
///   write fails, when its folder cannot hold a temporary file, when its
///   owner could not be kept, or when it has further hard links (which then
///   all see the new content).
WriteStatus WriteFileAtomically(const std::filesystem::path& target, std::span<const uint8_t> bytes);

}  // namespace relicsmith
