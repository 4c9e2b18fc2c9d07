#include "encoding/item_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <random>
#include <sstream>

#include "attributes/attribute_encoding.h"
#include "bits/bit_stream.h"
#include "encoding/item_text.h"
#include "encoding/type_layout.h"
#include "names/name_lists.h"

namespace relicsmith {
namespace {

const std::vector<PropertyDef>& DefaultCatalogue() {
    static const std::vector<PropertyDef> kRows =
        PropertyCatalogue::Open(RELICSMITH_DEFAULT_DATA_DIR "/Properties.txt").ReadAllRows();
    return kRows;
}

std::vector<uint8_t> Bytes(const PackResult& result) {
    return {result.byRecord.begin(), result.byRecord.begin() + result.ByteCount()};
}

PackResult Pack(const ItemInputs& inputs, uint32_t nSeed) {
    RuntimeRandom rng;
    return PackItemRecord(inputs, nSeed, rng);
}

ItemInputs Ring() {
    ItemInputs inputs;
    inputs.form.m_strTypeId = "rin";
    return inputs;
}

// The form as a record holds it: what is not written reads as 0, the gem
// count keeps its low 3 bits, and the two values the record never holds
// stay at their defaults.
ItemForm AsRecorded(ItemForm form) {
    if (!form.m_bSocketed) form.m_nSockets = 0;
    if (!form.m_bAddName) form.m_strName.clear();
    form.m_nGems = form.m_bAddGems ? form.m_nGems & 7 : 0;
    form.m_bAddGems = form.m_nGems != 0;
    if (!form.m_bDefense) form.m_nDefense = 0;
    if (!form.m_bDurability) form.m_nMaxDurability = 0;
    if (!form.m_bDurability || form.m_nMaxDurability == 0) form.m_nDurability = 0;
    if (!form.m_bQuantity) form.m_nQuantity = 0;
    form.m_bQuality = 1;
    form.m_nVariant = 0;
    return form;
}

TEST(ItemReader, PlainRingNamesEveryField) {
    const PackResult packed = Pack(Ring(), 99);
    const ItemRead read = ReadItemRecord(Bytes(packed), DefaultCatalogue());
    ASSERT_TRUE(read.Ok()) << *read.error;
    EXPECT_EQ(read.nRecordBits, 166u);
    EXPECT_EQ(read.nRecordBytes, 21u);
    EXPECT_EQ(read.form, AsRecorded(packed.form));
    EXPECT_EQ(read.names.nQuality, kQualityNormal);
    EXPECT_TRUE(read.attributes.empty());
    EXPECT_TRUE(read.notes.empty());
    // The reader names the same fields, at the same bits, as the packer.
    EXPECT_EQ(read.Spans(), packed.spans);
    uint32_t nNext = 0;
    for (const FieldSpan& span : read.Spans()) {
        EXPECT_EQ(span.nFirstBit, nNext) << span.Label();
        nNext += span.nWidth;
    }
    EXPECT_EQ(nNext, 168u);
}

// Draws random forms over every readable quality, flag, gate and option,
// with names from the lists and attributes from the default catalogue.
class RandomItems {
public:
    explicit RandomItems(uint32_t nSeed) : m_random(nSeed) {}

    struct Item {
        ItemInputs inputs;
        EncodedAttributeList attributes;
        std::vector<std::string> lines;
    };

