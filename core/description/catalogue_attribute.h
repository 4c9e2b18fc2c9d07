#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "catalogue/property_catalogue.h"
#include "attributes/encoded_attribute.h"
#include "io/catalogue_locator.h"
#include "names/skill_list_files.h"

namespace relicsmith {

/// An attribute of an item description given by catalogue code, encoded as
/// the attribute window would encode it; or the error that names the key.
struct CatalogueAttribute {
    std::unique_ptr<EncodedAttribute> pNode;
    std::string strError;
};

/// Properties.txt, found by a CatalogueLocator and read at most once however
/// many attributes use it, in one pass that keeps only the rows of the codes a
/// description asks for; and the skill lists in use.
class CatalogueSource {
public:
    /// `codes`: every code the description gives; the first row of each is
    /// kept. `listErrors`: why a list file found beside the catalogue could
    /// not be used (UseSkillListFiles), given to the attributes that use it.
    CatalogueSource(CatalogueLocator catalogues, std::set<std::string> codes, SkillListErrors listErrors = {});

    /// The first row with `code`; nullopt with `strError` set when the
    /// catalogue cannot be read, or with `strError` empty when no row has it.
    std::optional<PropertyDef> RowWithCode(const std::string& strCode, std::string& strError);

    /// The rows of a skill list in use; empty with `strError` set when its
    /// file could not be used.
    std::span<const std::string_view> ListRows(SkillList list, std::string& strError) const;

private:
    void LoadCatalogue();

    CatalogueLocator m_catalogues;
    std::set<std::string> m_codes;
    SkillListErrors m_listErrors;
    bool m_bLoaded = false;
    std::string m_strCatalogueError;
    std::map<std::string, PropertyDef, std::less<>> m_rows;
};

/// Resolves {"code": "...", "params": [...]} against the catalogue.
/// `strKey` names the element in messages ("attributes[2]").
CatalogueAttribute ResolveCatalogueAttribute(const nlohmann::json& value, CatalogueSource& source,
                                             const std::string& strKey);

}  // namespace relicsmith
