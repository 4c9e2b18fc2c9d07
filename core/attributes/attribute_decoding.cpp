#include "attributes/attribute_decoding.h"

#include <algorithm>
#include <bit>
#include <limits>

#include "bits/bit_writer.h"
#include "names/name_lists.h"

namespace relicsmith {

namespace {

// The first entry of a list kind whose value the window writes as `nRaw`:
// the parameter's first `nWidth` bits (at most 32), counted from `nMin`;
// -1 when no entry does.
int32_t FirstEntryWriting(const AttributeListKind& kind, int32_t nMin, uint32_t nWidth, uint32_t nRaw) {
    const uint32_t nMask = nWidth >= 32 ? 0xFFFFFFFFu : (1u << nWidth) - 1u;
    const int32_t nEntries = SkillListSize(kind.list);
    for (int32_t i = 0; i < nEntries; ++i) {
        const auto nWritten = static_cast<uint32_t>(ListEntryValue(kind, i)) - static_cast<uint32_t>(nMin);
        if ((nWritten & nMask) == nRaw) return i;
    }
    return -1;
}

}  // namespace

AttributeIndex::Table::Table() {
    nFirstRow.fill(-1);
    nSlot.fill(-1);
}

void AttributeIndex::Table::Take(int32_t nRow, const PropertyDef& def) {
    const uint32_t nId = def.nId & 0x1FFu;
    if (nFirstRow[nId] >= 0) return;
    nFirstRow[nId] = nRow;
    nSlot[nId] = static_cast<int16_t>(defs.size());
    defs.push_back(def);
    nWidth[nId] = static_cast<uint16_t>(AttributeBitCount(def));
    nNarrowest = std::min<uint32_t>(nNarrowest, nWidth[nId]);
    // Typed values of fewer than 32 bits whose range does not reach past
    // the largest 32-bit value take every pattern of their bits as they are.
    bool bRefuses = false;
    for (size_t j = 0; j < def.nParams && j < def.params.size(); ++j) {
        const PropertyParam& param = def.params[j];
        bRefuses = bRefuses || AttributeListKindOf(param.nKind) != nullptr || param.nBits >= 32 ||
                     int64_t{param.nMin} + (int64_t{1} << param.nBits) - 1 > std::numeric_limits<int32_t>::max();
    }
    bMayRefuse[nId] = bRefuses;

    // The window clamps a typed value into [nMin, nMin + 2^(bits % 32) - 1]
    // (at most the largest 32-bit value) and writes its low bits, the bits
    // past the first 32 as 0: it gives back exactly the values from 0 to
    // that range's length less one, read over all the parameter's bits.
    // Where that length is a power of two, the check is that the bits above
    // are 0: such bits of the whole attribute are checked a word at a time,
    // with masks made for each bit of a byte the attribute may begin at.
    // Other ranges are checked as numbers.
    const uint32_t nBitCount = nWidth[nId];
    std::vector<bool> zeroBits(nBitCount, false);
    Checks& rowChecks = checks[nId];
    ChecksAt& rowAt = checksAt[nId];
    rowAt.nFirstRange = static_cast<uint32_t>(ranges.size());
    bool bListParams = false;
    uint32_t nBit = kAttributeIdBits;
    for (size_t j = 0; j < def.nParams && j < def.params.size(); ++j) {
        const PropertyParam& param = def.params[j];
        bListParams = bListParams || AttributeListKindOf(param.nKind) != nullptr;
        const auto nMost = static_cast<uint32_t>(std::min<int64_t>(
            (int64_t{1} << (param.nBits % 32)) - 1, int64_t{std::numeric_limits<int32_t>::max()} - param.nMin));
        const auto nLow = static_cast<uint32_t>(std::bit_width(nMost));  // the bits a value up to nMost may set
        for (uint32_t n = nBit + nLow; n < nBit + param.nBits; ++n) zeroBits[n] = true;
        if (nLow > 0 && uint64_t{nMost} != (uint64_t{1} << nLow) - 1) {
            ranges.push_back({static_cast<uint32_t>((uint64_t{1} << nLow) - 1), nMost, nBit});
        }
        nBit += param.nBits;
    }
    rowChecks.nRanges = static_cast<uint32_t>(ranges.size() - rowAt.nFirstRange);
    const uint32_t nPairs = (nBitCount + 7 + 127) / 128;
    rowChecks.nSpanBytes = 16 * nPairs;
    for (uint32_t i = rowAt.nFirstRange; i < ranges.size(); ++i) {
        // A range's word loads from the byte its bit lies in, for any bit of
        // a byte the attribute begins at.
        rowChecks.nSpanBytes = std::max(rowChecks.nSpanBytes, (7 + ranges[i].nBit) / 8 + 8);
    }
    if (bListParams) rowChecks.nSpanBytes = kAskedSpan;
    if (std::find(zeroBits.begin(), zeroBits.end(), true) == zeroBits.end()) return;
    rowAt.nFirstZeros = static_cast<uint32_t>(zeros.size());
    rowChecks.nZeroPairs = nPairs;
    for (uint32_t nShift = 0; nShift < 8; ++nShift) {
        for (uint32_t nPair = 0; nPair < nPairs; ++nPair) {
            MaskPair pair{};
            for (uint32_t i = 0; i < 128; ++i) {
                const uint32_t nAt = 128 * nPair + i;  // from the first byte's bit 0
                if (nAt >= nShift && nAt - nShift < nBitCount && zeroBits[nAt - nShift]) {
                    pair.n[i / 64] |= uint64_t{1} << (i % 64);
                }
            }
            zeros.push_back(pair);
        }
    }
}

void AttributeIndex::Table::Complete() {
    for (size_t nId = 0; nId < checks.size(); ++nId) {
        checks[nId].pZeros = zeros.data() + checksAt[nId].nFirstZeros;
        checks[nId].pRanges = ranges.data() + checksAt[nId].nFirstRange;
    }
}

AttributeIndex::AttributeIndex() {
    static const std::shared_ptr<const Table> kEmpty = std::make_shared<const Table>();
    m_pTable = kEmpty;
}

AttributeIndex::AttributeIndex(std::span<const PropertyDef> catalogue) {
    auto pTable = std::make_shared<Table>();
    for (size_t i = 0; i < catalogue.size(); ++i) pTable->Take(static_cast<int32_t>(i), catalogue[i]);
    pTable->Complete();
    m_pTable = std::move(pTable);
}

AttributeIndex::AttributeIndex(const PropertyIndex& catalogue) {
    auto pTable = std::make_shared<Table>();
    for (uint16_t nId = 0; nId < 512; ++nId) {
        if (const std::optional<int32_t> nRow = catalogue.FirstRowOf(nId)) pTable->Take(*nRow, *catalogue.FirstDefOf(nId));
    }
    pTable->Complete();
    m_pTable = std::move(pTable);
}

bool WindowGivesBits(std::span<const uint8_t> bytes, uint32_t nFirstBit, const PropertyDef& def) {
    // As DecodeAttribute reads each parameter and EncodeAttribute writes it
    // again: a typed value is clamped to its range; a list kind takes the
    // first entry that writes its bits, and parameters of one list kind
    // share the selection the last of them made.
    std::array<uint32_t, 4> nRaw{};
    std::array<int32_t, kAttributeListKinds.size()> selection{};  // the first entry to begin with
    bool bLists = false;
    const size_t nParams = std::min<size_t>(def.nParams, def.params.size());
    uint32_t nBit = nFirstBit + kAttributeIdBits;
    for (size_t j = 0; j < nParams; ++j) {
        const PropertyParam& param = def.params[j];
        const uint32_t nWidth = std::min<uint32_t>(param.nBits, 32);
        const uint32_t nMask = nWidth >= 32 ? 0xFFFFFFFFu : (1u << nWidth) - 1u;
        nRaw[j] = LoadStreamBits(bytes, nBit, nWidth);
        // Bits past the first 32 of a parameter are written as 0.
        for (uint32_t nExtra = nWidth; nExtra < param.nBits;) {
            const uint32_t nChunk = std::min<uint32_t>(56, param.nBits - nExtra);
            const uint32_t nFrom = nBit + nExtra;
            if (((LoadStreamWord(bytes, nFrom / 8) >> (nFrom % 8)) & ((uint64_t{1} << nChunk) - 1)) != 0) return false;
            nExtra += nChunk;
        }
        nBit += param.nBits;
        const AttributeListKind* pKind = AttributeListKindOf(param.nKind);
        if (!pKind) {
            const int32_t nValue = ClampTyped(static_cast<int32_t>(nRaw[j] + static_cast<uint32_t>(param.nMin)),
                                              TypedRangeOf(param.nMin, param.nBits));
            if (((static_cast<uint32_t>(nValue) - static_cast<uint32_t>(param.nMin)) & nMask) != nRaw[j]) return false;
            continue;
        }
        const int32_t nEntry = FirstEntryWriting(*pKind, param.nMin, nWidth, nRaw[j]);
        if (nEntry < 0) return false;
        selection[static_cast<size_t>(pKind - kAttributeListKinds.data())] = nEntry;
        bLists = true;
    }
    if (!bLists) return true;
    for (size_t j = 0; j < nParams; ++j) {
        const PropertyParam& param = def.params[j];
        const AttributeListKind* pKind = AttributeListKindOf(param.nKind);
        if (!pKind) continue;
        const uint32_t nWidth = std::min<uint32_t>(param.nBits, 32);
        const uint32_t nMask = nWidth >= 32 ? 0xFFFFFFFFu : (1u << nWidth) - 1u;
        const int32_t nValue = ListEntryValue(*pKind, selection[static_cast<size_t>(pKind - kAttributeListKinds.data())]);
        if (((static_cast<uint32_t>(nValue) - static_cast<uint32_t>(param.nMin)) & nMask) != nRaw[j]) return false;
    }
    return true;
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
            const int32_t nEntry = FirstEntryWriting(*pKind, param.nMin, nWidth, nRaw);
            if (nEntry < 0) return std::nullopt;
            ListSelection& selection = inputs.*pKind->pSelection;
            selection.nIndex = nEntry;
            selection.strText = std::string(SkillListRow(pKind->list, nEntry));
            decoded.params.push_back(nEntry);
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
