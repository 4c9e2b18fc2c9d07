#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace relicsmith {

// The fixed lists of the main form and of the attribute window, built into
// the library from resources/names/*.txt and resources/skills/*.txt. A row's
// index is the value a record holds; empty rows keep the rows after them in
// place, and rows with equal texts are different values.

/// The seven lists of the main form, in the order they are stored.
enum class NameList : size_t {
    Quality,
    LowQuality,
    Unique,
    MagicPrefix,
    MagicSuffix,
    RarePrefix,
    RareSuffix,
};
inline constexpr size_t kNameListCount = 7;

/// The three drop-down lists of the attribute window.
enum class SkillList : size_t {
    Skills,
    SkillTabs,
    TimesOfDay,
};
inline constexpr size_t kSkillListCount = 3;

/// The rows of a list, in order (7-bit ASCII texts, UTF-8 in general). The
/// skill lists are the ones in use: built in, unless replaced below.
std::span<const std::string_view> NameListRows(NameList list);
std::span<const std::string_view> SkillListRows(SkillList list);

/// Replaces the rows of a skill list for every later use in this process:
/// the attribute window, descriptions given by entry text, reading items and
/// explaining them. nullopt goes back to the rows built in. Spans and texts
/// taken from the list before stay valid only until the next replacement.
void ReplaceSkillListRows(SkillList list, std::optional<std::vector<std::string>> rows);

/// The rows of a list file's text: one row a line, an empty line an empty
/// row; the line feed after the last row is optional and a carriage return
/// before a line feed is dropped.
std::vector<std::string_view> SplitListRows(std::string_view text);

namespace detail {
std::array<int32_t, kNameListCount> CountNameListSizes();
}
/// The number of rows of each list, by NameList (the built-in name lists
/// never change: counted once).
inline const std::array<int32_t, kNameListCount>& NameListSizes() {
    static const std::array<int32_t, kNameListCount> kSizes = detail::CountNameListSizes();
    return kSizes;
}
/// The number of rows of a list.
inline int32_t NameListSize(NameList list) { return NameListSizes()[static_cast<size_t>(list)]; }
inline int32_t SkillListSize(SkillList list) { return static_cast<int32_t>(SkillListRows(list).size()); }

/// Row `nRow` of a list, or empty when there is no such row.
std::string_view NameListRow(NameList list, int32_t nRow);
std::string_view SkillListRow(SkillList list, int32_t nRow);

/// The file a list is built from: "quality.txt", "low_quality.txt", ...;
/// "skills.txt", "skill_tabs.txt", "times_of_day.txt".
std::string_view NameListFileName(NameList list);
std::string_view SkillListFileName(SkillList list);

}  // namespace relicsmith
