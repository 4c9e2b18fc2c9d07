/*
 * Turns JSON values and decimal texts into 32-bit integers. Each failure returns nullopt and
 * writes "KEY: reason" into the caller's error string. ReadInt32 tries unsigned, then signed, then
 * floating JSON numbers, in that order. ReadIntInRange adds a bounds check on top of ReadInt32.
 * IntegerTextValue first checks the text's shape with IsIntegerText, then adds up the digits
 * itself.
 */
#include "description/json_number.h"

#include <cmath>
#include <limits>

namespace relicsmith {

namespace {

// Kept as int64_t so that comparing them with 64-bit readings, and forming kMax32 + 1, cannot
// overflow.
constexpr int64_t kMin32 = std::numeric_limits<int32_t>::min();
constexpr int64_t kMax32 = std::numeric_limits<int32_t>::max();

std::string Keyed(std::string_view strKey, std::string_view strText) {
    return std::string(strKey) + ": " + std::string(strText);
}

}  // namespace

std::optional<int32_t> ReadInt32(const nlohmann::json& value, std::string_view strKey, std::string& strError) {
    constexpr std::string_view kTooLarge = "the number does not fit in 32 bits";
    // nlohmann counts unsigned values as integers too, so this branch must come first. Reading
    // 18446744073709551615 through get<int64_t> would wrap to a negative number instead of being
    // refused as too large.
    if (value.is_number_unsigned()) {
        if (value.get<uint64_t>() > static_cast<uint64_t>(kMax32)) {
            strError = Keyed(strKey, kTooLarge);
            return std::nullopt;
        }
        return static_cast<int32_t>(value.get<uint64_t>());
    }
    if (value.is_number_integer()) {
        const auto nValue = value.get<int64_t>();
        if (nValue < kMin32 || nValue > kMax32) {
            strError = Keyed(strKey, kTooLarge);
            return std::nullopt;
        }
        return static_cast<int32_t>(nValue);
    }
    // A whole number written with an exponent, or with more digits than 64
    // bits hold, arrives as floating point: still a number, just too large.
    if (value.is_number_float()) {
        const double dValue = value.get<double>();
        if (std::isfinite(dValue) && (dValue < static_cast<double>(kMin32) || dValue > static_cast<double>(kMax32))) {
            strError = Keyed(strKey, kTooLarge);
            return std::nullopt;
        }
    }
    // Reached by a fraction such as 2.5, by a whole float that fits such as 3.0, by infinity or
    // NaN, and by any value that is not a number.
    strError = Keyed(strKey, "expected an integer");
    return std::nullopt;
}

std::optional<int32_t> ReadIntInRange(const nlohmann::json& value, std::string_view strKey, int32_t nMin,
                                      int32_t nMax, std::string_view strWhat, std::string& strError) {
    const std::optional<int32_t> nValue = ReadInt32(value, strKey, strError);
    // When ReadInt32 fails, its own message stays. A value outside the bounds replaces it: with
    // nMin 1 and nMax 99, a 0 gives "KEY: expected WHAT from 1 to 99".
    if (nValue && (*nValue < nMin || *nValue > nMax)) {
        strError = Keyed(strKey, "expected " + std::string(strWhat) + " from " + std::to_string(nMin) + " to " +
                                     std::to_string(nMax));
        return std::nullopt;
    }
    return nValue;
}

bool IsIntegerText(std::string_view text) {
    // A lone "+" or "-" leaves empty text, which the next line refuses.
    if (text.starts_with('+') || text.starts_with('-')) text.remove_prefix(1);
    if (text.empty()) return false;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

std::optional<int32_t> IntegerTextValue(std::string_view text) {
    if (!IsIntegerText(text)) return std::nullopt;
    const bool bNegative = text.front() == '-';
    if (text.front() == '+' || text.front() == '-') text.remove_prefix(1);
    int64_t nMagnitude = 0;
    for (const char c : text) {
        nMagnitude = nMagnitude * 10 + (c - '0');
        // Stops once the magnitude passes 2147483648, so a long run of digits cannot overflow.
        // 2147483648 itself is kept because "-2147483648" is the lowest value; the check below
        // then refuses "+2147483648".
        if (nMagnitude > kMax32 + 1) return std::nullopt;
    }
    const int64_t nValue = bNegative ? -nMagnitude : nMagnitude;
    if (nValue < kMin32 || nValue > kMax32) return std::nullopt;
    return static_cast<int32_t>(nValue);
}

}  // namespace relicsmith
