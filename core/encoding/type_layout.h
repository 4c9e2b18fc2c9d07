#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/type_catalogue.h"
#include "encoding/record_layout.h"

namespace relicsmith {

/// Which numbers the game gives an item of a kind: the record does not say
/// whether defence, durability and quantity are present, the item's type
/// does.
struct TypeLayout {
    std::string_view szKind;  ///< "armour", "weapon", "throwing weapon", "stackable", "no numbers"
    RecordGates gates;

    bool operator==(const TypeLayout&) const = default;
};

/// The layout of a type code the default TypeID.txt lists; none for other
/// codes. Looked up in a table made at compile time.
std::optional<TypeLayout> TypeLayoutOfCode(std::string_view strTypeId);
/// The same, as the table's own entry (null for other codes).
const TypeLayout* FindTypeLayoutOfCode(std::string_view strTypeId);

/// The layout a branch of TypeID.txt implies: the category labels from the
/// top of the tree down to the entry ("Armour", "Helms"). The deepest
/// category with a known name decides; none when no category is known.
std::optional<TypeLayout> TypeLayoutOfBranch(std::span<const std::string> categories);

/// The categories above the first entry of `types` with the code
/// `strTypeId`, from the top down; empty when no entry has that code.
std::vector<std::string> BranchOfType(const TypeCatalogue& types, std::string_view strTypeId);

/// The layout of a type: the table first, then its branch in `types`.
std::optional<TypeLayout> TypeLayoutOf(std::string_view strTypeId, const TypeCatalogue* pTypes);

/// "defence and durability", "quantity", "no defence, durability or quantity".
std::string LayoutText(const RecordGates& gates);

/// The gates named in a comma-separated list of "defense", "durability" and
/// "quantity" (any subset, in any order), or "none". Empty for anything
/// else (an unknown or repeated name, an empty list).
std::optional<RecordGates> ParseLayout(std::string_view strList);

/// The order in which layouts are tried when the type implies none: fewest
/// numbers first, then defence before durability before quantity.
std::span<const RecordGates> DocumentedLayoutOrder();

}  // namespace relicsmith
