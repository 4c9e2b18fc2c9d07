/*
 * Tests CheckTypedInput, which sorts a parameter's typed text into a state and reports the value
 * an add would store, clamped to the range set by the parameter's minimum and bit width. A second
 * test checks that this value matches the text EncodeAttribute produces.
 */
#include "attributes/typed_input.h"

#include <gtest/gtest.h>

namespace relicsmith {
namespace {

// Strength as the default catalogue has it: minimum -32, 7 bits (-32..95).
TEST(TypedInput, SaysWhatAnAddWillStore) {
    // The range is nMin to nMin + 2^nBits - 1, here -32 + 128 - 1 = 95.
    PropertyParam strength;
    strength.nMin = -32;
    strength.nBits = 7;
    // Out of range values are clamped to the nearest bound, even past int32 and with trailing
    // junk. "500xyz" reports Above rather than Trailing.
    const struct {
        const char* szText;
        TypedInputState state;
        int32_t nStored;
    } kCases[] = {
        {"10", TypedInputState::Fits, 10},
        {" -32 ", TypedInputState::Fits, -32},
        {"95", TypedInputState::Fits, 95},
        {"", TypedInputState::Empty, 0},
        {"  ", TypedInputState::Empty, 0},
        {"abc", TypedInputState::NotANumber, 0},
        {"-", TypedInputState::NotANumber, 0},
        {"12abc", TypedInputState::Trailing, 12},
        {"500", TypedInputState::Above, 95},
        {"96", TypedInputState::Above, 95},
        {"-33", TypedInputState::Below, -32},
        {"99999999999", TypedInputState::Above, 95},
        {"500xyz", TypedInputState::Above, 95},
    };
    for (const auto& c : kCases) {
        const TypedInputCheck check = CheckTypedInput(strength, c.szText);
        EXPECT_EQ(check.state, c.state) << c.szText;
        EXPECT_EQ(check.nStored, c.nStored) << c.szText;
        // The range reported is the same whatever the text.
        EXPECT_EQ(check.range.nLow, -32);
        EXPECT_EQ(check.range.nHigh, 95);
    }
}

// What the check says is stored is what encoding stores, over a sweep of
// texts (the check must never disagree with the add).
TEST(TypedInput, AgreesWithEncoding) {
    PropertyDef def;
    def.nParams = 1;
    def.params[0].nMin = 5;
    // 5 + 16 - 1 = 20.
    def.params[0].nBits = 4;  // 5..20
    def.szTemplate = "#1";
    // The sweep covers empty text, a non-number, each side of both bounds, a negative, trailing
    // junk, a leading plus, and a value past the int32 maximum.
    for (const char* szText : {"", "x", "4", "5", "20", "21", "-7", " 9z", "+12", "2147483648"}) {
        AttributeInputs inputs;
        inputs.strParams[0] = szText;
        const AttributeEncoding encoding = EncodeAttribute(def, inputs);
        ASSERT_TRUE(encoding.inputTexts[0]);
        EXPECT_EQ(std::to_string(CheckTypedInput(def.params[0], szText).nStored), *encoding.inputTexts[0]) << szText;
    }
}

}  // namespace
}  // namespace relicsmith
