#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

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

/// The rows of a list, in order (7-bit ASCII texts, UTF-8 in general).
std::span<const std::string_view> NameListRows(NameList list);
std::span<const std::string_view> SkillListRows(SkillList list);

/// The number of rows of a list.
inline int32_t NameListSize(NameList list) { return static_cast<int32_t>(NameListRows(list).size()); }
inline int32_t SkillListSize(SkillList list) { return static_cast<int32_t>(SkillListRows(list).size()); }

/// Row `nRow` of a list, or empty when there is no such row.
std::string_view NameListRow(NameList list, int32_t nRow);
std::string_view SkillListRow(SkillList list, int32_t nRow);

/// The file a list is built from: "quality.txt", "low_quality.txt", ...;
/// "skills.txt", "skill_tabs.txt", "times_of_day.txt".
std::string_view NameListFileName(NameList list);
std::string_view SkillListFileName(SkillList list);

}  // namespace relicsmith
