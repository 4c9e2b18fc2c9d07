#include "encoding/item_record.h"

#include <algorithm>
#include <cstdio>

#include "encoding/bit_stream.h"
#include "encoding/bit_writer.h"

namespace relicsmith {

namespace {

constexpr uint32_t kEndMarker = 511;
constexpr uint32_t kEndMarkerWidth = 9;

// Writes fields into the record buffer and notes each one as a span.
class RecordWriter {
public:
    RecordWriter(PackResult& result, SpanRecording spans)
        : m_result(result), m_writer(result.byRecord), m_bSpans(spans == SpanRecording::Record) {
        if (m_bSpans) m_result.spans.reserve(64);
    }

    RELICSMITH_ALWAYS_INLINE void Field(std::string_view szName, uint32_t nValue, uint32_t nWidth,
                                        int32_t nIndex = -1) {
        if (m_bSpans) {
            const uint32_t nMasked = nWidth >= 32 ? nValue : (nValue & ((1u << nWidth) - 1u));
            m_result.spans.push_back(FieldSpan{szName, nIndex, m_writer.Cursor(), nWidth, nMasked});
        }
        m_writer.Put(nValue, nWidth);
    }

    void Bits(std::string_view szName, int32_t nIndex, const EncodedAttribute& attribute) {
        const auto nCount = static_cast<uint32_t>(attribute.nBitCount);
        if (m_bSpans) {
            const uint32_t nHead = ReadBits(attribute.pBits, 0, std::min<uint32_t>(nCount, 9)) & 0x1FF;
            m_result.spans.push_back(FieldSpan{szName, nIndex, m_writer.Cursor(), nCount, nHead});
        }
        m_writer.PutBits(attribute.pBits, nCount);
    }

