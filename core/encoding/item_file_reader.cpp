#include <algorithm>
#include <map>

#include "bits/bit_writer.h"
#include "encoding/item_reader.h"
#include "io/file_reading.h"
#include "io/pipe_ends.h"

namespace relicsmith {

namespace {

constexpr uint8_t kMagic1 = static_cast<uint8_t>(kFixedFields[0].nConstant);
constexpr uint8_t kMagic2 = static_cast<uint8_t>(kFixedFields[1].nConstant);
// An item and the seven gems its sockets can hold at most.
constexpr uint32_t kMostRecords = 8;

bool MagicAt(std::span<const uint8_t> bytes, size_t nPos) {
    return nPos + 1 < bytes.size() && bytes[nPos] == kMagic1 && bytes[nPos + 1] == kMagic2;
}

// Finds how a combined file splits into records. Each record's possible
// ends are found by one walk per layout from its start and kept, so every
// start is walked once, whatever the number of magic bytes in the file;
// the search over the splits is remembered by start and record count.
class FileSplitter {
public:
    FileSplitter(std::span<const uint8_t> bytes, const AttributeIndex& index, uint32_t nGemCount)
        : m_bytes(bytes), m_index(index), m_nGemCount(nGemCount) {}

    /// The record lengths of the best split, empty when none reads.
    std::vector<uint32_t> Best() {
        const std::optional<Tail> tail = BestFrom(0, 0);
        return tail ? tail->lengths : std::vector<uint32_t>{};
    }

    /// Where the record at `nStart` may end: at a later record's magic
    /// bytes or at the end of the file.
    const std::vector<detail::RecordEnd>& EndsFrom(size_t nStart) {
        auto [found, bNew] = m_ends.try_emplace(nStart);
        if (bNew) {
            for (const detail::RecordEnd& end : detail::RecordEnds(m_bytes.subspan(nStart), m_index)) {
                const size_t nEnd = nStart + end.nBytes;
                if (nEnd == m_bytes.size() || MagicAt(m_bytes, nEnd)) found->second.push_back(end);
            }
        }
        return found->second;
    }

private:
    struct Tail {
        uint32_t nUnexplained = 0;  // records that read only with unexplained bits
        uint32_t nRecords = 0;
        std::vector<uint32_t> lengths;
    };

    // Unexplained records first, then whether the gems found match the
    // gem count; earlier ends win ties.
    std::pair<uint32_t, bool> Score(const Tail& tail, uint32_t nBefore) const {
        return {tail.nUnexplained, nBefore + tail.nRecords != m_nGemCount + 1};
    }

    std::optional<Tail> BestFrom(size_t nStart, uint32_t nBefore) {
        if (nBefore >= kMostRecords) return std::nullopt;
        const auto key = std::pair{nStart, nBefore};
        if (const auto found = m_best.find(key); found != m_best.end()) return found->second;
        std::optional<Tail> best;
        for (const detail::RecordEnd& end : EndsFrom(nStart)) {
            const size_t nEnd = nStart + end.nBytes;
            std::optional<Tail> tail;
            if (nEnd == m_bytes.size()) {
                tail.emplace();
            } else {
                tail = BestFrom(nEnd, nBefore + 1);
            }
            if (!tail) continue;
            tail->nUnexplained += end.bExplained ? 0 : 1;
            tail->nRecords += 1;
            tail->lengths.insert(tail->lengths.begin(), end.nBytes);
            if (!best || Score(*tail, nBefore) < Score(*best, nBefore)) best = std::move(tail);
        }
        m_best.emplace(key, best);
        return best;
    }

