#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "io/file_handle.h"

namespace relicsmith {

/// How long an open waits for the other end of a FIFO (a writer when
/// reading, a reader when writing) before it gives up: long enough for a
/// program started beside the tool, short enough that nothing hangs.
inline constexpr std::chrono::milliseconds kOtherEndWait{500};

/// "NAME is a pipe with nothing at the other end": what a FIFO that nobody
/// writes (when read) or reads (when written) gets.
std::string NoOtherEndMessage(std::string_view strName);

/// For the windows' Open, which take files only: "NAME is not a file!\nCannot
/// open file!" when `path` names anything but a regular file (links
/// followed): a folder, a FIFO, a device. Nullopt for a regular file, and for
/// a path that cannot be examined (opening it then says what is wrong).
std::optional<std::string> NotAFileRefusal(const std::filesystem::path& path);

/// A file opened for reading that never waits for good.
struct OpenedForReading {
    FilePtr pFile;
    /// True when `path` is a FIFO that nobody wrote to within kOtherEndWait.
    bool bNoOtherEnd = false;
};

/// Opens `path` for reading in binary mode without blocking: a FIFO is
/// opened at once and given kOtherEndWait for a writer to send something; a
/// FIFO fed by another program is then read as any file. Devices stay
/// non-blocking (a terminal with nothing typed reads as an error, not a wait).
OpenedForReading OpenForReading(const std::filesystem::path& path);

}  // namespace relicsmith
