#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace relicsmith {

/// The integer a JSON value holds when it fits 32 bits. Otherwise nullopt
/// and `strError` names `strKey` and says why: "expected an integer" for
/// anything that is no whole number, "the number does not fit in 32 bits"
/// for one that is too large either way (1e10 or 99999999999999999999
/// included, which JSON readers hold as floating point).
std::optional<int32_t> ReadInt32(const nlohmann::json& value, std::string_view strKey, std::string& strError);

/// The same for an integer from `nMin` to `nMax`; outside them `strError`
/// is "KEY: expected WHAT from MIN to MAX".
std::optional<int32_t> ReadIntInRange(const nlohmann::json& value, std::string_view strKey, int32_t nMin,
                                      int32_t nMax, std::string_view strWhat, std::string& strError);

/// True when `text` is an optional sign and decimal digits, nothing else.
bool IsIntegerText(std::string_view text);

/// The number an integer text holds when it fits 32 bits (see IsIntegerText).
std::optional<int32_t> IntegerTextValue(std::string_view text);

}  // namespace relicsmith