    std::span<const uint8_t> m_bytes;
    const AttributeIndex& m_index;
    uint32_t m_nGemCount;
    std::map<size_t, std::vector<detail::RecordEnd>> m_ends;
    std::map<std::pair<size_t, uint32_t>, std::optional<Tail>> m_best;
};

// The reading of the record at `nStart` that explains why it does not read:
// up to the next magic bytes, or the whole rest, whichever read further.
std::pair<ItemRead, size_t> FailedRecord(std::span<const uint8_t> bytes, size_t nStart, const AttributeIndex& index,
                                         const ReadOptions& options) {
    const size_t nLimit = std::min(bytes.size(), nStart + kRecordBytes);
    size_t nNext = nStart + 2;
    while (nNext < nLimit && !MagicAt(bytes, nNext)) ++nNext;
    const auto furthest = [](const ItemRead& read) {
        const std::vector<FieldSpan>& spans = read.Spans();
        return spans.empty() ? 0u : spans.back().nFirstBit + spans.back().nWidth;
    };
    ItemRead best = ReadItemRecord(bytes.subspan(nStart, nNext - nStart), index, options);
    size_t nLength = nNext - nStart;
    if (nNext < nLimit || bytes.size() - nStart > kRecordBytes) {
        const size_t nRest = bytes.size() - nStart;
        ItemRead whole = nRest > kRecordBytes ? ItemRead{} : ReadItemRecord(bytes.subspan(nStart), index, options);
        if (nRest > kRecordBytes) {
            whole.error = "the record at byte " + std::to_string(nStart) + " is longer than " +
                          std::to_string(kRecordBytes) + " bytes";
        }
        if (best.Ok() || furthest(whole) > furthest(best)) {
            best = std::move(whole);
            nLength = nRest;
        }
    }
    return {std::move(best), nLength};
}

}  // namespace

ItemFileRead ReadItemFile(std::span<const uint8_t> bytes, std::span<const PropertyDef> catalogue,
                          const ReadOptions& options) {
    return ReadItemFile(bytes, AttributeIndex(catalogue), options);
}

ItemFileRead ReadItemFile(std::span<const uint8_t> bytes, const AttributeIndex& index, const ReadOptions& options) {
    ItemFileRead file;
    if (bytes.empty()) {
        file.error = "the file is empty";
        return file;
    }
    if (!MagicAt(bytes, 0)) {
        file.error = "not an item file: it does not begin with the bytes 4A 4D";
        return file;
    }
    if (bytes.size() * 8 >= kGemCountBit + kGemCountWidth) {
        file.nGemCount = static_cast<uint32_t>(LoadStreamWord(bytes, kGemCountBit / 8) >> (kGemCountBit % 8)) &
                         ((1u << kGemCountWidth) - 1);
    }
    const size_t nMost = size_t{kRecordBytes} * (1 + file.nGemCount);
    if (bytes.size() > nMost) {
        file.error = "the file holds " + std::to_string(bytes.size()) + " bytes, more than " +
                     std::to_string(kRecordBytes) + " for each of its " + std::to_string(1 + file.nGemCount) +
                     " record" + (file.nGemCount == 0 ? "" : "s");
        return file;
    }
    ReadOptions gemOptions;
    gemOptions.pTypes = options.pTypes;
    FileSplitter splitter(bytes, index, file.nGemCount);
    const std::vector<uint32_t> lengths = splitter.Best();
    if (lengths.empty()) {
        // No split reads: the item as far as it reads, then the gems up to
        // the first that does not.
        size_t nPos = 0;
        for (uint32_t nRecord = 0; nPos < bytes.size() && nRecord < kMostRecords; ++nRecord) {
            const std::vector<detail::RecordEnd>& ends = splitter.EndsFrom(nPos);
            const auto explained =
                std::find_if(ends.begin(), ends.end(), [](const detail::RecordEnd& end) { return end.bExplained; });
            std::pair<ItemRead, size_t> record;
            if (ends.empty()) {
                record = FailedRecord(bytes, nPos, index, nRecord == 0 ? options : gemOptions);
            } else {
                const uint32_t nLength = (explained != ends.end() ? *explained : ends.front()).nBytes;
                record = {ReadItemRecord(bytes.subspan(nPos, nLength), index, nRecord == 0 ? options : gemOptions),
                          nLength};
            }
            const bool bOk = record.first.Ok();
            if (nRecord == 0) {
                file.item = std::move(record.first);
                if (!bOk) {
                    file.error = file.item.error;
                    return file;
                }
            } else {
                file.gems.push_back(std::move(record.first));
            }
            nPos += record.second;
            if (!bOk) break;
        }
    } else {
        size_t nPos = 0;
        for (size_t i = 0; i < lengths.size(); ++i) {
            ItemRead read = ReadItemRecord(bytes.subspan(nPos, lengths[i]), index, i == 0 ? options : gemOptions);
            if (i == 0) {
                file.item = std::move(read);
            } else {
                file.gems.push_back(std::move(read));
            }
            nPos += lengths[i];
        }
        if (!file.item.Ok()) {
            file.error = file.item.error;
            return file;
        }
    }
    if (file.gems.size() != file.nGemCount) {
        file.notes.push_back("the gem count is " + std::to_string(file.nGemCount) + " and " +
                             std::to_string(file.gems.size()) + " gem record" + (file.gems.size() == 1 ? "" : "s") +
                             (file.gems.size() == 1 ? " follows" : " follow") + " the item" +
                             (file.nGemCount == 0 && !file.gems.empty() ? ": read as the item and its gems" : ""));
    }
    return file;
}

ItemFileRead ReadItemFileAt(const std::filesystem::path& path, std::span<const PropertyDef> catalogue,
                            const ReadOptions& options) {
    return ReadItemFileAt(path, AttributeIndex(catalogue), options);
}

ItemFileRead ReadItemFileAt(const std::filesystem::path& path, const AttributeIndex& index, const ReadOptions& options) {
    // An item and seven gems at most, each at most kRecordBytes long.
    constexpr uint64_t kMostBytes = uint64_t{kRecordBytes} * kMostRecords;
    const std::optional<FileBytes> file = ReadFileLimited(path, kMostBytes);
    if (!file || file->bTooLarge || file->bNoOtherEnd) {
        ItemFileRead read;
        read.error = !file               ? "cannot open the file"
                     : file->bNoOtherEnd ? NoOtherEndMessage("the file")
                                         : "the file is longer than " + std::to_string(kMostBytes) +
                                               " bytes, more than an item and seven gems can be";
        return read;
    }
    return ReadItemFile(file->bytes, index, options);
}

}  // namespace relicsmith