    Item Next() {
        Item item;
        ItemForm& form = item.inputs.form;
        static constexpr const char* kTypes[] = {"rin", "amu", "cm1", "cm2", "cm3", "jew", "axe", "lbt", "7s8"};
        form.m_strTypeId = kTypes[Below(std::size(kTypes))];
        for (int32_t* pFlag : {&form.m_bStarterItem, &form.m_bSocketed, &form.m_bAddName, &form.m_bIdentified,
                               &form.m_bEthereal, &form.m_bRingAmuletJewelCharm, &form.m_bDurability,
                               &form.m_bDefense, &form.m_bQuantity, &form.m_bAddGems, &form.m_bQuality}) {
            *pFlag = static_cast<int32_t>(Below(2));
        }
        for (int32_t* pNumber : {&form.m_nSockets, &form.m_nGems, &form.m_nMaxDurability, &form.m_nDurability,
                                 &form.m_nQuantity, &form.m_nDefense, &form.m_nVariant}) {
            // Mostly inside the ranges, sometimes far outside them.
            *pNumber = Below(5) == 0 ? static_cast<int32_t>(m_random()) : static_cast<int32_t>(Below(1100)) - 40;
        }
        const size_t nName = Below(size_t{kMaxPersonalName} + 1);
        for (size_t i = 0; i < nName; ++i) form.m_strName += static_cast<char>(32 + Below(95));

        static constexpr int32_t kQualities[] = {kQualityLow,  kQualityNormal, kQualitySuperior,
                                                 kQualityMagic, kQualityRare,   kQualityUnique};
        NameSelections& names = item.inputs.names;
        names.nQuality = kQualities[Below(std::size(kQualities))];
        names.nLowQuality = Row(NameList::LowQuality);
        if (names.nQuality == kQualityMagic || names.nQuality == kQualityRare) {
            names.nMagicPrefix = Row(NameList::MagicPrefix);
            names.nMagicSuffix = Row(NameList::MagicSuffix);
        }
        if (names.nQuality == kQualityRare) {
            names.nRarePrefix = Row(NameList::RarePrefix);
            names.nRareSuffix = Row(NameList::RareSuffix);
        }
        if (names.nQuality == kQualityUnique) names.nUnique = Row(NameList::Unique);
        if (names.nQuality != kQualityLow) names.nLowQuality = 0;

        const std::vector<PropertyDef>& catalogue = DefaultCatalogue();
        const size_t nAttributes = Below(4) == 0 ? Below(30) : Below(6);
        for (size_t i = 0; i < nAttributes; ++i) {
            const PropertyDef& def = catalogue[Below(catalogue.size())];
            AttributeInputs inputs;
            for (std::string& strParam : inputs.strParams) {
                strParam = std::to_string(static_cast<int32_t>(Below(1200)) - 200);
            }
            inputs.skill = {static_cast<int32_t>(Below(kSkillCount)), "skill"};
            inputs.skillTab = {static_cast<int32_t>(Below(kSkillTabCount)), "tab"};
            inputs.timeOfDay = {static_cast<int32_t>(Below(kTimeOfDayCount)), "time"};
            AttributeEncoding encoding = EncodeAttribute(def, inputs);
            item.attributes.Append(std::move(encoding.pNode));
        }
        item.inputs.pAttributes = item.attributes.Head();
        return item;
    }

    uint32_t Seed() { return static_cast<uint32_t>(m_random()); }

private:
    size_t Below(size_t nCount) { return static_cast<size_t>(m_random() % nCount); }
    int32_t Row(NameList list) { return static_cast<int32_t>(Below(static_cast<size_t>(NameListSize(list)))); }

