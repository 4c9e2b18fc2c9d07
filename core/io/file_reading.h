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
    /// True when the file is a FIFO that nobody writes (see OpenForReading);
    /// `bytes` is then empty.
    bool bNoOtherEnd = false;
};

/// Reads a whole file when it holds at most `nLimit` bytes; nullopt when the
/// file cannot be opened or read. Never reads more than one byte beyond the
/// limit, so an endless file (a FIFO fed without end) costs bounded memory,
/// and never waits for good on a FIFO that nobody writes.
std::optional<FileBytes> ReadFileLimited(const std::filesystem::path& path, uint64_t nLimit);

/// Reads standard input to its end, in binary mode, the same way: nullopt
/// when it cannot be read, `bTooLarge` when it holds more than `nLimit`.
std::optional<FileBytes> ReadStandardInputLimited(uint64_t nLimit);

}  // namespace relicsmith
