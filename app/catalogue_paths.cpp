#include "catalogue_paths.h"

#include "io/catalogue_locator.h"

namespace relicsmith {

namespace {

CatalogueLocator& Locator() {
    static CatalogueLocator locator = CatalogueLocator::ForProgram({});
    return locator;
}

}  // namespace

void SetCatalogueProgramFolder(const std::filesystem::path& programFolder) {
    Locator() = CatalogueLocator::ForProgram(programFolder);
}

std::filesystem::path CataloguePath(const std::filesystem::path& name) {
    return Locator().Locate(name);
}

}  // namespace relicsmith
