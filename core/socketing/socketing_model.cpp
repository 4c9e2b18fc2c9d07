/*
 * Holds a loaded item record, up to kMaxGems owned gem blocks and the entry list the window shows.
 * OpenItem fills the item bytes and the leading entries, while AddGem and DuplicateGem append a
 * block to the first free slot. DeleteGem removes a block and packs the later ones down, and
 * SaveItem writes the item and then every slot in order. m_nTotalSize tracks the item size plus
 * the filled slots' sizes, and the size checks rely on it. Every refusal returns before any field
 * is changed.
 */
#include "socketing/socketing_model.h"

#include <algorithm>
#include <new>
#include <utility>

#include "bits/bit_stream.h"
#include "io/path_text.h"

namespace relicsmith {

namespace {

// The refusal text is copied into an owned string, because many callers pass temporaries or
// constants.
SocketingResult Refuse(std::string_view strMessage) { return {std::string(strMessage)}; }

// Numbering starts at 1, so the first leading entry reads "Already Inserted Gem (1)".
std::string LeadingEntry(int32_t nNumber) { return "Already Inserted Gem (" + std::to_string(nNumber) + ")"; }

}  // namespace

std::string FileSizeMessage() { return "File size > " + std::to_string(kMaxCombinedBytes) + "!\nCannot open file!"; }

std::string TotalSizeMessage() { return "Total size > " + std::to_string(kMaxCombinedBytes) + "!\nCannot open file!"; }

std::string TooManyGemsMessage() { return "No more than " + std::to_string(kMaxGems) + " gems can be inserted!"; }

// Only the text from the last dot on is cut, so "a.b.d2i" gives "a.b" and ".x" gives an empty
// title.
std::string FileTitle(const std::filesystem::path& path) {
    std::string strName = PathAsUtf8(path.filename());
    const size_t nDot = strName.rfind('.');
    if (nDot != std::string::npos) strName.resize(nDot);
    return strName;
}

SocketingModel::SocketingModel(SocketingSeams seams, RuntimeRandom& rng)
    : m_seams(std::move(seams)), m_pRandom(&rng) {}

// The span covers the loaded length only; the buffer bytes beyond it are scratch.
std::span<const uint8_t> SocketingModel::ItemBytes() const {
    return std::span<const uint8_t>(m_itemBytes).first(static_cast<size_t>(m_nItemSize));
}

int32_t SocketingModel::GemSize(int32_t nSlot) const {
    return nSlot >= 0 && nSlot < kMaxGems ? m_nGemSize[static_cast<size_t>(nSlot)] : 0;
}

std::span<const uint8_t> SocketingModel::GemBytes(int32_t nSlot) const {
    const int32_t nSize = GemSize(nSlot);
    if (nSize == 0) return {};
    return {m_pGemData[static_cast<size_t>(nSlot)].get(), static_cast<size_t>(nSize)};
}

int32_t SocketingModel::AppendedGems() const { return static_cast<int32_t>(m_listGems.size()) - m_nInsertedGems; }

void SocketingModel::WriteFreshIdentifier(std::span<uint8_t> record) {
    uint32_t nCursor = kIdentifierBit;
    WriteBits(m_pRandom->DrawIdentifier(), record, nCursor, kIdentifierWidth);
}

// With 2 leading entries and 5 entries in all, entry 3 maps to slot 1, while entries 0 and 1 give
// nullopt.
std::optional<int32_t> SocketingModel::SlotOfEntry(int nEntry) const {
    if (nEntry < m_nInsertedGems || nEntry >= static_cast<int>(m_listGems.size())) return std::nullopt;
    return nEntry - m_nInsertedGems;
}

// Clearing the size as well keeps GemBytes and the total-size sums treating the slot as empty.
void SocketingModel::FreeSlot(int32_t nSlot) {
    const auto nIndex = static_cast<size_t>(nSlot);
    m_pGemData[nIndex].reset();
    m_nGemSize[nIndex] = 0;
}

SocketingResult SocketingModel::OpenItem(const std::filesystem::path& path) {
    const std::optional<FileBytes> file = m_seams.readFile(path, kRecordBytes);
    if (!file) return Refuse(kMsgErrorOpeningItem);
    // A file the reader reports as too large is refused before any field changes.
    if (file->bTooLarge || file->bytes.size() > kRecordBytes) return Refuse(FileSizeMessage());

    const auto nItemSize = static_cast<int32_t>(file->bytes.size());
    // A shorter file ends before its gem count field; the bytes there would
    // be whatever an earlier item left in the buffer.
    const int32_t nInserted = nItemSize >= kMinItemBytesForGemCount
                                  ? ReadBits(file->bytes, kGemCountBit, kGemCountWidth)
                                  : 0;

    // The new list is built aside so that nothing changes until it is whole.
    std::vector<std::string> entries;
    // The reserve counts the leading entries plus the entries of the appended gems that are kept.
    entries.reserve(static_cast<size_t>(nInserted) + static_cast<size_t>(AppendedGems()));
    for (int32_t k = 1; k <= nInserted; ++k) entries.push_back(LeadingEntry(k));
    entries.insert(entries.end(), m_listGems.begin() + m_nInsertedGems, m_listGems.end());
    std::string strCaption = FileTitle(path);

    // The newest appended gems give way first when the item brings more.
    while (entries.size() > static_cast<size_t>(kMaxGems)) {
        // Appended entries follow the nInserted leading ones in slot order, so the last entry is
        // slot size - 1 - nInserted. With 5 leading entries and 3 appended, 8 entries free slot 2
        // and leave 7.
        FreeSlot(static_cast<int32_t>(entries.size()) - 1 - nInserted);
        entries.pop_back();
    }
    // Only the file's length is copied, so buffer bytes beyond it keep what an earlier item left
    // there.
    std::copy(file->bytes.begin(), file->bytes.end(), m_itemBytes.begin());
    m_nItemSize = nItemSize;
    m_nInsertedGems = nInserted;
    m_listGems = std::move(entries);
    // Drawn whatever the length: behind a short item the bits land in scratch
    // bytes of the buffer, which are never saved.
    WriteFreshIdentifier(m_itemBytes);
    // The total is summed again over every slot, because the loop above may have freed some of
    // them.
    m_nTotalSize = m_nItemSize;
    for (const int32_t nSize : m_nGemSize) m_nTotalSize += nSize;
    m_strCaption = std::move(strCaption);
    return {};
}

std::optional<std::string> SocketingModel::CheckCanAddGem() const {
    if (m_listGems.size() >= static_cast<size_t>(kMaxGems)) return TooManyGemsMessage();
    return std::nullopt;
}

// The check on the entry count comes first, so no file is read when the list is full.
SocketingResult SocketingModel::AddGem(const std::filesystem::path& path) {
    if (auto refusal = CheckCanAddGem()) return {std::move(refusal)};
    const std::optional<FileBytes> file = m_seams.readFile(path, kRecordBytes);
    if (!file) return Refuse(kMsgErrorOpeningGem);
    // The added gem must fit, together with the item and the gems already held, within
    // kRecordBytes.
    if (file->bTooLarge || file->bytes.size() + static_cast<size_t>(m_nTotalSize) > kRecordBytes) {
        return Refuse(FileSizeMessage());
    }
    // The location field and the identifier reach into byte 17.
    if (file->bytes.size() < static_cast<size_t>(kMinGemBytes)) return Refuse(kMsgGemTooShort);

    const size_t nSize = file->bytes.size();
    GemBlock pBlock;
    try {
        pBlock = std::make_unique<uint8_t[]>(nSize);
    } catch (const std::bad_alloc&) {
        return Refuse(kMsgMemoryAllocation);
    }
    const std::span<uint8_t> gem(pBlock.get(), nSize);
    std::copy(file->bytes.begin(), file->bytes.end(), gem.begin());
    uint32_t nCursor = kLocationBit;
    WriteBits(kSocketedGemLocation, gem, nCursor, kLocationWidth);
    // Each gem seeds the generator from the clock before its identifier is drawn.
    m_pRandom->Seed(m_seams.clockSeconds());
    WriteFreshIdentifier(gem);

    // Slots are packed from 0, so the count of filled slots is the index of the first free one.
    const auto nSlot = static_cast<size_t>(AppendedGems());
    // The entry text is the file name, a tab, then the full path in parentheses.
    m_listGems.push_back(PathAsUtf8(path.filename()) + "\t(" + PathAsUtf8(path) + ")");
    m_pGemData[nSlot] = std::move(pBlock);
    m_nGemSize[nSlot] = static_cast<int32_t>(nSize);
    m_nTotalSize += static_cast<int32_t>(nSize);
    return {};
}

SocketingResult SocketingModel::DeleteGem(int nSelection) {
    // An index past the list selects nothing this model knows.
    if (nSelection < 0 || nSelection >= static_cast<int>(m_listGems.size())) {
        return Refuse(kMsgSelectBeforeDelete);
    }
    const std::optional<int32_t> nSlot = SlotOfEntry(nSelection);
    if (!nSlot) return Refuse(kMsgCannotDeleteGem);

    const auto nGone = static_cast<size_t>(*nSlot);
    m_nTotalSize -= m_nGemSize[nGone];
    // Moving the later blocks down leaves the last slot's pointer empty, but its size still holds
    // its old value. FreeSlot on the last slot clears it.
    m_pGemData[nGone].reset();
    // Keep the filled slots packed from slot 0, in their order.
    std::move(m_pGemData.begin() + static_cast<std::ptrdiff_t>(nGone) + 1, m_pGemData.end(),
              m_pGemData.begin() + static_cast<std::ptrdiff_t>(nGone));
    std::move(m_nGemSize.begin() + static_cast<std::ptrdiff_t>(nGone) + 1, m_nGemSize.end(),
              m_nGemSize.begin() + static_cast<std::ptrdiff_t>(nGone));
    FreeSlot(kMaxGems - 1);
    m_listGems.erase(m_listGems.begin() + nSelection);
    return {};
}

SocketingResult SocketingModel::DuplicateGem(int nSelection) {
    // A full list is refused before the selection is checked, so a full list with no selection
    // gives the too-many message.
    if (m_listGems.size() >= static_cast<size_t>(kMaxGems)) return Refuse(TooManyGemsMessage());
    if (nSelection < 0 || nSelection >= static_cast<int>(m_listGems.size())) {
        return Refuse(kMsgSelectBeforeDuplicate);
    }
    const std::optional<int32_t> nSource = SlotOfEntry(nSelection);
    if (!nSource) return Refuse(kMsgCannotDuplicateGem);

    const auto nSrc = static_cast<size_t>(*nSource);
    const int32_t nSize = m_nGemSize[nSrc];
    // The total here already includes the item, so the item plus all its gems may not exceed
    // kMaxCombinedBytes.
    if (nSize + m_nTotalSize > kMaxCombinedBytes) return Refuse(TotalSizeMessage());

    GemBlock pBlock;
    try {
        pBlock = std::make_unique<uint8_t[]>(static_cast<size_t>(nSize));
    } catch (const std::bad_alloc&) {
        return Refuse(kMsgMemoryAllocation);
    }
    const std::span<uint8_t> copy(pBlock.get(), static_cast<size_t>(nSize));
    const std::span<const uint8_t> source = GemBytes(*nSource);
    std::copy(source.begin(), source.end(), copy.begin());
    // The location field comes along as it is: the source already holds it.
    m_pRandom->Seed(m_seams.clockSeconds());
    WriteFreshIdentifier(copy);

    const auto nDst = static_cast<size_t>(AppendedGems());
    // The copy takes the same entry text as its source.
    m_listGems.push_back(m_listGems[static_cast<size_t>(nSelection)]);
    m_pGemData[nDst] = std::move(pBlock);
    m_nGemSize[nDst] = nSize;
    m_nTotalSize += nSize;
    return {};
}

std::optional<std::string> SocketingModel::CheckCanSave() const {
    if (m_nItemSize == 0) return std::string(kMsgNoItemLoaded);
    return std::nullopt;
}

std::string SocketingModel::DefaultSaveName() const { return std::string(kGemmedNamePrefix) + m_strCaption; }

SocketingResult SocketingModel::SaveItem(const std::filesystem::path& path) {
    if (auto refusal = CheckCanSave()) return {std::move(refusal)};

    // The count goes into a copy first: a save that fails changes nothing.
    std::array<uint8_t, kRecordBytes> item = m_itemBytes;
    uint32_t nCursor = kGemCountBit;
    // The count written covers every entry, both leading and appended.
    WriteBits(static_cast<uint32_t>(m_listGems.size()), item, nCursor, kGemCountWidth);

    std::vector<uint8_t> bytes;
    bytes.reserve(static_cast<size_t>(m_nTotalSize));
    bytes.insert(bytes.end(), item.begin(), item.begin() + m_nItemSize);
    // Empty slots give empty spans, so looping over all seven slots appends only the filled ones.
    for (int32_t nSlot = 0; nSlot < kMaxGems; ++nSlot) {
        const std::span<const uint8_t> gem = GemBytes(nSlot);
        bytes.insert(bytes.end(), gem.begin(), gem.end());
    }

    switch (m_seams.writeFile(path, bytes)) {
    case WriteStatus::CannotCreate:
        return Refuse(kMsgErrorCreatingGemmed);
    case WriteStatus::WriteFailed:
        return Refuse(kMsgErrorWritingGemmed);
    case WriteStatus::Ok:
        break;
    }
    // The counted copy replaces the item bytes only after a successful write, so a failed write
    // leaves the model unchanged.
    m_itemBytes = item;
    return {};
}

}  // namespace relicsmith
