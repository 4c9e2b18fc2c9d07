#include "encoding/record_layout.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "encoding/item_record.h"

namespace relicsmith {
namespace {

// The documentation's tables are the description printed; a change to one
// without the other fails here, and the message holds the tables to paste.
TEST(RecordLayout, DocumentationTablesAreInStep) {
    std::ifstream file(RELICSMITH_DOCS_DIR "/record-format.md", std::ios::binary);
    ASSERT_TRUE(file) << "docs/record-format.md is missing";
    std::ostringstream text;
    text << file.rdbuf();
    const std::string strTables = RecordFormatTables();
    EXPECT_NE(text.str().find(strTables), std::string::npos)
        << "docs/record-format.md does not hold these tables:\n"
        << strTables;
}

struct PictureCase {
    const char* szType;
    bool bFlag;
    bool bPicture;
    bool bNoPicture;
};

// The picture flag decides between a 4-bit picture (typed codes only), a
// single 0 bit, or nothing at all.
TEST(RecordLayout, PictureGroupsFollowFlagAndType) {
    const PictureCase kCases[] = {
        {"rin", true, true, false}, {"jew", true, true, false}, {"cm3", true, true, false},
        {"axe", true, false, false}, {"Rin", true, false, false}, {"rin", false, false, true},
        {"axe", false, false, true},
    };
    for (const PictureCase& c : kCases) {
        RecordState state;
        state.bPictureFlag = c.bFlag;
        std::copy_n(c.szType, 3, state.typeId.begin());
        EXPECT_EQ(GroupPresent(GroupCondition::PictureTyped, state), c.bPicture) << c.szType << c.bFlag;
        EXPECT_EQ(GroupPresent(GroupCondition::PictureFlagClear, state), c.bNoPicture) << c.szType << c.bFlag;
    }
}

// The current durability needs its gate and a maximum that is not 0.
TEST(RecordLayout, CurrentDurabilityNeedsAMaximum) {
    RecordState state;
    state.nMaxDurability = 5;
    EXPECT_FALSE(GroupPresent(GroupCondition::MaxDurabilityNotZero, state));
    state.gates.bDurability = true;
    EXPECT_TRUE(GroupPresent(GroupCondition::MaxDurabilityNotZero, state));
    state.nMaxDurability = 0;
    EXPECT_FALSE(GroupPresent(GroupCondition::MaxDurabilityNotZero, state));
}

// The declaration of a field by its role (the first one).
const FieldDef& Declared(FieldRole role) {
    for (const FieldDef& field : kFixedFields) {
        if (field.role == role) return field;
    }
    for (const GroupDef& group : kVariableGroups) {
        for (const FieldDef& field : group.fields) {
            if (field.role == role) return field;
        }
    }
    ADD_FAILURE() << "no field with role " << static_cast<int>(role);
    return kFixedFields[0];
}

struct WordsCase {
    FieldRole role;
    uint32_t nValue;
    const char* szWords;
};

// Each kind of meaning in its words, taken from the declaration alone: the
// offsets (defence + 10, quality + 1, rare first names after the second
// names), the plural of counts, rows that are empty or missing.
TEST(FieldWords, EachKindOfMeaningInWords) {
    const std::vector<std::string> lines{"+7 Strength", "Poison"};
    NameSelections names;
    names.nRareSuffixCount = 156;
    const FieldWordsContext context{names, "rin", "Ring", lines};
    const WordsCase kCases[] = {
        {FieldRole::Identified, 1, "yes"},
        {FieldRole::Ethereal, 0, "no"},
        {FieldRole::Defense, 162, "defence 152"},
        {FieldRole::GemCount, 1, "1 gem inside"},
        {FieldRole::GemCount, 2, "2 gems inside"},
        {FieldRole::Sockets, 1, "1 socket"},
        {FieldRole::MaxDurability, 40, "maximum durability 40"},
        {FieldRole::Quality, 2, "\"Normal\""},
        {FieldRole::Quality, 0, "no row -1 in the list"},
        {FieldRole::RareFirstName, 156, "\"Beast\""},
        {FieldRole::RareFirstName, 3, "no row -153 in the list"},
        {FieldRole::MagicSuffix, 0, "(empty row 0)"},
        {FieldRole::RandomIdentifier, 12345, "32 random bits"},
        {FieldRole::SuperiorKind, 5, "random, 0-7"},
        {FieldRole::Location, 6, "in a socket"},
        {FieldRole::Location, 0, "the item's own"},
        {FieldRole::NameCharacter, 'A', "'A'"},
        {FieldRole::NameCharacter, 27, "0x1B"},
        {FieldRole::EndMarker, 511, "end of the record"},
        {FieldRole::NameEnd, 0, "end of the name"},
    };
    for (const WordsCase& c : kCases) {
        const FieldDef& field = Declared(c.role);
        const FieldSpan span{field.szName, -1, 0, field.nWidth, c.nValue, &field};
        EXPECT_EQ(FieldWords(span, context), c.szWords) << field.szName << " = " << c.nValue;
    }
    // The type code's last character names the type; the fourth is fixed.
    const FieldSpan third{"type code", 2, 92, 8, 'n', &kFixedFields[20]};
    EXPECT_EQ(FieldWords(third, context), "'n' (type \"rin\", Ring)");
    const FieldSpan fourth{"type code", 3, 100, 8, 32, &kFixedFields[21]};
    EXPECT_EQ(FieldWords(fourth, context), "a blank");
    // Attributes by their list line; the two fields named "fixed" each by
    // their own value.
    const FieldSpan second{"attribute", 1, 200, 20, 7, &layout::kAttributes[0]};
    EXPECT_EQ(FieldWords(second, context), "\"Poison\"");
    EXPECT_EQ(FieldWords(FieldSpan{"fixed", -1, 41, 17, 12800, &kFixedFields[12]}, context), "12800");
    EXPECT_EQ(FieldWords(FieldSpan{"fixed", -1, 73, 3, 1, &kFixedFields[17]}, context), "1");
}

// Packing's value of every form-backed field, read back, gives the form as
// a save clamps it: the declaration's offsets and clamps are each other's
// inverse. Values out of range come back clamped.
TEST(FieldValues, ReadingUndoesPacking) {
    ItemForm form;
    form.m_strTypeId = "amu";
    form.m_bEthereal = 1;
    form.m_bAddName = 1;
    form.m_nDefense = 5000;       // clamped to 1013
    form.m_nMaxDurability = -4;   // clamped to 0
    form.m_nDurability = 77;
    form.m_nQuantity = 0;         // clamped to 1
    form.m_nSockets = 6;
    form.m_bAddGems = 1;
    form.m_nGems = 3;
    NameSelections names;
    names.nQuality = kQualityRare;
    names.nRarePrefix = 4;
    names.nRareSuffix = 9;
    names.nMagicPrefix = 100;
    names.nMagicSuffix = 200;
    names.nLowQuality = 2;
    names.nUnique = 300;

    ItemForm packed = form;
    ItemForm read;
    read.m_strTypeId.assign(3, ' ');
    NameSelections readNames;
    RecordFreeFields free;
    const auto visit = [&](const FieldDef& field) {
        if (field.meaning == FieldMeaning::Random || field.meaning == FieldMeaning::Location ||
            field.meaning == FieldMeaning::Attribute || field.text == FieldText::Name) {
            return;
        }
        const uint64_t nMask = (uint64_t{1} << field.nWidth) - 1;
        const auto nValue = static_cast<uint32_t>(FormValueOf(field, packed, names) & nMask);
        PutFieldValue(field, nValue, read, readNames, free);
    };
    for (const FieldDef& field : kFixedFields) visit(field);
    for (const GroupDef& group : kVariableGroups) {
        for (const FieldDef& field : group.fields) visit(field);
    }
    EXPECT_EQ(packed.m_nDefense, 1013);
    EXPECT_EQ(packed.m_nMaxDurability, 0);
    EXPECT_EQ(packed.m_nQuantity, 1);
    EXPECT_EQ(read.m_strTypeId, "amu");
    EXPECT_EQ(read.m_bEthereal, 1);
    EXPECT_EQ(read.m_bAddName, 1);
    EXPECT_EQ(read.m_bIdentified, 1);
    EXPECT_EQ(read.m_nDefense, packed.m_nDefense);
    EXPECT_EQ(read.m_nMaxDurability, packed.m_nMaxDurability);
    EXPECT_EQ(read.m_nDurability, 77);
    EXPECT_EQ(read.m_nQuantity, packed.m_nQuantity);
    EXPECT_EQ(read.m_nSockets, 6);
    EXPECT_EQ(read.m_nGems, 3);
    EXPECT_EQ(read.m_bAddGems, 1);
    EXPECT_EQ(readNames, names);
}

// A span points at the very declaration it was written from, so two fields
// of the same name (the zero fields, the two "fixed" fields) are never
// confused: every fixed field's span points at the fixed field at its bit.
TEST(FieldSpans, PointAtTheirDeclarations) {
    ItemInputs inputs;
    inputs.form.m_strTypeId = "rin";
    const PackResult result = PackItemRecordWith(inputs, RecordFreeFields{});
    ASSERT_FALSE(result.refusal);
    ASSERT_GE(result.spans.size(), kFixedFields.size());
    uint32_t nBit = 0;
    for (size_t i = 0; i < kFixedFields.size(); ++i) {
        EXPECT_EQ(result.spans[i].pField, &kFixedFields[i]) << i;
        EXPECT_EQ(result.spans[i].nFirstBit, nBit) << i;
        nBit += kFixedFields[i].nWidth;
    }
    for (const FieldSpan& span : result.spans) {
        ASSERT_NE(span.pField, nullptr) << span.Label();
        EXPECT_EQ(span.pField->szName, span.szName);
    }
}

}  // namespace
}  // namespace relicsmith
