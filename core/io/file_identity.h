#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace relicsmith {

/// What tells one file from every other on the machine, whatever name it is
/// reached by (a linked folder, a symbolic link, a hard link): the device and
/// inode on POSIX, the volume serial number and file index on Windows.
struct FileIdentity {
    uint64_t nVolume = 0;
    uint64_t nFile = 0;

    bool operator==(const FileIdentity&) const = default;
};

/// The identity of the file at `path`, symbolic links followed; nullopt when
/// nothing is there or it cannot be examined.
std::optional<FileIdentity> IdentityOf(const std::filesystem::path& path);

/// True when both paths name the same file: by identity when both exist,
/// otherwise by their absolute, normalised spelling (two names for a file
/// not yet written).
bool IsSameFile(const std::filesystem::path& first, const std::filesystem::path& second);

}  // namespace relicsmith
