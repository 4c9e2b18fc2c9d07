#include "encoding/item_reader.h"

namespace relicsmith {

std::string ReadAttribute::BitString() const {
    std::string strBits;
    strBits.reserve(nBitCount);
    for (uint32_t i = 0; i < nBitCount; ++i) {
        strBits += ((bits[i / 8] >> (i % 8)) & 1u) != 0 ? '1' : '0';
    }
    return strBits;
}

std::unique_ptr<EncodedAttribute> ReadAttribute::ToEncoded() const {
    auto pNode = EncodedAttribute::WithBits(static_cast<int32_t>(nBitCount));
    std::copy(bits.begin(), bits.begin() + static_cast<std::ptrdiff_t>(pNode->pBits.size()), pNode->pBits.begin());
    return pNode;
}

ItemRead ReadItemRecord(std::span<const uint8_t>, std::span<const PropertyDef>) {
    ItemRead read;
    read.error = "not implemented yet";
    return read;
}

ItemFileRead ReadItemFile(std::span<const uint8_t>, std::span<const PropertyDef>) {
    ItemFileRead read;
    read.error = "not implemented yet";
    return read;
}

ItemFileRead ReadItemFileAt(const std::filesystem::path&, std::span<const PropertyDef>) {
    ItemFileRead read;
    read.error = "not implemented yet";
    return read;
}

EncodedAttributeList AttributeListOf(const ItemRead& item) {
    EncodedAttributeList list;
    for (const ReadAttribute& attribute : item.attributes) list.Append(attribute.ToEncoded());
    return list;
}

PackResult RepackItemRecord(const ItemRead& item) {
    const EncodedAttributeList attributes = AttributeListOf(item);
    return PackItemRecordWith(ItemInputs{item.form, item.names, attributes.Head()}, item.free);
}

}  // namespace relicsmith
