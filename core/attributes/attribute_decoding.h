#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "attributes/attribute_encoding.h"
#include "attributes/encoded_attribute.h"
#include "catalogue/property_catalogue.h"

namespace relicsmith {

/// Catalogue rows by attribute identifier, built once per catalogue: for
/// each 9-bit identifier the first row with it and that row's width in bits.
/// Readers of many records (a combined file, a folder of items) share one.
class AttributeIndex {
public:
    AttributeIndex() { m_nFirstRow.fill(-1); }
    explicit AttributeIndex(std::span<const PropertyDef> catalogue);

    std::span<const PropertyDef> Rows() const { return m_rows; }
    /// The first row with identifier `nId` (its low 9 bits), or -1.
    int32_t RowOf(uint32_t nId) const { return m_nFirstRow[nId & 0x1FFu]; }
    /// The width of that row's attribute (identifier and parameters), 0 when
    /// no row has the identifier.
    uint32_t WidthOf(uint32_t nId) const { return m_nWidth[nId & 0x1FFu]; }

private:
    std::span<const PropertyDef> m_rows;
    std::array<int32_t, 512> m_nFirstRow{};
    std::array<uint32_t, 512> m_nWidth{};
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
