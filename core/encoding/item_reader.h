#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "attributes/attribute_decoding.h"
#include "attributes/attribute_encoding.h"
#include "catalogue/property_catalogue.h"
#include "attributes/encoded_attribute.h"
#include "catalogue/type_catalogue.h"
#include "encoding/item_form.h"
#include "encoding/item_record.h"
#include "encoding/record_layout.h"
#include "encoding/type_layout.h"

namespace relicsmith {

namespace detail {
struct RecordReading;
}  // namespace detail

/// One attribute of a record that was read: where it lies, and on first
/// access the catalogue row that explains it with the attribute window's
/// inputs and line. A view into its reading: valid while the ItemRead it
/// came from (or a copy of it) lives. Details are built once per distinct
/// row and bits and kept with the reading, which is therefore not to be
/// shared between threads while they are built.
class ReadAttribute {
public:
    ReadAttribute(const detail::RecordReading& reading, size_t nIndex) : m_pReading(&reading), m_nIndex(nIndex) {}

    /// Where the attribute lies in the record and how long it is.
    uint32_t FirstBit() const;
    uint32_t BitCount() const;
    /// The 9-bit identifier at its start.
    uint16_t Id() const;
    /// The catalogue row it was matched to: the first row with its
    /// identifier, and only when encoding that row with Inputs() gives
    /// these bits back. Empty for an attribute kept as plain bits.
    std::optional<int32_t> Row() const;
    /// That row; null without one.
    const PropertyDef* Def() const;
    /// With a row: one value per parameter as the attribute window takes
    /// it: the typed number, or for list kinds the index of the list entry.
    const std::vector<int32_t>& Params() const;
    /// With a row: the window's inputs that give these bits (parameter
    /// texts, list selections with their entries' texts).
    const AttributeInputs& Inputs() const;
    /// With a row, the line the attribute list shows for it; without one,
    /// the bits as a string of 0 and 1 characters.
    const std::string& Line() const;

    /// Its bits: bit i is bit (i mod 8) of byte i / 8, as in EncodedAttribute.
    std::vector<uint8_t> Bits() const;
    /// The bits as "0" and "1" characters, first bit first.
    std::string BitString() const;
    /// A list node holding the same bits, for packing.
    std::unique_ptr<EncodedAttribute> ToEncoded() const;

private:
    const detail::RecordReading* m_pReading;
    size_t m_nIndex;
};

/// The attributes of a record that was read, in record order (views, see
/// ReadAttribute).
class ReadAttributes {
public:
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = ReadAttribute;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = ReadAttribute;

        Iterator() = default;
        Iterator(const detail::RecordReading* pReading, size_t nIndex) : m_pReading(pReading), m_nIndex(nIndex) {}
        ReadAttribute operator*() const { return ReadAttribute(*m_pReading, m_nIndex); }
        Iterator& operator++() {
            ++m_nIndex;
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++m_nIndex;
            return before;
        }
        bool operator==(const Iterator& other) const { return m_nIndex == other.m_nIndex; }

    private:
        const detail::RecordReading* m_pReading = nullptr;
        size_t m_nIndex = 0;
    };

    ReadAttributes() = default;
    ReadAttributes(const detail::RecordReading* pReading, size_t nCount) : m_pReading(pReading), m_nCount(nCount) {}

    size_t size() const { return m_nCount; }
    bool empty() const { return m_nCount == 0; }
    ReadAttribute operator[](size_t nIndex) const { return ReadAttribute(*m_pReading, nIndex); }
    Iterator begin() const { return {m_pReading, 0}; }
    Iterator end() const { return {m_pReading, m_nCount}; }

private:
    const detail::RecordReading* m_pReading = nullptr;
    size_t m_nCount = 0;
};

