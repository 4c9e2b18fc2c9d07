#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

// The operating system's file calls that saving needs, one implementation
// per system (file_system_posix.cpp, file_system_windows.cpp). The save
// policy above them (atomic_file.cpp) holds no system code of its own.
namespace relicsmith::native {

enum class NodeKind { Missing, Folder, Regular, Special, Inaccessible };

/// What is at a path, symbolic links followed.
struct NodeFacts {
    NodeKind kind = NodeKind::Inaccessible;
    /// How many names the file has (hard links); 1 when unknown.
    uint64_t nLinks = 1;
    /// Owner and permission bits, where the system has them (POSIX); the
    /// save policy only hands them back to KeepOwnerAndMode.
    uint32_t nOwner = 0;
    uint32_t nGroup = 0;
    uint32_t nMode = 0;
};

NodeFacts Examine(const std::filesystem::path& path);

/// An open file descriptor written with the system's own calls; closed
/// when its owner goes.
class File {
public:
    File() = default;
    explicit File(int nDescriptor) : m_nDescriptor(nDescriptor) {}
    File(File&& other) noexcept : m_nDescriptor(other.m_nDescriptor) { other.m_nDescriptor = -1; }
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File();

    explicit operator bool() const { return m_nDescriptor >= 0; }
    int Descriptor() const { return m_nDescriptor; }

    /// Writes every byte at the current position.
    bool WriteAll(std::span<const uint8_t> bytes);
    /// Moves the position back to the start.
    bool Rewind();
    bool Truncate(uint64_t nLength);
    /// Flushes the system's cache of this file to the disk.
    bool Sync();
    /// Closes now and says whether the close succeeded.
    bool Close();

private:
    int m_nDescriptor = -1;
};

/// Outcome of creating a file that must not exist yet.
struct Created {
    File file;
    /// True when the name was taken already (another name may be tried).
    bool bExists = false;
};

/// Creates `path` exclusively for writing: never opens a file that is there.
/// A private file (`bPrivate`) is readable by its owner only until it gets
/// another mode; otherwise it gets the mode new files usually get.
Created CreateExclusive(const std::filesystem::path& path, bool bPrivate);

/// Opens an existing file (or device) for writing, neither creating nor
/// truncating it.
File OpenForWriting(const std::filesystem::path& path);

/// Gives `file` the owner and permission bits of `old`, never a set-user-ID
/// or set-group-ID bit. False when the owner cannot be kept.
bool KeepOwnerAndMode(File& file, const NodeFacts& old);

/// Drops a set-user-ID or set-group-ID bit from a file just rewritten.
void DropSetIdBits(File& file);

/// Puts `from` in the place of `to`, replacing it, in one step the disk
/// keeps whole.
bool ReplaceWith(const std::filesystem::path& from, const std::filesystem::path& to);

/// Makes a rename in `folder` durable, where the system can.
void SyncFolder(const std::filesystem::path& folder);

}  // namespace relicsmith::native
