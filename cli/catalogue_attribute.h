#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "encoding/encoded_attribute.h"
#include "io/catalogue_locator.h"

namespace relicsmith::cli {

/// An attribute of an item description given by catalogue code, encoded as
/// the attribute window would encode it; or the error that names the key.
struct CatalogueAttribute {
    std::unique_ptr<EncodedAttribute> pNode;
    std::string strError;
};

/// Resolves {"code": "...", "params": [...]} against Properties.txt found by
/// `catalogues`. `strKey` names the element in messages ("attributes[2]").
CatalogueAttribute ResolveCatalogueAttribute(const nlohmann::json& value, const CatalogueLocator& catalogues,
                                             const std::string& strKey);

}  // namespace relicsmith::cli
