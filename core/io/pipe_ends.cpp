#include "io/pipe_ends.h"

#include <system_error>

namespace relicsmith {

std::string NoOtherEndMessage(std::string_view strName) {
    return std::string(strName) + " is a pipe with nothing at the other end";
}

std::optional<std::string> NotAFileRefusal(const std::filesystem::path& path) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (error || !std::filesystem::exists(status) || std::filesystem::is_regular_file(status)) return std::nullopt;
    const std::u8string strName = path.filename().u8string();
    return std::string(strName.begin(), strName.end()) + " is not a file!\nCannot open file!";
}

// OpenForReading is one of the system calls: file_system_posix.cpp and
// file_system_windows.cpp.

}  // namespace relicsmith
