/*
 * Windows side of the program's self-queries. Arguments are rebuilt from the UTF-16 command line
 * and converted to UTF-8, and the folder comes from the module file name. UseConsoleText gives
 * std::cout and std::cerr, where they are consoles, ConsoleBuffer objects held in one static
 * ConsoleStreams. It registers RestoreStreams with atexit so the original buffers are back before
 * that static is destroyed.
 */
#include "io/program.h"

#include <algorithm>
#include <cstdlib>
#include <cwchar>
#include <iostream>
#include <memory>
#include <streambuf>
#include <string>

#include <windows.h>
// CommandLineToArgvW
#include <shellapi.h>

namespace relicsmith {

namespace {

// Two passes: the first call measures how many UTF-8 bytes are needed, and the second fills a
// string of exactly that size. A length of zero or less gives an empty string.
std::string Utf8Of(const wchar_t* szText, int nLength) {
    if (nLength <= 0) return {};
    const int nBytes = ::WideCharToMultiByte(CP_UTF8, 0, szText, nLength, nullptr, 0, nullptr, nullptr);
    std::string strText(static_cast<size_t>(nBytes), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, szText, nLength, strText.data(), nBytes, nullptr, nullptr);
    return strText;
}

// Frees what CommandLineToArgvW allocated.
struct ArgvFree {
    void operator()(wchar_t** pArgs) const { ::LocalFree(pArgs); }
};

// Hands UTF-8 text to a console as UTF-16. A character split between two
// writes is held back until its last byte arrives.
class ConsoleBuffer : public std::streambuf {
public:
    explicit ConsoleBuffer(HANDLE hConsole) : m_hConsole(hConsole) {}

protected:
    int_type overflow(int_type c) override {
        // A flush request carrying no character counts as success, as streambuf expects.
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        m_strPending += traits_type::to_char_type(c);
        // Characters gather in m_strPending. Once kFlushAt (4096) bytes wait, sync writes every
        // complete character, and a failed write makes this put fail.
        if (m_strPending.size() >= kFlushAt && sync() != 0) return traits_type::eof();
        return c;
    }
    std::streamsize xsputn(const char* pText, std::streamsize nCount) override {
        m_strPending.append(pText, static_cast<size_t>(nCount));
        if (m_strPending.size() >= kFlushAt && sync() != 0) return 0;
        return nCount;
    }
    int sync() override {
        // Up to the last complete character.
        size_t nEnd = m_strPending.size();
        size_t nLead = nEnd;
        // Steps back over at most four trailing continuation bytes (10xxxxxx) to find the byte
        // where the last character begins.
        while (nLead > 0 && nEnd - nLead < 4 && (static_cast<unsigned char>(m_strPending[nLead - 1]) & 0xC0) == 0x80) {
            --nLead;
        }
        if (nLead > 0) {
            const auto cLead = static_cast<unsigned char>(m_strPending[nLead - 1]);
            const size_t nNeeded = cLead >= 0xF0 ? 4 : cLead >= 0xE0 ? 3 : cLead >= 0xC0 ? 2 : 1;
            // Bytes ending E2 82 (two of the three bytes of €) give cLead 0xE2 and nNeeded 3, but
            // only 2 bytes are present. So nEnd moves back to the E2, and both bytes wait for the
            // next write.
            if (nEnd - (nLead - 1) < nNeeded) nEnd = nLead - 1;
        }
        // Nothing complete to write: success, and any partial character stays pending.
        if (nEnd == 0) return 0;
        const int nWide =
            ::MultiByteToWideChar(CP_UTF8, 0, m_strPending.data(), static_cast<int>(nEnd), nullptr, 0);
        std::wstring strWide(static_cast<size_t>(nWide), L'\0');
        ::MultiByteToWideChar(CP_UTF8, 0, m_strPending.data(), static_cast<int>(nEnd), strWide.data(), nWide);
        // The converted bytes leave the buffer before writing, so a failed write below does not
        // send them again on the next sync.
        m_strPending.erase(0, nEnd);
        size_t nDone = 0;
        while (nDone < strWide.size()) {
            DWORD nWritten = 0;
            // Writes in chunks of at most 8192 UTF-16 units and loops, since WriteConsoleW may
            // write fewer. A zero count counts as failure so the loop cannot spin.
            const DWORD nChunk = static_cast<DWORD>(std::min<size_t>(strWide.size() - nDone, 8192));
            if (!::WriteConsoleW(m_hConsole, strWide.data() + nDone, nChunk, &nWritten, nullptr) || nWritten == 0) {
                return -1;
            }
            nDone += nWritten;
        }
        return 0;
    }

private:
    static constexpr size_t kFlushAt = 4096;
    HANDLE m_hConsole;
    // UTF-8 bytes not yet written, including any trailing partial character.
    std::string m_strPending;
};

// GetConsoleMode succeeds only on a console handle, so a redirected file or pipe gives false.
bool IsConsole(HANDLE hStream) {
    DWORD nMode = 0;
    return hStream != nullptr && hStream != INVALID_HANDLE_VALUE && ::GetConsoleMode(hStream, &nMode) != 0;
}

struct ConsoleStreams {
    ConsoleBuffer out{::GetStdHandle(STD_OUTPUT_HANDLE)};
    ConsoleBuffer err{::GetStdHandle(STD_ERROR_HANDLE)};
    std::streambuf* pOldOut = nullptr;
    std::streambuf* pOldErr = nullptr;
};

// A function-local static, so the buffers live from first use until statics are destroyed at exit.
ConsoleStreams& Streams() {
    static ConsoleStreams streams;
    return streams;
}

// At exit the streams get their own buffers back before the console
// buffers go, so the library's last flush finds a living buffer.
void RestoreStreams() {
    ConsoleStreams& streams = Streams();
    if (streams.pOldOut) {
        std::cout.flush();
        std::cout.rdbuf(streams.pOldOut);
    }
    if (streams.pOldErr) {
        std::cerr.flush();
        std::cerr.rdbuf(streams.pOldErr);
    }
}

}  // namespace

std::vector<std::string> CommandLineUtf8(int argc, char** argv) {
    int nArgs = 0;
    const std::unique_ptr<wchar_t*, ArgvFree> pArgs(::CommandLineToArgvW(::GetCommandLineW(), &nArgs));
    // If the command line cannot be split, the code-page argv is returned as it is.
    if (!pArgs) return {argv, argv + argc};
    std::vector<std::string> args;
    args.reserve(static_cast<size_t>(nArgs));
    for (int i = 0; i < nArgs; ++i) args.push_back(Utf8Of(pArgs.get()[i], static_cast<int>(std::wcslen(pArgs.get()[i]))));
    return args;
}

std::filesystem::path RunningProgramFolder(const char* /*szArgv0*/) {
    std::wstring strPath(MAX_PATH, L'\0');
    for (;;) {
        // A null module names the running executable. A result equal to the buffer size means the
        // path was cut short.
        const DWORD nLength = ::GetModuleFileNameW(nullptr, strPath.data(), static_cast<DWORD>(strPath.size()));
        if (nLength == 0) return {};
        if (nLength < strPath.size()) {
            strPath.resize(nLength);
            return std::filesystem::path(strPath).parent_path();
        }
        // Cut short: a longer buffer, up to the longest path the system has.
        if (strPath.size() >= 32768) return {};
        // Doubling from MAX_PATH (260) runs through 520, 1040 … 33280. If 33280 still falls short,
        // the check above gives up.
        strPath.resize(strPath.size() * 2);
    }
}

void UseConsoleText() {
    const bool bOut = IsConsole(::GetStdHandle(STD_OUTPUT_HANDLE));
    const bool bErr = IsConsole(::GetStdHandle(STD_ERROR_HANDLE));
    // With neither stream a console, nothing is swapped and no exit handler is registered.
    if (!bOut && !bErr) return;
    ConsoleStreams& streams = Streams();
    if (bOut) streams.pOldOut = std::cout.rdbuf(&streams.out);
    if (bErr) streams.pOldErr = std::cerr.rdbuf(&streams.err);
    // Registered after Streams() has built its static, so RestoreStreams runs before that static
    // is destroyed.
    std::atexit(RestoreStreams);
}

}  // namespace relicsmith
