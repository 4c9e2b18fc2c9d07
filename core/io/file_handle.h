#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace relicsmith {

/// Closes a C stream when its owner goes.
struct FileCloser {
    void operator()(std::FILE* pFile) const {
        if (pFile) std::fclose(pFile);
    }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

/// Opens `path` with a C stream mode ("rb", "r+b", ...). On Windows the wide
/// path is used, so names outside the system's code page open as well.
FilePtr OpenFile(const std::filesystem::path& path, const char* szMode);

/// The most bytes the tools read from each kind of file. Real files are far
/// smaller; the limits keep a huge or endless file (a device, a FIFO fed
/// without end) from taking all memory and time.
inline constexpr uint64_t kMiB = 1024 * 1024;
inline constexpr uint64_t kDescriptionLimit = 4 * kMiB;
/// TypeID.txt: every top-level node is a row the window's tree lays out
/// (about 40 bytes each), far more than its text; 1 MiB of the shortest
/// entries (half a million) keeps the desktop tool within 4 bytes per byte
/// of catalogue plus 64 MiB. The game's own file is about 10 KB.
inline constexpr uint64_t kTypeCatalogueLimit = 1 * kMiB;
/// Properties.txt: only names and codes are held.
inline constexpr uint64_t kPropertyCatalogueLimit = 16 * kMiB;
inline constexpr uint64_t kListFileLimit = 1 * kMiB;

/// "NAME is larger than N MiB!\nCannot open file!": what a file over its
/// limit gets.
std::string TooLargeMessage(std::string_view strName, uint64_t nLimit);

}  // namespace relicsmith
