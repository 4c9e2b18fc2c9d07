// The floors the process benchmarks compare relicsmith-cli against: small
// C++ programs, built the usual way, that do the least work a command could
// do for the same result.
//   trivial_process write FILE   writes 1 KB durably: a temporary file beside
//                                FILE, flushed to disk, renamed over FILE,
//                                and the folder flushed after the rename
//   trivial_process read FILE    reads up to 1 KB of FILE and prints 60 lines
//   trivial_process print        prints one line
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace {

int WriteDurably(const std::filesystem::path& target) {
    std::array<unsigned char, 1024> bytes{};
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(i * 7);
    const std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
    const std::filesystem::path temp = folder / ("." + target.filename().string() + ".tmp");
    const int nFile = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (nFile < 0) return 1;
    bool bOk = ::write(nFile, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    bOk = ::fsync(nFile) == 0 && bOk;
    bOk = ::close(nFile) == 0 && bOk;
    bOk = bOk && std::rename(temp.c_str(), target.c_str()) == 0;
    if (!bOk) {
        ::unlink(temp.c_str());
        return 1;
    }
    const int nFolder = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (nFolder < 0 || ::fsync(nFolder) != 0) return 1;
    ::close(nFolder);
    return 0;
}

int ReadAndPrint(const char* szFile) {
    std::FILE* pFile = std::fopen(szFile, "rb");
    if (pFile == nullptr) return 1;
    std::array<unsigned char, 1024> bytes{};
    const size_t nRead = std::fread(bytes.data(), 1, bytes.size(), pFile);
    std::fclose(pFile);
    for (int nLine = 0; nLine < 60; ++nLine) {
        const unsigned nByte = nRead > 0 ? bytes[static_cast<size_t>(nLine) % nRead] : 0U;
        std::printf("%9d  %5d  field %-16d %5u\n", nLine * 8, 8, nLine, nByte);
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view strMode = argc > 1 ? argv[1] : "";
    if (strMode == "write" && argc == 3) return WriteDurably(argv[2]);
    if (strMode == "read" && argc == 3) return ReadAndPrint(argv[2]);
    if (strMode == "print" && argc == 2) {
        std::printf("trivial_process 1.0\n");
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    std::fprintf(stderr, "usage: trivial_process write FILE | read FILE | print\n");
    return 2;
}
