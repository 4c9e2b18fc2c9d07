#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "catalogue/property_catalogue.h"
#include "attributes/encoded_attribute.h"
#include "io/catalogue_locator.h"

namespace relicsmith {

/// An attribute of an item description given by catalogue code, encoded as
/// the attribute window would encode it; or the error that names the key.
struct CatalogueAttribute {
    std::unique_ptr<EncodedAttribute> pNode;
    std::string strError;
};

/// Properties.txt and the three list files, found by a CatalogueLocator, each
/// opened and read at most once however many attributes use them. The
/// catalogue is read in one pass that keeps only the rows of the codes a
/// description asks for.
class CatalogueSource {
public:
    /// `codes`: every code the description gives; the first row of each is kept.
    CatalogueSource(CatalogueLocator catalogues, std::set<std::string> codes);

    /// The first row with `code`; nullopt with `strError` set when the
    /// catalogue cannot be read, or with `strError` empty when no row has it.
    std::optional<PropertyDef> RowWithCode(const std::string& strCode, std::string& strError);

    /// The rows of a list file, looked for in `skills/` inside each catalogue
    /// folder and in the folder itself: nullopt when it is found nowhere. A file over its limit
    /// gives nullopt and the message in `strError`.
    const std::optional<std::vector<std::string>>& ListRows(const std::string& strFile, std::string& strError);

private:
    struct ListFile {
        std::optional<std::vector<std::string>> rows;
        std::string strError;
    };

    void LoadCatalogue();

    CatalogueLocator m_catalogues;
    std::set<std::string> m_codes;
    bool m_bLoaded = false;
    std::string m_strCatalogueError;
    std::map<std::string, PropertyDef, std::less<>> m_rows;
    std::map<std::string, ListFile, std::less<>> m_lists;
};

/// Resolves {"code": "...", "params": [...]} against the catalogue.
/// `strKey` names the element in messages ("attributes[2]").
CatalogueAttribute ResolveCatalogueAttribute(const nlohmann::json& value, CatalogueSource& source,
                                             const std::string& strKey);

}  // namespace relicsmith
