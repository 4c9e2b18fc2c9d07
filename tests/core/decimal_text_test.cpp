/*
 * Checks that AtoiValue reads text as atoi does (leading whitespace, one optional sign, digits up
 * to the first non-digit, zero when there are none) but clamps values beyond int32_t to its
 * limits, including after long runs of leading zeros.
 */
#include "io/decimal_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <utility>

namespace relicsmith {
namespace {

TEST(DecimalText, ReadsNumbersAsAtoiDoesAndSaturatesBeyond32Bits) {
    const std::pair<const char*, int32_t> cases[] = {
        {"", 0},           {"-", 0},          {" \n\t\v\f\r12", 12}, {"+7", 7},
        {"-0012x", -12},   {"1 2", 1},        {"--1", 0},            {"2147483647", 2147483647},
        {"2147483648", std::numeric_limits<int32_t>::max()},
        {"-2147483648", std::numeric_limits<int32_t>::min()},
        {"-2147483649", std::numeric_limits<int32_t>::min()},
        {"00000000000000000000000000009", 9},
    };
    for (const auto& [szText, nValue] : cases) EXPECT_EQ(AtoiValue(szText), nValue) << '"' << szText << '"';
}

}  // namespace
}  // namespace relicsmith
