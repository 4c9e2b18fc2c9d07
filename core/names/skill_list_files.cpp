/*
 * Finds a skill list file in the catalogue folders, reads it within kListFileLimit and splits it
 * into rows. UseSkillListFiles does this for every skill list and installs the result with
 * ReplaceSkillListRows, so a missing or unusable file puts the built-in rows back.
 */
#include "names/skill_list_files.h"

#include <filesystem>

#include "io/file_reading.h"
#include "io/file_handle.h"

namespace relicsmith {

SkillListFile ReadSkillListFile(const CatalogueLocator& catalogues, SkillList list) {
    SkillListFile result;
    const std::filesystem::path name(SkillListFileName(list));
    // The candidates are tried as given, with the `skills` subfolder before the bare name.
    const std::optional<std::filesystem::path> path = catalogues.Find({std::filesystem::path("skills") / name, name});
    if (!path) return result;
    const std::optional<FileBytes> file = ReadFileLimited(*path, kListFileLimit);
    if (!file) return result;
    if (file->bTooLarge) {
        result.strError = TooLargeMessage(SkillListFileName(list), kListFileLimit);
        return result;
    }
    // The row views point into `file`'s bytes. They are copied into owned strings right below,
    // before `file` goes out of scope.
    const std::string_view text(reinterpret_cast<const char*>(file->bytes.data()), file->bytes.size());
    const std::vector<std::string_view> rows = SplitListRows(text);
    result.rows.emplace(rows.begin(), rows.end());
    return result;
}

SkillListErrors UseSkillListFiles(const CatalogueLocator& catalogues) {
    SkillListErrors errors;
    for (size_t i = 0; i < kSkillListCount; ++i) {
        const auto list = static_cast<SkillList>(i);
        SkillListFile file = ReadSkillListFile(catalogues, list);
        // Each list is replaced even when its file is absent, because nullopt rows restore the
        // built-in list. Spans taken before this call stop being valid.
        errors[i] = std::move(file.strError);
        ReplaceSkillListRows(list, std::move(file.rows));
    }
    return errors;
}

}  // namespace relicsmith
