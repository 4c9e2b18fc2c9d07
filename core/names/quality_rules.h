#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "names/name_lists.h"
#include "names/name_selections.h"

namespace relicsmith {

/// The refusals of the qualities a record cannot hold.
inline constexpr std::string_view kMsgSetNotSupported = "Set is Not Supported!";
inline constexpr std::string_view kMsgCraftedNotSupported = "Crafted is Not Supported!";

/// What one quality means for the form and the record.
struct QualityRule {
    /// The quality value a record holds (index of the quality list + 1).
    uint32_t nValue = 0;
    /// The name lists the form shows for it, in the order they are read.
    std::span<const NameList> lists;
    /// The lists whose selected texts begin a proposed file name, each
    /// followed by a blank; or a fixed text (with its blank) in their place.
    std::span<const NameList> fileNameLists;
    std::string_view szFileNameText;
    /// The refusal of a save, empty for a quality that can be saved.
    std::string_view szRefusal;
};

/// The rule of quality list index `nQuality`; none for -1 (nothing selected)
/// or an index outside the list.
const QualityRule* QualityRuleOf(int32_t nQuality);

/// The rule of a quality value read from a record (1 to 8); none otherwise.
const QualityRule* QualityRuleOfValue(uint32_t nValue);

/// The selection `names` holds for `list`.
int32_t NameSelectionOf(const NameSelections& names, NameList list);

/// Whether `names` selects a quality of the list and, in every name list
/// the form shows for it, one of that list's rows.
bool SelectionsInTheirLists(const NameSelections& names);

/// The start of a proposed file name for these selections: the selected
/// names (or "Superior"), each followed by a blank; empty for Normal, Set,
/// Crafted and no selection.
std::string ProposedNamePart(const NameSelections& names);

}  // namespace relicsmith
