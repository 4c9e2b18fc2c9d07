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
    /// The smallest WidthOf of an identifier with a row (past any record
    /// when there is none).
    uint32_t NarrowestWidth() const { return m_pTable->nNarrowest; }

    class Checker;
    /// WindowGivesBits for the row of `nId` (which has one), from checks
    /// planned when the index was built: for a row of typed values only,
    /// a few loads and comparisons.
    bool GivesBits(std::span<const uint8_t> bytes, uint32_t nFirstBit, uint32_t nId) const;

private:
#if defined(__GNUC__)
    /// Two words, and-ed and or-ed as one (a single instruction where the
    /// machine has 128-bit registers).
    using WordPair = uint64_t __attribute__((vector_size(16)));
#else
    struct WordPair {
        uint64_t n[2];
        uint64_t operator[](size_t i) const { return n[i]; }
        WordPair operator&(const WordPair& other) const { return {{n[0] & other.n[0], n[1] & other.n[1]}}; }
        WordPair& operator|=(const WordPair& other) {
            n[0] |= other.n[0];
            n[1] |= other.n[1];
            return *this;
        }
    };
#endif

    /// The bits of `nMask` (from the lowest) from `nBit` on (counted from
    /// the attribute's first bit), read as a number, must not exceed `nMost`.
    struct Range {
        uint32_t nMask;
        uint32_t nMost;
        uint32_t nBit;
    };
    /// Two words of masks, aligned as the machine loads them best.
    struct alignas(16) MaskPair {
        uint64_t n[2];
    };
    /// A row's checks. Of the sixteen-byte pieces from the byte the
    /// attribute begins in, the bits of pZeros[nShift * nZeroPairs + i] must
    /// be 0 in piece i, for an attribute that begins at bit `nShift` of its
    /// byte; the values of the `nRanges` ranges from pRanges on lie within
    /// them. They load at most `nSpanBytes` bytes from that byte on. (The
    /// pointers are set once the table is complete.)
    struct Checks {
        const MaskPair* pZeros = nullptr;
        const Range* pRanges = nullptr;
        uint32_t nZeroPairs = 0;
        uint32_t nRanges = 0;
        uint32_t nSpanBytes = 0;
    };
    /// Where a row's masks and ranges begin, until the table is complete.
    struct ChecksAt {
        uint32_t nFirstZeros = 0;
        uint32_t nFirstRange = 0;
    };
    /// The span of a row asked through WindowGivesBits: its list kinds
    /// take the lists as they are when asked (they may be replaced while
    /// the index lives).
    static constexpr uint32_t kAskedSpan = 1u << 24;

    struct Table {
        std::array<int32_t, 512> nFirstRow{};
        std::array<int16_t, 512> nSlot{};
        std::array<uint16_t, 512> nWidth{};
        std::array<bool, 512> bMayRefuse{};
        uint32_t nNarrowest = UINT32_MAX;
        // At most one row per identifier.
        std::vector<PropertyDef> defs;
        // What the window takes of each row's bits.
        std::array<Checks, 512> checks{};
        std::array<ChecksAt, 512> checksAt{};
        std::vector<MaskPair> zeros;
        std::vector<Range> ranges;

        Table();
        Table(const Table&) = delete;  // the checks point into it
        Table& operator=(const Table&) = delete;
        void Take(int32_t nRow, const PropertyDef& def);
        /// Points each row's checks at its masks and ranges, once every
        /// row is taken.
        void Complete();
    };

    std::shared_ptr<const Table> m_pTable;
};

/// WidthOf, MayRefuseBits and GivesBits for many attributes in a row, the
/// index's table at hand (a reader's loop keeps its one pointer in a
/// register). Lives no longer than the index.
class AttributeIndex::Checker {
public:
    explicit Checker(const AttributeIndex& index) : m_pTable(index.m_pTable.get()) {}

    uint32_t WidthOf(uint32_t nId) const { return m_pTable->nWidth[nId & 0x1FFu]; }
    bool MayRefuseBits(uint32_t nId) const { return m_pTable->bMayRefuse[nId & 0x1FFu]; }

    bool GivesBits(std::span<const uint8_t> bytes, uint32_t nFirstBit, uint32_t nId) const {
        nId &= 0x1FFu;
        const Checks& checks = m_pTable->checks[nId];
        // Near the end of the bytes a word would load past them, and rows
        // with a list kind are never near enough: the plain way.
        if (nFirstBit / 8 + checks.nSpanBytes > bytes.size()) {
            return WindowGivesBits(bytes, nFirstBit, m_pTable->defs[static_cast<size_t>(m_pTable->nSlot[nId])]);
        }
        const uint8_t* const pFirst = bytes.data() + nFirstBit / 8;
        // Bits set where the window writes 0, sixteen bytes at a time (the
        // last pair of a row's masks padded with 0); up to four pieces
        // without a loop, as most rows have.
        const uint32_t nShift = nFirstBit % 8;
        const MaskPair* const pZeros = checks.pZeros + size_t{nShift} * checks.nZeroPairs;
        WordPair stray{};
        const auto piece = [&](uint32_t i) {
            WordPair words;
            WordPair zeros;
            std::memcpy(&words, pFirst + 16 * size_t{i}, sizeof words);
            std::memcpy(&zeros, &pZeros[i], sizeof zeros);
            stray |= words & zeros;
        };
        switch (checks.nZeroPairs) {
        default:
            for (uint32_t i = 4; i < checks.nZeroPairs; ++i) piece(i);
            [[fallthrough]];
        case 4: piece(3); [[fallthrough]];
        case 3: piece(2); [[fallthrough]];
        case 2: piece(1); [[fallthrough]];
        case 1: piece(0); [[fallthrough]];
        case 0: break;
        }
        bool bGives = (stray[0] | stray[1]) == 0;
        if (checks.nRanges != 0) [[unlikely]] {
            for (const Range* p = checks.pRanges; p != checks.pRanges + checks.nRanges; ++p) {
                const uint32_t nBit = nShift + p->nBit;
                uint64_t nWord = 0;
                std::memcpy(&nWord, pFirst + nBit / 8, 8);
                bGives &= ((nWord >> (nBit % 8)) & p->nMask) <= p->nMost;
            }
        }
        return bGives;
    }

private:
    const Table* m_pTable;
};

inline bool AttributeIndex::GivesBits(std::span<const uint8_t> bytes, uint32_t nFirstBit, uint32_t nId) const {
    return Checker(*this).GivesBits(bytes, nFirstBit, nId);
}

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
