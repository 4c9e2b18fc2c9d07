#pragma once

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <vector>

namespace relicsmith {

/// Where the installed data lies relative to the folder of an installed
/// program: `<prefix>/bin` holds the programs, `<prefix>/share/relicsmith`
/// the default catalogues and, in `skills/`, the skill lists.
inline constexpr const char* kInstalledDataFolder = "../share/relicsmith";

/// Finds the catalogue files (TypeID.txt, Properties.txt, the skill lists) in
/// an ordered list of folders. Each file is looked up on its own, so a
/// TypeID.txt from one folder may go with a Properties.txt from another.
class CatalogueLocator {
public:
    /// The working folder, then `programFolder` (the folder that holds the
    /// running program), then the installed data folder relative to it. An
    /// empty `programFolder` leaves only the working folder.
    static CatalogueLocator ForProgram(const std::filesystem::path& programFolder);
    /// Only `folder`: a folder the user named takes the place of the search.
    static CatalogueLocator InFolder(const std::filesystem::path& folder);

    /// The folders in the order they are searched; the working folder is the
    /// empty path, so files found there keep their bare names.
    const std::vector<std::filesystem::path>& Folders() const { return m_folders; }

    /// The first path, folder by folder and within a folder in the order of
    /// `names`, at which something other than a folder exists; nullopt when
    /// there is none.
    std::optional<std::filesystem::path> Find(std::initializer_list<std::filesystem::path> names) const;

    /// Where `name` is read from: the first existing one, or else its path in
    /// the first folder, so that opening it fails with the usual message.
    std::filesystem::path Locate(const std::filesystem::path& name) const;

private:
    explicit CatalogueLocator(std::vector<std::filesystem::path> folders) : m_folders(std::move(folders)) {}

    std::vector<std::filesystem::path> m_folders;
};

}  // namespace relicsmith
