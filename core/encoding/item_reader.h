#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "attributes/attribute_encoding.h"
#include "catalogue/property_catalogue.h"
#include "attributes/encoded_attribute.h"
#include "encoding/item_form.h"
#include "encoding/item_record.h"
#include "encoding/record_layout.h"

namespace relicsmith {

/// One attribute read from a record.
struct ReadAttribute {
    /// Where the attribute lies in the record and how long it is.
    uint32_t nFirstBit = 0;
    uint32_t nBitCount = 0;
    /// Its bits: bit i is bit (i mod 8) of byte i / 8, as in EncodedAttribute.
    std::vector<uint8_t> bits;
    /// The 9-bit identifier at its start.
    uint16_t nId = 0;
    /// The catalogue row it was matched to: the first row with its
    /// identifier, and only when encoding that row with `inputs` gives these
    /// bits back. Empty for an attribute kept as plain bits.
    std::optional<int32_t> nRow;
    std::optional<PropertyDef> def;
    /// With a row: one value per parameter as the attribute window takes
    /// it: the typed number, or for list kinds the index of the list entry.
    std::vector<int32_t> params;
    /// With a row: the window's inputs that give these bits (parameter
    /// texts, list selections with their entries' texts).
    AttributeInputs inputs;
    /// With a row, the line the attribute list shows for it; without one,
    /// the bits as a string of 0 and 1 characters.
    std::string strLine;

    /// The bits as "0" and "1" characters, first bit first.
    std::string BitString() const;
    /// A list node holding the same bits, for packing.
    std::unique_ptr<EncodedAttribute> ToEncoded() const;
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
    /// The gates of the other layouts that fit as well, in the order tried.
    std::vector<RecordGates> otherGates;
    RecordFreeFields free;
    std::vector<ReadAttribute> attributes;
    /// Every field in stream order, padding included.
    std::vector<FieldSpan> spans;
    /// Bits up to and including the end marker, and the record's bytes.
    uint32_t nRecordBits = 0;
    uint32_t nRecordBytes = 0;
    /// Things worth knowing that do not stop the reading: other layouts that
    /// fit, attributes without a catalogue row, names outside their lists.
    std::vector<std::string> notes;

    bool Ok() const { return !error.has_value(); }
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
};

/// Reads one record that fills `bytes` exactly (at most kRecordBytes).
///
/// The record does not say whether defence, durability and quantity are
/// present. Each of the eight combinations of those gates is tried; a
/// layout fits when its fields end with the end marker followed only by 0
/// bits up to the byte boundary, exactly at the end of `bytes`. Layouts in
/// which every attribute identifier has a catalogue row come first; within
/// each kind the order is fewest gates first (none; defence; durability; quantity; defence and
/// durability; defence and quantity; durability and quantity; all three).
/// The first that fits is taken and a note names the others; when none
/// fits, the error of the layout that read furthest is given.
///
/// Attributes are matched against `catalogue` (rows in file order). An
/// identifier without a row makes the rest of the attributes one attribute
/// of plain bits, ending at the end marker, with a note.
ItemRead ReadItemRecord(std::span<const uint8_t> bytes, std::span<const PropertyDef> catalogue);

/// Reads an item file: the item's record, then the gem records that follow
/// it. An item whose gem count is 0 is the whole file. Otherwise a record
/// ends where the next record's magic bytes 4A 4D begin or at the end of the
/// file: the first such end at which the record reads is taken. Every record
/// is at most kRecordBytes long, the file at most that per record its gem
/// count allows. A gem count that differs from the gems found is a note.
ItemFileRead ReadItemFile(std::span<const uint8_t> bytes, std::span<const PropertyDef> catalogue);

/// The file read from disk (at most 8 records' worth of bytes), then read as
/// above; a file that cannot be opened or is too long gives the message.
ItemFileRead ReadItemFileAt(const std::filesystem::path& path, std::span<const PropertyDef> catalogue);

/// Matches the first `nBitCount` bits of one attribute to the first row of
/// `catalogue` with its identifier, as the reader does (for explaining an
/// attribute that was packed rather than read).
ReadAttribute DescribeAttribute(std::span<const uint8_t> bits, uint32_t nBitCount,
                                std::span<const PropertyDef> catalogue);

/// The attributes of `item` as a list for packing, in order.
EncodedAttributeList AttributeListOf(const ItemRead& item);

/// Packs a read item again with its own random values and location, so
/// that a record read without error packs back to the same bits.
PackResult RepackItemRecord(const ItemRead& item);

}  // namespace relicsmith
