#include "attributes/attribute_decoding.h"

#include <algorithm>

#include "bits/bit_writer.h"
#include "names/name_lists.h"

namespace relicsmith {

AttributeIndex::AttributeIndex(std::span<const PropertyDef> catalogue) : AttributeIndex() {
    for (size_t i = 0; i < catalogue.size(); ++i) Take(static_cast<int32_t>(i), catalogue[i]);
}

AttributeIndex::AttributeIndex(const PropertyIndex& catalogue) : AttributeIndex() {
    for (uint16_t nId = 0; nId < 512; ++nId) {
        if (const std::optional<int32_t> nRow = catalogue.FirstRowOf(nId)) Take(*nRow, *catalogue.FirstDefOf(nId));
    }
}

void AttributeIndex::Take(int32_t nRow, const PropertyDef& def) {
    const uint32_t nId = def.nId & 0x1FFu;
    if (m_nFirstRow[nId] >= 0) return;
    m_nFirstRow[nId] = nRow;
    m_nSlot[nId] = static_cast<int16_t>(m_defs.size());
    m_defs.push_back(def);
    m_nWidth[nId] = static_cast<uint32_t>(AttributeBitCount(def));
}

bool SameBits(std::span<const uint8_t> a, std::span<const uint8_t> b, uint32_t nBitCount) {
    const size_t nWhole = nBitCount / 8;
    if (a.size() < (nBitCount + 7) / 8 || b.size() < (nBitCount + 7) / 8) return false;
    if (!std::equal(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(nWhole), b.begin())) return false;
    if (const uint32_t nRest = nBitCount % 8; nRest != 0) {
        const auto byMask = static_cast<uint8_t>((1u << nRest) - 1u);
        return (a[nWhole] & byMask) == (b[nWhole] & byMask);
    }
    return true;
}

std::optional<DecodedAttribute> DecodeAttribute(std::span<const uint8_t> bits, uint32_t nBitCount,
                                                const PropertyDef& def) {
    if (static_cast<uint32_t>(AttributeBitCount(def)) != nBitCount) return std::nullopt;
    DecodedAttribute decoded;
    AttributeInputs& inputs = decoded.inputs;
    // The window's lists always have a selection, the first entry to begin with.
    for (const AttributeListKind& kind : kAttributeListKinds) {
        ListSelection& selection = inputs.*kind.pSelection;
        selection.nIndex = 0;
        selection.strText = std::string(SkillListRow(kind.list, 0));
    }
    uint32_t nBit = kAttributeIdBits;
    for (size_t j = 0; j < def.nParams && j < def.params.size(); ++j) {
        const PropertyParam& param = def.params[j];
        const uint32_t nWidth = std::min<uint32_t>(param.nBits, 32);
        const uint32_t nRaw = nBit < nBitCount ? LoadStreamBits(bits, nBit, nWidth) : 0;
        nBit += param.nBits;
        if (const AttributeListKind* pKind = AttributeListKindOf(param.nKind)) {
            const uint32_t nMask = nWidth >= 32 ? 0xFFFFFFFFu : (1u << nWidth) - 1u;
            bool bFound = false;
            for (int32_t i = 0; i < SkillListSize(pKind->list) && !bFound; ++i) {
                const auto nWritten = static_cast<uint32_t>(ListEntryValue(*pKind, i)) - static_cast<uint32_t>(param.nMin);
                if ((nWritten & nMask) != nRaw) continue;
                ListSelection& selection = inputs.*pKind->pSelection;
                selection.nIndex = i;
                selection.strText = std::string(SkillListRow(pKind->list, i));
                decoded.params.push_back(i);
                bFound = true;
            }
            if (!bFound) return std::nullopt;
        } else {
            const auto nValue = static_cast<int32_t>(nRaw + static_cast<uint32_t>(param.nMin));
            inputs.strParams[j] = std::to_string(nValue);
            decoded.params.push_back(nValue);
        }
    }
    // The window's own encoding must give the very same bits (a typed value
    // outside its range would be clamped to other bits).
    AttributeEncoding encoding = EncodeAttribute(def, inputs);
    if (!encoding.Ok() || static_cast<uint32_t>(encoding.pNode->nBitCount) != nBitCount ||
        !SameBits(encoding.pNode->pBits, bits, nBitCount)) {
        return std::nullopt;
    }
    decoded.strLine = std::move(encoding.strLine);
    return decoded;
}

}  // namespace relicsmith
