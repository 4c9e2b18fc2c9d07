#include "catalogue/type_catalogue.h"

// Placeholder bodies: the loader is being written.
namespace relicsmith {

TypeCatalogue ParseTypeCatalogue(std::string_view) { return {}; }

std::optional<std::string> ReadTextFile(const std::filesystem::path&) { return std::nullopt; }

TypeCatalogueLoad LoadTypeCatalogue(const std::filesystem::path&) {
    return {{}, std::string(kMsgTypeIdFileMissing)};
}

std::string TypeCodeOf(const TypeNode* pNode) {
    if (!pNode || !pNode->children.empty()) return {};
    return pNode->strLabel.substr(0, 3);
}

std::string DisplayNameOf(std::string_view strLabel) {
    return strLabel.size() > 4 ? std::string(strLabel.substr(4)) : std::string();
}

}  // namespace relicsmith
