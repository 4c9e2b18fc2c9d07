// Drives the socketing model with arbitrary base item and gem files.
//
// The input is a script: each step starts with an operation byte; loading an
// item or adding a gem is followed by a two-byte length and that many bytes of
// file content (as many as remain), delete and duplicate by a selection byte,
// save by a byte choosing how the write ends. Any input must give a result or
// a message, never a crash, and the model's entries and slots must stay in step.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "socketing/socketing_model.h"

namespace {

using namespace relicsmith;

class Script {
public:
    explicit Script(std::span<const uint8_t> data) : m_data(data) {}
    bool AtEnd() const { return m_nPos >= m_data.size(); }
    uint8_t Byte() { return AtEnd() ? 0 : m_data[m_nPos++]; }
    std::vector<uint8_t> Bytes(size_t nCount) {
        nCount = std::min(nCount, m_data.size() - m_nPos);
        std::vector<uint8_t> bytes(m_data.begin() + static_cast<std::ptrdiff_t>(m_nPos),
                                   m_data.begin() + static_cast<std::ptrdiff_t>(m_nPos + nCount));
        m_nPos += nCount;
        return bytes;
    }

private:
    std::span<const uint8_t> m_data;
    size_t m_nPos = 0;
};

void Check(bool bHolds) {
    if (!bHolds) std::abort();
}

void CheckInvariants(const SocketingModel& model) {
    Check(model.Entries().size() <= static_cast<size_t>(kMaxGems));
    Check(model.InsertedGems() >= 0 && model.InsertedGems() <= kMaxGems);
    int32_t nTotal = model.ItemSize();
    for (int32_t nSlot = 0; nSlot < kMaxGems; ++nSlot) {
        Check((model.GemSize(nSlot) > 0) == (nSlot < model.AppendedGems()));
        Check(model.GemBytes(nSlot).size() == static_cast<size_t>(model.GemSize(nSlot)));
        nTotal += model.GemSize(nSlot);
    }
    Check(model.TotalSize() == nTotal);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    Script script(std::span<const uint8_t>(pData, nSize));
    std::vector<uint8_t> file;
    bool bMissing = false;
    WriteStatus writeStatus = WriteStatus::Ok;
    std::vector<uint8_t> written;
    uint32_t nSecond = 0;

    SocketingSeams seams;
    seams.clockSeconds = [&] { return nSecond; };
    seams.readFile = [&](const std::filesystem::path&, uint64_t nLimit) -> std::optional<FileBytes> {
        if (bMissing) return std::nullopt;
        FileBytes result;
        if (file.size() > nLimit) {
            result.bTooLarge = true;
        } else {
            result.bytes = file;
        }
        return result;
    };
    seams.writeFile = [&](const std::filesystem::path&, std::span<const uint8_t> bytes) {
        if (writeStatus == WriteStatus::Ok) written.assign(bytes.begin(), bytes.end());
        return writeStatus;
    };
    RuntimeRandom rng;
    SocketingModel model(std::move(seams), rng);

    while (!script.AtEnd()) {
        const uint8_t byOp = script.Byte();
        nSecond = nSecond * 31u + byOp;
        switch (byOp % 5) {
        case 0:
        case 1: {
            const size_t nLength = (size_t{script.Byte()} | (size_t{script.Byte()} << 8)) % 1100;
            bMissing = (byOp & 0x80) != 0;
            file = script.Bytes(nLength);
            if (byOp % 5 == 0) {
                (void)model.OpenItem("item.vli");
            } else {
                (void)model.AddGem("gem.vli");
            }
            break;
        }
        case 2:
            (void)model.DeleteGem(static_cast<int8_t>(script.Byte()));
            break;
        case 3:
            (void)model.DuplicateGem(static_cast<int8_t>(script.Byte()));
            break;
        default: {
            const uint8_t byHow = script.Byte();
            writeStatus = byHow % 3 == 0 ? WriteStatus::Ok
                          : byHow % 3 == 1 ? WriteStatus::CannotCreate
                                           : WriteStatus::WriteFailed;
            written.clear();
            const SocketingResult result = model.SaveItem("out.vli");
            if (result.Done()) Check(written.size() == static_cast<size_t>(model.TotalSize()));
            break;
        }
        }
        CheckInvariants(model);
    }
    return 0;
}
