#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "document/item_document.h"
#include "encoding/item_record.h"
#include "encoding/runtime_random.h"

namespace relicsmith {

/// The text random fields show instead of a value: a save draws them anew.
inline constexpr std::string_view kDrawnWhenSaved = "drawn when saved";

/// One field of the previewed record, as the record view lists it.
struct PreviewRow {
    uint32_t nFirstBit = 0;
    uint32_t nWidth = 0;
    /// The field's name with its index ("type code[1]", "attribute[0]").
    std::string strField;
    /// The declared name and the index apart, for words of another language.
    std::string_view szName;
    int32_t nIndex = -1;
    /// The value in the bits, or "drawn when saved" for a random field.
    std::string strValue;
    /// What the value stands for, in the words every tool uses for it
    /// (FieldWords): the list row, the character, the attribute's line.
    std::string strMeaning;

    bool operator==(const PreviewRow&) const = default;
};

/// The record a save of the document would write, described for a reader.
struct RecordPreview {
    /// Why there is no record (no type code, Set, Crafted); nothing else is
    /// meaningful then.
    std::optional<std::string> refusal;
    std::vector<PreviewRow> rows;
    /// The record's bytes, padding included.
    std::span<const uint8_t> bytes;
    /// Bits up to and including the end marker.
    uint32_t nRecordBits = 0;
    /// Attributes of the list a save would leave out: they do not fit.
    uint32_t nAttributesLeftOut = 0;
};

/// The first and one-past-last byte that hold bits of a field.
struct ByteRange {
    uint32_t nFirst = 0;
    uint32_t nEnd = 0;
};
ByteRange BytesOfField(uint32_t nFirstBit, uint32_t nWidth);

/// Packs the document as a save would, with a generator of its own and a
/// fixed seed: previewing never changes what a save draws. Keeps its
/// buffers between updates.
class RecordPreviewer {
public:
    static constexpr uint32_t kSeed = 1;

    /// The preview of the document as it stands; valid until the next call.
    /// `strTypeName` is the name TypeID.txt gives the type code, if known.
    const RecordPreview& Update(const ItemDocument& document, std::string_view strTypeName = {});

private:
    RuntimeRandom m_rng;
    PackResult m_pack;
    RecordPreview m_preview;
};

}  // namespace relicsmith