    std::mt19937 m_random;
};

TEST(ItemReader, RandomFormsReadBackAndPackToTheSameBytes) {
    RandomItems items(20261212);
    for (int n = 0; n < 3000; ++n) {
        const RandomItems::Item item = items.Next();
        const uint32_t nSeed = items.Seed();
        const PackResult packed = Pack(item.inputs, nSeed);
        ASSERT_FALSE(packed.refusal);
        const ItemRead read = ReadItemRecord(Bytes(packed), DefaultCatalogue());
        ASSERT_TRUE(read.Ok()) << "item " << n << ": " << *read.error;
        EXPECT_EQ(read.nRecordBits, packed.nRecordBits);

        // Packing what was read with the same seed gives the same bytes.
        const EncodedAttributeList attributes = AttributeListOf(read);
        const PackResult again = Pack(ItemInputs{read.form, read.names, attributes.Head(), &attributes.Bits()}, nSeed);
        ASSERT_EQ(Bytes(again), Bytes(packed)) << "item " << n;
        EXPECT_EQ(Bytes(RepackItemRecord(read)), Bytes(packed)) << "item " << n;

        // The record does not say which gates were set: where several
        // layouts fit, the packed one is among them and the bytes above are
        // all that can be asked. Where only one fits, the form is the one
        // packed (as clamped) and the attributes come back as written, each
        // matched to its row.
        const RecordGates packedGates{item.inputs.form.m_bDefense != 0, item.inputs.form.m_bDurability != 0,
                                      item.inputs.form.m_bQuantity != 0};
        if (!read.otherGates.empty()) {
            EXPECT_TRUE(read.gates == packedGates || std::find(read.otherGates.begin(), read.otherGates.end(), packedGates) !=
                                                         read.otherGates.end())
                << "item " << n;
            continue;
        }
        ASSERT_EQ(read.attributes.size(), packed.nAttributesWritten) << "item " << n;
        const EncodedAttribute* pNode = item.attributes.Head();
        for (const ReadAttribute attribute : read.attributes) {
            EXPECT_EQ(attribute.BitCount(), static_cast<uint32_t>(pNode->nBitCount));
            EXPECT_EQ(attribute.ToEncoded()->pBits, pNode->pBits);
            EXPECT_TRUE(attribute.Row().has_value()) << "item " << n << " attribute at " << attribute.FirstBit();
            pNode = pNode->pNext.get();
        }
        EXPECT_EQ(read.form, AsRecorded(packed.form)) << "item " << n;
        NameSelections names = item.inputs.names;
        EXPECT_EQ(read.names, names) << "item " << n;
    }
}

// A catalogue of rows written as Properties.txt lines.
std::vector<PropertyDef> Catalogue(std::initializer_list<const char*> lines) {
    std::vector<PropertyDef> rows;
    for (const char* szLine : lines) rows.push_back(ParsePropertyLine(szLine));
    return rows;
}

std::vector<uint8_t> RingBytes() { return Bytes(Pack(Ring(), 7)); }

struct ErrorCase {
    const char* szName;
    std::vector<uint8_t> (*pBytes)();
    const char* szMessage;  // part of the error
};

// Bytes that are no item: a message, never a crash and never a guess.
TEST(ItemReader, UnreadableFilesGiveAMessage) {
    const ErrorCase kCases[] = {
        {"empty", [] { return std::vector<uint8_t>{}; }, "the file is empty"},
        {"no magic bytes", [] { return std::vector<uint8_t>{'P', 'K', 3, 4, 0, 0}; }, "4A 4D"},
        {"magic bytes alone", [] { return std::vector<uint8_t>{0x4A, 0x4D}; }, "bit 16:"},
        {"truncated",
         [] {
             std::vector<uint8_t> bytes = RingBytes();
             bytes.resize(15);
             return bytes;
         },
         "bit "},
        {"a byte too many",
         [] {
             std::vector<uint8_t> bytes = RingBytes();
             bytes.push_back(0);
             return bytes;
         },
         "bit 157: 10 zero bits follow the end marker"},
        {"the fixed one bit cleared",
         [] {
             std::vector<uint8_t> bytes = RingBytes();
             bytes[39 / 8] = static_cast<uint8_t>(bytes[39 / 8] & ~(1u << (39 % 8)));
             return bytes;
         },
         "bit 39: the field \"one\" holds 0 where an item holds 1"},
        {"quality Set",
         [] {
             std::vector<uint8_t> bytes = RingBytes();
             uint32_t nCursor = kQualityBit;
             WriteBits(5, bytes, nCursor, 4);
             return bytes;
         },
         "bit 150: quality 5 (Set)"},
        {"over 1024 bytes",
         [] {
             std::vector<uint8_t> bytes = RingBytes();
             bytes.resize(1025);
             return bytes;
         },
         "more than 1024"},
    };
    for (const ErrorCase& c : kCases) {
        const ItemFileRead read = ReadItemFile(c.pBytes(), DefaultCatalogue());
        ASSERT_TRUE(read.error.has_value()) << c.szName;
        EXPECT_NE(read.error->find(c.szMessage), std::string::npos) << c.szName << ": " << *read.error;
    }
}

// Random bytes behind the magic bytes: either an error or a reading that
// packs back to the same bytes.
TEST(ItemReader, RandomBytesReadOrFailCleanly) {
    std::mt19937 random(99);
    for (int n = 0; n < 2000; ++n) {
        std::vector<uint8_t> bytes(2 + random() % 40);
        for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random());
        bytes[0] = 0x4A;
        bytes[1] = 0x4D;
        const ItemRead read = ReadItemRecord(bytes, DefaultCatalogue());
        if (read.Ok()) {
            EXPECT_EQ(Bytes(RepackItemRecord(read)), bytes);
        } else {
            EXPECT_EQ(read.error->rfind("bit ", 0), 0u) << *read.error;
        }
    }
}

// A defence of 90 is written as 100: with a catalogue whose identifier 100
// takes one more bit, the same bits also read as that attribute and no
// defence. The reading with fewer gates is shown; the note names the other.
TEST(ItemReader, SeveralLayoutsTakeFewestGatesAndSaySo) {
    ItemInputs inputs = Ring();
    inputs.form.m_bDefense = 1;
    inputs.form.m_nDefense = 90;
    const std::vector<PropertyDef> catalogue =
        Catalogue({"001100100\tflag\tFlag\t1\t0\t0\t1\tOn\t\t\t\t\t\t\t\t\t\t\t\t\t#1 flag"});
    const ItemRead read = ReadItemRecord(Bytes(Pack(inputs, 3)), catalogue);
    ASSERT_TRUE(read.Ok()) << *read.error;
    EXPECT_EQ(read.gates, RecordGates{});
    ASSERT_EQ(read.otherGates.size(), 1u);
    EXPECT_EQ(read.otherGates[0], (RecordGates{true, false, false}));
    ASSERT_EQ(read.attributes.size(), 1u);
    EXPECT_EQ(read.attributes[0].Id(), 100);
    ASSERT_EQ(read.notes.size(), 1u);
    EXPECT_NE(read.notes[0].find("also reads with defence"), std::string::npos) << read.notes[0];

    // Without that row only the defence fits.
    const ItemRead plain = ReadItemRecord(Bytes(Pack(inputs, 3)), std::span<const PropertyDef>{});
    ASSERT_TRUE(plain.Ok()) << *plain.error;
    EXPECT_TRUE(plain.gates.bDefense);
    EXPECT_EQ(plain.form.m_nDefense, 90);
    EXPECT_TRUE(plain.otherGates.empty());
}

// Row 0 takes a skill (kind 3), a typed level and a time of day (kind 8);
// row 1 a skill tab (kind 4) in 5 bits.
const std::vector<PropertyDef>& ListCatalogue() {
    static const std::vector<PropertyDef> kRows = Catalogue({
        "101101101\tosk\tSkill\t3\t3\t0\t9\tSkill\t0\t0\t7\tLevel\t8\t0\t2\tTime\t\t\t\t\t#2 to $1 ($3)",
        "110011001\ttab\tTab\t1\t4\t0\t5\tTab\t\t\t\t\t\t\t\t\t\t\t\t\t+1 to $1",
    });
    return kRows;
}

AttributeInputs ListInputs(int32_t nSkill, const char* szLevel, int32_t nTab, int32_t nTime) {
    AttributeInputs inputs;
    inputs.strParams[1] = szLevel;
    inputs.skill = {nSkill, std::string(SkillListRow(SkillList::Skills, nSkill))};
    inputs.skillTab = {nTab, std::string(SkillListRow(SkillList::SkillTabs, nTab))};
    inputs.timeOfDay = {nTime, std::string(SkillListRow(SkillList::TimesOfDay, nTime))};
    return inputs;
}

// List kinds come back as the index of their entry (skills past 155 are
// written 65 higher), typed values as numbers, and the line is the one the
// attribute window showed.
TEST(ItemReader, AttributesComeBackAsTheWindowTookThem) {
    EncodedAttributeList list;
    std::vector<std::string> lines;
    for (const auto& inputs : {ListInputs(200, "17", 0, 3), ListInputs(12, "200", 0, 0)}) {
        AttributeEncoding encoding = EncodeAttribute(ListCatalogue()[0], inputs);
        lines.push_back(encoding.strLine);
        list.Append(std::move(encoding.pNode));
    }
    AttributeEncoding tab = EncodeAttribute(ListCatalogue()[1], ListInputs(0, "", 20, 0));
    lines.push_back(tab.strLine);
    list.Append(std::move(tab.pNode));

    ItemInputs inputs = Ring();
    inputs.pAttributes = list.Head();
    const ItemRead read = ReadItemRecord(Bytes(Pack(inputs, 1)), ListCatalogue());
    ASSERT_TRUE(read.Ok()) << *read.error;
    ASSERT_EQ(read.attributes.size(), 3u);
    EXPECT_EQ(read.attributes[0].Params(), (std::vector<int32_t>{200, 17, 3}));
    EXPECT_EQ(read.attributes[1].Params(), (std::vector<int32_t>{12, 127, 0}));  // 200 clamped to 7 bits
    EXPECT_EQ(read.attributes[2].Params(), (std::vector<int32_t>{20}));
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(read.attributes[i].Row(), i < 2 ? 0 : 1);
        EXPECT_EQ(read.attributes[i].Line(), lines[i]);
    }
    EXPECT_TRUE(read.notes.empty()) << read.notes.front();
}

