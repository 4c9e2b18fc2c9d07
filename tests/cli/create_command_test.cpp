/*
 * Runs the command-line "create" on JSON item descriptions and checks the output file, the exit
 * status and standard error. Successful runs are compared byte for byte with the record that
 * PackItemRecord builds, through Packed, from ItemInputs filled by hand to match the JSON. Both
 * sides use the same seed. The refusal table gives each description with its expected status and a
 * fragment of its message, and the output file written beforehand must be left unchanged. The
 * statuses seen are 0 on success, 1 for the save messages, 2 for description errors, and 3 when
 * the file is written with attributes left out.
 */
#include <gtest/gtest.h>

#include "cli_runner.h"
#include "encoding/item_record.h"

namespace relicsmith {
namespace {

using testing_cli::ReadBytes;
using testing_cli::RunCli;
using testing_cli::TempFolder;

// Packs the inputs with the given seed and keeps only the first ByteCount() bytes of byRecord, the
// length that is compared with the file the command writes.
std::vector<uint8_t> Packed(const ItemInputs& inputs, uint32_t nSeed) {
    RuntimeRandom rng;
    const PackResult result = PackItemRecord(inputs, nSeed, rng);
    return {result.byRecord.begin(), result.byRecord.begin() + result.ByteCount()};
}

// Each JSON key is mirrored by the form field or name selection it sets. Quality 6 becomes
// kQualityRare, and identified false becomes m_bIdentified 0.
TEST(CreateCommand, WritesTheRecordTheCorePacks) {
    TempFolder folder;
    folder.WriteText("item.json", R"({
        "type": "rin", "quality": 6, "rarePrefix": 13, "rareSuffix": 155, "magicPrefix": 4, "magicSuffix": 7,
        "addName": true, "name": "Ada", "defenseEnabled": true, "defense": 0,
        "durabilityEnabled": true, "maxDurability": 300, "durability": 12,
        "quantityEnabled": true, "quantity": 20, "socketed": true, "sockets": 3,
        "ethereal": true, "starter": true, "identified": false,
        "attributes": ["1110000001010"]
    })");
    const auto run = RunCli({"create", "item.json", "--out", "ring.vli", "--seed", "77"}, folder.Path());
    ASSERT_EQ(run.nExitCode, 0) << run.strErr;
    EXPECT_EQ(run.strErr, "");

