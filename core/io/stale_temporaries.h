#pragma once

#include <chrono>
#include <filesystem>
#include <string_view>

namespace relicsmith {

/// How old a temporary file left by a save must be before a later save
/// removes it: far longer than any save runs.
inline constexpr std::chrono::hours kStaleTemporaryAge{24};

/// True for the names saves give their temporary files:
/// ".relicsmith-" followed by six small letters or digits, then ".tmp".
bool IsTemporaryName(std::string_view strName);

/// Removes the temporary files that killed saves left in `folder`: regular
/// files (not links, not folders) with such a name, last written more than
/// kStaleTemporaryAge ago. Younger ones may belong to a save still running
/// and stay, as does everything else. Failures are ignored: this only tidies.
void RemoveStaleTemporaries(const std::filesystem::path& folder);

}  // namespace relicsmith
