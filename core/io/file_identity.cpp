#include "io/file_identity.h"

#include <system_error>

namespace relicsmith {

// IdentityOf is one of the system calls: file_system_posix.cpp and
// file_system_windows.cpp.

bool IsSameFile(const std::filesystem::path& first, const std::filesystem::path& second) {
    const std::optional<FileIdentity> firstId = IdentityOf(first);
    const std::optional<FileIdentity> secondId = IdentityOf(second);
    if (firstId && secondId) return *firstId == *secondId;
    if (firstId || secondId) return false;
    std::error_code error;
    const std::filesystem::path firstPath = std::filesystem::weakly_canonical(std::filesystem::absolute(first, error), error);
    const std::filesystem::path secondPath = std::filesystem::weakly_canonical(std::filesystem::absolute(second, error), error);
    return firstPath == secondPath;
}

}  // namespace relicsmith
