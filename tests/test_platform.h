#pragma once

// What a test needs of the system that not every system gives. A test that
// cannot run here is skipped with the reason, never left out silently.
namespace relicsmith::testing_support {

#ifdef _WIN32
inline constexpr const char* kNoSymlinks = "symbolic links need a privilege (or developer mode) on Windows";
inline constexpr const char* kNoFileModes = "Windows files have no POSIX owner and mode bits";
#else
inline constexpr const char* kNoSymlinks = nullptr;
inline constexpr const char* kNoFileModes = nullptr;
#endif

}  // namespace relicsmith::testing_support

/// Skips the running test when `reason` (one of the above) is not null.
#define RELICSMITH_SKIP_IF(reason)           \
    do {                                     \
        if ((reason) != nullptr) {           \
            GTEST_SKIP() << (reason);        \
        }                                    \
    } while (false)
