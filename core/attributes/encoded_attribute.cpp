#include "attributes/encoded_attribute.h"

#include <utility>

namespace relicsmith {

std::unique_ptr<EncodedAttribute> EncodedAttribute::WithBits(int32_t nBits) {
    auto pNode = std::make_unique<EncodedAttribute>();
    pNode->nBitCount = nBits < 0 ? 0 : nBits;
    pNode->pBits.assign((static_cast<size_t>(pNode->nBitCount) + 7) / 8, 0);
    return pNode;
}

EncodedAttributeList::EncodedAttributeList(EncodedAttributeList&& other) noexcept
    : m_pAttributes(std::move(other.m_pAttributes)), m_pTail(std::exchange(other.m_pTail, nullptr)) {}

EncodedAttributeList& EncodedAttributeList::operator=(EncodedAttributeList&& other) noexcept {
    if (this != &other) {
        Clear();
        m_pAttributes = std::move(other.m_pAttributes);
        m_pTail = std::exchange(other.m_pTail, nullptr);
    }
    return *this;
}

size_t EncodedAttributeList::Size() const {
    size_t nCount = 0;
    for (const EncodedAttribute* pNode = m_pAttributes.get(); pNode; pNode = pNode->pNext.get()) {
        ++nCount;
    }
    return nCount;
}

void EncodedAttributeList::Append(std::unique_ptr<EncodedAttribute> pNode) {
    if (!pNode) {
        return;
    }
    EncodedAttribute* pNewTail = pNode.get();
    while (pNewTail->pNext) pNewTail = pNewTail->pNext.get();
    (m_pTail ? m_pTail->pNext : m_pAttributes) = std::move(pNode);
    m_pTail = pNewTail;
}

bool EncodedAttributeList::RemoveAt(size_t nIndex) {
    std::unique_ptr<EncodedAttribute>* pLink = &m_pAttributes;
    for (size_t i = 0; *pLink && i < nIndex; ++i) {
        pLink = &(*pLink)->pNext;
    }
    if (!*pLink) {
        return false;
    }
    std::unique_ptr<EncodedAttribute> pRemoved = std::move(*pLink);
    *pLink = std::move(pRemoved->pNext);
    if (pRemoved.get() == m_pTail) {
        // The node before the removed one is the new tail.
        m_pTail = nullptr;
        for (EncodedAttribute* pNode = m_pAttributes.get(); pNode; pNode = pNode->pNext.get()) m_pTail = pNode;
    }
    return true;
}

void EncodedAttributeList::Clear() {
    while (m_pAttributes) {
        m_pAttributes = std::move(m_pAttributes->pNext);
    }
    m_pTail = nullptr;
}

}  // namespace relicsmith
