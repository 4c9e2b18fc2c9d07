#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "names/name_lists.h"

namespace relicsmith {

// Finding the rows of a name list by their texts, and telling apart rows
// that read alike. A row's index stays the value that counts: a text only
// stands for a row when no other row of its list reads the same.

/// The key a list is known by in item descriptions and on the command line:
/// "quality", "low-quality", "unique", "magic-prefix", "magic-suffix",
/// "rare-prefix", "rare-suffix".
std::string_view NameListKey(NameList list);
std::optional<NameList> NameListOfKey(std::string_view key);
/// The list's name in messages ("magic prefix").
std::string NameListWords(NameList list);

/// The rows of `rows` whose text is `text`, in order; when none matches
/// exactly, those that match ignoring the case of ASCII letters.
std::vector<int32_t> RowsReading(std::span<const std::string_view> rows, std::string_view text);

/// The row of `list` that reads `text`, or the message saying why there is
/// none: no row reads it, or several do (naming them).
struct NameRowLookup {
    std::optional<int32_t> nRow;
    std::string strError;
};
NameRowLookup LookUpNameRow(NameList list, std::string_view text);

/// What a list shows for each row: the text where it is the only row with
/// that text; the text and the row ("Lapis (12)") where several rows read
/// alike; "(leer, 40)" for an empty row.
std::vector<std::string> NameRowLabels(std::span<const std::string_view> rows);
/// The same for row `nRow` alone, reading `row`; `bAlike` when another row
/// of its list reads the same.
std::string NameRowLabel(std::string_view row, size_t nRow, bool bAlike);

}  // namespace relicsmith
