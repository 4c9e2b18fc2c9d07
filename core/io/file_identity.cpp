/*
 * Tells whether two paths name one file by asking the system for the file's volume and index
 * numbers, and, when neither path can be examined, by comparing their absolute, normalised
 * spellings.
 */
#include "io/file_identity.h"

#include <system_error>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace relicsmith {

std::optional<FileIdentity> IdentityOf(const std::filesystem::path& path) {
#ifdef _WIN32
    // Opened for no access at all: enough to ask for the file's numbers, and
    // it works for a file another program holds open.
    const HANDLE hFile = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                     OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (hFile == INVALID_HANDLE_VALUE) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    const BOOL bOk = GetFileInformationByHandle(hFile, &info);
    CloseHandle(hFile);
    if (!bOk) return std::nullopt;
    // The two 32-bit halves of the index make one 64-bit file number.
    return FileIdentity{info.dwVolumeSerialNumber,
                        (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
#else
    // stat follows symbolic links, so a link and its target share one identity.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return FileIdentity{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
#endif
}

bool IsSameFile(const std::filesystem::path& first, const std::filesystem::path& second) {
    const std::optional<FileIdentity> firstId = IdentityOf(first);
    const std::optional<FileIdentity> secondId = IdentityOf(second);
    if (firstId && secondId) return *firstId == *secondId;
    // When only one identity is known, the paths count as different files.
    if (firstId || secondId) return false;
    // absolute and weakly_canonical report through the error code instead of throwing, so even a
    // bad path still gets compared.
    std::error_code error;
    const std::filesystem::path firstPath = std::filesystem::weakly_canonical(std::filesystem::absolute(first, error), error);
    const std::filesystem::path secondPath = std::filesystem::weakly_canonical(std::filesystem::absolute(second, error), error);
    return firstPath == secondPath;
}

}  // namespace relicsmith
