/*
 * Reads the socket count of an item record and compares it with the socketing model's entries. The
 * overloads that take a span of PropertyDef build an AttributeIndex on every call and forward to
 * the AttributeIndex versions. GemsBeyondSocketsText turns a shortfall into message text.
 */
#include "socketing/socket_check.h"

#include "encoding/item_reader.h"

namespace relicsmith {

std::optional<int32_t> ItemSockets(std::span<const uint8_t> itemBytes, const AttributeIndex& catalogue) {
    const ItemFileRead read = ReadItemFile(itemBytes, catalogue);
    // A failure to read the file or the item inside it gives nullopt, not 0.
    if (!read.Ok() || !read.item.Ok()) return std::nullopt;
    // An item not marked socketed counts as 0 sockets, whatever its socket field holds.
    return read.item.form.m_bSocketed ? read.item.form.m_nSockets : 0;
}

std::optional<int32_t> ItemSockets(std::span<const uint8_t> itemBytes, std::span<const PropertyDef> catalogue) {
    return ItemSockets(itemBytes, AttributeIndex(catalogue));
}

// Every entry counts here, both the leading ones and the appended gems. An item with 2 sockets and
// 3 entries gives {2, 3}, and 2 entries give nullopt.
std::optional<SocketShortfall> GemsBeyondSockets(const SocketingModel& model, const AttributeIndex& catalogue) {
    if (model.ItemSize() == 0) return std::nullopt;
    const auto nGems = static_cast<int32_t>(model.Entries().size());
    if (nGems == 0) return std::nullopt;
    const std::optional<int32_t> nSockets = ItemSockets(model.ItemBytes(), catalogue);
    if (!nSockets || nGems <= *nSockets) return std::nullopt;
    return SocketShortfall{*nSockets, nGems};
}

std::optional<SocketShortfall> GemsBeyondSockets(const SocketingModel& model, std::span<const PropertyDef> catalogue) {
    return GemsBeyondSockets(model, AttributeIndex(catalogue));
}

// Zero reads "no sockets" and one uses the singular, so {0, 1} gives "the item has no sockets but
// holds 1 gem".
std::string GemsBeyondSocketsText(const SocketShortfall& shortfall) {
    const auto plural = [](int32_t nCount, const char* szOne, const char* szMany) {
        return std::to_string(nCount) + ' ' + (nCount == 1 ? szOne : szMany);
    };
    const std::string strSockets = shortfall.nSockets == 0 ? std::string("no sockets")
                                                           : plural(shortfall.nSockets, "socket", "sockets");
    return "the item has " + strSockets + " but holds " + plural(shortfall.nGems, "gem", "gems");
}

}  // namespace relicsmith
