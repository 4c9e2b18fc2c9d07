/*
 * Checks the text rules for item records: which characters a personal name may hold, how a name or
 * a three-character type code is refused with a message that names the first offending character,
 * and which UTF-8 byte strings decode to code points. The name and UTF-8 cases run as
 * parameterized suites whose case label becomes the test name, so a failing case is reported under
 * its own label.
 */
#include "encoding/item_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "encoding/item_record.h"

namespace relicsmith {
namespace {

// The sweep runs to 0x1FF, so both edges of the 32..126 rule (31/32 and 126/127) and the whole
// range of one byte above it are checked.
TEST(PersonalNameCharacters, ArePrintableAsciiOnly) {
    // Swept over every code a name character could be confused with: the
    // 7-bit field, the byte, and a little beyond.
    for (char32_t c = 0; c < 0x200; ++c) {
        // The streamed code names the failing iteration, since all 512 checks share this one line.
        EXPECT_EQ(IsPersonalNameCharacter(c), c >= 32 && c <= 126) << "code " << static_cast<unsigned>(c);
    }
    // U+2019 lies beyond the swept range, so it gets a check of its own.
    EXPECT_FALSE(IsPersonalNameCharacter(U'\u2019'));
}

// One name case: the label used as the test name, the name as code points, and the exact refusal
// message, or nullopt when the name is accepted.
struct NameCase {
    const char* szCase;
    std::u32string name;
    std::optional<std::string> refusal;
};

class PersonalName : public testing::TestWithParam<NameCase> {};

// Comparing whole optionals means an accepted name must give nullopt, not an empty message.
TEST_P(PersonalName, IsRefusedWithTheFirstCharacterOrTheLimit) {
    EXPECT_EQ(PersonalNameRefusal(GetParam().name), GetParam().refusal);
}

// Shared tail of every character refusal; the message starts with the 1-based character position,
// and control codes such as U+0000 and U+007F are shown by code only, while other characters are
// also quoted.
const std::string kAsciiOnly = ", cannot be stored: a name holds printable ASCII characters only (space to \"~\")";

// The cases bracket the limit at 49 and 50 characters, and count positions in code points, so the
// single four-byte UTF-8 character U+1F600 is character 1. std::u32string(U"A") + U'\0' is needed
// because a literal would end at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Cases, PersonalName,
    testing::Values(
        NameCase{"Empty", U"", std::nullopt},
        NameCase{"AsciiEnds", U" ~Ada~ ", std::nullopt},
        NameCase{"FortyNine", std::u32string(49, U'x'), std::nullopt},
        NameCase{"Fifty", std::u32string(50, U'x'), "at most 49 characters"},
        NameCase{"Umlaut", U"J\u00fcrgen", "character 2, \"\u00fc\" (U+00FC)" + kAsciiOnly},
        NameCase{"Nul", std::u32string(U"A") + U'\0' + U"B", "character 2, U+0000" + kAsciiOnly},
        NameCase{"Delete", U"Ab\x7f", "character 3, U+007F" + kAsciiOnly},
        NameCase{"CurlyQuote", U"Ada\u2019s", "character 4, \"\u2019\" (U+2019)" + kAsciiOnly},
        NameCase{"OutsideTheBasicPlane", U"\U0001F600", "character 1, \"\U0001F600\" (U+1F600)" + kAsciiOnly},
        // A foreign character is named even past the limit: it is the first fault.
        NameCase{"CharacterBeyondTheLimit", std::u32string(55, U'x') + U"\u00e9",
                 "character 56, \"\u00e9\" (U+00E9)" + kAsciiOnly}),
    [](const testing::TestParamInfo<NameCase>& param) { return std::string(param.param.szCase); });

// A type code passes only as exactly three code points, each at most U+00FF; every wrong length
// gets the one kMsgTypeIdLength message, while a character above U+00FF gets a positional one.
TEST(TypeCode, IsThreeOneByteCharactersCountedAsCharacters) {
    // Copied into a std::string so it compares against the optional<string> result.
    const std::string strLength(kMsgTypeIdLength);
    EXPECT_EQ(TypeCodeRefusal(U"rin"), std::nullopt);
    EXPECT_EQ(TypeCodeRefusal(U"cm1"), std::nullopt);
    EXPECT_EQ(TypeCodeRefusal(U""), strLength);
    EXPECT_EQ(TypeCodeRefusal(U"ri"), strLength);
    EXPECT_EQ(TypeCodeRefusal(U"ring"), strLength);
    // Three bytes in UTF-8, two characters.
    EXPECT_EQ(TypeCodeRefusal(U"\u00e9x"), strLength);
    // Any byte a record can hold comes back from inspect as U+0000..U+00FF.
    EXPECT_EQ(TypeCodeRefusal(U"r\u00e9x"), std::nullopt);
    // Control and high bytes such as U+0001 and U+0080 are accepted: only the value range is
    // checked, not printability.
    EXPECT_EQ(TypeCodeRefusal(U"\u00ff\u0080\u0001"), std::nullopt);
    // Positions count code points from 1, so U+0100 between "r" and "x" is character 2.
    EXPECT_EQ(TypeCodeRefusal(U"r\u0100x"),
              "character 2, \"\u0100\" (U+0100), is beyond U+00FF: a type code is three characters of one byte each");
}

// The raw bytes and the code points they must decode to, or nullopt when DecodeUtf8 has to reject
// the whole input.
struct Utf8Case {
    const char* szCase;
    std::string bytes;
    std::optional<std::u32string> decoded;
};

class Utf8 : public testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8, DecodesWellFormedTextOnly) { EXPECT_EQ(DecodeUtf8(GetParam().bytes), GetParam().decoded); }

// The rejected inputs cover a stray continuation byte, a sequence cut short alone or at the end,
// an overlong two-byte form, a UTF-16 surrogate, a code point above U+10FFFF and a bare Latin-1
// byte; an embedded NUL is kept, which is why its bytes are built with an explicit length of 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8,
    testing::Values(Utf8Case{"Ascii", "Ada", U"Ada"},
                    Utf8Case{"EmbeddedNul", std::string("A\0B", 3), std::u32string(U"A") + U'\0' + U"B"},
                    Utf8Case{"TwoBytes", "J\xc3\xbcrgen", U"J\u00fcrgen"},
                    Utf8Case{"ThreeBytes", "\xe2\x80\x99", U"\u2019"},
                    Utf8Case{"FourBytes", "\xf0\x9f\x98\x80", U"\U0001F600"},
                    Utf8Case{"LoneContinuation", "\x80", std::nullopt},
                    Utf8Case{"Truncated", "\xc3", std::nullopt},
                    Utf8Case{"TruncatedAtTheEnd", "ab\xe2\x80", std::nullopt},
                    Utf8Case{"Overlong", "\xc0\xaf", std::nullopt},
                    Utf8Case{"Surrogate", "\xed\xa0\x80", std::nullopt},
                    Utf8Case{"BeyondUnicode", "\xf4\x90\x80\x80", std::nullopt},
                    Utf8Case{"Latin1Byte", "J\xfcrgen", std::nullopt}),
    [](const testing::TestParamInfo<Utf8Case>& param) { return std::string(param.param.szCase); });

}  // namespace
}  // namespace relicsmith
