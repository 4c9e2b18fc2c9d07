#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "attributes/encoded_attribute.h"
#include "encoding/item_form.h"
#include "encoding/record_layout.h"
#include "encoding/runtime_random.h"
#include "names/quality_rules.h"

namespace relicsmith {

/// Everything packing reads: the form, the list selections and the head of
/// the attribute list (which is read, never changed).
struct ItemInputs {
    ItemForm form;
    NameSelections names;
    const EncodedAttribute* pAttributes = nullptr;
    /// The same list's bits end to end, when it keeps them
    /// (EncodedAttributeList::Bits); packing then copies them in one run.
    const AttributeBits* pAttributeBits = nullptr;
};

/// The outcome of packing one record.
struct PackResult {
    /// Set when the record cannot be built ("Set is Not Supported!", ...);
    /// nothing else is meaningful then.
    std::optional<std::string> refusal;
    /// Messages raised while packing, in order (the attribute budget).
    std::vector<std::string> messages;
    /// The record; only the first ByteCount() bytes belong to it.
    std::array<uint8_t, kRecordBytes> byRecord{};
    /// Bits written before the zero padding (`m_nRecordBits`).
    uint32_t nRecordBits = 0;
    /// The form with the five gated numbers clamped as written.
    ItemForm form;
    /// Every field written, in stream order, padding included.
    std::vector<FieldSpan> spans;
    /// Attributes copied into the record (a prefix of the list).
    uint32_t nAttributesWritten = 0;

    uint32_t ByteCount() const { return (nRecordBits + 7) / 8; }
};

/// The refusal for a type code that is not exactly three characters.
inline constexpr std::string_view kMsgTypeIdLength = "Type ID MUST be 3 characters long!";

/// The message shown when attributes are left out of a record.
std::string TooManyAttributesMessage();

/// The refusal a quality index gets before anything is packed, if any.
std::optional<std::string> QualityRefusal(int32_t nQualityIndex);

/// Packs one item record. Seeds `rng` with `nSeed` and draws every random
/// field from it, in record order. A type code that is not three characters
/// long, or quality Set or Crafted, is refused.
PackResult PackItemRecord(const ItemInputs& inputs, uint32_t nSeed,
                          RuntimeRandom& rng = ProcessRandom());

/// Packs one item record with the given random values and location instead
/// of drawing them.
PackResult PackItemRecordWith(const ItemInputs& inputs, const RecordFreeFields& free);

/// Whether packing notes every field it writes as a span.
enum class SpanRecording { Record, Skip };

/// The same, into a result kept between saves: its record buffer is reused
/// without clearing (only the record's own bytes are written) and its lists
/// keep their storage. With SpanRecording::Skip, `spans` stays empty.
void PackItemRecordInto(const ItemInputs& inputs, uint32_t nSeed, PackResult& result,
                        RuntimeRandom& rng = ProcessRandom(), SpanRecording spans = SpanRecording::Record);

}  // namespace relicsmith