/// One attribute given as bits and matched to a catalogue on its own
/// (DescribeAttribute).
struct DescribedAttribute {
    uint32_t nBitCount = 0;
    /// Its bits: bit i is bit (i mod 8) of byte i / 8.
    std::vector<uint8_t> bits;
    /// The 9-bit identifier at its start.
    uint16_t nId = 0;
    /// The catalogue row it was matched to, as ReadAttribute::Row().
    std::optional<int32_t> nRow;
    std::optional<PropertyDef> def;
    /// With a row: as ReadAttribute::Params() and Inputs().
    std::vector<int32_t> params;
    AttributeInputs inputs;
    /// With a row, the line the attribute list shows; without one, the bits
    /// as a string of 0 and 1 characters.
    std::string strLine;

    /// The bits as "0" and "1" characters, first bit first.
    std::string BitString() const;
};

/// Bits of a record that no catalogue row explains: from the first
/// attribute identifier without a row up to the end marker.
struct UnexplainedBits {
    uint32_t nFirstBit = 0;
    uint32_t nBits = 0;

    bool operator==(const UnexplainedBits&) const = default;
};

/// Why the layout shown was taken.
enum class LayoutReason : uint8_t {
    Type,         ///< the numbers the item's type carries
    Asked,        ///< the reader was told which numbers to read
    FewestFirst,  ///< the type implies none that fits: the documented order
};

/// How to read a record.
struct ReadOptions {
    /// The type tree whose branches tell the layout of codes the built-in
    /// table does not know; may be null.
    const TypeCatalogue* pTypes = nullptr;
    /// Read with exactly these numbers present (and no other layout).
    std::optional<RecordGates> layout;
};

/// One record read back.
struct ItemRead {
    /// Set when the bytes cannot be read as an item record: the message a
    /// user sees, naming the bit where reading failed. `spans` then holds
    /// the fields read before it; the other members are not meaningful.
    std::optional<std::string> error;
    /// The form and name selections that pack into this record (numbers as
    /// clamped; numbers that are not written read as 0; the gem count gives
    /// `m_nGems`, and `m_bAddGems` when it is not 0).
    ItemForm form;
    NameSelections names;
    /// The gates of the layout that was taken (mirrored in `form`).
    RecordGates gates;
    /// The gates of the other layouts that fit as well, best first.
    std::vector<RecordGates> otherGates;
    /// The layout the item's type implies, when its type is known.
    std::optional<TypeLayout> typeLayout;
    /// Why `gates` was taken.
    LayoutReason reason = LayoutReason::FewestFirst;
    /// Set when the reading keeps bits no catalogue row explains: such a
    /// reading cannot be told from a cut-off or corrupt file.
    std::optional<UnexplainedBits> unexplained;

    /// What a user must be told before trusting this reading, most
    /// important first: bits no catalogue row explains (UnexplainedWarning);
    /// a known type whose numbers do not fit the record, which the game
    /// therefore reads otherwise (a record cut short often reads so).
    std::vector<std::string> Warnings() const;
    RecordFreeFields free;
    /// The attributes, where each lies; their rows, inputs and lines are
    /// built when first asked for.
    ReadAttributes attributes;
    /// Every field in stream order, padding included; after an error, the
    /// fields read before it. Built when first asked for.
    const std::vector<FieldSpan>& Spans() const;
    /// Bits up to and including the end marker, and the record's bytes.
    uint32_t nRecordBits = 0;
    uint32_t nRecordBytes = 0;
    /// Things worth knowing that do not stop the reading: other layouts that
    /// fit, attributes without a catalogue row, names outside their lists.
    std::vector<std::string> notes;

    bool Ok() const { return !error.has_value(); }

    /// The record's bytes and what was found in them, which the attributes
    /// and spans are views into; shared by copies.
    std::shared_ptr<const detail::RecordReading> pReading;
};

/// A whole item file: the item, then the gems appended by socketing.
struct ItemFileRead {
    /// Set when the file cannot be read as an item at all (empty, no magic
    /// bytes, too long, the item's record unreadable). A gem that cannot be
    /// read leaves `error` empty and carries its own error.
    std::optional<std::string> error;
    ItemRead item;
    std::vector<ItemRead> gems;
    /// The item's gem count field.
    uint32_t nGemCount = 0;
    /// Notes about the file as a whole (gem count and records found differ).
    std::vector<std::string> notes;

