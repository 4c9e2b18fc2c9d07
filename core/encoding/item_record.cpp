#include "encoding/item_record.h"

#include <algorithm>
#include <cstdio>

#include "bits/bit_stream.h"
#include "bits/bit_writer.h"
#include "encoding/record_walk.h"
#include "names/quality_rules.h"

namespace relicsmith {

namespace {

// Writes fields into the record buffer and notes each one as a span.
class RecordWriter {
public:
    RecordWriter(PackResult& result, SpanRecording spans)
        : m_result(result), m_writer(result.byRecord), m_bSpans(spans == SpanRecording::Record) {
        if (m_bSpans) m_result.spans.reserve(64);
    }

    RELICSMITH_ALWAYS_INLINE void Field(const FieldDef& field, uint32_t nValue, uint32_t nWidth, int32_t nIndex) {
        if (m_bSpans) {
            const uint32_t nMasked = nWidth >= 32 ? nValue : (nValue & ((1u << nWidth) - 1u));
            m_result.spans.push_back(FieldSpan{field.szName, nIndex, m_writer.Cursor(), nWidth, nMasked, &field});
        }
        m_writer.Put(nValue, nWidth);
    }

    void Bits(const FieldDef& field, int32_t nIndex, const EncodedAttribute& attribute) {
        const auto nCount = static_cast<uint32_t>(attribute.nBitCount);
        if (m_bSpans) {
            const uint32_t nHead = ReadBits(attribute.pBits, 0, std::min(nCount, kAttributeIdBits));
            m_result.spans.push_back(FieldSpan{field.szName, nIndex, m_writer.Cursor(), nCount, nHead, &field});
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

// Where the random fields and the location come from: the generator, in
// record order, or the values of a record that was read.
struct FreeSource {
    RuntimeRandom* pRng = nullptr;
    const RecordFreeFields* pFree = nullptr;
};

// Writes the record by walking its description; takes each field's value
// from the form, the selections, the attribute list and the free source.
class PackVisitor {
public:
    PackVisitor(const ItemInputs& inputs, PackResult& result, RecordWriter& writer, FreeSource free)
        : m_inputs(inputs), m_form(result.form), m_result(result), m_writer(writer), m_free(free) {}

    RELICSMITH_ALWAYS_INLINE std::optional<uint32_t> Field(const FieldDef& field) {
        if (field.role == FieldRole::Quality) {
            if (const QualityRule* pRule = QualityRuleOf(m_inputs.names.nQuality);
                pRule && !pRule->szRefusal.empty()) {
                // Refused before any quality field is written; nothing of
                // the record is kept.
                m_result.spans.clear();
                m_result.refusal = std::string(pRule->szRefusal);
                return std::nullopt;
            }
        }
        const uint32_t nValue = ValueOf(field);
        m_writer.Field(field, nValue, field.nWidth, field.nIndex);
        return nValue;
    }

    bool NameCharacters(const FieldDef& field) {
        int32_t nChar = 0;
        for (const char c : m_form.m_strName) {
            m_writer.Field(field, static_cast<uint8_t>(c) & 0x7Fu, field.nWidth, nChar++);
        }
        return true;
    }

    bool Attributes(const FieldDef& field) {
        // Attributes go in while they leave room for the end marker.
        int32_t nAttribute = 0;
        for (const EncodedAttribute* pNode = m_inputs.pAttributes; pNode; pNode = pNode->pNext.get()) {
            const uint64_t nNeeded = static_cast<uint64_t>(static_cast<uint32_t>(pNode->nBitCount)) +
                                     m_writer.Cursor() + layout::kEnd[0].nWidth;
            if (pNode->nBitCount < 0 || nNeeded > kRecordBits) {
                m_result.messages.push_back(TooManyAttributesMessage());
                break;
            }
            m_writer.Bits(field, nAttribute++, *pNode);
        }
        m_result.nAttributesWritten = static_cast<uint32_t>(nAttribute);
        return true;
    }

    bool Padding(const FieldDef& field) {
        m_result.nRecordBits = m_writer.Cursor();
        if (const uint32_t nRest = m_result.nRecordBits % 8; nRest != 0) {
            m_writer.Field(field, 0, 8 - nRest, field.nIndex);
        }
        return true;
    }

private:
    RELICSMITH_ALWAYS_INLINE uint32_t ValueOf(const FieldDef& field) {
        switch (field.meaning) {
        case FieldMeaning::Random:
            if (m_free.pFree) return m_free.pFree->*field.pFree;
            if (field.nModulus == 0) return m_free.pRng->DrawBits(field.nWidth);
            return static_cast<uint32_t>(m_free.pRng->Next()) %
                   (field.nModulus == kModulusOfType ? static_cast<uint32_t>(PictureModulus(m_form.m_strTypeId))
                                                     : field.nModulus);
        case FieldMeaning::Location: return m_free.pFree ? m_free.pFree->*field.pFree : 0;
        case FieldMeaning::Attribute: return 0;  // written by Attributes
        default: return FormValueOf(field, m_form, m_inputs.names);
        }
    }

    const ItemInputs& m_inputs;
    ItemForm& m_form;
    PackResult& m_result;
    RecordWriter& m_writer;
    FreeSource m_free;
};

void Pack(const ItemInputs& inputs, PackResult& result, FreeSource free, SpanRecording spans) {
    result.refusal.reset();
    result.messages.clear();
    result.spans.clear();
    result.nRecordBits = 0;
    result.nAttributesWritten = 0;
    result.form = inputs.form;

    if (result.form.m_strTypeId.size() != 3) {
        result.refusal = std::string(kMsgTypeIdLength);
        return;
    }
    RecordWriter writer(result, spans);
    PackVisitor visitor(inputs, result, writer, free);
    const RecordGates gates{inputs.form.m_bDefense != 0, inputs.form.m_bDurability != 0,
                            inputs.form.m_bQuantity != 0};
    if (detail::WalkRecord(visitor, gates)) writer.Finish();
}

}  // namespace

std::string TooManyAttributesMessage() {
    char szText[128];
    std::snprintf(szText, sizeof szText, "Too many attributes!\nSome are not saved!\nFile size <= %u bytes",
                  kRecordBytes);
    return szText;
}

std::optional<std::string> QualityRefusal(int32_t nQualityIndex) {
    if (const QualityRule* pRule = QualityRuleOf(nQualityIndex); pRule && !pRule->szRefusal.empty()) {
        return std::string(pRule->szRefusal);
    }
    return std::nullopt;
}

PackResult PackItemRecord(const ItemInputs& inputs, uint32_t nSeed, RuntimeRandom& rng) {
    PackResult result;
    PackItemRecordInto(inputs, nSeed, result, rng);
    return result;
}

void PackItemRecordInto(const ItemInputs& inputs, uint32_t nSeed, PackResult& result, RuntimeRandom& rng,
                        SpanRecording spans) {
    // The generator is seeded only for a record that gets packed.
    if (inputs.form.m_strTypeId.size() == 3) rng.Seed(nSeed);
    Pack(inputs, result, FreeSource{&rng, nullptr}, spans);
}

PackResult PackItemRecordWith(const ItemInputs& inputs, const RecordFreeFields& free) {
    PackResult result;
    Pack(inputs, result, FreeSource{nullptr, &free}, SpanRecording::Record);
    return result;
}

}  // namespace relicsmith
