#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace relicsmith {

/// The personal name holds at most this many characters.
inline constexpr int kMaxPersonalName = 49;

/// Whether a personal name can hold `c`. The record stores a name character
/// in 7 bits and ends the name at a 0, so only printable ASCII (space to
/// "~", codes 32 to 126) reaches the game as it was typed: a 0 would end
/// the name early and a code of 128 or more would lose its top bit.
constexpr bool IsPersonalNameCharacter(char32_t c) { return c >= 0x20 && c <= 0x7E; }

/// Decodes UTF-8 text into characters; nullopt when the bytes are not
/// well-formed UTF-8 (overlong forms and surrogates included).
std::optional<std::u32string> DecodeUtf8(std::string_view bytes);

/// Why a personal name cannot be written, or nullopt when it can: the first
/// character the record cannot hold, with its position (counted from 1) and
/// its code, or the length limit.
std::optional<std::string> PersonalNameRefusal(std::u32string_view name);

/// Why a type code given as text cannot be written, or nullopt when it can:
/// a code is three characters of U+0000 to U+00FF, each written as the one
/// byte of that value (so a code read from any record comes back), counted
/// as characters. A code of another length gets the save's own refusal
/// (kMsgTypeIdLength); three characters of which one lies beyond U+00FF get
/// a message naming the first such character.
std::optional<std::string> TypeCodeRefusal(std::u32string_view code);

/// `c` as a message names it: its code (U+00FC), preceded by the character
/// itself in quotes when it is printable.
std::string DescribeCharacter(char32_t c);

}  // namespace relicsmith
