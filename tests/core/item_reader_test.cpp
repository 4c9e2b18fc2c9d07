#include "encoding/item_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>

#include "attributes/attribute_encoding.h"
#include "encoding/bit_stream.h"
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
    EXPECT_EQ(read.spans, packed.spans);
    uint32_t nNext = 0;
    for (const FieldSpan& span : read.spans) {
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
        const size_t nName = Below(kMaxPersonalName + 1);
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
        const PackResult again = Pack(ItemInputs{read.form, read.names, attributes.Head()}, nSeed);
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
            EXPECT_TRUE(read.gates == packedGates || std::ranges::find(read.otherGates, packedGates) !=
                                                         read.otherGates.end())
                << "item " << n;
            continue;
        }
        ASSERT_EQ(read.attributes.size(), packed.nAttributesWritten) << "item " << n;
        const EncodedAttribute* pNode = item.attributes.Head();
        for (const ReadAttribute& attribute : read.attributes) {
            EXPECT_EQ(attribute.nBitCount, static_cast<uint32_t>(pNode->nBitCount));
            EXPECT_EQ(attribute.ToEncoded()->pBits, pNode->pBits);
            EXPECT_TRUE(attribute.nRow.has_value()) << "item " << n << " attribute at " << attribute.nFirstBit;
            pNode = pNode->pNext.get();
        }
        EXPECT_EQ(read.form, AsRecorded(packed.form)) << "item " << n;
        NameSelections names = item.inputs.names;
        EXPECT_EQ(read.names, names) << "item " << n;
    }
}

}  // namespace
}  // namespace relicsmith
