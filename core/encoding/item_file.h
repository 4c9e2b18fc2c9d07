#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "encoding/item_record.h"

namespace relicsmith {

inline constexpr std::string_view kDefaultItemFileName = "Test.vli";
inline constexpr std::string_view kMsgErrorCreatingFile = "Error Creating File!";
inline constexpr std::string_view kMsgErrorWritingFile = "Error Writing File!";

/// What a save needs besides the item: the current file name and the clock.
struct SaveRequest {
    ItemInputs inputs;
    /// The file to write, as UTF-8; empty means "Test.vli" in the working folder.
    std::string strFileName;
    /// The seed; when empty, the current calendar time in seconds.
    std::optional<uint32_t> nSeed;
    /// Whether the packed record notes its fields as spans: only for
    /// showing them (create --explain), never needed to write the file.
    SpanRecording spans = SpanRecording::Skip;
};

/// What a save leaves for the window to show.
struct SaveOutcome {
    /// True when the record was written to the file.
    bool bWritten = false;
    /// Messages to show, in order.
    std::vector<std::string> messages;
    /// The file name the window keeps (possibly "Test.vli", or emptied).
    std::string strFileName;
    /// True when the window's title should now name `strFileName`, or no
    /// file when that is empty; false when the title stays as it was.
    bool bRetitle = false;
    /// The packed record, when packing ran (clamped form included).
    std::optional<PackResult> record;
};

/// Saves an item: type code check, default file name, quality refusal, the
/// seed, packing, and the write through a temporary file in the target's
/// folder renamed over the target. A refused or failed save leaves any
/// existing file exactly as it was.
SaveOutcome SaveItemFile(const SaveRequest& request, RuntimeRandom& rng = ProcessRandom());

/// The seed taken from the clock: the calendar time in seconds.
uint32_t ClockSeed();

}  // namespace relicsmith
