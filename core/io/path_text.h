#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace relicsmith {

/// Paths are held as UTF-8 text everywhere outside the file calls: made
/// from it here, so a name like "指輪.vli" means the same file on every
/// system (a plain std::string would be taken in the Windows code page).
inline std::filesystem::path PathFromUtf8(std::string_view text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

/// A path as UTF-8 text, for messages and lists.
inline std::string PathAsUtf8(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

}  // namespace relicsmith
