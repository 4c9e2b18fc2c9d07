/*
 * Owns a singly linked chain of packed attributes and keeps an AttributeBits record of their bits
 * laid end to end. Append packs each new node through AppendBits in chain order, and RemoveAt
 * rebuilds the record from the head. ReplaceAt and Move only swap bit buffers between nodes, so
 * the links and the tail stay as they are.
 */
#include "attributes/encoded_attribute.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "bits/bit_stream.h"

namespace relicsmith {

std::unique_ptr<EncodedAttribute> EncodedAttribute::WithBits(int32_t nBits) {
    auto pNode = std::make_unique<EncodedAttribute>();
    // A negative count becomes 0, which gives an empty buffer; a count of 9 bits takes (9 + 7) / 8
    // = 2 bytes.
    pNode->nBitCount = nBits < 0 ? 0 : nBits;
    pNode->pBits.assign((static_cast<size_t>(pNode->nBitCount) + 7) / 8, 0);
    return pNode;
}

EncodedAttributeList::EncodedAttributeList(EncodedAttributeList&& other) noexcept
    : m_pAttributes(std::move(other.m_pAttributes)),
      m_bits(std::exchange(other.m_bits, AttributeBits{})),
      m_pTail(std::exchange(other.m_pTail, nullptr)) {}

EncodedAttributeList& EncodedAttributeList::operator=(EncodedAttributeList&& other) noexcept {
    if (this != &other) {
        // Clear frees this list's own nodes one at a time before the other list's chain is taken
        // over.
        Clear();
        m_pAttributes = std::move(other.m_pAttributes);
        m_bits = std::exchange(other.m_bits, AttributeBits{});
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
    AppendBits(*pNewTail);
    // The node may bring a chain behind it: the bits of each node are packed in order, and the
    // last node becomes the tail.
    while (pNewTail->pNext) {
        pNewTail = pNewTail->pNext.get();
        AppendBits(*pNewTail);
    }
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
    // The bits are laid out again, and the tail found again when it went.
    m_bits = AttributeBits{};
    m_pTail = nullptr;
    for (EncodedAttribute* pNode = m_pAttributes.get(); pNode; pNode = pNode->pNext.get()) {
        AppendBits(*pNode);
        m_pTail = pNode;
    }
    return true;
}

namespace {

void SwapBits(EncodedAttribute& a, EncodedAttribute& b) {
    std::swap(a.nBitCount, b.nBitCount);
    // The pNext links are not swapped, so the chain keeps its order and only the contents trade
    // places.
    std::swap(a.pBits, b.pBits);
}

}  // namespace

bool EncodedAttributeList::ReplaceAt(size_t nIndex, std::unique_ptr<EncodedAttribute> pNode) {
    if (!pNode) return false;
    EncodedAttribute* pTarget = m_pAttributes.get();
    for (size_t i = 0; pTarget && i < nIndex; ++i) pTarget = pTarget->pNext.get();
    if (!pTarget) return false;
    // The target's old bits end up in pNode, which is freed on return.
    SwapBits(*pTarget, *pNode);
    return true;
}

bool EncodedAttributeList::Move(size_t nFrom, size_t nTo) {
    const size_t nFirst = std::min(nFrom, nTo);
    const size_t nLast = std::max(nFrom, nTo);
    // The nodes keep their places in the chain; their bits travel. Moving
    // down is a run of swaps with the next node, moving up the same run
    // walked back.
    std::vector<EncodedAttribute*> span;
    EncodedAttribute* pNode = m_pAttributes.get();
    for (size_t i = 0; pNode && i <= nLast; ++i, pNode = pNode->pNext.get()) {
        if (i >= nFirst) span.push_back(pNode);
    }
    // Fewer nodes than the span needs means an index past the end, and nothing has been swapped
    // yet.
    if (span.size() != nLast - nFirst + 1) return false;
    if (nFrom < nTo) {
        // With span bits A, B, C, swapping pairs forward gives B, A, C and then B, C, A, so A
        // reaches nTo.
        for (size_t i = 0; i + 1 < span.size(); ++i) SwapBits(*span[i], *span[i + 1]);
    } else {
        for (size_t i = span.size() - 1; i > 0; --i) SwapBits(*span[i], *span[i - 1]);
    }
    return true;
}

void EncodedAttributeList::Clear() {
    while (m_pAttributes) {
        // Moving pNext into the head takes the successor out first, then frees the old head, so no
        // destructor recurses down the chain.
        m_pAttributes = std::move(m_pAttributes->pNext);
    }
    m_bits = AttributeBits{};
    m_pTail = nullptr;
}

void EncodedAttributeList::AppendBits(const EncodedAttribute& node) {
    ++m_bits.nListed;
    // Past a node that cannot be copied, or past what a record can hold,
    // nothing more is kept: packing stops there.
    const uint32_t nEnd = m_bits.offsets.back();
    // Once one node is skipped, Count() + 1 stays below nListed, so every later node is skipped
    // too; the end is summed in 64 bits so it cannot wrap.
    if (m_bits.Count() + 1 < m_bits.nListed || node.nBitCount < 0 ||
        uint64_t{nEnd} + static_cast<uint32_t>(node.nBitCount) > kAttributeBitsKept) {
        return;
    }
    uint32_t nCursor = nEnd;
    m_bits.bytes.resize((static_cast<size_t>(nEnd) + static_cast<uint32_t>(node.nBitCount) + 7) / 8);
    // CopyBits moves the cursor on by the bit count, so the cursor becomes the new end: from
    // offsets {0}, a 9-bit node gives {0, 9} in 2 bytes.
    CopyBits(node.pBits, static_cast<uint32_t>(node.nBitCount), m_bits.bytes, nCursor);
    m_bits.offsets.push_back(nCursor);
}

}  // namespace relicsmith
