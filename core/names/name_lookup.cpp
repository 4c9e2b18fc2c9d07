/*
 * Looks rows up by their text and builds display labels that tell apart rows with the same text.
 * RowsReading does the matching and LookUpNameRow turns its result into a single row or a message.
 * NameRowLabels counts each text once over the whole list, then hands each row and that count to
 * NameRowLabel. None of this keeps any state between calls.
 */
#include "names/name_lookup.h"

#include <algorithm>
#include <array>
#include <unordered_map>

namespace relicsmith {

namespace {

constexpr std::array<std::string_view, kNameListCount> kKeys = {
    "quality", "low-quality", "unique", "magic-prefix", "magic-suffix", "rare-prefix", "rare-suffix",
};

// Only the ASCII letters A to Z are folded to lower case, so other bytes, including every byte of
// a multi-byte UTF-8 character, must match exactly.
bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace

std::string_view NameListKey(NameList list) { return kKeys[static_cast<size_t>(list)]; }

// The match is exact and case-sensitive ("Quality" finds nothing), and an unknown key gives
// nullopt.
std::optional<NameList> NameListOfKey(std::string_view key) {
    for (size_t i = 0; i < kKeys.size(); ++i) {
        if (kKeys[i] == key) return static_cast<NameList>(i);
    }
    return std::nullopt;
}

// The message name is the key with its hyphens turned into blanks, so "magic-prefix" becomes
// "magic prefix".
std::string NameListWords(NameList list) {
    std::string strWords(NameListKey(list));
    std::replace(strWords.begin(), strWords.end(), '-', ' ');
    return strWords;
}

// The case-insensitive pass runs only when the exact pass finds nothing. Take rows {"Lapis",
// "lapis"}: the text "lapis" gives [1], while "LAPIS" gives [0, 1].
std::vector<int32_t> RowsReading(std::span<const std::string_view> rows, std::string_view text) {
    std::vector<int32_t> found;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i] == text) found.push_back(static_cast<int32_t>(i));
    }
    if (!found.empty()) return found;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (EqualIgnoringCase(rows[i], text)) found.push_back(static_cast<int32_t>(i));
    }
    return found;
}

NameRowLookup LookUpNameRow(NameList list, std::string_view text) {
    NameRowLookup lookup;
    const std::string strQuoted = "\"" + std::string(text) + "\"";
    // An empty text is refused before the search, because it would otherwise match every empty row
    // of the list.
    if (text.empty()) {
        lookup.strError = "an empty text names no single " + NameListWords(list) + " row; give the row number";
        return lookup;
    }
    const std::vector<int32_t> rows = RowsReading(NameListRows(list), text);
    if (rows.size() == 1) {
        lookup.nRow = rows.front();
        return lookup;
    }
    if (rows.empty()) {
        lookup.strError = "no " + NameListWords(list) + " row reads " + strQuoted;
        return lookup;
    }
    // The found row numbers are joined by ", ", which gives a message such as "\"Lapis\" stands in
    // 2 magic prefix rows (3, 12); give the row number".
    std::string strRows;
    for (const int32_t nRow : rows) {
        if (!strRows.empty()) strRows += ", ";
        strRows += std::to_string(nRow);
    }
    lookup.strError = strQuoted + " stands in " + std::to_string(rows.size()) + " " + NameListWords(list) +
                      " rows (" + strRows + "); give the row number";
    return lookup;
}

// The counts are keyed by views into `rows`, so `rows` must stay alive while the labels are built.
std::vector<std::string> NameRowLabels(std::span<const std::string_view> rows) {
    std::unordered_map<std::string_view, int> counts;
    for (const std::string_view row : rows) ++counts[row];
    std::vector<std::string> labels;
    labels.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) labels.push_back(NameRowLabel(rows[i], i, counts[rows[i]] > 1));
    return labels;
}

std::string NameRowLabel(std::string_view row, size_t nRow, bool bAlike) {
    // An empty row is checked first, so it gets its number even when it is the only empty row.
    if (row.empty()) return "(leer, " + std::to_string(nRow) + ")";
    if (bAlike) return std::string(row) + " (" + std::to_string(nRow) + ")";
    return std::string(row);
}

}  // namespace relicsmith
