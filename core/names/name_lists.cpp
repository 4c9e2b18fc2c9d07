/*
 * Serves the rows of built-in name and skill lists, whose text is linked in as byte arrays, and
 * lets a skill list be replaced at run time. Each ListSource table maps a list's enum value to its
 * bytes, size and file name. RowsOf splits a whole table into views over those arrays once, on
 * first use. SkillListRows prefers a replacement kept in ReplacedSkillLists, whose views point at
 * strings it owns. NameListRow and SkillListRow add a bounds check that yields an empty view.
 */
#include "names/name_lists.h"

#include <array>
#include <vector>

namespace relicsmith {

namespace detail {
// Generated from the list files at build time (embed_list.cmake).
extern const unsigned char kQualityList[];
extern const std::size_t kQualityListSize;
extern const unsigned char kLowQualityList[];
extern const std::size_t kLowQualityListSize;
extern const unsigned char kUniqueList[];
extern const std::size_t kUniqueListSize;
extern const unsigned char kMagicPrefixList[];
extern const std::size_t kMagicPrefixListSize;
extern const unsigned char kMagicSuffixList[];
extern const std::size_t kMagicSuffixListSize;
extern const unsigned char kRarePrefixList[];
extern const std::size_t kRarePrefixListSize;
extern const unsigned char kRareSuffixList[];
extern const std::size_t kRareSuffixListSize;
extern const unsigned char kSkillsList[];
extern const std::size_t kSkillsListSize;
extern const unsigned char kSkillTabsList[];
extern const std::size_t kSkillTabsListSize;
extern const unsigned char kTimesOfDayList[];
extern const std::size_t kTimesOfDayListSize;
}  // namespace detail

namespace {

struct ListSource {
    const unsigned char* pBytes;
    // The sizes are extern objects defined elsewhere, so the constexpr tables hold their
    // addresses, which are constant, and read the value when splitting.
    const std::size_t* pSize;
    std::string_view szFile;
};

// Indexed by the NameList value cast to size_t, so entries must stay in that enum's order.
constexpr ListSource kNameSources[kNameListCount] = {
    {detail::kQualityList, &detail::kQualityListSize, "quality.txt"},
    {detail::kLowQualityList, &detail::kLowQualityListSize, "low_quality.txt"},
    {detail::kUniqueList, &detail::kUniqueListSize, "unique.txt"},
    {detail::kMagicPrefixList, &detail::kMagicPrefixListSize, "magic_prefix.txt"},
    {detail::kMagicSuffixList, &detail::kMagicSuffixListSize, "magic_suffix.txt"},
    {detail::kRarePrefixList, &detail::kRarePrefixListSize, "rare_prefix.txt"},
    {detail::kRareSuffixList, &detail::kRareSuffixListSize, "rare_suffix.txt"},
};

// Indexed by the SkillList value, in that enum's order.
constexpr ListSource kSkillSources[kSkillListCount] = {
    {detail::kSkillsList, &detail::kSkillsListSize, "skills.txt"},
    {detail::kSkillTabsList, &detail::kSkillTabsListSize, "skill_tabs.txt"},
    {detail::kTimesOfDayList, &detail::kTimesOfDayListSize, "times_of_day.txt"},
};

std::vector<std::string_view> SplitRows(const ListSource& source) {
    return SplitListRows(std::string_view(reinterpret_cast<const char*>(source.pBytes), *source.pSize));
}

template <size_t N>
const std::vector<std::string_view>& RowsOf(const ListSource (&sources)[N], size_t nList) {
    // Split once, on first use; the texts stay in the generated arrays.
    static const auto kRows = [&sources] {
        std::array<std::vector<std::string_view>, N> rows;
        for (size_t i = 0; i < N; ++i) rows[i] = SplitRows(sources[i]);
        return rows;
    }();
    return kRows[nList];
}

// A skill list that replaces the built-in one: the texts and views on them.
struct ReplacedList {
    std::vector<std::string> texts;
    // Views into texts, filled only after texts is complete; neither vector changes afterwards.
    std::vector<std::string_view> rows;
};

std::array<std::optional<ReplacedList>, kSkillListCount>& ReplacedSkillLists() {
    static std::array<std::optional<ReplacedList>, kSkillListCount> lists;
    return lists;
}

std::string_view RowOf(std::span<const std::string_view> rows, int32_t nRow) {
    // A negative or too-large index, such as -1 or rows.size(), gives an empty view instead of
    // failing.
    if (nRow < 0 || static_cast<size_t>(nRow) >= rows.size()) return {};
    return rows[static_cast<size_t>(nRow)];
}

}  // namespace

std::vector<std::string_view> SplitListRows(std::string_view text) {
    std::vector<std::string_view> rows;
    size_t nStart = 0;
    while (nStart < text.size()) {
        // "a\r\nb\n" gives rows "a" and "b": after the final line feed nStart equals the size, so
        // no empty row follows. "a\n\nb" gives "a", "", "b".
        size_t nEnd = text.find('\n', nStart);
        if (nEnd == std::string_view::npos) nEnd = text.size();
        std::string_view row = text.substr(nStart, nEnd - nStart);
        if (row.ends_with('\r')) row.remove_suffix(1);
        rows.push_back(row);
        nStart = nEnd + 1;
    }
    return rows;
}

void ReplaceSkillListRows(SkillList list, std::optional<std::vector<std::string>> rows) {
    std::optional<ReplacedList>& replaced = ReplacedSkillLists()[static_cast<size_t>(list)];
    // Nullopt brings back the built-in list.
    if (!rows) {
        replaced.reset();
        return;
    }
    // Destroys any earlier replacement, so spans and rows handed out for it before are no longer
    // valid.
    replaced.emplace();
    replaced->texts = std::move(*rows);
    replaced->rows.assign(replaced->texts.begin(), replaced->texts.end());
}

std::span<const std::string_view> NameListRows(NameList list) {
    return RowsOf(kNameSources, static_cast<size_t>(list));
}

std::span<const std::string_view> SkillListRows(SkillList list) {
    // A replacement, when present, wins over the built-in rows.
    if (const auto& replaced = ReplacedSkillLists()[static_cast<size_t>(list)]) return replaced->rows;
    return RowsOf(kSkillSources, static_cast<size_t>(list));
}

std::array<int32_t, kNameListCount> detail::CountNameListSizes() {
    std::array<int32_t, kNameListCount> sizes{};
    // Row counts of every name list, in enum order.
    for (size_t i = 0; i < kNameListCount; ++i) sizes[i] = static_cast<int32_t>(NameListRows(static_cast<NameList>(i)).size());
    return sizes;
}

std::string_view NameListRow(NameList list, int32_t nRow) { return RowOf(NameListRows(list), nRow); }
std::string_view SkillListRow(SkillList list, int32_t nRow) { return RowOf(SkillListRows(list), nRow); }

// No bounds check here: list must be a valid value.
std::string_view NameListFileName(NameList list) { return kNameSources[static_cast<size_t>(list)].szFile; }
std::string_view SkillListFileName(SkillList list) { return kSkillSources[static_cast<size_t>(list)].szFile; }

}  // namespace relicsmith
