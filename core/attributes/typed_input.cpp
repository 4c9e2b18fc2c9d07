/*
 * Judges typed parameter text against its parameter's range. The value read and the value stored
 * come from AtoiValue and ClampTyped, and a second scan of the text sorts the input into one
 * TypedInputState.
 */
#include "attributes/typed_input.h"

#include "io/decimal_text.h"

namespace relicsmith {

namespace {

// A fixed set of six blank characters, the same in every locale.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

TypedInputCheck CheckTypedInput(const PropertyParam& param, std::string_view text) {
    TypedInputCheck check;
    check.range = TypedRangeOf(param.nMin, param.nBits);
    check.nRead = AtoiValue(text);
    check.nStored = ClampTyped(check.nRead, check.range);

    // The same reading as AtoiValue, to tell what was left unread.
    size_t nPos = 0;
    while (nPos < text.size() && IsSpace(text[nPos])) ++nPos;
    if (nPos == text.size()) {
        check.state = TypedInputState::Empty;
        return check;
    }
    if (text[nPos] == '+' || text[nPos] == '-') ++nPos;
    const size_t nFirstDigit = nPos;
    while (nPos < text.size() && IsDigit(text[nPos])) ++nPos;
    if (nPos == nFirstDigit) {
        check.state = TypedInputState::NotANumber;
        return check;
    }
    // The range is checked before any trailing text, so a number over the range followed by
    // letters reports Above, not Trailing.
    if (check.nRead < check.range.nLow) {
        check.state = TypedInputState::Below;
    } else if (check.nRead > check.range.nHigh) {
        check.state = TypedInputState::Above;
    } else {
        while (nPos < text.size() && IsSpace(text[nPos])) ++nPos;
        // Blanks after the digits still fit: " 12 " is Fits, while "12abc" is Trailing.
        check.state = nPos == text.size() ? TypedInputState::Fits : TypedInputState::Trailing;
    }
    return check;
}

}  // namespace relicsmith