// Details are built when first asked for and kept per distinct row and
// bits. Asked for last to first, each attribute still gets its own: a cache
// keyed by the row alone, or filled in order, would hand the first skill's
// line to the second. They stay with a copy of the reading after the
// original, the rows and the index it was read with are gone.
TEST(ItemReader, DetailsComeWithTheirOwnAttributeInAnyOrder) {
    const std::vector<AttributeInputs> inputsList = {ListInputs(200, "17", 0, 3), ListInputs(12, "5", 0, 1),
                                                     ListInputs(200, "17", 0, 3), ListInputs(12, "6", 0, 1)};
    EncodedAttributeList list;
    std::vector<std::string> lines;
    for (const AttributeInputs& attributeInputs : inputsList) {
        AttributeEncoding encoding = EncodeAttribute(ListCatalogue()[0], attributeInputs);
        lines.push_back(encoding.strLine);
        list.Append(std::move(encoding.pNode));
    }
    ItemInputs inputs = Ring();
    inputs.pAttributes = list.Head();
    const PackResult packed = Pack(inputs, 4);
    std::optional<ItemRead> copy;
    {
        const std::vector<PropertyDef> rows = ListCatalogue();
        const ItemRead read = ReadItemRecord(Bytes(packed), AttributeIndex(rows));
        ASSERT_TRUE(read.Ok()) << *read.error;
        copy = read;
    }
    ASSERT_EQ(copy->attributes.size(), 4u);
    for (size_t i = 4; i-- > 0;) {
        const ReadAttribute attribute = copy->attributes[i];
        EXPECT_EQ(attribute.Line(), lines[i]) << i;
        EXPECT_EQ(attribute.Inputs().skill.nIndex, inputsList[i].skill.nIndex) << i;
        EXPECT_EQ(attribute.Inputs().strParams[1], inputsList[i].strParams[1]) << i;
        ASSERT_NE(attribute.Def(), nullptr);
        EXPECT_EQ(attribute.Def()->szCode, "osk");
    }
    EXPECT_NE(lines[1], lines[3]);
    EXPECT_EQ(copy->Spans(), packed.spans);
    EXPECT_EQ(Bytes(RepackItemRecord(*copy)), Bytes(packed));
}

