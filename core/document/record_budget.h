#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "document/item_document.h"

namespace relicsmith {

/// How much of the record's 8192 bits the document takes, and what a save
/// would leave out.
struct RecordBudget {
    /// Why no record can be packed (Set, Crafted); nothing else is
    /// meaningful then.
    std::optional<std::string> refusal;
    /// Bits up to and including the end marker.
    uint32_t nBitsUsed = 0;
    /// The lines of the attributes that do not fit, in list order.
    std::vector<size_t> leftOut;
};

/// Packs the document as a save would (without touching the generator a
/// save draws from). An item without its three-character type code is
/// counted as if it had one: the code's length is fixed, and the attribute
/// window shows the budget before a type is chosen.
RecordBudget RecordBudgetOf(const ItemDocument& document);

}  // namespace relicsmith
