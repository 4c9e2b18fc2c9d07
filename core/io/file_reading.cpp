#include "io/file_reading.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

#include "io/file_handle.h"

namespace relicsmith {

namespace fs = std::filesystem;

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
