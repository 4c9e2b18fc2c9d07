#include "encoding/item_record.h"

#include <algorithm>
#include <cstdio>

#include "bits/bit_stream.h"
#include "bits/bit_writer.h"
#include "encoding/record_walk.h"
#include "names/quality_rules.h"

namespace relicsmith {

namespace {

// Where the random fields and the location come from: the generator, in
// record order, or the values of a record that was read.
struct FreeSource {
    RuntimeRandom* pRng = nullptr;
    const RecordFreeFields* pFree = nullptr;
};

// The value of one field that is neither a name character nor an attribute.
RELICSMITH_ALWAYS_INLINE uint32_t ValueOf(const FieldDef& field, ItemForm& form, const NameSelections& names,
                                          FreeSource free) {
    switch (field.meaning) {
    case FieldMeaning::Random:
        if (free.pFree) return free.pFree->*field.pFree;
        if (field.nModulus == 0) return free.pRng->DrawBits(field.nWidth);
        return static_cast<uint32_t>(free.pRng->Next()) %
               (field.nModulus == kModulusOfType ? static_cast<uint32_t>(PictureModulus(form.m_strTypeId))
                                                 : field.nModulus);
    case FieldMeaning::Location: return free.pFree ? free.pFree->*field.pFree : 0;
    default: return FormValueOf(field, form, names);
    }
}

// What decides which groups a record holds, taken from the form before
// anything is written (the maximum durability as it will be clamped).
RecordState StateOf(const ItemForm& form, const NameSelections& names) {
    RecordState state;
    state.bPictureFlag = form.m_bRingAmuletJewelCharm != 0;
    std::copy_n(form.m_strTypeId.begin(), state.typeId.size(), state.typeId.begin());
    state.nQuality = SelectionBits(names.nQuality) + 1;
    state.bPersonalized = form.m_bAddName != 0;
    state.bSocketed = form.m_bSocketed != 0;
    state.nMaxDurability = static_cast<uint32_t>(std::clamp(form.m_nMaxDurability, 0, 255));
    state.gates = RecordGates{form.m_bDefense != 0, form.m_bDurability != 0, form.m_bQuantity != 0};
    return state;
}

// Writes the record along its flattened walk, the writer in locals; with
// kSpans every field is noted as a span as well.
template <bool kSpans>
RELICSMITH_FLATTEN void PackFields(const ItemInputs& inputs, PackResult& result, FreeSource free, const detail::FlatWalk& walk) {
    BitWriter writer(result.byRecord);
    ItemForm& form = result.form;
    const auto put = [&](const FieldDef& field, uint32_t nValue, uint32_t nWidth, int32_t nIndex) {
        if constexpr (kSpans) {
            const uint32_t nMasked = nWidth >= 32 ? nValue : (nValue & ((1u << nWidth) - 1u));
            result.spans.push_back(FieldSpan{field.szName, nIndex, writer.Cursor(), nWidth, nMasked, &field});
        }
        writer.Put(nValue, nWidth);
    };
    for (uint32_t i = 0; i < walk.nCount; ++i) {
        const FieldDef& field = *walk.fields[i];
        switch (field.role) {
        case FieldRole::NameCharacter: {
            int32_t nChar = 0;
            for (const char c : form.m_strName) put(field, static_cast<uint8_t>(c) & 0x7Fu, field.nWidth, nChar++);
            break;
        }
        case FieldRole::Attribute: {
            // Attributes go in while they leave room for the end marker.
            const uint32_t nRoom = kRecordBits - std::min(kRecordBits, writer.Cursor() + layout::kEnd[0].nWidth);
            uint32_t nWritten = 0;
            size_t nListed = 0;
            if (const AttributeBits* pBits = inputs.pAttributeBits) {
                // One run of bits: the attributes that fit, copied at once.
                const auto end = std::upper_bound(pBits->offsets.begin() + 1, pBits->offsets.end(), nRoom);
                nWritten = static_cast<uint32_t>(end - (pBits->offsets.begin() + 1));
                nListed = pBits->nListed;
                if constexpr (kSpans) {
                    for (uint32_t k = 0; k < nWritten; ++k) {
                        const uint32_t nFirst = pBits->offsets[k];
                        const uint32_t nCount = pBits->offsets[k + 1] - nFirst;
                        const auto nHead = static_cast<uint32_t>(
                            ReadBits(pBits->bytes, nFirst, std::min(nCount, kAttributeIdBits)));
                        result.spans.push_back(FieldSpan{field.szName, static_cast<int32_t>(k),
                                                         writer.Cursor() + nFirst, nCount, nHead, &field});
                    }
                }
                writer.PutBits(pBits->bytes, pBits->offsets[nWritten]);
            } else {
                for (const EncodedAttribute* pNode = inputs.pAttributes; pNode; pNode = pNode->pNext.get()) {
                    ++nListed;
                    const uint64_t nNeeded = static_cast<uint64_t>(static_cast<uint32_t>(pNode->nBitCount)) +
                                             writer.Cursor() + layout::kEnd[0].nWidth;
                    if (nWritten + 1 < nListed || pNode->nBitCount < 0 || nNeeded > kRecordBits) continue;
                    const auto nCount = static_cast<uint32_t>(pNode->nBitCount);
                    if constexpr (kSpans) {
                        const auto nHead = static_cast<uint32_t>(
                            ReadBits(pNode->pBits, 0, std::min(nCount, kAttributeIdBits)));
                        result.spans.push_back(FieldSpan{field.szName, static_cast<int32_t>(nWritten),
                                                         writer.Cursor(), nCount, nHead, &field});
                    }
                    writer.PutBits(pNode->pBits, nCount);
                    ++nWritten;
                }
            }
            if (nWritten < nListed) result.messages.push_back(TooManyAttributesMessage());
            result.nAttributesWritten = nWritten;
            break;
        }
        case FieldRole::Padding:
            result.nRecordBits = writer.Cursor();
            if (const uint32_t nRest = result.nRecordBits % 8; nRest != 0) put(field, 0, 8 - nRest, field.nIndex);
            break;
        default: put(field, ValueOf(field, form, inputs.names, free), field.nWidth, field.nIndex); break;
        }
    }
    writer.Finish();
}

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
    // Set and Crafted are refused before any field is written.
    if (std::optional<std::string> refusal = QualityRefusal(inputs.names.nQuality)) {
        result.refusal = std::move(refusal);
        return;
    }
    const detail::FlatWalk& walk = detail::FlattenedWalk(StateOf(inputs.form, inputs.names));
    if (spans == SpanRecording::Record) {
        // Room for every span up front: the attributes a record can hold
        // are known from their bits, or are at most one per identifier's width.
        const size_t nAttributes = inputs.pAttributeBits ? inputs.pAttributeBits->Count()
                                                         : size_t{kRecordBits / kAttributeIdBits};
        result.spans.reserve(walk.nCount + inputs.form.m_strName.size() + nAttributes);
        PackFields<true>(inputs, result, free, walk);
    } else {
        PackFields<false>(inputs, result, free, walk);
    }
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
