#include "io/atomic_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "socketing/socketing_model.h"
#include "io/file_reading.h"
#include "io/path_text.h"
#include "temp_folder.h"
#include "test_platform.h"

namespace relicsmith {
namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> Bytes(const std::string& strText) { return {strText.begin(), strText.end()}; }

class AtomicFile : public testing::Test {
protected:
    std::string Read(const fs::path& path) const {
        std::ifstream file(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }
    fs::path Write(const fs::path& path, const std::string& strText) const {
        std::ofstream(path, std::ios::binary) << strText;
        return path;
    }
    // Names in a folder; a temporary file left behind would show here.
    std::vector<std::string> Listing(const fs::path& folder) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    testing_support::TempFolder m_scratch{"relicsmith-atomic"};
    const fs::path m_folder = m_scratch.Path();
};

// The link stays a link and the file it names gets the bytes, also when the
// link is relative and points into another folder.
TEST_F(AtomicFile, SaveOntoALinkReplacesTheFileItPointsTo) {
    RELICSMITH_SKIP_IF(testing_support::kNoSymlinks);
    fs::create_directories(m_folder / "items");
    Write(m_folder / "items" / "real.vli", "old");
    fs::create_symlink("items/real.vli", m_folder / "link.vli");
    ASSERT_EQ(WriteFileAtomically(m_folder / "link.vli", Bytes("new")), WriteStatus::Ok);
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(m_folder / "link.vli")));
    EXPECT_EQ(fs::read_symlink(m_folder / "link.vli"), "items/real.vli");
    EXPECT_EQ(Read(m_folder / "items" / "real.vli"), "new");
    EXPECT_EQ(Listing(m_folder / "items"), std::vector<std::string>{"real.vli"});
}

TEST_F(AtomicFile, DanglingLinkIsWrittenThroughToThePathItNames) {
    RELICSMITH_SKIP_IF(testing_support::kNoSymlinks);
    fs::create_symlink("made.vli", m_folder / "link.vli");
    ASSERT_EQ(WriteFileAtomically(m_folder / "link.vli", Bytes("new")), WriteStatus::Ok);
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(m_folder / "link.vli")));
    EXPECT_EQ(Read(m_folder / "made.vli"), "new");
}

TEST_F(AtomicFile, EveryNameOfAHardLinkedFileSeesTheNewContent) {
    Write(m_folder / "a.vli", "old content");
    fs::create_hard_link(m_folder / "a.vli", m_folder / "b.vli");
    ASSERT_EQ(WriteFileAtomically(m_folder / "a.vli", Bytes("new")), WriteStatus::Ok);
    EXPECT_EQ(Read(m_folder / "b.vli"), "new");
    EXPECT_TRUE(fs::equivalent(m_folder / "a.vli", m_folder / "b.vli"));
}

// The temporary file's name is short, so a target whose own name is near the
// file system's limit of 255 can still be saved.
TEST_F(AtomicFile, TargetWithALongNameIsSaved) {
    const fs::path target = m_folder / (std::string(246, 'n') + ".vli");
    Write(target, "old");
    ASSERT_EQ(WriteFileAtomically(target, Bytes("new")), WriteStatus::Ok);
    EXPECT_EQ(Read(target), "new");
    EXPECT_EQ(Listing(m_folder).size(), 1u);
}

#ifndef _WIN32
TEST_F(AtomicFile, FifoReceivesTheBytesAndStaysAFifo) {
    const fs::path fifo = m_folder / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string strReceived;
    std::thread reader([&] { strReceived = Read(fifo); });
    const WriteStatus status = WriteFileAtomically(fifo, Bytes("record"));
    reader.join();
    EXPECT_EQ(status, WriteStatus::Ok);
    EXPECT_EQ(strReceived, "record");
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(Listing(m_folder), std::vector<std::string>{"pipe"});
}

// Nobody reads the FIFO: the save says so instead of waiting for good.
TEST_F(AtomicFile, FifoWithNothingAtTheOtherEndIsRefused) {
    const fs::path fifo = m_folder / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(WriteFileAtomically(fifo, Bytes("record")), WriteStatus::NoOtherEnd);
    EXPECT_TRUE(fs::is_fifo(fifo));
}

// Run as root, the file also belongs to someone else; either way the mode
// stays, less the set-user-ID and set-group-ID bits.
TEST_F(AtomicFile, ReplacedFileKeepsOwnerAndModeButNoSetIdBits) {
    const fs::path target = Write(m_folder / "own.vli", "old");
    const bool bRoot = ::geteuid() == 0;
    if (bRoot) {
        ASSERT_EQ(::chown(target.c_str(), 65534, 65534), 0);
    }
    ASSERT_EQ(::chmod(target.c_str(), 06741), 0);
    struct stat before {};
    ASSERT_EQ(::stat(target.c_str(), &before), 0);

    ASSERT_EQ(WriteFileAtomically(target, Bytes("new")), WriteStatus::Ok);
    struct stat after {};
    ASSERT_EQ(::stat(target.c_str(), &after), 0);
    EXPECT_EQ(Read(target), "new");
    EXPECT_EQ(after.st_mode & 07777, 0741u);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
}

