#pragma once

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/wait.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "temp_folder.h"

namespace relicsmith::testing_cli {

/// What one run of relicsmith-cli printed and returned.
struct CliRun {
    int nExitCode = -1;
    std::string strOut;
    std::string strErr;
};

inline std::string Quote(const std::string& strArg) {
    std::string strQuoted = "'";
    for (const char c : strArg) {
        if (c == '\'') {
            strQuoted += "'\\''";
        } else {
            strQuoted += c;
        }
    }
    return strQuoted + "'";
}

inline std::string Slurp(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

using testing_support::TempFolder;

#ifdef _WIN32
inline std::wstring Wide(const std::string& strText) {
    if (strText.empty()) return {};
    const int nWide = ::MultiByteToWideChar(CP_UTF8, 0, strText.data(), static_cast<int>(strText.size()), nullptr, 0);
    std::wstring strWide(static_cast<size_t>(nWide), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, strText.data(), static_cast<int>(strText.size()), strWide.data(), nWide);
    return strWide;
}

// One argument quoted so that the program's CommandLineToArgvW gives it back
// unchanged: backslashes double only before a quote.
inline std::wstring QuoteArgument(const std::wstring& strArg) {
    std::wstring strQuoted = L"\"";
    size_t nBackslashes = 0;
    for (const wchar_t c : strArg) {
        if (c == L'\\') {
            ++nBackslashes;
            continue;
        }
        strQuoted.append(c == L'"' ? 2 * nBackslashes + 1 : nBackslashes, L'\\');
        nBackslashes = 0;
        strQuoted += c;
    }
    strQuoted.append(2 * nBackslashes, L'\\');
    return strQuoted + L"\"";
}

// Text written to a redirected stream on Windows ends its lines with CR LF;
// the tests compare the text, not the line ends.
inline std::string WithoutCarriageReturns(std::string strText) {
    std::string strOut;
    for (size_t i = 0; i < strText.size(); ++i) {
        if (strText[i] == '\r' && i + 1 < strText.size() && strText[i + 1] == '\n') continue;
        strOut += strText[i];
    }
    return strOut;
}
#endif

/// Runs the built relicsmith-cli (or the copy `program`) with `args` in the
/// folder `workDir`, standard input read from `input`; on Windows without a shell, through
/// CreateProcessW with the arguments as UTF-16. What it prints is caught in
/// a folder of the run's own, so runs side by side in one working folder
/// (tests run in parallel) never read each other's output.
inline CliRun RunCli(const std::vector<std::string>& args, const std::filesystem::path& workDir,
                     const std::filesystem::path& program = RELICSMITH_CLI,
                     const std::filesystem::path& input = "/dev/null") {
    const TempFolder capture("relicsmith-cli-run");
    const std::filesystem::path out = capture / "stdout";
    const std::filesystem::path err = capture / "stderr";
    CliRun run;
#ifdef _WIN32
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    const DWORD nShare = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    const std::wstring strIn = input == "/dev/null" ? std::wstring(L"NUL") : input.wstring();
    const HANDLE hIn = ::CreateFileW(strIn.c_str(), GENERIC_READ, nShare, &inherit, OPEN_EXISTING, 0, nullptr);
    const HANDLE hOut = ::CreateFileW(out.c_str(), GENERIC_WRITE, nShare, &inherit, CREATE_ALWAYS, 0, nullptr);
    const HANDLE hErr = ::CreateFileW(err.c_str(), GENERIC_WRITE, nShare, &inherit, CREATE_ALWAYS, 0, nullptr);
    std::wstring strCommand = QuoteArgument(program.wstring());
    for (const std::string& strArg : args) strCommand += L" " + QuoteArgument(Wide(strArg));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = hIn;
    startup.hStdOutput = hOut;
    startup.hStdError = hErr;
    PROCESS_INFORMATION process{};
    if (::CreateProcessW(program.c_str(), strCommand.data(), nullptr, nullptr, TRUE, 0, nullptr,
                         workDir.c_str(), &startup, &process)) {
        ::WaitForSingleObject(process.hProcess, INFINITE);
        DWORD nCode = 0;
        if (::GetExitCodeProcess(process.hProcess, &nCode)) run.nExitCode = static_cast<int>(nCode);
        ::CloseHandle(process.hThread);
        ::CloseHandle(process.hProcess);
    }
    for (const HANDLE h : {hIn, hOut, hErr}) {
        if (h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
    }
    run.strOut = WithoutCarriageReturns(Slurp(out));
    run.strErr = WithoutCarriageReturns(Slurp(err));
#else
    std::string strCommand = "cd ";
    strCommand += Quote(workDir.string()) + " && " + Quote(program.string());
    for (const std::string& strArg : args) {
        strCommand += ' ';
        strCommand += Quote(strArg);
    }
    strCommand += " >" + Quote(out.string()) + " 2>" + Quote(err.string()) + " <" + Quote(input.string());
    const int nStatus = std::system(strCommand.c_str());
    run.nExitCode = WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
    run.strOut = Slurp(out);
    run.strErr = Slurp(err);
#endif
    return run;
}

/// relicsmith-cli copied into `bin/` of a scratch prefix, with nothing
/// beside it: it finds only what the working folder holds and what a test
/// puts in `bin/` or in the installed data folder `share/relicsmith/`.
class InstalledCli {
public:
    InstalledCli() {
        std::filesystem::create_directories(ProgramFolder());
        std::filesystem::create_directories(DataFolder());
        std::filesystem::copy_file(RELICSMITH_CLI, ProgramPath());
        std::filesystem::permissions(ProgramPath(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add);
    }

    std::filesystem::path ProgramFolder() const { return m_prefix / "bin"; }
    /// The copy itself ("relicsmith-cli", or "relicsmith-cli.exe" on Windows).
    std::filesystem::path ProgramPath() const { return ProgramFolder() / std::filesystem::path(RELICSMITH_CLI).filename(); }
    std::filesystem::path DataFolder() const { return m_prefix.Path() / "share" / "relicsmith"; }

    CliRun Run(const std::vector<std::string>& args, const std::filesystem::path& workDir) const {
        return RunCli(args, workDir, ProgramPath());
    }

private:
    TempFolder m_prefix;
};

inline std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
    const std::string strText = Slurp(path);
    return {strText.begin(), strText.end()};
}

}  // namespace relicsmith::testing_cli
