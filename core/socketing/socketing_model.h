#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "encoding/item_file.h"
#include "encoding/item_record.h"
#include "encoding/runtime_random.h"
#include "io/atomic_file.h"
#include "io/file_reading.h"

namespace relicsmith {

/// Gem slots, and list entries in all: the gem count field is 3 bits wide.
inline constexpr int32_t kMaxGems = 7;
/// Bytes a combined item may hold when a gem is added or duplicated.
inline constexpr int32_t kMaxCombinedBytes = static_cast<int32_t>(kRecordBytes);
/// A gem's location field and identifier reach into byte 17.
inline constexpr int32_t kMinGemBytes = 18;
/// A base item's gem count field lies in byte 13.
inline constexpr int32_t kMinItemBytesForGemCount = 14;
/// The location field value of a gem sitting in a socket.
inline constexpr uint32_t kSocketedGemLocation = 6;

inline constexpr std::string_view kSocketingCaption = "Gems hinzufügen";
inline constexpr std::string_view kGemmedNamePrefix = "Gemmed ";
inline constexpr std::string_view kMsgErrorOpeningItem = "Error Opening File!";
inline constexpr std::string_view kMsgErrorOpeningGem = "Error opening file!";
inline constexpr std::string_view kMsgMemoryAllocation = "Memory allocation failure!";
inline constexpr std::string_view kMsgSelectBeforeDelete = "Select a gem before delete!";
inline constexpr std::string_view kMsgCannotDeleteGem = "You cannot delete this gem!";
inline constexpr std::string_view kMsgSelectBeforeDuplicate = "Select a gem before duplicate!";
/// A leading entry stands for a gem inside the item's bytes: there is no
/// block to copy.
inline constexpr std::string_view kMsgCannotDuplicateGem = "You cannot duplicate this gem!";
inline constexpr std::string_view kMsgGemTooShort =
    "Gem file is too short!\nA gem file must hold at least 18 bytes.";
inline constexpr std::string_view kMsgNoItemLoaded = "No item is loaded!";
inline constexpr std::string_view kMsgErrorCreatingGemmed = "Error creating file!";
inline constexpr std::string_view kMsgErrorWritingGemmed = "Error writing file!";

/// "File size > 1024!\nCannot open file!"
std::string FileSizeMessage();
/// "Total size > 1024!\nCannot open file!"
std::string TotalSizeMessage();
/// "No more than 7 gems can be inserted!"
std::string TooManyGemsMessage();

/// The file title: the name without its folder and without the text from its
/// last dot on; a name without a dot is taken whole.
std::string FileTitle(const std::filesystem::path& path);

/// What the socketing model needs from outside, replaceable in tests.
struct SocketingSeams {
    /// The calendar time in seconds; gems are seeded from it.
    std::function<uint32_t()> clockSeconds = ClockSeed;
    /// Reads a whole file holding at most the limit (see ReadFileLimited).
    std::function<std::optional<FileBytes>(const std::filesystem::path&, uint64_t)> readFile = ReadFileLimited;
    /// Writes a whole file, never leaving a half-written one behind.
    std::function<WriteStatus(const std::filesystem::path&, std::span<const uint8_t>)> writeFile =
        WriteFileAtomically;
};

/// The result of one socketing operation.
struct [[nodiscard]] SocketingResult {
    /// The message to show when the operation was refused; every field, the
    /// list and the caption are then as they were before.
    std::optional<std::string> refusal;

    bool Done() const { return !refusal; }
};

/// Combines a base item file with up to seven gem files: loading, appending,
/// deleting, duplicating and saving, with the list of entries the socketing
/// window shows. The window only mirrors this state; the file dialogs are its
/// own, and the operations take the chosen paths.
///
/// The list holds first one "Already Inserted Gem (k)" entry per gem already
/// inside the item's bytes (`InsertedGems()` of them), then one entry per
/// filled gem slot, in slot order; slots are filled from 0 without gaps.
class SocketingModel {
public:
    explicit SocketingModel(SocketingSeams seams = {}, RuntimeRandom& rng = ProcessRandom());

    /// Loads the base item; appended gems stay unless the list then holds
    /// more than seven entries, when the newest are dropped. Draws a fresh
    /// identifier for the item, continuing the generator's sequence.
    SocketingResult OpenItem(const std::filesystem::path& path);

    /// The refusal that comes before a gem file is chosen, if any.
    std::optional<std::string> CheckCanAddGem() const;
    /// Appends a gem file: location set to socketed, the generator seeded from
    /// the clock's second and a fresh identifier drawn.
    SocketingResult AddGem(const std::filesystem::path& path);

    /// Deletes the appended gem at list index `nSelection` (-1: none).
    SocketingResult DeleteGem(int nSelection);
    /// Appends a copy of the appended gem at list index `nSelection` (-1:
    /// none) with a fresh identifier drawn from the clock's second.
    SocketingResult DuplicateGem(int nSelection);

    /// The refusal that comes before the save file is chosen, if any.
    std::optional<std::string> CheckCanSave() const;
    /// The name the save dialog proposes: "Gemmed " and the caption.
    std::string DefaultSaveName() const;
    /// Writes the item's bytes with its gem count set to the number of
    /// entries, then every slot's bytes. The count stays in the item's bytes,
    /// so saving again writes the same file.
    SocketingResult SaveItem(const std::filesystem::path& path);

    const std::vector<std::string>& Entries() const { return m_listGems; }
    const std::string& Caption() const { return m_strCaption; }
    /// 0 when no item is loaded.
    int32_t ItemSize() const { return m_nItemSize; }
    int32_t TotalSize() const { return m_nTotalSize; }
    int32_t InsertedGems() const { return m_nInsertedGems; }
    /// The loaded item's own bytes, as they would be saved (apart from the
    /// gem count, which saving sets).
    std::span<const uint8_t> ItemBytes() const;
    /// The size of slot `nSlot` (0 for an empty slot or one outside 0..6).
    int32_t GemSize(int32_t nSlot) const;
    /// The bytes of slot `nSlot` (empty for an empty slot or one outside 0..6).
    std::span<const uint8_t> GemBytes(int32_t nSlot) const;
    /// The number of filled slots: the entries behind the leading ones.
    int32_t AppendedGems() const;

private:
    using GemBlock = std::unique_ptr<uint8_t[]>;

    /// A fresh identifier from the generator's next 32 draws, at bit 111.
    void WriteFreshIdentifier(std::span<uint8_t> record);
    /// The slot an entry at `nEntry` stands for; nullopt for a leading entry
    /// or an index outside the list.
    std::optional<int32_t> SlotOfEntry(int nEntry) const;
    void FreeSlot(int32_t nSlot);

    SocketingSeams m_seams;
    RuntimeRandom* m_pRandom;

    std::vector<std::string> m_listGems;
    std::string m_strCaption{kSocketingCaption};
    std::array<uint8_t, kRecordBytes> m_itemBytes{};
    int32_t m_nItemSize = 0;
    std::array<GemBlock, kMaxGems> m_pGemData{};
    std::array<int32_t, kMaxGems> m_nGemSize{};
    int32_t m_nTotalSize = 0;
    int32_t m_nInsertedGems = 0;
};

}  // namespace relicsmith
