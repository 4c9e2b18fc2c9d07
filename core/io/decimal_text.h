#pragma once

#include <cstdint>
#include <string_view>

namespace relicsmith {

/// The number read from `text` the way C's atoi reads it: leading white
/// space, an optional sign, then decimal digits up to the first other
/// character; no digits read as 0. A number beyond the 32-bit range, which
/// atoi leaves undefined, saturates at INT32_MIN or INT32_MAX.
int32_t AtoiValue(std::string_view text);

}  // namespace relicsmith
