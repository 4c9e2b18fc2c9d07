#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/property_catalogue.h"
#include "attributes/encoded_attribute.h"
#include "io/decimal_text.h"

namespace relicsmith {

/// Spelled "Allocatin" as the program has always shown it; users and
/// their notes know the message by this text.
inline constexpr std::string_view kMsgBufferAllocationFailed = "Memory Allocatin Failed!";
inline constexpr std::string_view kMsgNodeAllocationFailed = "Memory Allocation Failed!";

/// Parameter kinds whose value is the selection of a drop-down list rather
/// than a typed number. Every other kind is typed.
inline constexpr uint8_t kKindSkill = 3;
inline constexpr uint8_t kKindSkillTab = 4;
inline constexpr uint8_t kKindTimeOfDay = 8;

/// Entries of the three drop-down lists.
inline constexpr int32_t kSkillCount = 216;
inline constexpr int32_t kSkillTabCount = 21;
inline constexpr int32_t kTimeOfDayCount = 4;

/// The selection of a drop-down list: its index (-1 when nothing is
/// selected) and the selected entry's text.
struct ListSelection {
    int32_t nIndex = -1;
    std::string strText;
};

/// What the attribute window holds when "Hinzufügen" is pressed.
struct AttributeInputs {
    /// The texts of the four parameter inputs, typed or picked.
    std::array<std::string, 4> strParams;
    ListSelection skill;
    ListSelection skillTab;
    ListSelection timeOfDay;
};

/// The result of encoding one attribute.
struct AttributeEncoding {
    /// The packed attribute; null when an allocation failed.
    std::unique_ptr<EncodedAttribute> pNode;
    /// The allocation message when `pNode` is null, empty otherwise.
    std::string strError;
    /// For each typed parameter that was read, the clamped value as "%d" to
    /// put back into its input. Inputs of list kinds and of positions beyond
    /// the parameter count were not read and have no entry.
    std::array<std::optional<std::string>, 4> inputTexts;
    /// The texts of the four parameters after the kind conversions and the
    /// text adjustments (empty beyond the parameter count), before the list
    /// line added any "+".
    std::array<std::string, 4> strParamTexts;
    /// The attribute's line for the attribute list.
    std::string strLine;

    bool Ok() const { return pNode != nullptr; }
};

/// Where an attribute's bit buffer and node come from. The default takes
/// them from the heap; a replacement can fail on purpose.
class AttributeAllocator {
public:
    virtual ~AttributeAllocator() = default;
    /// A zeroed buffer of `nBytes` bytes; may throw std::bad_alloc.
    virtual std::vector<uint8_t> AllocateBits(size_t nBytes) const;
    /// An empty node; may throw std::bad_alloc.
    virtual std::unique_ptr<EncodedAttribute> AllocateNode() const;
};

/// The range a typed value is clamped to.
struct TypedRange {
    int32_t nLow = 0;
    int32_t nHigh = 0;
};

/// nMin up to nMin + 2^(nBits mod 32) - 1, the top capped at the largest
/// 32-bit value. Widths of 0 and 32 give the single value nMin.
inline TypedRange TypedRangeOf(int32_t nMin, uint8_t nBits) {
    // Computed in 64 bits: in 32 bits, width 31 from a positive minimum
    // would wrap to a large negative top and every input would land on it.
    const int64_t nTop = int64_t{nMin} + (int64_t{1} << (nBits % 32)) - 1;
    return {nMin, static_cast<int32_t>(std::min<int64_t>(nTop, std::numeric_limits<int32_t>::max()))};
}

/// `nValue` below nLow becomes nLow; otherwise above nHigh becomes nHigh.
inline int32_t ClampTyped(int32_t nValue, TypedRange range) {
    if (nValue < range.nLow) return range.nLow;
    if (nValue > range.nHigh) return range.nHigh;
    return nValue;
}

/// The value written for skill list entry `nIndex`: entries up to 155 as
/// themselves, later ones 65 higher.
int32_t SkillValue(int32_t nIndex);

/// The text of a typed value of kind `nKind` ("%d", or the conversion of
/// kinds 5, 6, 7, 9 and 10).
std::string TypedText(uint8_t nKind, int32_t nValue);

/// 9 bits of identifier plus the widths of the first nParams (at most 4)
/// parameters.
int32_t AttributeBitCount(const PropertyDef& def);

/// The attribute's list line: "#n" and "$n" (n from 1 to 4) stand for
/// parameter n's text; under "#" a text that does not begin with "-" or "+"
/// gets a "+" in front, which it keeps for the rest of the line. Anything
/// else is copied as it stands.
std::string BuildListLine(std::string_view szTemplate, std::array<std::string, 4> strTexts);

/// Packs `def` with `inputs`: identifier in 9 bits, then each parameter's
/// value minus its minimum in its width. Buffer first, then node, are
/// allocated before anything is read; a failure gives the matching message,
/// no node and no input texts.
AttributeEncoding EncodeAttribute(const PropertyDef& def, const AttributeInputs& inputs);
AttributeEncoding EncodeAttribute(const PropertyDef& def, const AttributeInputs& inputs,
                                  const AttributeAllocator& allocator);

}  // namespace relicsmith
