#pragma once

#include <filesystem>
#include <string>
#include <vector>

// What a command-line program asks of the system about itself: its
// arguments, its folder and its console. One implementation per system
// (program_posix.cpp, program_windows.cpp).
namespace relicsmith {

/// The program's arguments as UTF-8, the program's name first. On Windows
/// they are read as UTF-16 from the system (`argv` holds them in the code
/// page, where "€" or "指" may already be lost); elsewhere `argv` as it is.
std::vector<std::string> CommandLineUtf8(int argc, char** argv);

/// The folder of the running program, links resolved, so that a copy
/// anywhere finds the data beside it however it was started; empty when it
/// cannot be told. `szArgv0` is the fallback where the system gives no path.
std::filesystem::path RunningProgramFolder(const char* szArgv0);

/// Makes standard output and standard error carry UTF-8 text correctly to
/// the user. On Windows, a stream that is a console gets the text as UTF-16
/// (WriteConsoleW), so the console shows it whatever its code page; a
/// redirected stream gets the UTF-8 bytes. Elsewhere nothing changes.
void UseConsoleText();

}  // namespace relicsmith
