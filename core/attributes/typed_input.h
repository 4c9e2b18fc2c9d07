#pragma once

#include <cstdint>
#include <string_view>

#include "attributes/attribute_encoding.h"
#include "catalogue/property_catalogue.h"

namespace relicsmith {

/// What a typed parameter's text becomes when the attribute is added.
enum class TypedInputState {
    Fits,        ///< a number within the range, taken as it is
    Empty,       ///< nothing typed: 0, clamped to the range
    NotANumber,  ///< no digits ("abc"): read as 0, clamped to the range
    Trailing,    ///< a number followed by other characters ("12abc"): only the number is read
    Below,       ///< a number under the range: the lowest value is stored
    Above,       ///< a number over the range (or beyond 32 bits): the highest value is stored
};

/// The check of one typed input against its parameter.
struct TypedInputCheck {
    TypedInputState state = TypedInputState::Fits;
    TypedRange range;
    /// The number read from the text (0 when there is none).
    int32_t nRead = 0;
    /// The value an add stores.
    int32_t nStored = 0;

    /// True when the value stored differs from what the text says, or the
    /// text is not all read.
    bool Changes() const { return state != TypedInputState::Fits && state != TypedInputState::Empty; }
};

/// Checks `text` as the input of `param` the way adding reads it (see
/// EncodeAttribute): leading blanks, a sign and digits are read, the value
/// clamped to the parameter's range.
TypedInputCheck CheckTypedInput(const PropertyParam& param, std::string_view text);

}  // namespace relicsmith