// An attribute given as its bits: identifier `nId`, then `nValue` in
// `nValueBits` bits.
std::unique_ptr<EncodedAttribute> PlainAttribute(uint32_t nId, uint32_t nValue, uint32_t nValueBits) {
    auto pAttribute = EncodedAttribute::WithBits(static_cast<int32_t>(kAttributeIdBits + nValueBits));
    uint32_t nCursor = 0;
    WriteBits(nId, pAttribute->pBits, nCursor, kAttributeIdBits);
    WriteBits(nValue, pAttribute->pBits, nCursor, nValueBits);
    return pAttribute;
}

// Bits the window cannot give (skill tab 30 of 21) and an identifier
// without a row stay plain bits, with a note each; the record still packs
// back to the same bytes.
TEST(ItemReader, AttributesWithoutARowStayBits) {
    EncodedAttributeList list;
    list.Append(PlainAttribute(0b110011001, 30, 5));
    list.Append(PlainAttribute(300, 0x5A5, 11));

    ItemInputs inputs = Ring();
    inputs.pAttributes = list.Head();
    const PackResult packed = Pack(inputs, 8);
    const ItemRead read = ReadItemRecord(Bytes(packed), ListCatalogue());
    ASSERT_TRUE(read.Ok()) << *read.error;
    ASSERT_EQ(read.attributes.size(), 2u);
    EXPECT_FALSE(read.attributes[0].Row());
    EXPECT_EQ(read.attributes[0].Line(), "10011001101111");
    EXPECT_FALSE(read.attributes[1].Row());
    EXPECT_EQ(read.attributes[1].BitCount(), 20u);
    const auto noted = [&read](std::string_view szText) {
        return std::any_of(read.notes.begin(), read.notes.end(), [szText](const std::string& strNote) {
            return strNote.find(szText) != std::string::npos;
        });
    };
    EXPECT_TRUE(noted("attribute 0 at bit 157: the attribute window cannot give its bits"));
    EXPECT_TRUE(noted("attribute 1 at bit 171: no row of Properties.txt has the identifier 300"));
    EXPECT_EQ(read.unexplained, (UnexplainedBits{171, 20}));
    EXPECT_EQ(read.Warnings(), std::vector<std::string>{"20 bits from bit 171 are not explained by Properties.txt: "
                                                        "the file may be cut off, or made with another catalogue"});
    EXPECT_EQ(Bytes(RepackItemRecord(read)), Bytes(packed));
}

// A row of four typed values of `nBits` bits each: wider than a word, so
// that an identifier never lies in the word its attribute's began in.
PropertyDef WideRow(uint16_t nId, uint8_t nBits) {
    PropertyDef def;
    def.nId = nId;
    def.szCode = "wide" + std::to_string(nId);
    def.szName = def.szCode;
    def.nParams = 4;
    for (PropertyParam& param : def.params) param = PropertyParam{0, nBits, 0, "value"};
    def.szTemplate = "#1 #2 #3 #4";
    return def;
}

// A catalogue of wide rows only is walked one identifier per load, any
// other keeping the last word loaded for the next: both read the same
// places, rows and refusals. (The second catalogue differs by a narrow row
// whose identifier the record never holds.)
TEST(ItemReader, WideRowsReadAsNarrowOnes) {
    const std::vector<PropertyDef> wide = {WideRow(300, 84), WideRow(301, 70)};
    std::vector<PropertyDef> withNarrow = wide;
    withNarrow.push_back(WideRow(302, 2));

    AttributeInputs values;
    for (std::string& strParam : values.strParams) strParam = "123456";
    EncodedAttributeList list;
    std::vector<std::string> lines;
    for (const size_t nRow : {0u, 1u, 1u, 0u}) {
        AttributeEncoding encoding = EncodeAttribute(wide[nRow], values);
        lines.push_back(encoding.strLine);
        list.Append(std::move(encoding.pNode));
    }
    // Row 301 with its first value past what the window writes (70 % 32 =
    // 6 bits): its bits are kept as they are.
    auto pRefused = EncodedAttribute::WithBits(static_cast<int32_t>(AttributeBitCount(wide[1])));
    uint32_t nCursor = 0;
    WriteBits(301, pRefused->pBits, nCursor, kAttributeIdBits);
    WriteBits(0x40, pRefused->pBits, nCursor, 7);
    list.Append(std::move(pRefused));

    ItemInputs inputs = Ring();
    inputs.pAttributes = list.Head();
    const PackResult packed = Pack(inputs, 12);
    const std::vector<PropertyDef>& narrowToo = withNarrow;
    for (const std::vector<PropertyDef>* pCatalogue : {&wide, &narrowToo}) {
        const ItemRead read = ReadItemRecord(Bytes(packed), *pCatalogue);
        ASSERT_TRUE(read.Ok()) << *read.error;
        ASSERT_EQ(read.attributes.size(), 5u);
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(read.attributes[i].Row(), i == 1 || i == 2 ? 1 : 0) << i;
            EXPECT_EQ(read.attributes[i].Line(), lines[i]) << i;
        }
        EXPECT_FALSE(read.attributes[4].Row());
        EXPECT_EQ(read.attributes[4].Id(), 301);
        EXPECT_EQ(read.notes, std::vector<std::string>{
                                  "attribute 4 at bit " + std::to_string(read.attributes[4].FirstBit()) +
                                  ": the attribute window cannot give its bits with the row \"wide301\"; they are "
                                  "kept as they are"});
        EXPECT_EQ(read.Spans(), packed.spans);
        EXPECT_EQ(Bytes(RepackItemRecord(read)), Bytes(packed));
    }
}

