/*
 * Checks typed text against what a record can store and builds the messages for refusals.
 * DecodeUtf8 turns bytes into characters and rejects anything not well-formed. PersonalNameRefusal
 * and TypeCodeRefusal scan those characters and report the first one the record cannot hold, with
 * its position counted from 1. DescribeCharacter names a character in such a message: always by
 * its code, and also in quotes, re-encoded through EncodeUtf8, when it is a printable scalar.
 */
#include "encoding/item_text.h"

#include <cstdio>

#include "encoding/item_record.h"

namespace relicsmith {

namespace {

// Picks one to four bytes by range. For example, U+00FC is below 0x800, so it becomes
// 0xC0|(0xFC>>6)=0xC3 and then 0x80|(0xFC&0x3F)=0xBC. The only caller passes scalars that have
// already been checked.
std::string EncodeUtf8(char32_t c) {
    std::string strText;
    if (c < 0x80) {
        strText += static_cast<char>(c);
    } else if (c < 0x800) {
        strText += static_cast<char>(0xC0 | (c >> 6));
        strText += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        strText += static_cast<char>(0xE0 | (c >> 12));
        strText += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        strText += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        strText += static_cast<char>(0xF0 | (c >> 18));
        strText += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        strText += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        strText += static_cast<char>(0x80 | (c & 0x3F));
    }
    return strText;
}

// C0 controls, DEL and the C1 range get no quoted form, only their code.
bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

bool IsUnicodeScalar(char32_t c) { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

}  // namespace

std::optional<std::u32string> DecodeUtf8(std::string_view bytes) {
    std::u32string text;
    size_t i = 0;
    while (i < bytes.size()) {
        const auto nLead = static_cast<uint8_t>(bytes[i]);
        size_t nTrail = 0;
        char32_t c = 0;
        // The least value a sequence of this length may encode. Anything smaller is an overlong
        // form: C0 80 decodes to 0, which is below 0x80, so it is rejected.
        char32_t nSmallest = 0;
        if (nLead < 0x80) {
            c = nLead;
        } else if ((nLead & 0xE0) == 0xC0) {
            nTrail = 1;
            c = nLead & 0x1F;
            nSmallest = 0x80;
        } else if ((nLead & 0xF0) == 0xE0) {
            nTrail = 2;
            c = nLead & 0x0F;
            nSmallest = 0x800;
        } else if ((nLead & 0xF8) == 0xF0) {
            nTrail = 3;
            c = nLead & 0x07;
            nSmallest = 0x10000;
        } else {
            return std::nullopt;
        }
        // Written as a subtraction so it cannot overflow. Because i < size, size - i - 1 never
        // wraps. A lone 0xE2 at the end needs 2 trail bytes but has 0, so it is refused.
        if (nTrail > bytes.size() - i - 1) return std::nullopt;
        for (size_t k = 1; k <= nTrail; ++k) {
            const auto nByte = static_cast<uint8_t>(bytes[i + k]);
            if ((nByte & 0xC0) != 0x80) return std::nullopt;
            c = (c << 6) | (nByte & 0x3F);
        }
        // Rejects overlong forms, surrogates, and values above 0x10FFFF. For example, F4 90 80 80
        // gives 0x110000.
        if (c < nSmallest || !IsUnicodeScalar(c)) return std::nullopt;
        text += c;
        i += nTrail + 1;
    }
    return text;
}

std::string DescribeCharacter(char32_t c) {
    char szCode[16];
    std::snprintf(szCode, sizeof szCode, "U+%04X", static_cast<unsigned>(c));
    if (IsControl(c) || !IsUnicodeScalar(c)) return szCode;
    // Appended piece by piece: GCC 12 warns wrongly (-Wrestrict, its bug
    // 105329) about `"..." + std::string` when optimising.
    std::string strText = "\"";
    strText += EncodeUtf8(c);
    strText += "\" (";
    strText += szCode;
    strText += ')';
    return strText;
}

// Characters are checked before the length, so a name that is too long and also holds a bad
// character reports the character.
std::optional<std::string> PersonalNameRefusal(std::u32string_view name) {
    for (size_t i = 0; i < name.size(); ++i) {
        if (!IsPersonalNameCharacter(name[i])) {
            return "character " + std::to_string(i + 1) + ", " + DescribeCharacter(name[i]) +
                   ", cannot be stored: a name holds printable ASCII characters only (space to \"~\")";
        }
    }
    // Only reached when every character is printable. A 50-character name gets "at most 49
    // characters".
    if (name.size() > static_cast<size_t>(kMaxPersonalName)) {
        return "at most " + std::to_string(kMaxPersonalName) + " characters";
    }
    return std::nullopt;
}

std::optional<std::string> TypeCodeRefusal(std::u32string_view code) {
    // The length is counted in decoded characters, not bytes, so "ü" counts as one.
    if (code.size() != 3) return std::string(kMsgTypeIdLength);
    for (size_t i = 0; i < code.size(); ++i) {
        // Only the range is checked. Three characters up to U+00FF pass, control characters and 0
        // included, since each is written as one byte.
        if (code[i] > 0xFF) {
            return "character " + std::to_string(i + 1) + ", " + DescribeCharacter(code[i]) +
                   ", is beyond U+00FF: a type code is three characters of one byte each";
        }
    }
    return std::nullopt;
}

}  // namespace relicsmith