    ItemInputs inputs;
    inputs.form.m_strTypeId = "rin";
    inputs.form.m_bAddName = 1;
    inputs.form.m_strName = "Ada";
    inputs.form.m_bDefense = 1;
    inputs.form.m_bDurability = 1;
    inputs.form.m_nMaxDurability = 300;
    inputs.form.m_nDurability = 12;
    inputs.form.m_bQuantity = 1;
    inputs.form.m_nQuantity = 20;
    inputs.form.m_bSocketed = 1;
    inputs.form.m_nSockets = 3;
    inputs.form.m_bEthereal = 1;
    inputs.form.m_bStarterItem = 1;
    inputs.form.m_bIdentified = 0;
    inputs.names = NameSelections{.nQuality = kQualityRare, .nMagicPrefix = 4, .nMagicSuffix = 7,
                                  .nRarePrefix = 13, .nRareSuffix = 155};
    EncodedAttributeList list;
    // A node of 13 bits. Read least significant bit first, 0x07 gives 11100000 and the low five
    // bits of 0x0A give 01010, which together make the JSON's bit string.
    auto pNode = EncodedAttribute::WithBits(13);
    pNode->pBits = {0x07, 0x0A};  // "1110000001010" in stream order
    list.Append(std::move(pNode));
    inputs.pAttributes = list.Head();
    // The record holds a random identifier (32 bits from bit 111, as the next test shows), so the
    // bytes match only because both sides use seed 77.
    EXPECT_EQ(ReadBytes(folder / "ring.vli"), Packed(inputs, 77));
}

// Each --explain line gives the first bit, width, field and value. Type code[0] sits at bit 76 in
// 8 bits and holds 114, the ASCII 'r' of "rin". The 9-bit end marker 511 (all ones) at bit 157
// ends the record at bit 166. The identifier's value is left out of the match.
TEST(CreateCommand, ExplainListsEveryField) {
    TempFolder folder;
    folder.WriteText("item.json", R"({"type": "rin"})");
    const auto run = RunCli({"create", "item.json", "--out", "ring.vli", "--seed", "1", "--explain"}, folder.Path());
    ASSERT_EQ(run.nExitCode, 0) << run.strErr;
    EXPECT_NE(run.strOut.find("      111     32  random identifier"), std::string::npos) << run.strOut;
    EXPECT_NE(run.strOut.find("      157      9  end marker             511"), std::string::npos) << run.strOut;
    EXPECT_NE(run.strOut.find("       76      8  type code[0]           114"), std::string::npos) << run.strOut;
}

// The two runs share seed 9, so the output must not depend on anything else, such as the time or
// the path. The size is also pinned at 22 bytes.
TEST(CreateCommand, SameSeedSameBytes) {
    TempFolder folder;
    folder.WriteText("item.json", R"({"type": "jew", "picture": true, "quality": 3})");
    ASSERT_EQ(RunCli({"create", "item.json", "--out", "a.vli", "--seed", "9"}, folder.Path()).nExitCode, 0);
    ASSERT_EQ(RunCli({"create", "item.json", "--out", "b.vli", "--seed", "9"}, folder.Path()).nExitCode, 0);
    EXPECT_EQ(ReadBytes(folder / "a.vli"), ReadBytes(folder / "b.vli"));
    EXPECT_EQ(ReadBytes(folder / "a.vli").size(), 22u);
}

// "-" reads the description from standard input, with a file's limits and
// messages: the same bytes as from the file, a malformed text named.
TEST(CreateCommand, DescriptionFromStandardInput) {
    TempFolder folder;
    // The trailing "\r\n" shows that a line end after the object changes nothing in the record.
    folder.WriteText("item.json", "{\"type\": \"jew\", \"picture\": true, \"quality\": 3}\r\n");
    folder.WriteText("bad.json", "{\"type\": \"jew\",\n \"quality\": }");
    ASSERT_EQ(RunCli({"create", "item.json", "--out", "a.vli", "--seed", "9"}, folder.Path()).nExitCode, 0);
    // The extra arguments name the program and a file fed to standard input, so "-" receives
    // exactly the bytes of item.json.
    const auto piped = RunCli({"create", "-", "--out", "b.vli", "--seed", "9"}, folder.Path(), RELICSMITH_CLI,
                              folder / "item.json");
    ASSERT_EQ(piped.nExitCode, 0) << piped.strErr;
    EXPECT_EQ(ReadBytes(folder / "a.vli"), ReadBytes(folder / "b.vli"));

    const auto bad = RunCli({"create", "-", "--out", "c.vli"}, folder.Path(), RELICSMITH_CLI, folder / "bad.json");
    EXPECT_EQ(bad.nExitCode, 2);
    EXPECT_EQ(bad.strErr.rfind("(standard input): not valid JSON at line 2, column 13", 0), 0u) << bad.strErr;
    EXPECT_FALSE(std::filesystem::exists(folder / "c.vli"));
}

// The fields are the test name suffix, the description text, the expected exit status and a
// fragment that must appear in standard error.
struct RefusalCase {
    const char* szName;
    std::string strJson;
    int nExitCode;
    std::string strMessage;
};

class CreateRefusal : public testing::TestWithParam<RefusalCase> {};

// Every refusal exits non-zero, says why on standard error and leaves the
// existing output file as it was.
TEST_P(CreateRefusal, ExitsNonZeroAndWritesNothing) {
    TempFolder folder;
    folder.WriteText("item.json", GetParam().strJson);
    // The target already exists, so a refusal that truncated or replaced it would show up as
    // changed contents.
    folder.WriteText("out.vli", "old contents");
    const auto run = RunCli({"create", "item.json", "--out", "out.vli", "--seed", "1"}, folder.Path());
    EXPECT_EQ(run.nExitCode, GetParam().nExitCode);
    EXPECT_NE(run.strErr.find(GetParam().strMessage), std::string::npos) << run.strErr;
    EXPECT_EQ(testing_cli::Slurp(folder / "out.vli"), "old contents");
}

// The name generator returns szName, so every szName must be unique and made only of letters,
// digits and underscores for the parameterised test names to be valid.
INSTANTIATE_TEST_SUITE_P(
    Cases, CreateRefusal,
    testing::Values(
        RefusalCase{"ShortTypeCode", R"({"type": "ri"})", 1, "Type ID MUST be 3 characters long!"},
        RefusalCase{"Set", R"({"type": "rin", "quality": 5})", 1, "Set is Not Supported!"},
        RefusalCase{"Crafted", R"({"type": "rin", "quality": 8})", 1, "Crafted is Not Supported!"},
        RefusalCase{"UnknownKey", R"({"type": "rin", "colour": 1})", 2, "colour: unknown key"},
        RefusalCase{"WrongType", R"({"type": "rin", "sockets": "3"})", 2, "sockets: expected an integer"},
        RefusalCase{"FlagNotBoolean", R"({"type": "rin", "ethereal": 1})", 2, "ethereal: expected true or false"},
        RefusalCase{"QualityOutOfRange", R"({"type": "rin", "quality": 9})", 2, "quality:"},
        RefusalCase{"RowOutOfRange", R"({"type": "rin", "rareSuffix": 156})", 2, "rareSuffix:"},
        RefusalCase{"NumberTooLarge", R"({"type": "rin", "defense": 4294967296})", 2, "defense:"},
        RefusalCase{"BadBitString", R"({"type": "rin", "attributes": ["012"]})", 2, "attributes[0]:"},
        // A bit string is a whole attribute: its identifier at least, and no
        // more than the smallest record leaves room for.
        RefusalCase{"EmptyBitString", R"({"type": "rin", "attributes": [""]})", 2,
                    "attributes[0]: a bit string of 0 bits; an attribute has at least 9 (its identifier)"},
        RefusalCase{"BitStringShorterThanAnIdentifier", R"({"type": "rin", "attributes": ["111000000", "11111111"]})", 2,
                    "attributes[1]: a bit string of 8 bits; an attribute has at least 9"},
        RefusalCase{"BitStringLongerThanARecord", R"({"type": "rin", "attributes": [")" + std::string(8028, '1') + R"("]})",
                    2, "attributes[0]: a bit string of 8028 bits; a record holds at most 8027 bits of attributes"},
        RefusalCase{"NotAnObject", R"([1, 2])", 2, "JSON object"},
        RefusalCase{"NotJson", R"({"type": )", 2, "not valid JSON"},
        // Names and type codes are read as characters, not as UTF-8 bytes.
        RefusalCase{"NameWithUmlaut", R"({"type": "rin", "addName": true, "name": "J\u00fcrgen"})", 2,
                    "name: character 2, \"\u00fc\" (U+00FC)"},
        RefusalCase{"NameWithNul", R"({"type": "rin", "addName": true, "name": "A\u0000B"})", 2,
                    "name: character 2, U+0000,"},
        RefusalCase{"NameWithCurlyQuote", R"({"type": "rin", "addName": true, "name": "Ada\u2019s"})", 2,
                    "name: character 4, \"\u2019\" (U+2019)"},
        // Refused whether or not the name is written: it is part of the description.
        RefusalCase{"NameOfFiftyCharacters", R"({"type": "rin", "name": ")" + std::string(50, 'x') + R"("})", 2,
                    "name: at most 49 characters"},
        // Two characters in three bytes: the length refusal of every save.
        RefusalCase{"TypeOfTwoCharactersInThreeBytes", R"({"type": "\u00e9x"})", 1,
                    "Type ID MUST be 3 characters long!"},
        RefusalCase{"TypeBeyondOneByte", R"({"type": "r\u0101x"})", 2, "type: character 2, \"\u0101\" (U+0101)"}),
    [](const testing::TestParamInfo<RefusalCase>& param) { return std::string(param.param.szName); });

// Forty-nine characters is the longest name accepted, since fifty is refused in the table above.
TEST(CreateCommand, NameOfFortyNineCharactersIsWritten) {
    TempFolder folder;
    // '~' is 126, the highest printable ASCII character, so it still fits in the 7 bits each name
    // character takes.
    const std::string strName(49, '~');
    folder.WriteText("item.json", R"({"type": "rin", "addName": true, "name": ")" + strName + R"("})");
    const auto run = RunCli({"create", "item.json", "--out", "named.vli", "--seed", "5"}, folder.Path());
    ASSERT_EQ(run.nExitCode, 0) << run.strErr;
    ItemInputs inputs;
    inputs.form.m_strTypeId = "rin";
    inputs.form.m_bAddName = 1;
    inputs.form.m_strName = strName;
    const std::vector<uint8_t> expected = Packed(inputs, 5);
    EXPECT_EQ(ReadBytes(folder / "named.vli"), expected);
    // 166 bits of the plain ring plus 7 × 50 = 350 gives 516 bits, and adding 7 before dividing
    // rounds up to 65 bytes. The 50 slots are one more than the 49 characters.
    EXPECT_EQ(expected.size(), (166u + 7 * 50 + 7) / 8);
}

// The "missing" subfolder does not exist, so creating the file fails with the save message and
// status 1, not a description error.
TEST(CreateCommand, UnwritableTargetIsReported) {
    TempFolder folder;
    folder.WriteText("item.json", R"({"type": "rin"})");
    const auto run = RunCli({"create", "item.json", "--out", "missing/x.vli"}, folder.Path());
    EXPECT_EQ(run.nExitCode, 1);
    EXPECT_NE(run.strErr.find("Error Creating File!"), std::string::npos);
}

// 8027 bits is the longest bit string the description check accepts (8028 is refused above). With
// the ring's own fields the record cannot hold it, so the file is still written, with status 3.
// Its size of 21 bytes equals the plain ring's, so the attribute is dropped whole.
TEST(CreateCommand, TooManyAttributesStillWritesAndWarns) {
    TempFolder folder;
    folder.WriteText("item.json", R"({"type": "rin", "attributes": [")" + std::string(8027, '1') + R"("]})");
    const auto run = RunCli({"create", "item.json", "--out", "x.vli", "--seed", "3"}, folder.Path());
    EXPECT_EQ(run.nExitCode, 3) << "written, but attributes left out";
    EXPECT_NE(run.strErr.find("Too many attributes!\nSome are not saved!\nFile size <= 1024 bytes"), std::string::npos);
    EXPECT_EQ(ReadBytes(folder / "x.vli").size(), 21u);
}

}  // namespace
}  // namespace relicsmith
