#pragma once

#include <filesystem>

namespace relicsmith {

/// Names the folder of the running program, so that the windows look for
/// their catalogues in the working folder, then in that folder, then in the
/// installed data folder beside it. Until it is called (as in the tests) the
/// working folder alone is searched.
void SetCatalogueProgramFolder(const std::filesystem::path& programFolder);

/// Where the windows read the catalogue `name` (TypeID.txt, Properties.txt)
/// from: the first place that holds it, or the bare name in the working
/// folder when none does, so that the usual missing-file message comes.
std::filesystem::path CataloguePath(const std::filesystem::path& name);

}  // namespace relicsmith
