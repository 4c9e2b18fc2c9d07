#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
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

/// The fields of a packed record as spans. Packing keeps only a compact
/// index (the groups present, the personal name's length, where each
/// attribute ends, and the record's bits); the FieldSpan values are listed
/// from it when first read, and kept until the next packing. Reads as a
/// constant vector of spans. Reading it fills that list, so one result is
/// not read from two threads at once.
class PackedSpans {
public:
    using value_type = FieldSpan;
    using const_iterator = const FieldSpan*;
    using iterator = const_iterator;
    using size_type = size_t;

    size_t size() const { return List().size(); }
    bool empty() const { return List().empty(); }
    const FieldSpan& operator[](size_t nIndex) const { return List()[nIndex]; }
    const FieldSpan& front() const { return List().front(); }
    const FieldSpan& back() const { return List().back(); }
    const_iterator begin() const { return List().data(); }
    const_iterator end() const { return List().data() + List().size(); }
    operator std::span<const FieldSpan>() const { return List(); }

    friend bool operator==(const PackedSpans& spans, const std::vector<FieldSpan>& list) {
        return spans.List() == list;
    }
    friend bool operator==(const PackedSpans& left, const PackedSpans& right) { return left.List() == right.List(); }

private:
    friend struct PackedSpansWriter;

    const std::vector<FieldSpan>& List() const;

    bool m_bNoted = false;
    uint32_t m_nGroups = 0;          ///< bit i: variable group i present
    uint32_t m_nNameCharacters = 0;
    uint32_t m_nRecordBits = 0;      ///< bits before the padding
    std::vector<uint32_t> m_attributeOffsets;  ///< first bit of each attribute from the first on, then the end
    std::vector<uint8_t> m_record;   ///< the record's bytes
    mutable bool m_bListed = false;
    mutable std::vector<FieldSpan> m_list;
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
    /// Every field written, in stream order, padding included; empty when
    /// packing was asked not to note them (SpanRecording::Skip).
    PackedSpans spans;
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