// A folder the user may not write to cannot hold a temporary file, but a
// writable file in it is still saved, in place. Run as root the save is done
// by a child process that gives up root first, as only then the folder's
// permissions bind. The child's exit status is the save's WriteStatus.
class LockedFolder : public AtomicFile {
protected:
    void SetUp() override {
        m_locked = m_folder / "locked";
        fs::create_directories(m_locked);
        m_target = Write(m_locked / "item.vli", "old contents");
        ASSERT_EQ(::chmod(m_target.c_str(), 0666), 0);
        ASSERT_EQ(::chmod(m_locked.c_str(), 0555), 0);
        ::chmod(m_folder.c_str(), 0755);
    }
    // The folder can be emptied again.
    void TearDown() override { ::chmod(m_locked.c_str(), 0755); }

    // Saves `strText` from a child without the right to write the folder,
    // with its file size limited to `nSizeLimit` bytes (0: no limit).
    int SaveAsAnotherUser(const std::string& strText, rlim_t nSizeLimit) const {
        const pid_t child = ::fork();
        if (child == 0) {
            if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(90);
            if (::open((m_locked / "probe").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600) >= 0) ::_exit(91);
            if (nSizeLimit > 0) {
                std::signal(SIGXFSZ, SIG_IGN);
                const rlimit limit{nSizeLimit, nSizeLimit};
                ::setrlimit(RLIMIT_FSIZE, &limit);
            }
            ::_exit(static_cast<int>(WriteFileAtomically(m_target, Bytes(strText))));
        }
        int nStatus = 0;
        ::waitpid(child, &nStatus, 0);
        return WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
    }

    fs::path m_locked;
    fs::path m_target;
};

TEST_F(LockedFolder, WritableFileIsWrittenInPlace) {
    const int nStatus = SaveAsAnotherUser("new", 0);
    ASSERT_NE(nStatus, 91) << "the folder could hold a temporary file";
    EXPECT_EQ(nStatus, static_cast<int>(WriteStatus::Ok));
    EXPECT_EQ(Read(m_target), "new");
    EXPECT_EQ(Listing(m_locked), std::vector<std::string>{"item.vli"});
}

// Written in place, a write that fails half-way still leaves the old file.
TEST_F(LockedFolder, FailedWriteInPlacePutsTheOldContentBack) {
    const int nStatus = SaveAsAnotherUser(std::string(800, 'n'), 16);
    ASSERT_NE(nStatus, 91) << "the folder could hold a temporary file";
    EXPECT_EQ(nStatus, static_cast<int>(WriteStatus::WriteFailed));
    EXPECT_EQ(Read(m_target), "old contents");
}
#else
// Named here so that the Windows run says why they do not run.
TEST_F(AtomicFile, FifoReceivesTheBytesAndStaysAFifo) { GTEST_SKIP() << "FIFOs exist only on POSIX systems"; }
TEST_F(AtomicFile, ReplacedFileKeepsOwnerAndModeButNoSetIdBits) { GTEST_SKIP() << testing_support::kNoFileModes; }
TEST_F(AtomicFile, LockedFolderWritesInPlace) {
    GTEST_SKIP() << "a folder closed to a second user by its mode bits is a POSIX setting";
}
#endif

#ifdef _WIN32
// Another program holding the file open without sharing it for writing: the
// save is refused and the file stays as it was, with nothing left beside it.
TEST_F(AtomicFile, FileHeldOpenByAnotherProgramIsRefusedAndKept) {
    const fs::path target = Write(m_folder / "held.vli", "old");
    const HANDLE hHeld = ::CreateFileW(target.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(hHeld, INVALID_HANDLE_VALUE);
    const WriteStatus status = WriteFileAtomically(target, Bytes("new"));
    ::CloseHandle(hHeld);
    EXPECT_EQ(status, WriteStatus::CannotCreate);
    EXPECT_EQ(Read(target), "old");
    EXPECT_EQ(Listing(m_folder), std::vector<std::string>{"held.vli"});
    ASSERT_EQ(WriteFileAtomically(target, Bytes("new")), WriteStatus::Ok) << "saved once let go";
    EXPECT_EQ(Read(target), "new");
}
#endif

// Names as players give them, in a file name and in a folder name; the
// program holds them as UTF-8. A new file and a replaced one, each read back
// and listed under exactly its name.
struct NameCase {
    const char* szLabel;
    std::string strName;
};

class UnicodeName : public AtomicFile, public testing::WithParamInterface<NameCase> {};

TEST_P(UnicodeName, SavedReadBackAndListedUnderItsName) {
    const std::string& strName = GetParam().strName;
    const fs::path folder = m_folder / PathFromUtf8(strName);
    fs::create_directory(folder);
    for (const fs::path& target : {m_folder / PathFromUtf8(strName + ".vli"), folder / "item.vli"}) {
        SCOPED_TRACE(PathAsUtf8(target));
        ASSERT_EQ(WriteFileAtomically(target, Bytes("first")), WriteStatus::Ok);
        ASSERT_EQ(WriteFileAtomically(target, Bytes("second")), WriteStatus::Ok);
        const std::optional<FileBytes> read = ReadFileLimited(target, 1024);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->bytes, Bytes("second"));
    }
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(m_folder)) names.push_back(PathAsUtf8(entry.path().filename()));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{strName, strName + ".vli"}));
}

