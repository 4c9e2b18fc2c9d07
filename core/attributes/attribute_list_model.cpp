#include "attributes/attribute_list_model.h"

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

}  // namespace relicsmith
