#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace relicsmith {

enum class WriteStatus {
    Ok,
    /// The file could not be created (folder missing or unwritable, the
    /// target a folder or write-protected). Nothing was changed.
    CannotCreate,
    /// Writing, flushing, closing or the final rename failed. The previous
    /// file is intact and the temporary file has been removed.
    WriteFailed,
};

/// Writes `bytes` to a temporary file in the target's folder and renames it
/// over the target, so a failed write never leaves a half-written file.
WriteStatus WriteFileAtomically(const std::filesystem::path& target, std::span<const uint8_t> bytes);

/// A whole file read in binary mode.
struct FileBytes {
    std::vector<uint8_t> bytes;
    /// True when the file held more than the limit; `bytes` is then empty.
    bool bTooLarge = false;
};

/// Reads a whole file when it holds at most `nLimit` bytes; nullopt when the
/// file cannot be opened or read.
std::optional<FileBytes> ReadFileLimited(const std::filesystem::path& path, uint64_t nLimit);

}  // namespace relicsmith