// 250 characters with the extension: "€" and x's, within both systems'
// limit on one name (255 bytes on Linux, 255 UTF-16 units on Windows).
const std::string kLongName = "\u20AC" + std::string(245, 'x');

INSTANTIATE_TEST_SUITE_P(Names, UnicodeName,
                         testing::Values(NameCase{"Ascii", "Ring"}, NameCase{"Umlaut", "K\u00E4se"},
                                         NameCase{"Euro", "Preis-\u20AC"},
                                         NameCase{"EnDash", "Schwert \u2013 neu"},
                                         NameCase{"Cjk", "\u6307\u8F2A"}, NameCase{"Long", kLongName}),
                         [](const testing::TestParamInfo<NameCase>& row) { return std::string(row.param.szLabel); });

// The socketing window saves through the same routine as the item form.
// A killed save leaves its temporary file behind; the next save into that
// folder removes such files once they are older than a day, and nothing else:
// a younger one may belong to a save still running.
TEST_F(AtomicFile, SaveRemovesTheToolsOwnTemporaryFilesOlderThanADay) {
    const auto now = fs::file_time_type::clock::now();
    const auto twoDaysAgo = now - std::chrono::hours(48);
    const auto anHourAgo = now - std::chrono::hours(1);
    struct Entry {
        const char* szName;
        fs::file_time_type written;
        bool bStays;
    };
    const Entry entries[] = {
        {".relicsmith-abc123.tmp", twoDaysAgo, false},
        {".relicsmith-0z9y8x.tmp", twoDaysAgo, false},
        {".relicsmith-def456.tmp", anHourAgo, true},     // another save may be running
        {".relicsmith-abc123.tmp.keep", twoDaysAgo, true},
        {"relicsmith-abc123.tmp", twoDaysAgo, true},
        {".relicsmith-abc12.tmp", twoDaysAgo, true},      // not a name the tool makes
#ifndef _WIN32
        // The same name as the first, where names ignore case.
        {".relicsmith-ABC123.tmp", twoDaysAgo, true},
#endif
        {"notes.txt", twoDaysAgo, true},
    };
    for (const Entry& entry : entries) {
        Write(m_folder / entry.szName, "left over");
        fs::last_write_time(m_folder / entry.szName, entry.written);
    }
    // An old folder and an old link with the tool's name are not its files.
    fs::create_directory(m_folder / ".relicsmith-dir000.tmp");
    // Not every system lets a folder's time be set; it stays either way.
    std::error_code noTime;
    fs::last_write_time(m_folder / ".relicsmith-dir000.tmp", twoDaysAgo, noTime);
    std::vector<std::string> expected = {".relicsmith-dir000.tmp", "item.vli"};
#ifndef _WIN32
    fs::create_symlink("notes.txt", m_folder / ".relicsmith-lnk000.tmp");
    expected.push_back(".relicsmith-lnk000.tmp");
#endif

    ASSERT_EQ(WriteFileAtomically(m_folder / "item.vli", Bytes("new")), WriteStatus::Ok);
    for (const Entry& entry : entries) {
        if (entry.bStays) expected.push_back(entry.szName);
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Listing(m_folder), expected);
}

TEST_F(AtomicFile, SocketingSaveFollowsLinksToo) {
    RELICSMITH_SKIP_IF(testing_support::kNoSymlinks);
    std::vector<uint8_t> item(21, 0);
    item[0] = 0x4A;
    item[1] = 0x4D;
    std::ofstream(m_folder / "ring.vli", std::ios::binary).write(reinterpret_cast<const char*>(item.data()), 21);
    Write(m_folder / "real.vli", "old");
    fs::create_symlink("real.vli", m_folder / "link.vli");
    RuntimeRandom rng;
    SocketingModel model({}, rng);
    ASSERT_TRUE(model.OpenItem(m_folder / "ring.vli").Done());
    ASSERT_TRUE(model.SaveItem(m_folder / "link.vli").Done());
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(m_folder / "link.vli")));
    EXPECT_EQ(Read(m_folder / "real.vli").size(), 21u);
}

}  // namespace
}  // namespace relicsmith
