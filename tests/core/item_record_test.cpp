/*
 * Tests PackItemRecord and PackItemRecordInto, which turn an ItemInputs and a seed into a bit
 * record. The ItemInputs holds form fields, name selections and an optional attribute list or that
 * list's laid-out bits. Each packing also yields a clamped copy of the form, named field spans,
 * messages or a refusal. Small helpers read fields back by bit position and build attribute nodes
 * filled from a seeded RuntimeRandom, so expected bits can be worked out apart from the packer.
 * The cases fix the exact bytes of a plain ring, the bits each option adds, clamping, flag places,
 * draw order, name encoding, refusals, the 8192-bit budget, span tiling, and that kept plans and a
 * reused result match a fresh packer.
 */
#include "encoding/item_record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <span>
#include <thread>
#include <vector>

#include "bits/bit_stream.h"

namespace relicsmith {
namespace {

/// Whether two generators stand at the same point of their sequence: their
/// next draws agree (copies are drawn from, the generators stay as they are).
bool SameNextDraws(RuntimeRandom a, RuntimeRandom b) {
    // Four draws from each copy are compared, and the first mismatch returns false at once;
    // agreement on all four is taken as the same position in the sequence.
    for (int i = 0; i < 4; ++i) {
        if (a.Next() != b.Next()) return false;
    }
    return true;
}

// The base input for most cases: a default form with a three-character type id, which the refusal
// cases show is the one length that packs; every other field keeps its default.
ItemInputs RingInputs() {
    ItemInputs inputs;
    inputs.form.m_strTypeId = "rin";
    return inputs;
}

// byRecord may hold more bytes than the record uses, so the view is cut to ByteCount(), which
// rounds the bit count up to whole bytes (166 bits give 21 bytes), and comparisons ignore anything
// past it.
std::span<const uint8_t> Bytes(const PackResult& result) {
    return std::span<const uint8_t>(result.byRecord).first(result.ByteCount());
}

// The bit at nFirst becomes the value's lowest bit, as the identifier test shows by reading bit
// 111 alone and getting the last draw. The cast keeps 32 bits, so callers keep nWidth at 32 or
// below.
uint32_t Field(const PackResult& result, uint32_t nFirst, uint32_t nWidth) {
    return static_cast<uint32_t>(ReadBits(result.byRecord, nFirst, nWidth));
}

// Returns the first span with both the name and the index, or nullptr; the default of -1 matches
// spans outside a repeated group, while repeated ones such as name characters carry their
// position.
const FieldSpan* FindSpan(const PackResult& result, std::string_view szName, int32_t nIndex = -1) {
    for (const FieldSpan& span : result.spans) {
        if (span.szName == szName && span.nIndex == nIndex) return &span;
    }
    return nullptr;
}

// A node holding `nBits` bits of the pattern 1,0,1,1,0,... derived from `nSeed`.
std::unique_ptr<EncodedAttribute> Attribute(int32_t nBits, uint32_t nSeed) {
    auto pNode = EncodedAttribute::WithBits(nBits);
    // Each node gets its own seed, so nodes in one list hold different bit patterns and a node
    // copied to the wrong place shows up in a bit-by-bit comparison.
    RuntimeRandom rng;
    rng.Seed(nSeed);
    // WriteBit takes the cursor by reference and moves it on, since the loop never does; the bits
    // therefore fill pBits from bit 0 in draw order, which is how ReadBit reads them back in the
    // copy test.
    uint32_t nCursor = 0;
    for (int32_t i = 0; i < nBits; ++i) {
        WriteBit(static_cast<uint8_t>(rng.Next() & 1), pNode->pBits, nCursor);
    }
    return pNode;
}

TEST(ItemRecord, PlainRingIsTheKnownRecord) {
    RuntimeRandom rng;
    // The rng is not seeded here; PackItemRecord seeds it from the 99 it is given, which is why a
    // default-constructed generator gives a repeatable record.
    const PackResult result = PackItemRecord(RingInputs(), 99, rng);
    ASSERT_FALSE(result.refusal);
    EXPECT_EQ(result.nRecordBits, 166u);
    ASSERT_EQ(result.ByteCount(), 21u);
    // The first 104 bits hold no drawn values for this input, so the first 13 bytes are fixed.
    const std::vector<uint8_t> head(result.byRecord.begin(), result.byRecord.begin() + 13);
    EXPECT_EQ(head, (std::vector<uint8_t>{0x4A, 0x4D, 0x10, 0x00, 0x80, 0x00, 0x64, 0x00, 0x00, 0x22, 0x97, 0xE6,
                                          0x06}));
    // Bit 111, the top bit of byte 13, is the identifier's lowest bit and comes from the
    // generator, so only the low seven bits are fixed. Bytes 14 to 18 carry the rest of the drawn
    // bits and are not compared.
    EXPECT_TRUE(result.byRecord[13] == 0x02 || result.byRecord[13] == 0x82);
    // The nine-bit end marker 511 sits at bits 157 to 165: the top three bits of byte 19 give 0xE0
    // and the low six of byte 20 give 0x3F. Bits 166 and 167 are zero padding.
    EXPECT_EQ(result.byRecord[19], 0xE0);
    EXPECT_EQ(result.byRecord[20], 0x3F);
    EXPECT_TRUE(result.messages.empty());
}

// One length case: a name for the generated test, a change applied to the ring inputs, and the
// total record bits it must give.
struct LengthCase {
    const char* szName;
    void (*pSetUp)(ItemInputs&);
    uint32_t nBits;
};

class ItemRecordLength : public testing::TestWithParam<LengthCase> {};

TEST_P(ItemRecordLength, RecordHasTheExpectedBitLength) {
    ItemInputs inputs = RingInputs();
    GetParam().pSetUp(inputs);
    RuntimeRandom rng;
    const PackResult result = PackItemRecord(inputs, 5, rng);
    ASSERT_FALSE(result.refusal);
    EXPECT_EQ(result.nRecordBits, GetParam().nBits);
    // The byte count rounds up, so for example 169 bits need 22 bytes.
    EXPECT_EQ(result.ByteCount(), (GetParam().nBits + 7) / 8);
    // The end marker closes the record, whatever came before it.
    EXPECT_EQ(Field(result, result.nRecordBits - 9, 9), 511u);
}

// Worked widths against the 166-bit plain ring: low and superior add a 3-bit field, unique a
// 12-bit one, and magic two 11-bit ones. Defense adds 10 bits, quantity 9, sockets 4 and a maximum
// durability 8, with 8 more for the current value once the maximum is not zero. A personal name
// costs 7 bits per character plus a 7-bit terminator, so "Ada" adds 28. With the picture flag,
// "rin" adds 3 bits while "hax" ends one bit short of the plain ring.
INSTANTIATE_TEST_SUITE_P(
    QualitiesAndOptions, ItemRecordLength,
    testing::Values(
        LengthCase{"Normal", [](ItemInputs&) {}, 166},
        LengthCase{"Low", [](ItemInputs& i) { i.names.nQuality = kQualityLow; }, 169},
        LengthCase{"Hoch", [](ItemInputs& i) { i.names.nQuality = kQualitySuperior; }, 169},
        LengthCase{"Magisch", [](ItemInputs& i) { i.names.nQuality = kQualityMagic; }, 188},
        LengthCase{"Rare", [](ItemInputs& i) { i.names.nQuality = kQualityRare; }, 210},
        LengthCase{"Unique", [](ItemInputs& i) { i.names.nQuality = kQualityUnique; }, 178},
        LengthCase{"NothingSelected", [](ItemInputs& i) { i.names.nQuality = -1; }, 166},
        LengthCase{"Defense", [](ItemInputs& i) { i.form.m_bDefense = 1; }, 176},
        LengthCase{"DurabilityMaxZero", [](ItemInputs& i) { i.form.m_bDurability = 1; }, 174},
        LengthCase{"DurabilityMaxSet",
                   [](ItemInputs& i) {
                       i.form.m_bDurability = 1;
                       i.form.m_nMaxDurability = 40;
                   },
                   182},
        LengthCase{"Quantity", [](ItemInputs& i) { i.form.m_bQuantity = 1; }, 175},
        LengthCase{"Sockets", [](ItemInputs& i) { i.form.m_bSocketed = 1; }, 170},
        LengthCase{"EmptyName", [](ItemInputs& i) { i.form.m_bAddName = 1; }, 173},
        LengthCase{"ThreeCharacterName",
                   [](ItemInputs& i) {
                       i.form.m_bAddName = 1;
                       i.form.m_strName = "Ada";
                   },
                   194},
        LengthCase{"NameWithoutItsFlag", [](ItemInputs& i) { i.form.m_strName = "Ada"; }, 166},
        LengthCase{"PictureRing", [](ItemInputs& i) { i.form.m_bRingAmuletJewelCharm = 1; }, 169},
        LengthCase{"PictureOtherCode",
                   [](ItemInputs& i) {
                       i.form.m_bRingAmuletJewelCharm = 1;
                       i.form.m_strTypeId = "hax";
                   },
                   165},
        LengthCase{"VariantAndQualityFlagChangeNothing",
                   [](ItemInputs& i) {
                       i.form.m_nVariant = 9;
                       i.form.m_bQuality = 0;
                   },
                   166}),
    [](const testing::TestParamInfo<LengthCase>& param) { return std::string(param.param.szName); });

// One clamp case: a change to the form, then checks run against the packed result's own form copy
// and its spans.
struct ClampCase {
    const char* szName;
    void (*pSetUp)(ItemForm&);
    void (*pCheck)(const ItemForm&, const PackResult&);
};

class ItemRecordClamp : public testing::TestWithParam<ClampCase> {};

TEST_P(ItemRecordClamp, ClampsWritesAndReportsTheValues) {
    ItemInputs inputs = RingInputs();
    GetParam().pSetUp(inputs.form);
    RuntimeRandom rng;
    const PackResult result = PackItemRecord(inputs, 5, rng);
    ASSERT_FALSE(result.refusal);
    // result.form is the form after packing, holding the clamped values rather than the ones
    // entered.
    GetParam().pCheck(result.form, result);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, ItemRecordClamp,
    testing::Values(
        ClampCase{"DefenseZeroBecomesOne",
                  [](ItemForm& f) {
                      f.m_bDefense = 1;
                      // The defense field stores the value plus 10 in 10 bits, so entered values
                      // are held to 1 to 1013: zero becomes 1 and is stored as 11.
                      f.m_nDefense = 0;
                  },
                  [](const ItemForm& f, const PackResult& r) {
                      EXPECT_EQ(f.m_nDefense, 1);
                      EXPECT_EQ(FindSpan(r, "defense")->nValue, 11u);
                  }},
        ClampCase{"DefenseAboveRange",
                  [](ItemForm& f) {
                      f.m_bDefense = 1;
                      // 5000 is held to 1013, and 1013 plus 10 gives 1023, the largest 10-bit
                      // value.
                      f.m_nDefense = 5000;
                  },
                  [](const ItemForm& f, const PackResult& r) {
                      EXPECT_EQ(f.m_nDefense, 1013);
                      EXPECT_EQ(FindSpan(r, "defense")->nValue, 1023u);
                  }},
        ClampCase{"QuantityZeroBecomesOne",
                  [](ItemForm& f) {
                      f.m_bQuantity = 1;
                      // Quantity has a floor of 1, and the 9-bit field stores it as entered, so
                      // zero is written as 1.
                      f.m_nQuantity = 0;
                  },
                  [](const ItemForm& f, const PackResult& r) {
                      EXPECT_EQ(f.m_nQuantity, 1);
                      EXPECT_EQ(FindSpan(r, "quantity")->nValue, 1u);
                  }},
        ClampCase{"QuantityAboveRange",
                  [](ItemForm& f) {
                      f.m_bQuantity = 1;
                      // 512 does not fit the 9-bit quantity field, so the form is held to 511.
                      f.m_nQuantity = 512;
                  },
                  [](const ItemForm& f, const PackResult&) { EXPECT_EQ(f.m_nQuantity, 511); }},
        ClampCase{"MaxDurabilityNegativeLeavesCurrentAlone",
                  [](ItemForm& f) {
                      f.m_bDurability = 1;
                      // A negative maximum becomes 0. With a zero maximum no current-durability
                      // field is written, so its 300 is neither clamped nor recorded.
                      f.m_nMaxDurability = -5;
                      f.m_nDurability = 300;
                  },
                  [](const ItemForm& f, const PackResult& r) {
                      EXPECT_EQ(f.m_nMaxDurability, 0);
                      EXPECT_EQ(f.m_nDurability, 300);
                      EXPECT_EQ(FindSpan(r, "durability"), nullptr);
                      EXPECT_EQ(FindSpan(r, "max durability")->nValue, 0u);
                  }},
        ClampCase{"DurabilityBothClamped",
                  [](ItemForm& f) {
                      f.m_bDurability = 1;
                      // The maximum is held to 255, the 8-bit limit, and the negative current
                      // value to 0, which is also the value written.
                      f.m_nMaxDurability = 999;
                      f.m_nDurability = -4;
                  },
                  [](const ItemForm& f, const PackResult& r) {
                      EXPECT_EQ(f.m_nMaxDurability, 255);
                      EXPECT_EQ(f.m_nDurability, 0);
                      EXPECT_EQ(FindSpan(r, "durability")->nValue, 0u);
                  }},
        ClampCase{"SocketsClamped",
                  [](ItemForm& f) {
                      f.m_bSocketed = 1;
                      // Sockets are held to 15, the 4-bit limit; bit 27 holds the socketed flag.
                      f.m_nSockets = 40;
                  },
                  [](const ItemForm& f, const PackResult& r) {
                      EXPECT_EQ(f.m_nSockets, 15);
                      EXPECT_EQ(FindSpan(r, "sockets")->nValue, 15u);
                      EXPECT_EQ(Field(r, 27, 1), 1u);
                  }},
        ClampCase{"SocketsWithoutGateUntouched", [](ItemForm& f) { f.m_nSockets = 40; },
                  [](const ItemForm& f, const PackResult& r) {
                      EXPECT_EQ(f.m_nSockets, 40);
                      EXPECT_EQ(FindSpan(r, "sockets"), nullptr);
                  }},
        ClampCase{"GemsKeepTheirValueAndWriteLowBits",
                  [](ItemForm& f) {
                      f.m_bAddGems = 1;
                      // Gems are not clamped: the form keeps 9 while the 3-bit field gets its low
                      // bits, and 9 is binary 1001, so 001 is written.
                      f.m_nGems = 9;
                  },
                  [](const ItemForm& f, const PackResult& r) {
                      EXPECT_EQ(f.m_nGems, 9);
                      EXPECT_EQ(Field(r, kGemCountBit, 3), 1u);
                  }},
        ClampCase{"GemsWithoutGateWriteZero", [](ItemForm& f) { f.m_nGems = 5; },
                  [](const ItemForm&, const PackResult& r) { EXPECT_EQ(Field(r, kGemCountBit, 3), 0u); }}),
    [](const testing::TestParamInfo<ClampCase>& param) { return std::string(param.param.szName); });

TEST(ItemRecord, FlagsLandOnTheirBits) {
    ItemInputs inputs = RingInputs();
    // Identified is cleared and three other flags are set, so a zero and several ones must each
    // land on their own bit.
    inputs.form.m_bIdentified = 0;
    inputs.form.m_bStarterItem = 1;
    inputs.form.m_bEthereal = 1;
    inputs.form.m_bAddName = 1;
    RuntimeRandom rng;
    const PackResult result = PackItemRecord(inputs, 5, rng);
    // Each flag is read as a single bit, so a flag written one place off fails here; the fields at
    // 41 and 73 are checked too, so a shift into them is caught.
    EXPECT_EQ(Field(result, 20, 1), 0u);
    EXPECT_EQ(Field(result, 33, 1), 1u);
    EXPECT_EQ(Field(result, 38, 1), 1u);
    EXPECT_EQ(Field(result, 39, 1), 1u);
    EXPECT_EQ(Field(result, 40, 1), 1u);
    EXPECT_EQ(Field(result, 41, 17), 12800u);
    EXPECT_EQ(Field(result, 73, 3), 1u);
}

// The random fields must be the runtime's draws in record order: the 32
// identifier draws (first draw on top), 7 field draws, the picture draw,
// then the superior draw.
TEST(ItemRecord, RandomDrawsFollowTheRecordOrder) {
    ItemInputs inputs = RingInputs();
    // A jewel with the picture flag and superior quality is used so that both the picture draw and
    // the superior draw take place.
    inputs.form.m_strTypeId = "jew";
    inputs.form.m_bRingAmuletJewelCharm = 1;
    inputs.names.nQuality = kQualitySuperior;
    RuntimeRandom rng;
    const PackResult result = PackItemRecord(inputs, 1234567, rng);

    RuntimeRandom draws;
    draws.Seed(1234567);
    uint32_t nIdentifier = 0;
    // Each identifier draw is shifted in at the bottom, so the first draw ends in the highest bit.
    for (int i = 0; i < 32; ++i) nIdentifier = (nIdentifier << 1) | (draws.Next() & 1);
    uint32_t nRandom = 0;
    for (int i = 0; i < 7; ++i) nRandom = (nRandom << 1) | (draws.Next() & 1);
    // The picture value comes from one draw modulo 6 and the superior value from the next draw
    // modulo 8.
    const auto nPicture = static_cast<uint32_t>(draws.Next() % 6);
    const auto nSuperior = static_cast<uint32_t>(draws.Next() % 8);

    EXPECT_EQ(Field(result, kIdentifierBit, 32), nIdentifier);
    EXPECT_EQ(Field(result, kIdentifierBit, 1), nIdentifier & 1) << "bit 111 holds the last draw";
    EXPECT_EQ(Field(result, 143, 7), nRandom);
    // Bit 154 is the picture flag, set because the form asks for a picture.
    EXPECT_EQ(Field(result, 154, 1), 1u);
    EXPECT_EQ(Field(result, 155, 4), nPicture);
    EXPECT_EQ(Field(result, 159, 3), nSuperior);
    // In all the packer must make 41 draws: 32 for the identifier, 7 for the field, 1 for the
    // picture and 1 for superior. SameNextDraws takes copies, so the packer's rng is compared
    // where it stopped.
    EXPECT_TRUE(SameNextDraws(rng, draws)) << "no draw more, no draw less";
}

TEST(ItemRecord, SameSeedSameBytesOtherSeedOtherIdentifier) {
    RuntimeRandom rng;
    // The same rng object is used for all three packings; since each packing seeds it afresh from
    // its seed argument, the earlier packing leaves no trace in the next.
    const PackResult first = PackItemRecord(RingInputs(), 42, rng);
    const PackResult second = PackItemRecord(RingInputs(), 42, rng);
    const PackResult other = PackItemRecord(RingInputs(), 43, rng);
    const auto same = [](std::span<const uint8_t> a, std::span<const uint8_t> b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    };
    EXPECT_TRUE(same(Bytes(first), Bytes(second)));
    // Only the whole records are compared, so any differing byte from the drawn identifier makes
    // seed 43 differ.
    EXPECT_FALSE(same(Bytes(first), Bytes(other)));
}

TEST(ItemRecord, QualityFieldsHoldTheSelections) {
    ItemInputs inputs = RingInputs();
    // Rare quality with magic prefix and suffix chosen; nRareSuffixCount gives the size of the
    // second-name table, which numbers the first names after it.
    inputs.names = NameSelections{.nQuality = kQualityRare,
                                  .nLowQuality = 2,
                                  .nMagicPrefix = 667,
                                  .nMagicSuffix = 741,
                                  .nRarePrefix = 45,
                                  .nRareSuffix = 155,
                                  .nUnique = 383,
                                  .nRareSuffixCount = 156};
    RuntimeRandom rng;
    PackResult result = PackItemRecord(inputs, 1, rng);
    // The quality code for rare, 6, sits in the 4-bit field at bit 150.
    EXPECT_EQ(Field(result, 150, 4), 6u);
    // The rare first name is written as its index plus the 156 second names: 45 plus 156 gives
    // 201.
    EXPECT_EQ(Field(result, 156, 8), 201u);
    EXPECT_EQ(Field(result, 164, 8), 155u);
    // Six affix slots follow the two 8-bit names, each a 1-bit presence flag with an 11-bit value
    // only when present; here prefix 667 and suffix 741 fill the first two.
    EXPECT_EQ(Field(result, 172, 1), 1u);
    EXPECT_EQ(Field(result, 173, 11), 667u);
    EXPECT_EQ(Field(result, 184, 1), 1u);
    EXPECT_EQ(Field(result, 185, 11), 741u);
    // The four remaining slots have no selection, so only their four zero flags are written.
    EXPECT_EQ(Field(result, 196, 4), 0u);

    // Every rare and magic selection is set to 0, so the first name becomes 0 plus 156.
    inputs.names.nQuality = kQualityRare;
    inputs.names.nRarePrefix = 0;
    inputs.names.nRareSuffix = 0;
    inputs.names.nMagicPrefix = 0;
    inputs.names.nMagicSuffix = 0;
    result = PackItemRecord(inputs, 1, rng);
    EXPECT_EQ(Field(result, 156, 8), 156u) << "first names are numbered after the 156 second names";

    inputs.names.nQuality = kQualityUnique;
    result = PackItemRecord(inputs, 1, rng);
    // Unique writes its selection in one 12-bit field where rare names would start.
    EXPECT_EQ(Field(result, 156, 12), 383u);

    inputs.names.nQuality = kQualityLow;
    result = PackItemRecord(inputs, 1, rng);
    // Low quality writes its selection in a 3-bit field.
    EXPECT_EQ(Field(result, 156, 3), 2u);

    inputs.names.nQuality = kQualityMagic;
    // A magic prefix of -1 means nothing chosen, and the 11-bit field is written all ones, 2047.
    inputs.names.nMagicPrefix = -1;
    result = PackItemRecord(inputs, 1, rng);
    EXPECT_EQ(Field(result, 156, 11), 2047u) << "no selection fills the field";
}

TEST(ItemRecord, NameCharactersKeepTheirLowSevenBits) {
    ItemInputs inputs = RingInputs();
    inputs.form.m_bAddName = 1;
    // The middle character is the byte 0xC4, outside seven-bit range.
    inputs.form.m_strName = std::string("A") + static_cast<char>(0xC4) + "z";
    RuntimeRandom rng;
    const PackResult result = PackItemRecord(inputs, 1, rng);
    EXPECT_EQ(Field(result, 156, 7), 'A');
    // Only the low seven bits are kept: 0xC4 is 11000100, so 1000100, which is 0x44, is written.
    EXPECT_EQ(Field(result, 163, 7), 0x44u);
    EXPECT_EQ(Field(result, 170, 7), 'z');
    // After three 7-bit characters from bit 156, the zero terminator starts at bit 177.
    EXPECT_EQ(Field(result, 177, 7), 0u);
}

// One refusal case: the type id and quality to pack and the message the refusal must carry.
struct RefusalCase {
    const char* szName;
    std::string strTypeId;
    int32_t nQuality;
    std::string_view szMessage;
};

class ItemRecordRefusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(ItemRecordRefusal, RefusesWithItsMessage) {
    ItemInputs inputs = RingInputs();
    inputs.form.m_strTypeId = GetParam().strTypeId;
    inputs.names.nQuality = GetParam().nQuality;
    RuntimeRandom rng;
    const PackResult result = PackItemRecord(inputs, 1, rng);
    ASSERT_TRUE(result.refusal);
    EXPECT_EQ(*result.refusal, GetParam().szMessage);
    // A refused packing writes no record bits.
    EXPECT_EQ(result.nRecordBits, 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, ItemRecordRefusal,
                         testing::Values(RefusalCase{"Set", "rin", kQualitySet, kMsgSetNotSupported},
                                         RefusalCase{"Crafted", "rin", kQualityCrafted, kMsgCraftedNotSupported},
                                         RefusalCase{"EmptyCode", "", kQualityNormal, kMsgTypeIdLength},
                                         RefusalCase{"TwoCharacters", "ri", kQualityNormal, kMsgTypeIdLength},
                                         RefusalCase{"FourCharacters", "rin ", kQualityNormal, kMsgTypeIdLength}),
                         [](const testing::TestParamInfo<RefusalCase>& param) { return std::string(param.param.szName); });

TEST(ItemRecord, AttributesAreCopiedInListOrder) {
    EncodedAttributeList list;
    list.Append(Attribute(17, 1));
    list.Append(Attribute(16, 2));
    list.Append(Attribute(0, 3));
    list.Append(Attribute(30, 4));
    ItemInputs inputs = RingInputs();
    // Only the head node is given; the packer follows the list from there.
    inputs.pAttributes = list.Head();
    RuntimeRandom rng;
    const PackResult result = PackItemRecord(inputs, 1, rng);
    // Each node adds exactly its bit count, so the zero-bit node adds nothing to the record yet
    // still counts as written.
    EXPECT_EQ(result.nRecordBits, 166u + 17 + 16 + 0 + 30);
    EXPECT_EQ(result.nAttributesWritten, 4u);
    // The attributes start at bit 157, right after the 157 fixed bits of the plain ring.
    uint32_t nAt = 157;
    for (const EncodedAttribute* pNode = list.Head(); pNode; pNode = pNode->pNext.get()) {
        for (int32_t i = 0; i < pNode->nBitCount; ++i) {
            ASSERT_EQ(ReadBit(result.byRecord, nAt + static_cast<uint32_t>(i)),
                      ReadBit(pNode->pBits, static_cast<uint32_t>(i)));
        }
        nAt += static_cast<uint32_t>(pNode->nBitCount);
    }
    // Once all nodes are copied, the end marker follows directly at the next bit.
    EXPECT_EQ(Field(result, nAt, 9), 511u);
}

// A record never exceeds 8192 bits: the node that would break the budget and
// every node after it are left out, even one that would still fit.
TEST(ItemRecord, AttributeBudgetLeavesOutTheRest) {
    EncodedAttributeList list;
    // 166 - 9 = 157 bits before the attributes; 157 + 8026 + 9 = 8192 fits exactly.
    list.Append(Attribute(8000, 1));
    // 157 plus 8000 plus 26 plus 9 gives exactly 8192, so every node is written and no message is
    // added.
    list.Append(Attribute(26, 2));
    list.Append(Attribute(0, 3));  // an empty node still fits
    ItemInputs inputs = RingInputs();
    inputs.pAttributes = list.Head();
    RuntimeRandom rng;
    PackResult result = PackItemRecord(inputs, 1, rng);
    EXPECT_EQ(result.nRecordBits, 8192u);
    EXPECT_TRUE(result.messages.empty());

    list.Clear();
    list.Append(Attribute(8000, 1));
    // 157 plus 8027 plus 9 gives 8193, one bit past the budget, so this node is left out.
    list.Append(Attribute(27, 2));  // one bit too many
    list.Append(Attribute(1, 3));   // would fit, but comes after
    inputs.pAttributes = list.Head();
    result = PackItemRecord(inputs, 1, rng);
    ASSERT_EQ(result.messages.size(), 1u);
    EXPECT_EQ(result.messages[0], "Too many attributes!\nSome are not saved!\nFile size <= 1024 bytes");
    // Only the first node is written, and the record closes with the end marker after it.
    EXPECT_EQ(result.nRecordBits, 157u + 8000 + 9);
    EXPECT_EQ(result.nAttributesWritten, 1u);
    // 8166 bits round up to 1021 bytes, inside the 1024-byte limit the message names.
    EXPECT_LE(result.ByteCount(), 1024u);
    EXPECT_EQ(list.Size(), 3u) << "the list itself is not changed";
}

// The list's bits laid end to end pack exactly as its nodes do: the same
// bytes, spans, messages and count, for lists that fit, that overflow with
// a later node that would fit, that hold a node of no bits, and after a node
// was removed from the middle (the bits are laid out again).
TEST(ItemRecord, ListBitsPackAsTheNodesDo) {
    // One list case: the node widths in order and, if set, the index of a node removed before
    // packing.
    struct ListCase {
        const char* szName;
        std::vector<int32_t> widths;
        std::optional<size_t> nRemove;
    };
    const ListCase kCases[] = {
        {"fits", {17, 9, 300, 64, 65, 1}, std::nullopt},
        {"overflows", {4000, 3000, 1100, 3}, std::nullopt},
        {"empty node", {0, 23, 0}, std::nullopt},
        {"removed", {200, 7000, 900, 12}, 1},
        {"many small", std::vector<int32_t>(600, 18), 5},
    };
    for (const ListCase& c : kCases) {
        EncodedAttributeList list;
        for (size_t i = 0; i < c.widths.size(); ++i) list.Append(Attribute(c.widths[i], static_cast<uint32_t>(i + 1)));
        if (c.nRemove) {
            // RemoveAt must succeed; afterwards the list's Bits() are laid out again without the
            // removed node.
            ASSERT_TRUE(list.RemoveAt(*c.nRemove));
        }
        ItemInputs byNodes = RingInputs();
        byNodes.form.m_bAddName = 1;
        byNodes.form.m_strName = "Ada";  // the attributes start at an odd bit
        byNodes.pAttributes = list.Head();
        // byBits is a copy, so it keeps the node pointer and adds the list's bit view; both inputs
        // describe the same attributes.
        ItemInputs byBits = byNodes;
        byBits.pAttributeBits = &list.Bits();
        // Both span modes are run, so the two inputs must agree whether spans are recorded or
        // skipped.
        for (const SpanRecording spans : {SpanRecording::Record, SpanRecording::Skip}) {
            RuntimeRandom rngNodes;
            RuntimeRandom rngBits;
            PackResult fromNodes;
            PackResult fromBits;
            // Each packing gets its own fresh rng and result, so the two can differ only by how
            // the attributes are given.
            PackItemRecordInto(byNodes, 7, fromNodes, rngNodes, spans);
            PackItemRecordInto(byBits, 7, fromBits, rngBits, spans);
            ASSERT_FALSE(fromBits.refusal) << c.szName;
            EXPECT_EQ(fromBits.nRecordBits, fromNodes.nRecordBits) << c.szName;
            EXPECT_TRUE(std::equal(fromBits.byRecord.begin(), fromBits.byRecord.begin() + fromBits.ByteCount(),
                                   fromNodes.byRecord.begin()))
                << c.szName;
            EXPECT_EQ(fromBits.spans, fromNodes.spans) << c.szName;
            EXPECT_EQ(fromBits.messages, fromNodes.messages) << c.szName;
            EXPECT_EQ(fromBits.nAttributesWritten, fromNodes.nAttributesWritten) << c.szName;
        }
    }
}

// Every field is a span, the spans tile the record without gaps, and each
// span's value is what the record holds at that place.
TEST(ItemRecord, SpansDescribeEveryBit) {
    EncodedAttributeList list;
    list.Append(Attribute(23, 9));
    ItemInputs inputs = RingInputs();
    // Every optional group is switched on, together with a name, rare quality and one attribute,
    // so the spans cover as many field kinds as one record holds.
    inputs.form.m_bAddName = 1;
    inputs.form.m_strName = "Zed";
    inputs.form.m_bDefense = 1;
    inputs.form.m_bDurability = 1;
    inputs.form.m_nMaxDurability = 30;
    inputs.form.m_bQuantity = 1;
    inputs.form.m_bSocketed = 1;
    inputs.form.m_bRingAmuletJewelCharm = 1;
    inputs.names.nQuality = kQualityRare;
    inputs.pAttributes = list.Head();
    RuntimeRandom rng;
    const PackResult result = PackItemRecord(inputs, 77, rng);
    uint32_t nNext = 0;
    for (const FieldSpan& span : result.spans) {
        // Each span must begin where the previous one ended, starting at bit 0, so gaps and
        // overlaps both fail.
        ASSERT_EQ(span.nFirstBit, nNext) << span.Label();
        nNext += span.nWidth;
        // Field reads at most 32 bits, so wider spans are checked on their first 32. Attribute
        // spans are checked on their first 9 bits, which is the value the test requires them to
        // carry.
        const uint32_t nWidth = std::min<uint32_t>(span.nWidth, span.szName == "attribute" ? 9 : 32);
        EXPECT_EQ(Field(result, span.nFirstBit, nWidth), span.nValue) << span.Label();
    }
    // The spans run to the end of the last byte, so the padding bits after the end marker have a
    // span of their own.
    EXPECT_EQ(nNext, result.ByteCount() * 8);
    EXPECT_EQ(result.spans.back().szName, "padding");
    ASSERT_NE(FindSpan(result, "name character", 2), nullptr);
    // An indexed span's label carries its index in brackets after the name.
    EXPECT_EQ(FindSpan(result, "name character", 2)->Label(), "name character[2]");
}

// Items over every combination of the groups a record can hold: picture or
// not, each quality that packs, personal name, defence, durability (with
// and without a maximum), quantity, sockets; every other one with
// attributes, which start wherever the groups before them end.
std::vector<ItemInputs> ItemsOverGroupCombinations(const EncodedAttributeList& list) {
    std::vector<ItemInputs> items;
    // These are the six qualities that pack; set and crafted are refused and left out.
    const int32_t kQualities[] = {kQualityLow,  kQualityNormal, kQualitySuperior,
                                  kQualityMagic, kQualityRare,   kQualityUnique};
    const char* const kTypes[] = {"cap", "rin"};
    for (const char* szType : kTypes) {
        for (const int32_t bPicture : {0, 1}) {
            for (const int32_t nQuality : kQualities) {
                for (const int32_t bName : {0, 1}) {
                    for (const int32_t bDefense : {0, 1}) {
                        // -1 stands for the durability flag off; 0 and 40 give a durability group
                        // with and without a current value.
                        for (const int32_t nMaxDurability : {-1, 0, 40}) {
                            for (const int32_t bQuantity : {0, 1}) {
                                for (const int32_t bSocketed : {0, 1}) {
                                    ItemInputs inputs;
                                    inputs.form.m_strTypeId = szType;
                                    inputs.form.m_bRingAmuletJewelCharm = bPicture;
                                    inputs.names.nQuality = nQuality;
                                    inputs.names.nMagicPrefix = 5;
                                    inputs.names.nRareSuffix = 3;
                                    inputs.form.m_bAddName = bName;
                                    // Names and defense values vary with the item index, so items
                                    // sharing one combination of groups still differ in length and
                                    // values.
                                    inputs.form.m_strName = items.size() % 3 == 0 ? "Ada" : "Bartholomew";
                                    inputs.form.m_bDefense = bDefense;
                                    inputs.form.m_nDefense = 150 + static_cast<int32_t>(items.size() % 7);
                                    inputs.form.m_bDurability = nMaxDurability >= 0 ? 1 : 0;
                                    inputs.form.m_nMaxDurability = nMaxDurability;
                                    inputs.form.m_nDurability = 12;
                                    inputs.form.m_bQuantity = bQuantity;
                                    inputs.form.m_nQuantity = 600;  // clamped to 511
                                    inputs.form.m_bSocketed = bSocketed;
                                    inputs.form.m_nSockets = 4;
                                    // Odd items get both the node list and its bits, so attributes
                                    // start after every group layout.
                                    if (items.size() % 2 == 1) {
                                        inputs.pAttributes = list.Head();
                                        inputs.pAttributeBits = &list.Bits();
                                    }
                                    // 2 types, 2 picture settings, 6 qualities, 3 durability
                                    // settings and four on-off groups give 1152 items.
                                    items.push_back(inputs);
                                }
                            }
                        }
                    }
                }
            }
        }
    }
    return items;
}

// Packing keeps a plan per combination of groups, a few at a time. Packed
// in one order, then in the other, into one result kept between packings,
// every item must give what a packer that never planned anything before
// gives (each item packed alone on a thread of its own): the same bytes,
// form and spans, and no spans when none are asked for.
TEST(ItemRecord, PlansKeptPerCombinationPackAsAFreshPacker) {
    EncodedAttributeList list;
    for (const int32_t nBits : {23, 70, 9}) list.Append(Attribute(nBits, static_cast<uint32_t>(nBits)));
    const std::vector<ItemInputs> items = ItemsOverGroupCombinations(list);
    // Each item gets its own seed, so identifiers and draws differ from item to item.
    const auto seedOf = [](size_t i) { return static_cast<uint32_t>(i * 7919 + 1); };
    std::vector<PackResult> fresh(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        // Each reference item is packed on a thread of its own that is joined at once, so the
        // threads never overlap and each packing begins with no plans left by earlier ones.
        std::thread([&, i] {
            RuntimeRandom rng;
            fresh[i] = PackItemRecord(items[i], seedOf(i), rng);
        }).join();
    }
    std::vector<size_t> order(items.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // One result is reused for every packing, so anything left from the previous item, such as
    // spans, must be replaced and not carried over.
    PackResult kept;
    for (const bool bReversed : {false, true}) {
        // Reversing the order changes which combinations were met just before each item, so plans
        // kept from other combinations are exercised both ways.
        if (bReversed) std::reverse(order.begin(), order.end());
        for (const size_t i : order) {
            for (const SpanRecording spans : {SpanRecording::Record, SpanRecording::Skip}) {
                RuntimeRandom rng;
                PackItemRecordInto(items[i], seedOf(i), kept, rng, spans);
                const PackResult& expected = fresh[i];
                ASSERT_FALSE(kept.refusal) << i;
                ASSERT_EQ(kept.nRecordBits, expected.nRecordBits) << i;
                ASSERT_TRUE(std::equal(Bytes(kept).begin(), Bytes(kept).end(), Bytes(expected).begin())) << i;
                // The form must match too, including values the packer clamps, such as quantity
                // 600 held to 511.
                EXPECT_EQ(kept.form, expected.form) << i;
                if (spans == SpanRecording::Record) {
                    ASSERT_EQ(kept.spans, expected.spans) << i;
                } else {
                    // Skip follows a Record packing of the same item, so the spans just recorded
                    // must be cleared rather than left in the result.
                    EXPECT_TRUE(kept.spans.empty()) << i;
                }
            }
        }
    }
}

}  // namespace
}  // namespace relicsmith
