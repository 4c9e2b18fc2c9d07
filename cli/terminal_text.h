#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace relicsmith::cli {

/// A text fit for one line of a terminal: line feeds, carriage returns and
/// other control characters (C1 controls too) are shown as escapes (\n, \r,
/// \xHH, \u{HHHH}), bytes that are no UTF-8 as \xHH, and a backslash is
/// doubled, so a hostile catalogue or file name can neither break the
/// one-line-per-entry layout nor send escape codes to the terminal. Other
/// characters (a TAB among them) stay as they are.
std::string PrintableText(std::string_view text);

/// A file name as the user typed it (UTF-8), escaped as PrintableText does
/// and a TAB as \t, so that it keeps to its column in TAB-separated lines.
/// On Windows the backslash separates folders (no name may hold one), so it
/// is shown as it is, not doubled as an escape.
std::string PathText(std::string_view utf8Path);
inline std::string PathText(const std::string& strUtf8Path) { return PathText(std::string_view(strUtf8Path)); }
std::string PathText(const std::filesystem::path& path);

}  // namespace relicsmith::cli