    uint32_t Cursor() const { return m_writer.Cursor(); }
    void Finish() { m_writer.Finish(); }

private:
    PackResult& m_result;
    BitWriter m_writer;
    bool m_bSpans;
};

int32_t Clamp(int32_t nValue, int32_t nLow, int32_t nHigh) { return std::clamp(nValue, nLow, nHigh); }

// The picture field's range for a type code, or 0 when the code has none.
int PictureModulus(std::string_view strTypeId) {
    if (strTypeId == "rin") return 5;
    if (strTypeId == "amu" || strTypeId == "cm1" || strTypeId == "cm2" || strTypeId == "cm3") return 3;
    if (strTypeId == "jew") return 6;
    return 0;
}

// A selection index goes into its field as an unsigned number, so -1 (no
// selection) fills the field with ones.
uint32_t SelectionBits(int32_t nSelection) { return static_cast<uint32_t>(nSelection); }

void WriteQualityFields(RecordWriter& writer, const NameSelections& names, RuntimeRandom& rng) {
    switch (names.nQuality) {
    case kQualityLow:
        writer.Field("low quality kind", SelectionBits(names.nLowQuality), 3);
        break;
    case kQualitySuperior:
        writer.Field("superior kind", static_cast<uint32_t>(rng.Next() % 8), 3);
        break;
    case kQualityMagic:
        writer.Field("magic prefix", SelectionBits(names.nMagicPrefix), 11);
        writer.Field("magic suffix", SelectionBits(names.nMagicSuffix), 11);
        break;
    case kQualityRare:
        writer.Field("rare first name", SelectionBits(names.nRarePrefix) + SelectionBits(names.nRareSuffixCount), 8);
        writer.Field("rare second name", SelectionBits(names.nRareSuffix), 8);
        writer.Field("prefix present", 1, 1);
        writer.Field("magic prefix", SelectionBits(names.nMagicPrefix), 11);
        writer.Field("suffix present", 1, 1);
        writer.Field("magic suffix", SelectionBits(names.nMagicSuffix), 11);
        writer.Field("rare fill", 0, 4);
        break;
    case kQualityUnique:
        writer.Field("unique name", SelectionBits(names.nUnique), 12);
        break;
    default:  // Normal, or nothing selected: no quality fields
        break;
    }
}

}  // namespace

std::string FieldSpan::Label() const {
    std::string strLabel(szName);
    if (nIndex >= 0) {
        strLabel += '[';
        strLabel += std::to_string(nIndex);
        strLabel += ']';
    }
    return strLabel;
}

std::string TooManyAttributesMessage() {
    char szText[128];
    std::snprintf(szText, sizeof szText, "Too many attributes!\nSome are not saved!\nFile size <= %u bytes",
                  kRecordBytes);
    return szText;
}

std::optional<std::string> QualityRefusal(int32_t nQualityIndex) {
    if (nQualityIndex == kQualitySet) return std::string(kMsgSetNotSupported);
    if (nQualityIndex == kQualityCrafted) return std::string(kMsgCraftedNotSupported);
    return std::nullopt;
}

PackResult PackItemRecord(const ItemInputs& inputs, uint32_t nSeed, RuntimeRandom& rng) {
    PackResult result;
    PackItemRecordInto(inputs, nSeed, result, rng);
    return result;
}

void PackItemRecordInto(const ItemInputs& inputs, uint32_t nSeed, PackResult& result, RuntimeRandom& rng,
                        SpanRecording spans) {
    result.refusal.reset();
    result.messages.clear();
    result.spans.clear();
    result.nRecordBits = 0;
    result.nAttributesWritten = 0;
    result.form = inputs.form;
    ItemForm& form = result.form;
    const NameSelections& names = inputs.names;

    if (form.m_strTypeId.size() != 3) {
        result.refusal = std::string(kMsgTypeIdLength);
        return;
    }

    rng.Seed(nSeed);
    RecordWriter writer(result, spans);

    // Fixed part.
    writer.Field("magic byte 1", 0x4A, 8);
    writer.Field("magic byte 2", 0x4D, 8);
    writer.Field("zero", 0, 4);
    writer.Field("identified", form.m_bIdentified != 0, 1);
    writer.Field("zero", 0, 6);
    writer.Field("socketed", form.m_bSocketed != 0, 1);
    writer.Field("zero", 0, 5);
    writer.Field("starter", form.m_bStarterItem != 0, 1);
    writer.Field("zero", 0, 4);
    writer.Field("ethereal", form.m_bEthereal != 0, 1);
    writer.Field("one", 1, 1);
    writer.Field("personalized", form.m_bAddName != 0, 1);
    writer.Field("fixed", 12800, 17);
    writer.Field("location", 0, kLocationWidth);
    writer.Field("zero", 0, 4);
    writer.Field("zero", 0, 4);
    writer.Field("zero", 0, 4);
    writer.Field("fixed", 1, 3);
    for (int i = 0; i < 3; ++i) {
        // A character's code, sign-extended or not, keeps its low 8 bits.
        writer.Field("type code", static_cast<uint8_t>(form.m_strTypeId[static_cast<size_t>(i)]), 8, i);
    }
    writer.Field("type code", 32, 8, 3);
    writer.Field("gem count", form.m_bAddGems != 0 ? static_cast<uint32_t>(form.m_nGems) & 7u : 0u,
                 kGemCountWidth);
    writer.Field("random identifier", rng.DrawIdentifier(), kIdentifierWidth);
    writer.Field("random field", rng.DrawBits(7), 7);
    if (const auto refusal = QualityRefusal(names.nQuality)) {
        // Refused before any quality field is written; nothing of the
        // record is kept.
        result.spans.clear();
        result.refusal = refusal;
        return;
    }
    writer.Field("quality", static_cast<uint32_t>(names.nQuality + 1), 4);
    writer.Field("picture flag", form.m_bRingAmuletJewelCharm != 0, 1);

    // Variable part.
    if (form.m_bRingAmuletJewelCharm != 0) {
        if (const int nModulus = PictureModulus(form.m_strTypeId); nModulus != 0) {
            writer.Field("picture", static_cast<uint32_t>(rng.Next() % nModulus), 4);
        }
    } else {
        writer.Field("no picture", 0, 1);
    }
    WriteQualityFields(writer, names, rng);
    if (form.m_bAddName != 0) {
        int32_t nChar = 0;
        for (const char c : form.m_strName) {
            writer.Field("name character", static_cast<uint8_t>(c) & 0x7Fu, 7, nChar++);
        }
        writer.Field("name end", 0, 7);
    }
    writer.Field("zero", 0, 1);
    if (form.m_bDefense != 0) {
        form.m_nDefense = Clamp(form.m_nDefense, 1, 1013);
        writer.Field("defense", static_cast<uint32_t>(form.m_nDefense + 10), 10);
    }
    if (form.m_bDurability != 0) {
        form.m_nMaxDurability = Clamp(form.m_nMaxDurability, 0, 255);
        writer.Field("max durability", static_cast<uint32_t>(form.m_nMaxDurability), 8);
        if (form.m_nMaxDurability != 0) {
            form.m_nDurability = Clamp(form.m_nDurability, 0, 255);
            writer.Field("durability", static_cast<uint32_t>(form.m_nDurability), 8);
        }
    }
    if (form.m_bQuantity != 0) {
        form.m_nQuantity = Clamp(form.m_nQuantity, 1, 511);
        writer.Field("quantity", static_cast<uint32_t>(form.m_nQuantity), 9);
    }
    if (form.m_bSocketed != 0) {
        form.m_nSockets = Clamp(form.m_nSockets, 0, 15);
        writer.Field("sockets", static_cast<uint32_t>(form.m_nSockets), 4);
    }

    // Attributes, while they leave room for the end marker.
    int32_t nAttribute = 0;
    for (const EncodedAttribute* pNode = inputs.pAttributes; pNode; pNode = pNode->pNext.get()) {
        const uint64_t nNeeded =
            static_cast<uint64_t>(static_cast<uint32_t>(pNode->nBitCount)) + writer.Cursor() + kEndMarkerWidth;
        if (pNode->nBitCount < 0 || nNeeded > kRecordBits) {
            result.messages.push_back(TooManyAttributesMessage());
            break;
        }
        writer.Bits("attribute", nAttribute++, *pNode);
    }
    result.nAttributesWritten = static_cast<uint32_t>(nAttribute);

    writer.Field("end marker", kEndMarker, kEndMarkerWidth);
    result.nRecordBits = writer.Cursor();
    if (const uint32_t nRest = result.nRecordBits % 8; nRest != 0) {
        writer.Field("padding", 0, 8 - nRest);
    }
    writer.Finish();
}

}  // namespace relicsmith
