/*
 * Builds the ordered folder list a locator searches and looks catalogue files up in it: Find goes
 * folder by folder and, within each, name by name, returning the first entry that is not a folder,
 * and Locate falls back to the first folder so a missing file still gets a path to report.
 */
#include "catalogue_locator.h"

#include <system_error>

namespace relicsmith {

CatalogueLocator CatalogueLocator::ForProgram(const std::filesystem::path& programFolder) {
    // The empty path comes first, so folder / name stays the bare name and resolves against the
    // working folder.
    std::vector<std::filesystem::path> folders{std::filesystem::path()};
    if (!programFolder.empty()) {
        folders.push_back(programFolder);
        folders.push_back((programFolder / kInstalledDataFolder).lexically_normal());
    }
    return CatalogueLocator(std::move(folders));
}

CatalogueLocator CatalogueLocator::InFolder(const std::filesystem::path& folder) {
    return CatalogueLocator({folder});
}

std::optional<std::filesystem::path> CatalogueLocator::Find(
    std::initializer_list<std::filesystem::path> names) const {
    for (const std::filesystem::path& folder : m_folders) {
        for (const std::filesystem::path& name : names) {
            const std::filesystem::path candidate = folder / name;
            // A file that exists but cannot be read still counts: the user
            // hears about it instead of silently getting another catalogue.
            std::error_code error;
            const std::filesystem::file_status status = std::filesystem::status(candidate, error);
            // An error from status counts as not found, and the search moves on to the next
            // candidate.
            if (!error && std::filesystem::exists(status) && !std::filesystem::is_directory(status)) {
                return candidate;
            }
        }
    }
    return std::nullopt;
}

std::filesystem::path CatalogueLocator::Locate(const std::filesystem::path& name) const {
    if (std::optional<std::filesystem::path> found = Find({name})) return *std::move(found);
    return m_folders.front() / name;
}

}  // namespace relicsmith
