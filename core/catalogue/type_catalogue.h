#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <unordered_set>
#include <string_view>
#include <vector>

#include "io/text_mode.h"

namespace relicsmith {

/// One node of the item type tree: a category or an entry, told apart only
/// by whether it has children. Children stand in file order.
struct TypeNode {
    std::string strLabel;
    std::vector<TypeNode> children;

    bool operator==(const TypeNode&) const = default;
};

/// The item type tree: the top-level nodes in file order.
struct TypeCatalogue {
    std::vector<TypeNode> roots;

    bool operator==(const TypeCatalogue&) const = default;
};

inline constexpr std::string_view kMsgTypeIdFileMissing = "Error Opening File!\nTypeID.txt";

/// The result of loading TypeID.txt: the tree, or the message to show.
struct TypeCatalogueLoad {
    TypeCatalogue catalogue;
    std::optional<std::string> error;
};

/// Builds the tree from the file's bytes as read in text mode (CR LF already
/// folded, nothing after a Ctrl-Z). Nothing is rejected. A node whose level
/// lies outside the five-entry level table hangs under the nearest set entry
/// at or below that level (the root at the bottom), and the root is never
/// replaced.
TypeCatalogue ParseTypeCatalogue(std::string_view text);

/// Loads TypeID.txt from `path` in text mode (see TextModeReader). A file
/// that cannot be opened gives an empty tree and "Error Opening
/// File!\nTypeID.txt"; one larger than kTypeCatalogueLimit an empty tree and
/// the message that names the file and the limit.
TypeCatalogueLoad LoadTypeCatalogue(const std::filesystem::path& path = "TypeID.txt");

/// The type code of a node: empty for none or for a node with children, else
/// the first three characters of its label (or the whole shorter label).
std::string TypeCodeOf(const TypeNode* pNode);

/// The display name of a label: the label without its first four characters.
std::string DisplayNameOf(std::string_view strLabel);

/// The first entry (a node without children) whose type code is `code`, in
/// the tree's reading order; null when there is none.
const TypeNode* FirstEntryWithCode(const TypeCatalogue& catalogue, std::string_view code);

/// The nodes a search for `text` shows: those whose label contains it,
/// ignoring the case of ASCII letters (the label holds the code and the
/// name, so either is found), and the categories above them.
struct TypeSearch {
    std::unordered_set<const TypeNode*> matches;
    /// Categories that lead to a match (open in a filtered tree).
    std::unordered_set<const TypeNode*> paths;
};
TypeSearch SearchTypeCatalogue(const TypeCatalogue& catalogue, std::string_view text);

/// The name of the first entry with type code `strTypeId` (its label after
/// the code), or empty when no entry has it.
std::string TypeNameOf(const TypeCatalogue& types, std::string_view strTypeId);

}  // namespace relicsmith
