#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "attributes/attribute_encoding.h"
#include "attributes/encoded_attribute.h"
#include "bits/bit_writer.h"
#include "catalogue/property_catalogue.h"

namespace relicsmith {

/// Whether the attribute window gives the bits of one attribute of row
/// `def` exactly: those from bit `nFirstBit` of `bytes` on, as many as the
/// row's width. The same answer as DecodeAttribute having a value, without
/// building its inputs or line.
bool WindowGivesBits(std::span<const uint8_t> bytes, uint32_t nFirstBit, const PropertyDef& def);

/// Catalogue rows by attribute identifier, built once per catalogue: for
/// each 9-bit identifier the first row with it and that row's width in bits.
/// Readers of many records (a combined file, a folder of items) share one.
/// Copies share the same table, which lives as long as any copy or any
/// reading made with it.
class AttributeIndex {
public:
    /// An index of no rows.
    AttributeIndex();
    /// The index of a catalogue given as all its rows in file order.
    explicit AttributeIndex(std::span<const PropertyDef> catalogue);
    /// The index of an open catalogue, from its own index of first rows
    /// (so a catalogue of millions of rows is never read whole).
    explicit AttributeIndex(const PropertyIndex& catalogue);

    /// The first row with identifier `nId` (its low 9 bits), or -1.
    int32_t RowOf(uint32_t nId) const { return m_pTable->nFirstRow[nId & 0x1FFu]; }
    /// That row; only for an identifier whose RowOf is not -1.
    const PropertyDef& DefOf(uint32_t nId) const {
        return m_pTable->defs[static_cast<size_t>(m_pTable->nSlot[nId & 0x1FFu])];
    }
    /// The width of that row's attribute (identifier and parameters), 0 when
    /// no row has the identifier.
    uint32_t WidthOf(uint32_t nId) const { return m_pTable->nWidth[nId & 0x1FFu]; }
    /// Whether some bits of that row's width are ones the attribute window
    /// cannot give (a list value no entry writes, a typed value its range
    /// clamps); only then does WindowGivesBits need asking.
    bool MayRefuseBits(uint32_t nId) const { return m_pTable->bMayRefuse[nId & 0x1FFu]; }
    /// For walking a chain of attributes, one entry per identifier: its
    /// width (kChainWidth bits; 0 without a row), with kChainMayRefuse set
    /// when MayRefuseBits.
    static constexpr uint16_t kChainWidth = 0x7FFF;
    static constexpr uint16_t kChainMayRefuse = 0x8000;
    const std::array<uint16_t, 512>& Chain() const { return m_pTable->nChain; }
    /// WidthOf for every identifier.
    const std::array<uint16_t, 512>& Widths() const { return m_pTable->nWidth; }

    /// WindowGivesBits for the row of `nId` (which has one), from checks
    /// planned when the index was built: for a row of typed values only,
    /// a few loads and comparisons.
    bool GivesBits(std::span<const uint8_t> bytes, uint32_t nFirstBit, uint32_t nId) const {
        const Table& table = *m_pTable;
        nId &= 0x1FFu;
        const Checks& checks = table.checks[nId];
        // Near the end of the bytes a word would load past them: the plain way.
        if (table.bListParams[nId] || nFirstBit / 8 + checks.nSpanBytes > bytes.size()) {
            return WindowGivesBits(bytes, nFirstBit, DefOf(nId));
        }
        const uint8_t* const pFirst = bytes.data() + nFirstBit / 8;
        const auto load = [pFirst](uint32_t nByte) {
            uint64_t nWord = 0;
            std::memcpy(&nWord, pFirst + nByte, 8);
            return nWord;
        };
        // Bits set where the window writes 0.
        uint64_t nStray = 0;
        const uint32_t nShift = nFirstBit % 8;
        const uint64_t* const pZeros = table.zeros.data() + checks.nFirstZeros + size_t{nShift} * checks.nZeroWords;
        // Two words at a time (the masks of a row come in pairs, the last
        // padded with 0).
        for (uint32_t nWord = 0; nWord < checks.nZeroWords; nWord += 2) {
            std::array<uint64_t, 2> words{};
            std::memcpy(words.data(), pFirst + 8 * nWord, 16);
            nStray |= (words[0] & pZeros[nWord]) | (words[1] & pZeros[nWord + 1]);
        }
        bool bGives = nStray == 0;
        const Range* const pRanges = table.ranges.data() + checks.nFirstRange;
        for (const Range* p = pRanges; p != pRanges + checks.nRanges; ++p) {
            const uint32_t nBit = nShift + p->nBit;
            bGives &= ((load(nBit / 8) >> (nBit % 8)) & p->nMask) <= p->nMost;
        }
        return bGives;
    }

private:
    /// The bits of `nMask` (from the lowest) from `nBit` on (counted from
    /// the attribute's first bit), read as a number, must not exceed `nMost`.
    struct Range {
        uint32_t nMask;
        uint32_t nMost;
        uint32_t nBit;
    };
    /// A row's checks. Of the words from the byte the attribute begins in,
    /// the bits of zeros[nFirstZeros + nShift * nZeroWords + i] must be 0 in
    /// word i, for an attribute that begins at bit `nShift` of its byte; the
    /// values of ranges[nFirstRange, + nRanges) lie within them. They load
    /// at most `nSpanBytes` bytes from that byte on.
    struct Checks {
        uint32_t nFirstZeros = 0;
        uint32_t nZeroWords = 0;
        uint32_t nFirstRange = 0;
        uint32_t nRanges = 0;
        uint32_t nSpanBytes = 0;
    };

    struct Table {
        std::array<int32_t, 512> nFirstRow{};
        std::array<int16_t, 512> nSlot{};
        std::array<uint16_t, 512> nWidth{};
        std::array<bool, 512> bMayRefuse{};
        std::array<uint16_t, 512> nChain{};
        // At most one row per identifier.
        std::vector<PropertyDef> defs;
        // What the window takes of each row's bits: rows with a list kind
        // are asked through WindowGivesBits (their lists may be replaced
        // while the index lives); the typed values of the others lie within
        // their checks.
        std::array<bool, 512> bListParams{};
        std::array<Checks, 512> checks{};
        std::vector<uint64_t> zeros;
        std::vector<Range> ranges;

        Table();
        void Take(int32_t nRow, const PropertyDef& def);
    };

    std::shared_ptr<const Table> m_pTable;
};

/// An attribute's bits as the attribute window takes them with one row.
struct DecodedAttribute {
    /// One value per parameter: the typed number, or for list kinds the
    /// index of the list entry.
    std::vector<int32_t> params;
    /// The window's inputs that give these bits.
    AttributeInputs inputs;
    /// The line the attribute list shows.
    std::string strLine;
};

/// Finds the window's inputs that give the first `nBitCount` bits of
/// `bits` with row `def`: each parameter's value from its bits, list kinds
/// as the first entry of their list that gives them. Empty when the row
/// cannot give these bits (another width, a list value no entry writes).
std::optional<DecodedAttribute> DecodeAttribute(std::span<const uint8_t> bits, uint32_t nBitCount,
                                                const PropertyDef& def);


/// Whether the first `nBitCount` bits of two buffers are the same.
bool SameBits(std::span<const uint8_t> a, std::span<const uint8_t> b, uint32_t nBitCount);

}  // namespace relicsmith
