/*
 * Builds the rows the record view lists: packs the document with the previewer's own generator and
 * fixed seed, recording spans, then copies each span's position, label and value and asks
 * FieldWords for its meaning.
 */
#include "document/record_preview.h"

#include <algorithm>

#include "encoding/record_layout.h"

namespace relicsmith {


ByteRange BytesOfField(uint32_t nFirstBit, uint32_t nWidth) {
    if (nWidth == 0) return {nFirstBit / 8, nFirstBit / 8};
    // Zero width gives an empty range at its byte; bits 6 to 9 (first 6, width 4) give bytes 0 up
    // to 2, end exclusive.
    return {nFirstBit / 8, (nFirstBit + nWidth - 1) / 8 + 1};
}

const RecordPreview& RecordPreviewer::Update(const ItemDocument& document, std::string_view strTypeName) {
    PackItemRecordInto(document.Inputs(), kSeed, m_pack, m_rng, SpanRecording::Record);
    m_preview.refusal = m_pack.refusal;
    // Cleared first, so a refused pack keeps nothing from the previous update.
    m_preview.bytes = {};
    m_preview.nRecordBits = 0;
    m_preview.nAttributesLeftOut = 0;
    if (m_pack.refusal) {
        m_preview.rows.clear();
        return m_preview;
    }
    m_preview.bytes = std::span<const uint8_t>(m_pack.byRecord).first(m_pack.ByteCount());
    m_preview.nRecordBits = m_pack.nRecordBits;
    const auto nListed = static_cast<uint32_t>(document.Attributes().Size());
    // The min keeps the unsigned subtraction from wrapping if more were written than listed.
    m_preview.nAttributesLeftOut = nListed - std::min(nListed, m_pack.nAttributesWritten);

    const FieldWordsContext words{document.Names(), m_pack.form.m_strTypeId, strTypeName,
                                  document.Attributes().Lines()};
    m_preview.rows.resize(m_pack.spans.size());
    for (size_t i = 0; i < m_pack.spans.size(); ++i) {
        const FieldSpan& span = m_pack.spans[i];
        PreviewRow& row = m_preview.rows[i];
        row.nFirstBit = span.nFirstBit;
        row.nWidth = span.nWidth;
        row.strField = span.Label();
        row.szName = span.szName;
        row.nIndex = span.nIndex;
        const FieldMeaning meaning = span.pField ? span.pField->meaning : FieldMeaning::Constant;
        if (meaning == FieldMeaning::Random) {
            row.strValue = kDrawnWhenSaved;
        } else if (meaning == FieldMeaning::Attribute) {
            row.strValue = std::to_string(span.nValue) + " (identifier)";
        } else {
            row.strValue = std::to_string(span.nValue);
        }
        row.strMeaning = FieldWords(span, words);
    }
    return m_preview;
}

}  // namespace relicsmith
