#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "attributes/encoded_attribute.h"

namespace relicsmith {

inline constexpr std::string_view kMsgDeleteLineFailed = "Error Deleting String!";

/// The outcome of removing one attribute.
struct AttributeRemoval {
    bool bRemoved = false;
    /// The line to select afterwards; none when the list is now empty or
    /// nothing was removed.
    std::optional<size_t> nSelect;
    /// "Error Deleting String!" when the selected line does not exist.
    std::string strError;
};

/// The item's attribute list as the attribute window holds it: the encoded
/// nodes, whose head the item encoder reads, and one line of text per node.
/// Node n is described by line n; every operation keeps the two in step.
class AttributeListModel {
public:
    /// The head node, null while the list is empty.
    const EncodedAttribute* Head() const { return m_attributes.Head(); }
    const EncodedAttributeList& Attributes() const { return m_attributes; }
    const std::vector<std::string>& Lines() const { return m_lines; }
    size_t Size() const { return m_lines.size(); }
    bool Empty() const { return m_lines.empty(); }

    /// Appends a node and its line at the end. A null node adds nothing
    /// (false). The node is taken alone: anything linked behind it is freed.
    bool Add(std::unique_ptr<EncodedAttribute> pNode, std::string strLine);

    /// Removes the attribute of the selected line. No selection does
    /// nothing; a line that does not exist gives "Error Deleting String!"
    /// and changes nothing. Afterwards the same line number is selected,
    /// or the new last line when the removed one was last.
    AttributeRemoval RemoveAt(std::optional<size_t> nSelected);

    /// Removes every attribute and every line.
    void RemoveAll();

    /// The attribute of line `nLine`; null when there is no such line.
    const EncodedAttribute* NodeAt(size_t nLine) const;

    /// Puts a node and its line in place of line `nLine`, which keeps its
    /// position. False, changing nothing, for a null node or a line that
    /// does not exist.
    bool ReplaceAt(size_t nLine, std::unique_ptr<EncodedAttribute> pNode, std::string strLine);

    /// Moves line `nFrom` with its attribute to position `nTo`; the lines
    /// between move up or down by one. False, changing nothing, when either
    /// line does not exist.
    bool Move(size_t nFrom, size_t nTo);

private:
    EncodedAttributeList m_attributes;
    std::vector<std::string> m_lines;
};

}  // namespace relicsmith
