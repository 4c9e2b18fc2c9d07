#include "document/record_preview.h"

#include <algorithm>
#include <string_view>

#include "encoding/record_layout.h"
#include "names/name_lists.h"

namespace relicsmith {

namespace {

/// What the record description says a field holds. Two fixed fields share
/// the name "fixed" and differ in width and value, so a field whose name and
/// width both match wins; fields of any width (attributes, padding) match by
/// name alone.
std::string_view FieldDoc(std::string_view szName, uint32_t nWidth) {
    std::string_view byName;
    const auto visit = [&](const FieldDef& field) {
        if (field.szName != szName) return false;
        if (field.nWidth == nWidth) return true;
        if (byName.empty()) byName = field.szDoc;
        return false;
    };
    for (const FieldDef& field : kFixedFields) {
        if (visit(field)) return field.szDoc;
    }
    for (const GroupDef& group : kVariableGroups) {
        for (const FieldDef& field : group.fields) {
            if (visit(field)) return field.szDoc;
        }
    }
    return byName;
}

bool IsRandom(std::string_view szName) {
    return szName == "random identifier" || szName == "random field" || szName == "picture" ||
           szName == "superior kind";
}

std::string Row(NameList list, int64_t nRow) {
    if (nRow < 0 || nRow >= NameListSize(list)) return "(no such row)";
    const std::string_view text = NameListRow(list, static_cast<int32_t>(nRow));
    return text.empty() ? "(empty row)" : std::string(text);
}

std::string Character(uint32_t nCode) {
    if (nCode >= 32 && nCode < 127) return std::string(1, '\'') + static_cast<char>(nCode) + '\'';
    return "code " + std::to_string(nCode);
}

std::string Meaning(const FieldSpan& span, const ItemDocument& document) {
    const std::string_view szName = span.szName;
    const int64_t nValue = span.nValue;
    if (szName == "type code" || szName == "name character") return Character(span.nValue);
    if (szName == "quality") return Row(NameList::Quality, nValue - 1);
    if (szName == "low quality kind") return Row(NameList::LowQuality, nValue);
    if (szName == "magic prefix") return Row(NameList::MagicPrefix, nValue);
    if (szName == "magic suffix") return Row(NameList::MagicSuffix, nValue);
    if (szName == "rare second name") return Row(NameList::RareSuffix, nValue);
    if (szName == "rare first name") return Row(NameList::RarePrefix, nValue - document.Names().nRareSuffixCount);
    if (szName == "unique name") return Row(NameList::Unique, nValue);
    if (szName == "defense") return "defence " + std::to_string(nValue - 10);
    if (szName == "attribute") {
        const auto& lines = document.Attributes().Lines();
        if (span.nIndex >= 0 && static_cast<size_t>(span.nIndex) < lines.size()) {
            return lines[static_cast<size_t>(span.nIndex)];
        }
    }
    return std::string(FieldDoc(szName, span.nWidth));
}

}  // namespace

ByteRange BytesOfField(uint32_t nFirstBit, uint32_t nWidth) {
    if (nWidth == 0) return {nFirstBit / 8, nFirstBit / 8};
    return {nFirstBit / 8, (nFirstBit + nWidth - 1) / 8 + 1};
}

const RecordPreview& RecordPreviewer::Update(const ItemDocument& document) {
    PackItemRecordInto(document.Inputs(), kSeed, m_pack, m_rng, SpanRecording::Record);
    m_preview.refusal = m_pack.refusal;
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
    m_preview.nAttributesLeftOut = nListed - std::min(nListed, m_pack.nAttributesWritten);

    m_preview.rows.resize(m_pack.spans.size());
    for (size_t i = 0; i < m_pack.spans.size(); ++i) {
        const FieldSpan& span = m_pack.spans[i];
        PreviewRow& row = m_preview.rows[i];
        row.nFirstBit = span.nFirstBit;
        row.nWidth = span.nWidth;
        row.strField = span.Label();
        if (IsRandom(span.szName)) {
            row.strValue = kDrawnWhenSaved;
            row.strMeaning = FieldDoc(span.szName, span.nWidth);
        } else if (span.szName == "attribute") {
            row.strValue = std::to_string(span.nValue) + " (identifier)";
            row.strMeaning = Meaning(span, document);
        } else {
            row.strValue = std::to_string(span.nValue);
            row.strMeaning = Meaning(span, document);
        }
    }
    return m_preview;
}

}  // namespace relicsmith
