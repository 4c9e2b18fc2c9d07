#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "attributes/attribute_decoding.h"
#include "catalogue/property_catalogue.h"
#include "socketing/socketing_model.h"

namespace relicsmith {

/// More gems than the item has sockets.
struct SocketShortfall {
    int32_t nSockets = 0;
    int32_t nGems = 0;

    bool operator==(const SocketShortfall&) const = default;
};

/// The sockets of the item whose file bytes are `itemBytes` (gems behind it
/// may follow): its socket count when it is socketed, 0 when it is not.
/// Attributes are matched against `catalogue` to find the record's layout.
/// Nullopt when the bytes do not read as an item.
std::optional<int32_t> ItemSockets(std::span<const uint8_t> itemBytes, const AttributeIndex& catalogue);
std::optional<int32_t> ItemSockets(std::span<const uint8_t> itemBytes, std::span<const PropertyDef> catalogue);

/// The shortfall when the model's entries (gems inside the item and gems
/// appended) outnumber the loaded item's sockets; nullopt when they fit,
/// when no item is loaded, or when its record cannot be read.
std::optional<SocketShortfall> GemsBeyondSockets(const SocketingModel& model, const AttributeIndex& catalogue);
std::optional<SocketShortfall> GemsBeyondSockets(const SocketingModel& model, std::span<const PropertyDef> catalogue);

/// "the item has 2 sockets but holds 3 gems" (no capital, no full stop, so
/// that it fits into either window or command output).
std::string GemsBeyondSocketsText(const SocketShortfall& shortfall);

}  // namespace relicsmith
