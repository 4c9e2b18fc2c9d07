#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace relicsmith {

/// Every attribute begins with its identifier in this many bits.
inline constexpr uint32_t kAttributeIdBits = 9;

/// One magic attribute already packed to bits: bit i is bit (i mod 8) of
/// byte i / 8 of `pBits`. A node of a singly linked list kept in the order of
/// adding.
struct EncodedAttribute {
    int32_t nBitCount = 0;
    std::vector<uint8_t> pBits;  ///< (nBitCount + 7) / 8 bytes
    std::unique_ptr<EncodedAttribute> pNext;

    /// A node with a zeroed buffer large enough for `nBits` bits.
    static std::unique_ptr<EncodedAttribute> WithBits(int32_t nBits);
};

/// The most attribute bits an item record can hold (its 1024 bytes).
inline constexpr uint32_t kAttributeBitsKept = 1024 * 8;

/// The bits of the attributes of a list laid end to end, as a record holds
/// them, and where each begins: packing copies the attributes that fit in
/// one run. Only as many attributes as an item record can hold are kept.
struct AttributeBits {
    /// Bit i is bit (i mod 8) of byte i / 8.
    std::vector<uint8_t> bytes;
    /// The first bit of each attribute kept, then the end of the last.
    std::vector<uint32_t> offsets{0};
    /// Nodes in the list, kept or not.
    size_t nListed = 0;

    size_t Count() const { return offsets.size() - 1; }
};

/// Owns a list of EncodedAttribute nodes. Nodes are freed from the head, one
/// at a time, so a long list never recurses deeply on destruction. The list
/// knows its tail, so appending costs the same however long it is.
class EncodedAttributeList {
public:
    EncodedAttributeList() = default;
    EncodedAttributeList(EncodedAttributeList&& other) noexcept;
    EncodedAttributeList& operator=(EncodedAttributeList&& other) noexcept;
    EncodedAttributeList(const EncodedAttributeList&) = delete;
    EncodedAttributeList& operator=(const EncodedAttributeList&) = delete;
    ~EncodedAttributeList() { Clear(); }

    /// The head node, null while the list is empty.
    const EncodedAttribute* Head() const { return m_pAttributes.get(); }
    /// The nodes' bits end to end, kept in step with the list.
    const AttributeBits& Bits() const { return m_bits; }
    size_t Size() const;
    bool Empty() const { return !m_pAttributes; }

    /// Appends a node at the tail (with any nodes already linked behind it).
    void Append(std::unique_ptr<EncodedAttribute> pNode);
    /// Unlinks and frees node `nIndex`; false when there is no such node.
    bool RemoveAt(size_t nIndex);
    /// Gives node `nIndex` the bits of `pNode` (the node stays where it is
    /// in the list); false, changing nothing, when there is no such node or
    /// `pNode` is null.
    bool ReplaceAt(size_t nIndex, std::unique_ptr<EncodedAttribute> pNode);
    /// Moves the bits of node `nFrom` to node `nTo`; the nodes between
    /// shift by one towards `nFrom`. False, changing nothing, when either
    /// index is past the end.
    bool Move(size_t nFrom, size_t nTo);
    void Clear();

private:
    void AppendBits(const EncodedAttribute& node);

    std::unique_ptr<EncodedAttribute> m_pAttributes;
    AttributeBits m_bits;
    /// The last node, null while the list is empty.
    EncodedAttribute* m_pTail = nullptr;
};

}  // namespace relicsmith
