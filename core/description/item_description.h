#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "attributes/encoded_attribute.h"
#include "io/catalogue_locator.h"
#include "encoding/item_form.h"
#include "names/skill_list_files.h"

namespace relicsmith {

/// An item description read from JSON: the form, the list selections and
/// the attribute list, or the first error found (naming the key).
struct ItemDescription {
    ItemForm form;
    NameSelections names;
    EncodedAttributeList attributes;
    std::string strError;
    /// Set when the description is well-formed but the save would refuse it
    /// before packing: a type code that is not three characters long,
    /// counted as characters.
    std::optional<std::string> refusal;
};

/// Reads an item description. Attributes given by catalogue code are looked
/// up in Properties.txt found by `catalogues`, list entries in the skill lists
/// in use; `listErrors` says which list files beside the catalogue could not
/// be used (UseSkillListFiles).
ItemDescription ParseItemDescription(const nlohmann::json& document, const CatalogueLocator& catalogues,
                                     const SkillListErrors& listErrors = {});

/// Parses the text of a description: malformed JSON gives an error with its
/// line and column, a key given twice one that names the key. `strName`
/// names the text in messages.
ItemDescription ParseItemDescriptionText(std::string_view text, std::string_view strName,
                                         const CatalogueLocator& catalogues, const SkillListErrors& listErrors = {});

/// Reads and parses a JSON file of at most kDescriptionLimit bytes; a folder,
/// an unreadable, larger or malformed file gives an error.
ItemDescription ReadItemDescription(const std::filesystem::path& path, const CatalogueLocator& catalogues,
                                    const SkillListErrors& listErrors = {});

}  // namespace relicsmith
