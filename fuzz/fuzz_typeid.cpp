// Feeds arbitrary bytes to the TypeID.txt reader: text mode, the tree
// builder, and the type code and display name of every node. Any input must
// give a tree, never a crash.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/type_catalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    using namespace relicsmith;
    const std::string_view bytes(reinterpret_cast<const char*>(pData), nSize);
    const TypeCatalogue catalogue = ParseTypeCatalogue(FoldTextMode(bytes));

    size_t nTotal = 0;
    std::vector<const TypeNode*> pending;
    for (const TypeNode& root : catalogue.roots) pending.push_back(&root);
    while (!pending.empty()) {
        const TypeNode* pNode = pending.back();
        pending.pop_back();
        nTotal += TypeCodeOf(pNode).size() + DisplayNameOf(pNode->strLabel).size();
        for (const TypeNode& child : pNode->children) pending.push_back(&child);
    }
    nTotal += TypeCodeOf(nullptr).size();
    // Keeps the walk from being optimised away.
    return nTotal == SIZE_MAX ? -1 : 0;
}
