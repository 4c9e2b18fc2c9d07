/*
 * Opens C streams on each platform and words the message for a file over its size limit.
 */
#include "io/file_handle.h"

namespace relicsmith {

FilePtr OpenFile(const std::filesystem::path& path, const char* szMode) {
#ifdef _WIN32
    const std::wstring strMode(szMode, szMode + std::char_traits<char>::length(szMode));
    return FilePtr(_wfopen(path.c_str(), strMode.c_str()));
#else
    return FilePtr(std::fopen(path.c_str(), szMode));
#endif
}

std::string TooLargeMessage(std::string_view strName, uint64_t nLimit) {
    // For example, kDescriptionLimit reads as "4 MiB", while a limit of 1000 reads as "1000
    // bytes".
    const std::string strLimit =
        nLimit % kMiB == 0 ? std::to_string(nLimit / kMiB) + " MiB" : std::to_string(nLimit) + " bytes";
    return std::string(strName) + " is larger than " + strLimit + "!\nCannot open file!";
}

}  // namespace relicsmith