// An identifier without a row as the very first attribute: no layout
// explains every bit, so the layouts that stop there are read to their end
// after all, and the type's layout takes the rest up to the end marker as
// one attribute of plain bits (the reading would fail, or take a layout the
// type does not have, if the stopped layouts were left out).
TEST(ItemReader, FirstAttributeWithoutARowStillReads) {
    struct Case {
        const char* szType;
        RecordGates gates;
    };
    const Case kCases[] = {
        {"rin", {false, false, false}},
        {"cap", {true, true, false}},
        {"axe", {false, true, false}},
        {"jav", {false, true, true}},
        {"key", {false, false, true}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.szType);
        ItemInputs inputs;
        inputs.form.m_strTypeId = c.szType;
        inputs.form.m_bDefense = c.gates.bDefense ? 1 : 0;
        inputs.form.m_nDefense = 75;
        inputs.form.m_bDurability = c.gates.bDurability ? 1 : 0;
        inputs.form.m_nMaxDurability = 30;
        inputs.form.m_nDurability = 12;
        inputs.form.m_bQuantity = c.gates.bQuantity ? 1 : 0;
        inputs.form.m_nQuantity = 40;
        EncodedAttributeList list;
        list.Append(PlainAttribute(300, 0x5A5, 11));
        inputs.pAttributes = list.Head();
        const PackResult packed = Pack(inputs, 8);

        const ItemRead read = ReadItemRecord(Bytes(packed), ListCatalogue());
        ASSERT_TRUE(read.Ok()) << *read.error;
        EXPECT_EQ(read.gates, c.gates);
        EXPECT_EQ(read.reason, LayoutReason::Type);
        ASSERT_EQ(read.attributes.size(), 1u);
        EXPECT_FALSE(read.attributes[0].Row());
        EXPECT_EQ(read.attributes[0].BitCount(), 20u);
        EXPECT_EQ(read.unexplained, (UnexplainedBits{read.attributes[0].FirstBit(), 20}));
        EXPECT_TRUE(std::any_of(read.notes.begin(), read.notes.end(), [](const std::string& strNote) {
            return strNote.find("no row of Properties.txt has the identifier 300") != std::string::npos;
        }));
        EXPECT_EQ(Bytes(RepackItemRecord(read)), Bytes(packed));
    }
}

// The socketing window's output: the item with its gem count, then each
// gem with location 6. The reader splits at the gems' magic bytes.
TEST(ItemReader, CombinedFileSplitsIntoItemAndGems) {
    ItemInputs item = Ring();
    item.form.m_bAddGems = 1;
    item.form.m_nGems = 2;
    item.form.m_bSocketed = 1;
    item.form.m_nSockets = 2;
    std::vector<uint8_t> bytes = Bytes(Pack(item, 1));
    const size_t nItemBytes = bytes.size();
    for (const char* szGem : {"gsv", "skz"}) {
        ItemInputs gem;
        gem.form.m_strTypeId = szGem;
        gem.form.m_bQuantity = 1;
        gem.form.m_nQuantity = 0x4A4D;  // clamped to 511
        std::vector<uint8_t> gemBytes = Bytes(Pack(gem, 2));
        uint32_t nCursor = kLocationBit;
        WriteBits(6, gemBytes, nCursor, kLocationWidth);
        bytes.insert(bytes.end(), gemBytes.begin(), gemBytes.end());
    }
    const ItemFileRead read = ReadItemFile(bytes, DefaultCatalogue());
    ASSERT_TRUE(read.Ok()) << *read.error;
    EXPECT_EQ(read.nGemCount, 2u);
    EXPECT_EQ(read.item.nRecordBytes, nItemBytes);
    EXPECT_EQ(read.item.form.m_nSockets, 2);
    ASSERT_EQ(read.gems.size(), 2u);
    EXPECT_EQ(read.gems[0].form.m_strTypeId, "gsv");
    EXPECT_EQ(read.gems[1].form.m_strTypeId, "skz");
    for (const ItemRead& gem : read.gems) {
        ASSERT_TRUE(gem.Ok()) << *gem.error;
        EXPECT_EQ(gem.free.nLocation, 6u);
        EXPECT_EQ(gem.form.m_nQuantity, 511);
    }
    EXPECT_TRUE(read.notes.empty());

    // A gem count with no gem records behind it is noted, not refused.
    const ItemFileRead lone = ReadItemFile(std::span(bytes).first(nItemBytes), DefaultCatalogue());
    ASSERT_TRUE(lone.Ok()) << *lone.error;
    EXPECT_TRUE(lone.gems.empty());
    ASSERT_EQ(lone.notes.size(), 1u);
}

