#include "attributes/attribute_encoding.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <new>

#include "bits/bit_stream.h"

namespace relicsmith {

namespace {

// The factors of the two text adjustments are single-precision constants
// widened to double; the products are formed in double.
constexpr double kFirstPairFactor = 0.003921568859368563;  // float nearest 1/255
constexpr double kThirdFactor = 0.03999999910593033;  // float nearest 0.04
static_assert(kFirstPairFactor == static_cast<double>(1.0f / 255.0f));
static_assert(kThirdFactor == static_cast<double>(0.04f));

constexpr uint8_t kKindScalesFirstPair = 2;  // as the first parameter: rescales texts 1 and 2
constexpr uint8_t kKindScaledThird = 1;      // as the third parameter: its text scaled by 0.04

std::string FormatInt(int32_t nValue) {
    char szText[16];
    std::snprintf(szText, sizeof szText, "%d", nValue);
    return szText;
}

// "%.<nDigits>g": the shortest form with at most that many significant
// digits, with the C library's own rounding and exponent style ("1e+01"),
// which the list lines show.
std::string FormatG(double dValue, int nDigits) {
    char szText[64];
    std::snprintf(szText, sizeof szText, "%.*g", nDigits, dValue);
    return szText;
}

const ListSelection* ListOfKind(uint8_t nKind, const AttributeInputs& inputs) {
    switch (nKind) {
        case kKindSkill:
            return &inputs.skill;
        case kKindSkillTab:
            return &inputs.skillTab;
        case kKindTimeOfDay:
            return &inputs.timeOfDay;
        default:
            return nullptr;
    }
}

size_t UsedParams(const PropertyDef& def) {
    return std::min<size_t>(def.nParams, def.params.size());
}

}  // namespace

std::vector<uint8_t> AttributeAllocator::AllocateBits(size_t nBytes) const {
    return std::vector<uint8_t>(nBytes, 0);
}

std::unique_ptr<EncodedAttribute> AttributeAllocator::AllocateNode() const {
    return std::make_unique<EncodedAttribute>();
}

int32_t SkillValue(int32_t nIndex) {
    // The game's skill numbers leave a gap of 65 after the 156th skill.
    return nIndex <= 155 ? nIndex : nIndex + 65;
}

std::string TypedText(uint8_t nKind, int32_t nValue) {
    const double dValue = nValue;
    switch (nKind) {
        case 5:
            return FormatG(dValue * 0.125, 3);
        case 6:
            return FormatG(dValue * 0.5, 1);
        case 7:
            // 100 / 0 is infinite; spelled out so no floating-point division
            // by zero happens.
            return FormatG(nValue == 0 ? std::numeric_limits<double>::infinity() : 100.0 / dValue, 2);
        case 9:
            return FormatG(dValue * 0.00390625, 3);
        case 10:
            return FormatG(dValue * 0.7874015748031495, 2);
        default:
            return FormatInt(nValue);
    }
}

int32_t AttributeBitCount(const PropertyDef& def) {
    // At most 9 + 4 * 255 = 1029: no overflow is possible.
    int32_t nBitCount = kAttributeIdBits;
    for (size_t j = 0; j < UsedParams(def); ++j) nBitCount += def.params[j].nBits;
    return nBitCount;
}

std::string BuildListLine(std::string_view szTemplate, std::array<std::string, 4> strTexts) {
    std::string strLine;
    for (size_t i = 0; i < szTemplate.size(); ++i) {
        const char c = szTemplate[i];
        const bool bPlaceholder = (c == '#' || c == '$') && i + 1 < szTemplate.size() && szTemplate[i + 1] >= '1' &&
                                  szTemplate[i + 1] <= '4';
        if (!bPlaceholder) {
            strLine += c;
            continue;
        }
        std::string& strText = strTexts[static_cast<size_t>(szTemplate[i + 1] - '1')];
        // The sign is added to the text itself, so a later "$n" shows it too;
        // a text that already carries one is not given a second.
        if (c == '#' && !strText.starts_with('-') && !strText.starts_with('+')) strText.insert(0, 1, '+');
        strLine += strText;
        ++i;
    }
    return strLine;
}

AttributeEncoding EncodeAttribute(const PropertyDef& def, const AttributeInputs& inputs) {
    return EncodeAttribute(def, inputs, AttributeAllocator{});
}

AttributeEncoding EncodeAttribute(const PropertyDef& def, const AttributeInputs& inputs,
                                  const AttributeAllocator& allocator) {
    AttributeEncoding result;
    const int32_t nBitCount = AttributeBitCount(def);

    std::vector<uint8_t> byBits;
    try {
        byBits = allocator.AllocateBits((static_cast<size_t>(nBitCount) + 7) / 8);
    } catch (const std::bad_alloc&) {
        result.strError = kMsgBufferAllocationFailed;
        return result;
    }
    std::unique_ptr<EncodedAttribute> pNode;
    try {
        pNode = allocator.AllocateNode();
    } catch (const std::bad_alloc&) {
        pNode = nullptr;
    }
    if (!pNode) {
        result.strError = kMsgNodeAllocationFailed;
        return result;
    }
    pNode->nBitCount = nBitCount;
    pNode->pBits = std::move(byBits);
    pNode->pNext = nullptr;

    uint32_t nCursor = 0;
    WriteBits(def.nId, pNode->pBits, nCursor, kAttributeIdBits);
    for (size_t j = 0; j < UsedParams(def); ++j) {
        const PropertyParam& param = def.params[j];
        int32_t nValue = 0;
        if (const ListSelection* pList = ListOfKind(param.nKind, inputs)) {
            nValue = param.nKind == kKindSkill ? SkillValue(pList->nIndex) : pList->nIndex;
            result.strParamTexts[j] = pList->strText;
        } else {
            nValue = ClampTyped(AtoiValue(inputs.strParams[j]), TypedRangeOf(param.nMin, param.nBits));
            result.inputTexts[j] = FormatInt(nValue);
            result.strParamTexts[j] = TypedText(param.nKind, nValue);
        }
        // List values are not clamped: the low bits of the difference, in
        // two's complement when it is negative, are what is stored.
        const uint32_t nStored = static_cast<uint32_t>(nValue) - static_cast<uint32_t>(param.nMin);
        WriteBits(nStored, pNode->pBits, nCursor, param.nBits);
    }

    std::array<std::string, 4>& strTexts = result.strParamTexts;
    if (def.params[0].nKind == kKindScalesFirstPair) {
        const double dA = AtoiValue(strTexts[0]);
        const double dB = AtoiValue(strTexts[1]);
        const double dC = static_cast<float>(AtoiValue(strTexts[2]));
        strTexts[0] = FormatG(dA * dC * kFirstPairFactor, 2);
        strTexts[1] = FormatG(dB * dC * kFirstPairFactor, 2);
    }
    if (def.params[2].nKind == kKindScaledThird) {
        strTexts[2] = FormatG(AtoiValue(strTexts[2]) * kThirdFactor, 2);
    }

    result.strLine = BuildListLine(def.szTemplate, strTexts);
    result.pNode = std::move(pNode);
    return result;
}

}  // namespace relicsmith
