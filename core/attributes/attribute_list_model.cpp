/*
 * Keeps the attribute window's encoded nodes and their list lines in step, line n describing node
 * n. Each change first checks the line index against the line vector, then changes the node list
 * and the lines together, so both stay the same length.
 */
#include "attributes/attribute_list_model.h"

#include <algorithm>
#include <utility>

namespace relicsmith {

bool AttributeListModel::Add(std::unique_ptr<EncodedAttribute> pNode, std::string strLine) {
    if (!pNode) return false;
    // A chain handed over would put more nodes than lines into the list.
    pNode->pNext.reset();
    // The line goes in first: if that throws, the node list is untouched.
    m_lines.push_back(std::move(strLine));
    m_attributes.Append(std::move(pNode));
    return true;
}

AttributeRemoval AttributeListModel::RemoveAt(std::optional<size_t> nSelected) {
    AttributeRemoval removal;
    if (!nSelected) return removal;
    const size_t nLine = *nSelected;
    if (nLine >= m_lines.size()) {
        removal.strError = kMsgDeleteLineFailed;
        return removal;
    }
    m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(nLine));
    m_attributes.RemoveAt(nLine);
    removal.bRemoved = true;
    const size_t nRemaining = m_lines.size();
    if (nRemaining > 0) removal.nSelect = nLine < nRemaining ? nLine : nLine - 1;
    return removal;
}

void AttributeListModel::RemoveAll() {
    m_attributes.Clear();
    m_lines.clear();
}

const EncodedAttribute* AttributeListModel::NodeAt(size_t nLine) const {
    const EncodedAttribute* pNode = m_attributes.Head();
    // Walks from the head, so the cost grows with the line number; an index past the end runs off
    // the chain and gives null.
    for (size_t i = 0; pNode && i < nLine; ++i) pNode = pNode->pNext.get();
    return pNode;
}

bool AttributeListModel::ReplaceAt(size_t nLine, std::unique_ptr<EncodedAttribute> pNode, std::string strLine) {
    if (!pNode || nLine >= m_lines.size()) return false;
    // The node list is replaced first, so if it refuses, the old line stays and both still match.
    if (!m_attributes.ReplaceAt(nLine, std::move(pNode))) return false;
    m_lines[nLine] = std::move(strLine);
    return true;
}

bool AttributeListModel::Move(size_t nFrom, size_t nTo) {
    if (nFrom >= m_lines.size() || nTo >= m_lines.size()) return false;
    if (nFrom == nTo) return true;
    if (!m_attributes.Move(nFrom, nTo)) return false;
    const auto first = m_lines.begin();
    if (nFrom < nTo) {
        // The moved line slides to the back of the range: moving 1 to 3 turns a,b,c,d into
        // a,c,d,b.
        std::rotate(first + static_cast<std::ptrdiff_t>(nFrom), first + static_cast<std::ptrdiff_t>(nFrom) + 1,
                    first + static_cast<std::ptrdiff_t>(nTo) + 1);
    } else {
        // The moved line comes to the front of the range: moving 3 to 1 turns a,b,c,d into
        // a,d,b,c.
        std::rotate(first + static_cast<std::ptrdiff_t>(nTo), first + static_cast<std::ptrdiff_t>(nFrom),
                    first + static_cast<std::ptrdiff_t>(nFrom) + 1);
    }
    return true;
}

}  // namespace relicsmith
