#include "io/file_reading.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "io/file_handle.h"
#include "io/pipe_ends.h"

namespace relicsmith {

namespace fs = std::filesystem;

namespace {

// Reads `pFile` to its end in blocks up to one byte beyond the limit: a small
// file costs a small buffer, and an endless one stops there.
std::optional<FileBytes> ReadStreamLimited(std::FILE* pFile, uint64_t nLimit) {
    FileBytes result;
    constexpr size_t kBlock = 64 * 1024;
    std::vector<uint8_t>& bytes = result.bytes;
    for (;;) {
        const uint64_t nRoom = nLimit + 1 - bytes.size();
        if (nRoom == 0) break;
        const size_t nWant = static_cast<size_t>(std::min<uint64_t>(kBlock, nRoom));
        const size_t nHave = bytes.size();
        bytes.resize(nHave + nWant);
        const size_t nRead = std::fread(bytes.data() + nHave, 1, nWant, pFile);
        bytes.resize(nHave + nRead);
        if (nRead < nWant) break;
    }
    if (std::ferror(pFile)) return std::nullopt;
    if (bytes.size() > nLimit) {
        bytes.clear();
        bytes.shrink_to_fit();
        result.bTooLarge = true;
    }
    return result;
}

}  // namespace

std::optional<FileBytes> ReadFileLimited(const fs::path& path, uint64_t nLimit) {
    std::error_code error;
    if (fs::is_directory(path, error)) return std::nullopt;
    OpenedForReading opened = OpenForReading(path);
    if (opened.bNoOtherEnd) return FileBytes{{}, false, true};
    const FilePtr pFile = std::move(opened.pFile);
    if (!pFile) return std::nullopt;
    return ReadStreamLimited(pFile.get(), nLimit);
}

std::optional<FileBytes> ReadStandardInputLimited(uint64_t nLimit) {
#ifdef _WIN32
    // Bytes as they come: no CR LF turned into LF, no stop at Ctrl+Z.
    _setmode(_fileno(stdin), _O_BINARY);
#endif
    return ReadStreamLimited(stdin, nLimit);
}

}  // namespace relicsmith
