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
    std::vector<TypeCatalogue::NodeId> pending(catalogue.Roots().begin(), catalogue.Roots().end());
    while (!pending.empty()) {
        const TypeCatalogue::NodeId nNode = pending.back();
        pending.pop_back();
        nTotal += catalogue.TypeCodeOf(nNode).size() + DisplayNameOf(catalogue.Label(nNode)).size();
        for (const TypeCatalogue::NodeId nChild : catalogue.Children(nNode)) pending.push_back(nChild);
    }
    nTotal += catalogue.TypeCodeOf(std::nullopt).size() + catalogue.Notes().Count();
    // Keeps the walk from being optimised away.
    return nTotal == SIZE_MAX ? -1 : 0;
}