// Everyday items of each kind, packed with the numbers their type carries
// and random values, names and attributes. Many of these records also fit
// another layout; each is read as its type implies.
struct KindRow {
    const char* szKind;
    std::vector<const char*> codes;
};

TEST(ItemReader, EverydayItemsReadAsTheirTypeImplies) {
    const KindRow kRows[] = {
        {"armour", {"cap", "xpl", "uhc", "buc", "lgl", "ne1"}},
        {"weapons", {"axe", "7gd", "ob1", "lbw", "9ss"}},
        {"throwing weapons", {"jav", "tkf", "amf"}},
        {"stackables", {"aqv", "cqv", "key", "tbk", "opl"}},
    };
    std::mt19937 random(971704548);
    const auto below = [&random](uint32_t n) { return static_cast<int32_t>(random() % n); };
    const std::vector<PropertyDef>& catalogue = DefaultCatalogue();
    std::cout << "kind              items  also fit another layout  misread\n";
    for (const KindRow& row : kRows) {
        int nAmbiguous = 0;
        int nMisread = 0;
        constexpr int kItems = 1000;
        for (int n = 0; n < kItems; ++n) {
            ItemInputs inputs;
            ItemForm& form = inputs.form;
            form.m_strTypeId = row.codes[static_cast<size_t>(below(static_cast<uint32_t>(row.codes.size())))];
            const RecordGates gates = TypeLayoutOfCode(form.m_strTypeId)->gates;
            form.m_bDefense = gates.bDefense;
            form.m_bDurability = gates.bDurability;
            form.m_bQuantity = gates.bQuantity;
            form.m_nDefense = 1 + below(1013);
            form.m_nMaxDurability = below(256);
            form.m_nDurability = below(256);
            form.m_nQuantity = 1 + below(511);
            form.m_bSocketed = below(4) == 0;
            form.m_nSockets = below(7);
            form.m_bEthereal = below(8) == 0;
            static constexpr int32_t kQualities[] = {kQualityLow, kQualityNormal, kQualitySuperior,
                                                     kQualityMagic, kQualityRare, kQualityUnique};
            inputs.names.nQuality = kQualities[below(std::size(kQualities))];
            EncodedAttributeList attributes;
            for (int32_t i = below(4); i > 0; --i) {
                AttributeInputs params;
                for (std::string& strParam : params.strParams) strParam = std::to_string(below(300));
                attributes.Append(
                    EncodeAttribute(catalogue[static_cast<size_t>(below(static_cast<uint32_t>(catalogue.size())))],
                                    params)
                        .pNode);
            }
            inputs.pAttributes = attributes.Head();
            const PackResult packed = Pack(inputs, static_cast<uint32_t>(random()));
            const ItemRead read = ReadItemRecord(Bytes(packed), catalogue);
            ASSERT_TRUE(read.Ok()) << *read.error;
            nAmbiguous += read.otherGates.empty() ? 0 : 1;
            const bool bRight = read.gates == gates && read.reason == LayoutReason::Type &&
                                read.form == AsRecorded(packed.form) &&
                                read.attributes.size() == packed.nAttributesWritten;
            nMisread += bRight ? 0 : 1;
        }
        std::printf("%-17s %5d  %22.1f%%  %6.1f%%\n", row.szKind, kItems, 100.0 * nAmbiguous / kItems,
                    100.0 * nMisread / kItems);
        EXPECT_EQ(nMisread, 0) << row.szKind;
    }
}

