#include "catalogue_attribute.h"

namespace relicsmith::cli {

CatalogueAttribute ResolveCatalogueAttribute(const nlohmann::json&, const std::filesystem::path&,
                                             const std::string& strKey) {
    return {nullptr, strKey + ": attributes by catalogue code are not supported yet"};
}

}  // namespace relicsmith::cli
