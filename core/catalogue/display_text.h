#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace relicsmith {

/// The most characters a listing or a window shows of one catalogue text.
inline constexpr size_t kDisplayTextLimit = 200;
/// What stands for the part of a text that is not shown.
inline constexpr std::string_view kEllipsis = "...";

/// `text` as it is shown: a text longer than `nLimit` characters is cut to
/// its first `nLimit` characters followed by "...". Only what is shown is
/// cut; the value itself (a label, a code) stays whole wherever it is used.
std::string CutForDisplay(std::string_view text, size_t nLimit = kDisplayTextLimit);

}  // namespace relicsmith