// Every cut of ten random records (with the numbers their type carries)
// reads as an error or with the warning, never as a clean item: bits no
// row explains rank after every reading that explains them all, and are
// never taken as clean.
TEST(ItemReader, CutRecordsNeverReadClean) {
    RandomItems items(25);
    for (int n = 0; n < 10; ++n) {
        RandomItems::Item item = items.Next();
        ItemForm& form = item.inputs.form;
        const RecordGates gates = TypeLayoutOfCode(form.m_strTypeId)->gates;
        form.m_bDefense = gates.bDefense;
        form.m_bDurability = gates.bDurability;
        form.m_bQuantity = gates.bQuantity;
        const std::vector<uint8_t> bytes = Bytes(Pack(item.inputs, items.Seed()));
        for (size_t nCut = 0; nCut < bytes.size(); ++nCut) {
            const ItemFileRead read = ReadItemFile(std::span(bytes).first(nCut), DefaultCatalogue());
            EXPECT_TRUE(!read.Ok() || read.HasWarnings()) << "file " << n << " cut to " << nCut << " bytes";

        }
    }
}

// A reading with an unexplained tail is taken only when nothing explains
// every bit, and it says where the unexplained bits lie.
TEST(ItemReader, UnexplainedBitsRankLastAndAreMarked) {
    ItemInputs inputs;
    inputs.form.m_strTypeId = "amu";
    inputs.form.m_bSocketed = 1;
    inputs.form.m_nSockets = 6;
    EncodedAttributeList list;
    AttributeInputs params;
    params.strParams = {"10", "20", "30", "40"};
    const std::vector<PropertyDef>& catalogue = DefaultCatalogue();
    const auto row = std::find_if(catalogue.begin(), catalogue.end(), [](const PropertyDef& def) { return def.szCode == "str"; });
    list.Append(EncodeAttribute(*row, params).pNode);
    inputs.pAttributes = list.Head();
    const std::vector<uint8_t> bytes = Bytes(Pack(inputs, 4));
    const ItemRead whole = ReadItemRecord(bytes, DefaultCatalogue());
    ASSERT_TRUE(whole.Ok()) << *whole.error;
    EXPECT_FALSE(whole.unexplained);

    const ItemRead cut = ReadItemRecord(std::span(bytes).first(bytes.size() - 1), DefaultCatalogue());
    if (cut.Ok()) {
        ASSERT_TRUE(cut.unexplained);
        EXPECT_EQ(UnexplainedWarning(*cut.unexplained),
                  std::to_string(cut.unexplained->nBits) + " bits from bit " +
                      std::to_string(cut.unexplained->nFirstBit) +
                      " are not explained by Properties.txt: the file may be cut off, or made with another catalogue");
    }
}

// A gem count of 0 with gem records behind the item: the item and its gems,
// with a note, rather than one record with unexplained bits.
TEST(ItemReader, GemCountZeroWithGemsBehindReadsTheGems) {
    ItemInputs item = Ring();
    item.form.m_bSocketed = 1;
    item.form.m_nSockets = 3;
    std::vector<uint8_t> bytes = Bytes(Pack(item, 1));
    const size_t nItemBytes = bytes.size();
    for (const char* szGem : {"gsv", "r01"}) {
        ItemInputs gem;
        gem.form.m_strTypeId = szGem;
        const std::vector<uint8_t> gemBytes = Bytes(Pack(gem, 2));
        bytes.insert(bytes.end(), gemBytes.begin(), gemBytes.end());
    }
    const ItemFileRead read = ReadItemFile(bytes, DefaultCatalogue());
    ASSERT_TRUE(read.Ok()) << *read.error;
    EXPECT_EQ(read.nGemCount, 0u);
    EXPECT_EQ(read.item.nRecordBytes, nItemBytes);
    EXPECT_FALSE(read.HasWarnings());
    ASSERT_EQ(read.gems.size(), 2u);
    EXPECT_EQ(read.gems[1].form.m_strTypeId, "r01");
    ASSERT_EQ(read.notes.size(), 1u);
    EXPECT_NE(read.notes[0].find("the gem count is 0 and 2 gem records follow the item"), std::string::npos)
        << read.notes[0];
}

// --layout: the numbers asked for, or an error when they do not fit.
TEST(ItemReader, ReadsWithTheLayoutAsked) {
    ItemInputs inputs;
    inputs.form.m_strTypeId = "cap";
    inputs.form.m_bDefense = 1;
    inputs.form.m_nDefense = 152;
    inputs.form.m_bDurability = 1;
    inputs.form.m_nMaxDurability = 40;
    inputs.form.m_nDurability = 40;
    const std::vector<uint8_t> bytes = Bytes(Pack(inputs, 971704548));
    ReadOptions options;
    options.layout = RecordGates{true, true, false};
    const ItemRead asked = ReadItemRecord(bytes, DefaultCatalogue(), options);
    ASSERT_TRUE(asked.Ok()) << *asked.error;
    EXPECT_EQ(asked.reason, LayoutReason::Asked);
    EXPECT_EQ(asked.form.m_nDefense, 152);
    options.layout = RecordGates{true, false, false};
    const ItemRead wrong = ReadItemRecord(bytes, DefaultCatalogue(), options);
    EXPECT_TRUE(!wrong.Ok() || wrong.unexplained);
}

}  // namespace
}  // namespace relicsmith
