#include "attributes/attribute_encoding.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "attributes/attribute_decoding.h"
#include "bits/bit_stream.h"
#include "names/name_lists.h"

namespace relicsmith {
namespace {

PropertyParam Param(uint8_t nKind, int32_t nMin, uint8_t nBits) {
    return PropertyParam{.nKind = nKind, .nBits = nBits, .nMin = nMin, .szLabel = "label"};
}

PropertyDef Row(uint16_t nId, std::vector<PropertyParam> params, std::string szTemplate = "$1 $2 $3 $4") {
    PropertyDef def;
    def.nId = nId;
    def.szCode = "code";
    def.szName = "name";
    def.nParams = static_cast<uint8_t>(params.size());
    for (size_t j = 0; j < params.size() && j < 4; ++j) def.params[j] = params[j];
    def.szTemplate = std::move(szTemplate);
    return def;
}

AttributeInputs Typed(std::array<std::string, 4> strParams) {
    AttributeInputs inputs;
    inputs.strParams = std::move(strParams);
    return inputs;
}

uint32_t Field(const EncodedAttribute& node, uint32_t nStart, uint32_t nWidth) {
    return static_cast<uint32_t>(ReadBits(node.pBits, nStart, nWidth));
}

TEST(AttributeEncoding, PacksIdentifierThenValueLeastSignificantFirst) {
    const AttributeEncoding result = EncodeAttribute(Row(7, {Param(0, 0, 8)}), Typed({"10"}));
    ASSERT_TRUE(result.Ok()) << result.strError;
    EXPECT_EQ(result.pNode->nBitCount, 17);
    EXPECT_EQ(result.pNode->pBits, (std::vector<uint8_t>{0x07, 0x14, 0x00}));  // bit 16 stays 0
    EXPECT_EQ(result.pNode->pNext, nullptr);
    EXPECT_EQ(result.strLine, "10   ");
}

TEST(AttributeEncoding, NoParametersGiveNineBitsAndALonePlus) {
    PropertyDef def = Row(511, {}, "x#1y");
    def.params[0] = Param(0, 0, 8);  // groups beyond the count add no bits
    const AttributeEncoding result = EncodeAttribute(def, Typed({"200", "1", "2", "3"}));
    ASSERT_TRUE(result.Ok());
    EXPECT_EQ(result.pNode->nBitCount, 9);
    EXPECT_EQ(result.pNode->pBits, (std::vector<uint8_t>{0xFF, 0x01}));
    EXPECT_EQ(result.strLine, "x+y");
    for (const auto& text : result.inputTexts) EXPECT_FALSE(text.has_value()) << "no input was read";
}

// One typed parameter after a 9-bit identifier of 0: the stored field, the
// text written back into the input and the parameter's text.
struct TypedCase {
    const char* szName;
    int32_t nMin;
    uint8_t nBits;
    std::string strInput;
    uint32_t nStored;  // first min(nBits, 32) bits after the identifier
    std::string strWrittenBack;
};

class TypedValue : public testing::TestWithParam<TypedCase> {};

TEST_P(TypedValue, IsClampedStoredAndWrittenBack) {
    const TypedCase& c = GetParam();
    const AttributeEncoding result = EncodeAttribute(Row(0, {Param(0, c.nMin, c.nBits)}), Typed({c.strInput}));
    ASSERT_TRUE(result.Ok());
    const uint32_t nWidth = c.nBits < 32 ? c.nBits : 32;
    EXPECT_EQ(result.pNode->nBitCount, 9 + c.nBits);
    EXPECT_EQ(result.pNode->pBits.size(), (9u + c.nBits + 7) / 8);
    EXPECT_EQ(Field(*result.pNode, 9, nWidth), c.nStored);
    EXPECT_EQ(result.inputTexts[0], c.strWrittenBack);
    EXPECT_EQ(result.strParamTexts[0], c.strWrittenBack);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TypedValue,
    testing::Values(
        TypedCase{"InRange", 0, 8, "10", 10, "10"},
        TypedCase{"AboveMaximum", 0, 8, "300", 255, "255"},
        TypedCase{"BelowMinimum", 0, 8, "-5", 0, "0"},
        TypedCase{"NegativeMinimum", -10, 5, "-3", 7, "-3"},
        TypedCase{"NegativeMinimumTopOfRange", -10, 5, "40", 31, "21"},
        TypedCase{"EmptyIsZero", 0, 7, "", 0, "0"},
        TypedCase{"EmptyClampedToMinimum", 5, 7, "", 0, "5"},
        TypedCase{"AtoiSkipsSpaceAndStopsAtJunk", 0, 8, " \t+42xyz", 42, "42"},
        TypedCase{"NotANumber", 3, 8, "abc", 0, "3"},
        TypedCase{"HugeSaturatesThenClamps", 0, 8, "99999999999999999999", 255, "255"},
        TypedCase{"HugeNegativeSaturatesThenClamps", -10, 5, "-99999999999999999999", 0, "-10"},
        // The range's top is nMin + (1 << width) - 1, capped at INT32_MAX:
        // width 31 from 0 tops out there exactly ...
        TypedCase{"Width31FromZero", 0, 31, "2147483647", 0x7FFFFFFFu, "2147483647"},
        // ... and from 5 the top is capped, so a value in range is kept ...
        TypedCase{"Width31PositiveMinimumKeepsTheValue", 5, 31, "10", 5, "10"},
        // ... and one above it becomes the largest value.
        TypedCase{"Width31PositiveMinimumCapsAtTheTop", 5, 31, "99999999999", 0x7FFFFFFAu, "2147483647"},
        // From a negative minimum the full width fits without the cap.
        TypedCase{"Width31NegativeMinimum", -5, 31, "99999999999", 0x7FFFFFFFu, "2147483642"},
        // Widths of 0 and 32 leave a range of the minimum alone.
        TypedCase{"Width0", 4, 0, "9", 0, "4"},
        TypedCase{"Width32", 0, 32, "77", 0, "0"},
        // Width 40 clamps like width 8 but writes 40 bits.
        TypedCase{"Width40ClampsAsWidth8", 3, 40, "1000", 255, "258"}),
    [](const testing::TestParamInfo<TypedCase>& param) { return param.param.szName; });

TEST(AttributeEncoding, WideFieldsStayInsideTheBufferWithZerosAboveTheValue) {
    // Four fields of 255 bits: 9 + 1020 bits in a buffer of exactly 129 bytes
    // (the sanitizer build catches any write past it).
    const PropertyDef def =
        Row(0x155, {Param(0, -1, 255), Param(0, 0, 255), Param(0, 0, 255), Param(0, 0, 255)}, "#1 #2 #3 #4");
    const AttributeEncoding result = EncodeAttribute(def, Typed({"-1", "2147483647", "", "-7"}));
    ASSERT_TRUE(result.Ok());
    EXPECT_EQ(result.pNode->nBitCount, 1029);
    ASSERT_EQ(result.pNode->pBits.size(), 129u);
    EXPECT_EQ(Field(*result.pNode, 0, 9), 0x155u);
    // 255 mod 32 is 31: the ranges are nMin .. nMin + INT32_MAX, capped at INT32_MAX.
    const std::array<uint32_t, 4> nExpected{0u, 0x7FFFFFFFu, 0u, 0u};
    for (uint32_t j = 0; j < 4; ++j) {
        const uint32_t nStart = 9 + 255 * j;
        EXPECT_EQ(Field(*result.pNode, nStart, 32), nExpected[j]) << "field " << j;
        for (uint32_t nBit = nStart + 32; nBit < nStart + 255; ++nBit) {
            ASSERT_EQ(ReadBit(result.pNode->pBits, nBit), 0) << "bit " << nBit;
        }
    }
    EXPECT_EQ(result.strLine, "-1 +2147483647 +0 +0");
}

TEST(AttributeEncoding, SkillEntriesAfter155SkipSixtyFiveNumbers) {
    struct Case {
        int32_t nIndex;
        int32_t nMin;
        uint32_t nStored;
    };
    for (const Case c : {Case{0, 0, 0}, Case{155, 0, 155}, Case{156, 0, 221}, Case{215, 0, 280}, Case{215, 30, 250},
                         Case{155, 10, 145}}) {
        AttributeInputs inputs = Typed({"7"});
        inputs.skill = {c.nIndex, "Skill " + std::to_string(c.nIndex)};
        const AttributeEncoding result = EncodeAttribute(Row(1, {Param(kKindSkill, c.nMin, 9)}), inputs);
        ASSERT_TRUE(result.Ok());
        EXPECT_EQ(Field(*result.pNode, 9, 9), c.nStored) << "entry " << c.nIndex << " min " << c.nMin;
        EXPECT_EQ(result.strParamTexts[0], "Skill " + std::to_string(c.nIndex));
        EXPECT_FALSE(result.inputTexts[0].has_value()) << "the typed input is neither read nor rewritten";
    }
}

TEST(AttributeEncoding, ListValuesKeepTheirLowBitsUnclamped) {
    AttributeInputs inputs;
    inputs.skillTab = {20, "Tab 20"};
    inputs.timeOfDay = {0, "Dawn"};
    // 20 in 4 bits keeps 0100; clamping would have stored 15. 0 - 2 in 3
    // bits keeps 110; clamping would have stored 0.
    const AttributeEncoding result =
        EncodeAttribute(Row(2, {Param(kKindSkillTab, 0, 4), Param(kKindTimeOfDay, 2, 3)}), inputs);
    ASSERT_TRUE(result.Ok());
    EXPECT_EQ(Field(*result.pNode, 9, 4), 4u);
    EXPECT_EQ(Field(*result.pNode, 13, 3), 6u);
    EXPECT_EQ(result.strLine, "Tab 20 Dawn  ");
}

TEST(AttributeEncoding, ListKindInALaterPositionReadsItsOwnList) {
    AttributeInputs inputs = Typed({"9", "9", "9", "9"});
    inputs.skill = {156, "Sixth"};
    inputs.skillTab = {2, "Tab"};
    inputs.timeOfDay = {3, "Night"};
    const PropertyDef def = Row(3, {Param(0, 0, 4), Param(kKindTimeOfDay, 0, 2), Param(kKindSkill, 0, 9),
                                    Param(kKindSkillTab, 0, 5)});
    const AttributeEncoding result = EncodeAttribute(def, inputs);
    ASSERT_TRUE(result.Ok());
    EXPECT_EQ(Field(*result.pNode, 9, 4), 9u);
    EXPECT_EQ(Field(*result.pNode, 13, 2), 3u);
    EXPECT_EQ(Field(*result.pNode, 15, 9), 221u);
    EXPECT_EQ(Field(*result.pNode, 24, 5), 2u);
    EXPECT_EQ(result.strLine, "9 Night Sixth Tab");
    EXPECT_EQ(result.inputTexts[0], "9");
    EXPECT_FALSE(result.inputTexts[1] || result.inputTexts[2] || result.inputTexts[3]);
}

// Every entry of every list a parameter picks from comes back from its bits
// as the same entry with the same text: packing and reading take the list,
// the value and the selection from one table.
TEST(AttributeEncoding, EveryListEntryReadsBackAsItself) {
    for (const AttributeListKind& kind : kAttributeListKinds) {
        SCOPED_TRACE(std::string(SkillListFileName(kind.list)));
        EXPECT_EQ(kind.nCount, SkillListSize(kind.list)) << "the window offers every entry of the list built in";
        EXPECT_EQ(AttributeListKindOf(kind.nKind), &kind);
        const PropertyDef def = Row(7, {Param(0, 0, 3), Param(kind.nKind, 0, 9)}, "$1 $2");
        for (int32_t nIndex = 0; nIndex < kind.nCount; ++nIndex) {
            AttributeInputs inputs = Typed({"5"});
            inputs.*kind.pSelection = {nIndex, std::string(SkillListRow(kind.list, nIndex))};
            const AttributeEncoding packed = EncodeAttribute(def, inputs);
            ASSERT_TRUE(packed.Ok());
            const std::optional<DecodedAttribute> read =
                DecodeAttribute(packed.pNode->pBits, static_cast<uint32_t>(packed.pNode->nBitCount), def);
            ASSERT_TRUE(read) << "entry " << nIndex;
            EXPECT_EQ(read->params, (std::vector<int32_t>{5, nIndex}));
            EXPECT_EQ((read->inputs.*kind.pSelection).nIndex, nIndex);
            EXPECT_EQ(read->strLine, packed.strLine);
        }
    }
    for (const uint8_t nTyped : {0, 1, 2, 5, 6, 7, 9, 10, 255}) EXPECT_EQ(AttributeListKindOf(nTyped), nullptr);
}

// The text a typed parameter shows for its kind, made by the C library's
// conversions.
struct TextCase {
    uint8_t nKind;
    std::string strInput;
    std::string strText;
};

TEST(AttributeEncoding, KindsConvertTheirText) {
    const TextCase cases[] = {
        {0, "7", "7"},          {1, "-7", "-7"},        {11, "12", "12"},        {255, "3", "3"},
        {5, "12", "1.5"},       {5, "100", "12.5"},     {5, "-3", "-0.375"},     {6, "3", "2"},
        {6, "25", "1e+01"},     {6, "1", "0.5"},        {7, "4", "25"},          {7, "3", "33"},
        {7, "-4", "-25"},       {7, "0", "inf"},        {9, "128", "0.5"},       {9, "1000", "3.91"},
        {10, "64", "50"},       {10, "127", "1e+02"},   {10, "0", "0"},
    };
    for (const TextCase& c : cases) {
        const AttributeEncoding result = EncodeAttribute(Row(4, {Param(c.nKind, -100, 12)}, "$1"), Typed({c.strInput}));
        ASSERT_TRUE(result.Ok());
        EXPECT_EQ(result.strLine, c.strText) << "kind " << int{c.nKind} << " value " << c.strInput;
        EXPECT_EQ(result.inputTexts[0], c.strInput) << "the input shows the number, not its text";
    }
}

TEST(AttributeEncoding, FirstKindTwoRescalesTheFirstTwoTexts) {
    const PropertyDef def = Row(5, {Param(2, 0, 8), Param(0, 0, 10), Param(0, 0, 8)}, "#1 #2 $3");
    const AttributeEncoding result = EncodeAttribute(def, Typed({"100", "512", "75"}));
    ASSERT_TRUE(result.Ok());
    // 100 * 75 * K = 29.41..., 512 * 75 * K = 150.58... with K = (float)(1/255).
    EXPECT_EQ(result.strParamTexts[0], "29");
    EXPECT_EQ(result.strParamTexts[1], "1.5e+02");
    EXPECT_EQ(result.strLine, "+29 +1.5e+02 75");
    // Only the texts change: the bits and the inputs keep the numbers.
    EXPECT_EQ(Field(*result.pNode, 9, 8), 100u);
    EXPECT_EQ(Field(*result.pNode, 17, 10), 512u);
    EXPECT_EQ(result.inputTexts[1], "512");
}

TEST(AttributeEncoding, AdjustmentsLookAtTheStoredKindsWhateverTheCount) {
    // No parameter is used, yet the first group's kind 2 turns the two empty
    // texts into "%.2g" of 0, and the third group's kind 1 does the same to
    // the third.
    PropertyDef def = Row(6, {}, "#1|#2|#3|#4");
    def.params[0] = Param(2, 0, 8);
    def.params[2] = Param(1, 0, 8);
    const AttributeEncoding result = EncodeAttribute(def, Typed({"50", "50", "50", "50"}));
    ASSERT_TRUE(result.Ok());
    EXPECT_EQ(result.pNode->nBitCount, 9);
    EXPECT_EQ(result.strLine, "+0|+0|+0|+");
}

TEST(AttributeEncoding, ThirdKindOneScalesTheThirdText) {
    for (const auto& [strInput, strText] : {std::pair{"37", "1.5"}, std::pair{"1234", "49"}, std::pair{"-50", "-2"},
                                            std::pair{"0", "0"}}) {
        const PropertyDef def = Row(8, {Param(0, -100, 12), Param(0, -100, 12), Param(1, -100, 12)}, "$3");
        const AttributeEncoding result = EncodeAttribute(def, Typed({"1", "2", strInput}));
        ASSERT_TRUE(result.Ok());
        EXPECT_EQ(result.strLine, strText) << "third input " << strInput;
        EXPECT_EQ(result.inputTexts[2], std::to_string(std::stoi(strInput)));
    }
    // Kind 1 elsewhere is a plain number.
    const AttributeEncoding first = EncodeAttribute(Row(8, {Param(1, 0, 12)}, "$1"), Typed({"1234"}));
    EXPECT_EQ(first.strLine, "1234");
}

TEST(AttributeEncoding, ListLinePlaceholders) {
    struct Case {
        const char* szTemplate;
        std::array<std::string, 4> strTexts;
        const char* szLine;
    };
    const Case cases[] = {
        {"#1 to fire", {"5"}, "+5 to fire"},
        {"#1 to fire", {"-5"}, "-5 to fire"},
        {"$1 to fire", {"5"}, "5 to fire"},
        {"$2%", {"", "-3"}, "-3%"},
        {"#4", {}, "+"},
        {"#1 then $1", {"5"}, "+5 then +5"},  // the sign stays on the text
        {"#1 and #1", {"5"}, "+5 and +5"},    // and is not doubled
        {"#5 #0 $9 $", {"1", "2", "3", "4"}, "#5 #0 $9 $"},
        {"ends with #", {"1"}, "ends with #"},
        {"##1$$2", {"1", "2"}, "#+1$2"},
        {"", {"1"}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BuildListLine(c.szTemplate, c.strTexts), c.szLine) << "template " << c.szTemplate;
    }
}

// Fails the first allocation it is asked for.
class FailingAllocator : public AttributeAllocator {
public:
    explicit FailingAllocator(bool bFailBuffer) : m_bFailBuffer(bFailBuffer) {}
    std::vector<uint8_t> AllocateBits(size_t nBytes) const override {
        if (m_bFailBuffer) throw std::bad_alloc();
        return AttributeAllocator::AllocateBits(nBytes);
    }
    std::unique_ptr<EncodedAttribute> AllocateNode() const override {
        if (!m_bFailBuffer) throw std::bad_alloc();
        return AttributeAllocator::AllocateNode();
    }

private:
    bool m_bFailBuffer;
};

TEST(AttributeEncoding, FailedAllocationsGiveTheirMessagesAndTouchNoInput) {
    const PropertyDef def = Row(7, {Param(0, 0, 8)});
    for (const bool bFailBuffer : {true, false}) {
        const AttributeEncoding result = EncodeAttribute(def, Typed({"300"}), FailingAllocator(bFailBuffer));
        EXPECT_FALSE(result.Ok());
        // "Allocatin" is the buffer message's long-standing spelling, kept on purpose.
        EXPECT_EQ(result.strError, bFailBuffer ? "Memory Allocatin Failed!" : "Memory Allocation Failed!");
        EXPECT_FALSE(result.inputTexts[0].has_value());
        EXPECT_EQ(result.strLine, "");
    }
}

}  // namespace
}  // namespace relicsmith
