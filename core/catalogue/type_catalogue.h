#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <unordered_set>
#include <string_view>
#include <vector>

#include "catalogue/catalogue_notes.h"
#include "io/text_mode.h"

namespace relicsmith {

/// The item type tree. Each category and each entry is a node, told apart
/// only by whether it has children; children stand in file order.
///
/// Held compactly, for a catalogue of millions of short lines costs a few
/// bytes per line: every label lies in one shared text, and a node is a
/// number that finds its label, its parent and its children in flat tables
/// (16 bytes a node beside its label).
class TypeCatalogue {
public:
    using NodeId = uint32_t;

    /// The top-level nodes in file order.
    std::span<const NodeId> Roots() const { return ChildrenOf(RootSlot()); }
    /// The children of `nNode` in file order.
    std::span<const NodeId> Children(NodeId nNode) const { return ChildrenOf(nNode); }
    bool HasChildren(NodeId nNode) const { return !Children(nNode).empty(); }
    /// The node `nNode` hangs under; none for a top-level node.
    std::optional<NodeId> Parent(NodeId nNode) const;
    std::string_view Label(NodeId nNode) const;
    size_t NodeCount() const { return m_labelStart.empty() ? 0 : m_labelStart.size() - 1; }
    bool Empty() const { return NodeCount() == 0; }

    /// The type code of a node: empty for none or for a node with children,
    /// else the first three characters of its label (or the whole shorter
    /// label).
    std::string TypeCodeOf(std::optional<NodeId> node) const;
    /// The first entry (a node without children) whose type code is
    /// `strCode`, in the tree's reading order (depth first).
    std::optional<NodeId> FindEntry(std::string_view strCode) const;

    /// Lines that were skipped, named by their line numbers.
    const CatalogueNotes& Notes() const { return m_notes; }

private:
    friend TypeCatalogue ParseTypeCatalogue(std::string_view text);

    NodeId RootSlot() const { return static_cast<NodeId>(NodeCount()); }
    std::span<const NodeId> ChildrenOf(NodeId nSlot) const;

    // Every label back to back; node i's label runs from m_labelStart[i] to
    // m_labelStart[i + 1].
    std::string m_labels;
    std::vector<uint32_t> m_labelStart;
    // Children grouped by parent: node i's children are m_children from
    // m_childStart[i] to m_childStart[i + 1]; the slot after the last node
    // stands for the root. Nodes are numbered in file order, so each group
    // is in ascending order.
    std::vector<uint32_t> m_childStart;
    std::vector<NodeId> m_children;
    // The parent of every node (the root's slot for a top-level node).
    std::vector<NodeId> m_parents;
    CatalogueNotes m_notes;
};

inline constexpr std::string_view kMsgTypeIdFileMissing = "Error Opening File!\nTypeID.txt";

/// The result of loading TypeID.txt: the tree, or the message to show.
struct TypeCatalogueLoad {
    TypeCatalogue catalogue;
    std::optional<std::string> error;
};

/// Builds the tree from the file's bytes as read in text mode (CR LF already
/// folded, nothing after a Ctrl-Z). A node whose level lies outside the
/// five-entry level table hangs under the nearest set entry at or below that
/// level (the root at the bottom), and the root is never replaced. An entry
/// or category whose label holds control characters (other than TAB, and
/// line feeds inside a category) is skipped and named in the notes by the
/// line it begins on. An entry without a whole type code, or without a name
/// after it, is kept and named in the notes too.
TypeCatalogue ParseTypeCatalogue(std::string_view text);

/// Loads TypeID.txt from `path` in text mode (see TextModeReader). A file
/// that cannot be opened gives an empty tree and "Error Opening
/// File!\nTypeID.txt"; one larger than kTypeCatalogueLimit an empty tree and
/// the message that names the file and the limit.
TypeCatalogueLoad LoadTypeCatalogue(const std::filesystem::path& path = "TypeID.txt");

/// The display name of a label: the label without its first four characters.
std::string DisplayNameOf(std::string_view strLabel);

/// The nodes a search for `text` shows: those whose label contains it,
/// ignoring the case of ASCII letters (the label holds the code and the
/// name, so either is found), and the categories above them.
struct TypeSearch {
    std::unordered_set<TypeCatalogue::NodeId> matches;
    /// Categories that lead to a match (open in a filtered tree).
    std::unordered_set<TypeCatalogue::NodeId> paths;
};
TypeSearch SearchTypeCatalogue(const TypeCatalogue& catalogue, std::string_view text);

/// The name of the first entry with type code `strTypeId` (its label after
/// the code), or empty when no entry has it.
std::string TypeNameOf(const TypeCatalogue& types, std::string_view strTypeId);

}  // namespace relicsmith
