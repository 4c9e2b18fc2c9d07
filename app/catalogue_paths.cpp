#include "catalogue_paths.h"

#include "io/catalogue_locator.h"
#include "names/skill_list_files.h"

namespace relicsmith {

namespace {

CatalogueLocator& Locator() {
    static CatalogueLocator locator = CatalogueLocator::ForProgram({});
    return locator;
}

}  // namespace

void SetCatalogueProgramFolder(const std::filesystem::path& programFolder) {
    Locator() = CatalogueLocator::ForProgram(programFolder);
    // The list files found with the catalogues are the attribute window's
    // lists and name the list rows of an opened item; a file that cannot be
    // used leaves the built-in list.
    UseSkillListFiles(Locator());
}

std::filesystem::path CataloguePath(const std::filesystem::path& name) {
    return Locator().Locate(name);
}

}  // namespace relicsmith