    bool Ok() const { return !error.has_value(); }
    /// Whether any record read has warnings (ItemRead::Warnings).
    bool HasWarnings() const;
};

/// The warning for bits no catalogue row explains: "N bits from bit B are
/// not explained by Properties.txt: the file may be cut off, or made with
/// another catalogue".
std::string UnexplainedWarning(const UnexplainedBits& bits);

/// Reads one record that fills `bytes` exactly (at most kRecordBytes).
///
/// The record does not say whether defence, durability and quantity are
/// present; the item's type does (TypeLayoutOf). Each combination of those
/// numbers is tried; a layout fits when its fields end with the end marker
/// followed only by 0 bits up to the byte boundary, exactly at the end of
/// `bytes`. The layouts that fit are ranked: readings whose every bit a
/// catalogue row explains first; within each kind the type's layout first,
/// then the documented order (DocumentedLayoutOrder). The first is taken and
/// a note says which others fit and why this one was taken; when none fits,
/// the error of the layout that read furthest is given.
///
/// An identifier without a catalogue row makes the rest of the attributes
/// one attribute of plain bits, ending at the end marker: `unexplained`.
ItemRead ReadItemRecord(std::span<const uint8_t> bytes, const AttributeIndex& index, const ReadOptions& options = {});
ItemRead ReadItemRecord(std::span<const uint8_t> bytes, std::span<const PropertyDef> catalogue,
                        const ReadOptions& options = {});

/// Reads an item file: the item's record, then the gem records that follow
/// it. A record ends where the next record's magic bytes 4A 4D begin or at
/// the end of the file; of all the ways to split the file into records that
/// read, the one taken has the fewest records with unexplained bits, then
/// as many gems as the item's gem count says, then the earliest ends. Every
/// record is at most kRecordBytes long, the file at most that per record
/// its gem count allows. A gem count that differs from the gems found is a
/// note. `options.layout` applies to the item only.
ItemFileRead ReadItemFile(std::span<const uint8_t> bytes, const AttributeIndex& index, const ReadOptions& options = {});
ItemFileRead ReadItemFile(std::span<const uint8_t> bytes, std::span<const PropertyDef> catalogue,
                          const ReadOptions& options = {});

/// The file read from disk (at most 8 records' worth of bytes), then read as
/// above; a file that cannot be opened or is too long gives the message.
ItemFileRead ReadItemFileAt(const std::filesystem::path& path, std::span<const PropertyDef> catalogue,
                            const ReadOptions& options = {});
ItemFileRead ReadItemFileAt(const std::filesystem::path& path, const AttributeIndex& index,
                            const ReadOptions& options = {});

namespace detail {
/// A length at which a record read from the start of some bytes ends.
struct RecordEnd {
    uint32_t nBytes = 0;
    bool bExplained = false;  ///< some layout reads it with every bit explained
};
/// Every length (within the first kRecordBytes of `bytes`) at which a
/// record starting at `bytes[0]` reads with some layout, shortest first.
/// One walk per layout finds them all.
std::vector<RecordEnd> RecordEnds(std::span<const uint8_t> bytes, const AttributeIndex& index);
}  // namespace detail

/// Matches the first `nBitCount` bits of one attribute to the first row of
/// `catalogue` with its identifier, as the reader does (for explaining an
/// attribute that was packed rather than read).
DescribedAttribute DescribeAttribute(std::span<const uint8_t> bits, uint32_t nBitCount,
                                std::span<const PropertyDef> catalogue);

/// The attributes of `item` as a list for packing, in order.
EncodedAttributeList AttributeListOf(const ItemRead& item);

/// Packs a read item again with its own random values and location, so
/// that a record read without error packs back to the same bits.
PackResult RepackItemRecord(const ItemRead& item);

}  // namespace relicsmith
