/*
 * Recognises the names saves give their temporary files and deletes such files left untouched too
 * long. RemoveStaleTemporaries walks the folder once, picks candidates by name with
 * IsTemporaryName, then checks type and age before removing. Any error skips the entry or quietly
 * ends the walk.
 */
#include "io/stale_temporaries.h"

#include <algorithm>
#include <system_error>

namespace relicsmith {

namespace {

constexpr std::string_view kPrefix = ".relicsmith-";
constexpr std::string_view kSuffix = ".tmp";
constexpr size_t kTagLength = 6;

}  // namespace

bool IsTemporaryName(std::string_view strName) {
    // The length must be 12 + 6 + 4 = 22, so prefix, tag and suffix cannot overlap.
    if (strName.size() != kPrefix.size() + kTagLength + kSuffix.size()) return false;
    if (!strName.starts_with(kPrefix) || !strName.ends_with(kSuffix)) return false;
    const std::string_view tag = strName.substr(kPrefix.size(), kTagLength);
    return std::all_of(tag.begin(), tag.end(), [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); });
}

void RemoveStaleTemporaries(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    std::error_code error;
    const auto now = fs::file_time_type::clock::now();
    // An empty folder means the current directory.
    fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, error);
    // An error opening or advancing the iterator ends the loop; nothing is thrown.
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        const fs::path& path = it->path();
        if (!IsTemporaryName(path.filename().string())) continue;
        std::error_code entryError;
        // The entry itself, not what a link names.
        if (!fs::is_regular_file(fs::symlink_status(path, entryError)) || entryError) continue;
        const fs::file_time_type written = fs::last_write_time(path, entryError);
        // A file exactly kStaleTemporaryAge old stays; only strictly older ones go.
        if (entryError || now - written <= kStaleTemporaryAge) continue;
        fs::remove(path, entryError);
    }
}

}  // namespace relicsmith
