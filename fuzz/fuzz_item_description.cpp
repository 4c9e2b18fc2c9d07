// Feeds arbitrary bytes to the item description reader as the text of a
// description, with attributes by code looked up in a small catalogue
// folder (rows of every parameter kind and a list file). Any input must give
// an item or a message, never a crash.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "description/item_description.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    using namespace relicsmith;
    static const CatalogueLocator kCatalogues = CatalogueLocator::InFolder(RELICSMITH_FUZZ_CATALOGUE_DIR);
    static const SkillListErrors kListErrors = UseSkillListFiles(kCatalogues);
    const std::string_view text(reinterpret_cast<const char*>(pData), nSize);
    const ItemDescription item = ParseItemDescriptionText(text, "fuzz.json", kCatalogues, kListErrors);
    // An item read without a message holds its attributes in order; walking
    // them keeps the result from being optimised away.
    size_t nBits = 0;
    for (const EncodedAttribute* pNode = item.attributes.Head(); pNode; pNode = pNode->pNext.get()) {
        nBits += static_cast<size_t>(pNode->nBitCount);
    }
    return nBits == SIZE_MAX && item.strError.empty() ? -1 : 0;
}
