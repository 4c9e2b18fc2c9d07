#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace relicsmith {

/// A whole file read in binary mode.
struct FileBytes {
    std::vector<uint8_t> bytes;
    /// True when the file held more than the limit; `bytes` is then empty.
    bool bTooLarge = false;
};

/// Reads a whole file when it holds at most `nLimit` bytes; nullopt when the
/// file cannot be opened or read. Never reads more than one byte beyond the
/// limit, so an endless file (a FIFO fed without end) costs bounded memory.
std::optional<FileBytes> ReadFileLimited(const std::filesystem::path& path, uint64_t nLimit);

}  // namespace relicsmith
