#include "encoding/item_file.h"

#include <ctime>
#include <span>

#include "io/atomic_file.h"
#include "io/path_text.h"

namespace relicsmith {

uint32_t ClockSeed() { return static_cast<uint32_t>(std::time(nullptr)); }

SaveOutcome SaveItemFile(const SaveRequest& request, RuntimeRandom& rng) {
    SaveOutcome outcome;
    outcome.strFileName = request.strFileName;

    if (request.inputs.form.m_strTypeId.size() != 3) {
        outcome.messages.emplace_back(kMsgTypeIdLength);
        return outcome;
    }
    if (outcome.strFileName.empty()) {
        outcome.strFileName = std::string(kDefaultItemFileName);
    }
    // Set and Crafted are refused before the file is touched, so an existing
    // file keeps its contents.
    if (auto refusal = QualityRefusal(request.inputs.names.nQuality)) {
        outcome.messages.push_back(std::move(*refusal));
        return outcome;
    }

    PackResult record;
    PackItemRecordInto(request.inputs, request.nSeed.value_or(ClockSeed()), record, rng, request.spans);
    if (record.refusal) {
        outcome.messages.push_back(*record.refusal);
        return outcome;
    }

    const auto bytes = std::span<const uint8_t>(record.byRecord).first(record.ByteCount());
    switch (WriteFileAtomically(PathFromUtf8(outcome.strFileName), bytes)) {
    case WriteStatus::CannotCreate:
        outcome.messages.emplace_back(kMsgErrorCreatingFile);
        outcome.strFileName.clear();
        outcome.bRetitle = true;
        return outcome;
    case WriteStatus::WriteFailed:
        outcome.messages.emplace_back(kMsgErrorWritingFile);
        return outcome;
    case WriteStatus::Ok:
        break;
    }
    // The attribute message comes after the file is written, as the record
    // it describes is the one now on disk.
    for (const std::string& strMessage : record.messages) {
        outcome.messages.push_back(strMessage);
    }
    outcome.bWritten = true;
    outcome.bRetitle = true;
    outcome.record = std::move(record);
    return outcome;
}

}  // namespace relicsmith
