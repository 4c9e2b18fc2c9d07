#include "io/atomic_file.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <system_error>

namespace relicsmith {

namespace {

struct FileCloser {
    void operator()(std::FILE* pFile) const {
        if (pFile) std::fclose(pFile);
    }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

std::FILE* OpenFile(const std::filesystem::path& path, const char* szMode) {
#ifdef _WIN32
    std::wstring strMode(szMode, szMode + std::char_traits<char>::length(szMode));
    return _wfopen(path.c_str(), strMode.c_str());
#else
    return std::fopen(path.c_str(), szMode);
#endif
}

// A name for the temporary file beside the target that no other writer in
// this or another process is likely to pick.
std::filesystem::path TemporaryPath(const std::filesystem::path& target, unsigned nAttempt) {
    static std::atomic<unsigned> s_nCounter{0};
    const auto nTicks = static_cast<unsigned long long>(
        std::chrono::steady_clock::now().time_since_epoch().count());
    std::filesystem::path temp = target;
    temp += ".tmp-" + std::to_string(nTicks % 1000000007ull) + "-" + std::to_string(s_nCounter++) + "-" +
            std::to_string(nAttempt);
    return temp;
}

}  // namespace

WriteStatus WriteFileAtomically(const std::filesystem::path& target, std::span<const uint8_t> bytes) {
    std::error_code error;
    const auto status = std::filesystem::status(target, error);
    const bool bExists = std::filesystem::exists(status);
    if (bExists) {
        if (std::filesystem::is_directory(status)) {
            return WriteStatus::CannotCreate;
        }
        // A file that could not be opened for writing in place is not
        // replaced behind the user's back either.
        FilePtr pProbe(OpenFile(target, "r+b"));
        if (!pProbe) {
            return WriteStatus::CannotCreate;
        }
    }

    FilePtr pFile;
    std::filesystem::path temp;
    for (unsigned nAttempt = 0; nAttempt < 16 && !pFile; ++nAttempt) {
        temp = TemporaryPath(target, nAttempt);
        if (!std::filesystem::exists(temp, error)) {
            pFile.reset(OpenFile(temp, "wb"));
        }
    }
    if (!pFile) {
        return WriteStatus::CannotCreate;
    }

    bool bOk = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), pFile.get()) == bytes.size();
    bOk = (std::fflush(pFile.get()) == 0) && bOk;
    bOk = (std::fclose(pFile.release()) == 0) && bOk;
    if (bOk && bExists) {
        // Keep the permissions the user gave the file.
        std::filesystem::permissions(temp, status.permissions(), error);
    }
    if (bOk) {
        std::filesystem::rename(temp, target, error);
        bOk = !error;
    }
    if (!bOk) {
        std::filesystem::remove(temp, error);
        return WriteStatus::WriteFailed;
    }
    return WriteStatus::Ok;
}

std::optional<FileBytes> ReadFileLimited(const std::filesystem::path& path, uint64_t nLimit) {
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        return std::nullopt;
    }
    FilePtr pFile(OpenFile(path, "rb"));
    if (!pFile) {
        return std::nullopt;
    }
    FileBytes result;
    std::vector<uint8_t> buffer(static_cast<size_t>(nLimit) + 1);
    const size_t nRead = std::fread(buffer.data(), 1, buffer.size(), pFile.get());
    if (std::ferror(pFile.get())) {
        return std::nullopt;
    }
    if (nRead > nLimit) {
        result.bTooLarge = true;
        return result;
    }
    buffer.resize(nRead);
    result.bytes = std::move(buffer);
    return result;
}

}  // namespace relicsmith
