/*
 * Answers the program's questions about itself on POSIX systems. Arguments pass through unchanged.
 * The program's folder comes from the system's own record of the executable, and argv[0] is used
 * only when that record is unavailable and the name holds a slash. Console text needs no change
 * here.
 */
#include "io/program.h"

#include <string_view>
#include <system_error>

#ifdef __APPLE__
#include <mach-o/dyld.h>

#include <cstdint>
#endif

namespace relicsmith {

std::vector<std::string> CommandLineUtf8(int argc, char** argv) { return {argv, argv + argc}; }

namespace {

std::filesystem::path SystemProgramPath() {
    std::error_code error;
#ifdef __APPLE__
    uint32_t nSize = 0;
    // Called with no buffer, it fails but reports the size needed in nSize.
    _NSGetExecutablePath(nullptr, &nSize);
    std::string strPath(nSize, '\0');
    if (_NSGetExecutablePath(strPath.data(), &nSize) != 0) return {};
    // The reported size can exceed the path, so the string is cut at its first NUL.
    strPath.resize(std::char_traits<char>::length(strPath.c_str()));
    const std::filesystem::path resolved = std::filesystem::canonical(strPath, error);
    return error ? std::filesystem::path() : resolved;
#else
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : self;
#endif
}

}  // namespace

std::filesystem::path RunningProgramFolder(const char* szArgv0) {
    std::filesystem::path self = SystemProgramPath();
    // A bare name without a slash says nothing about the folder, so it is not used.
    if (self.empty() && szArgv0 != nullptr && std::string_view(szArgv0).find('/') != std::string_view::npos) {
        std::error_code error;
        self = std::filesystem::weakly_canonical(szArgv0, error);
        if (error) return {};
    }
    return self.parent_path();
}

void UseConsoleText() {}

}  // namespace relicsmith
