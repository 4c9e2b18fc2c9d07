#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "io/catalogue_locator.h"
#include "names/name_lists.h"

namespace relicsmith {

/// A skill list file as found in the catalogue folders.
struct SkillListFile {
    /// Its rows; nullopt when no folder holds the file or it cannot be read.
    std::optional<std::vector<std::string>> rows;
    /// Why a file that was found cannot be used (over its size limit), or empty.
    std::string strError;
};

/// Reads the file of `list` where `catalogues` finds it: `skills/NAME`, then
/// `NAME`, folder by folder.
SkillListFile ReadSkillListFile(const CatalogueLocator& catalogues, SkillList list);

/// Why each list file could not be used, or empty.
using SkillListErrors = std::array<std::string, kSkillListCount>;

/// Makes the list files `catalogues` finds the skill lists of this process
/// (ReplaceSkillListRows); a list found nowhere, or whose file cannot be
/// used, is the built-in one.
SkillListErrors UseSkillListFiles(const CatalogueLocator& catalogues);

}  // namespace relicsmith
