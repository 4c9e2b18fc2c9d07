#include "encoding/item_record.h"

#include <algorithm>
#include <cstdio>

#include "bits/bit_writer.h"
#include "encoding/record_walk.h"
#include "names/quality_rules.h"

namespace relicsmith {

namespace {

// Where the random fields and the location come from: the generator, in
// record order, or the values of a record that was read.
struct FreeSource {
    RuntimeRandom* pRng = nullptr;
    const RecordFreeFields* pFree = nullptr;
};

// The value of one field that is neither a name character nor an attribute.
RELICSMITH_ALWAYS_INLINE uint32_t ValueOf(const FieldDef& field, ItemForm& form, const NameSelections& names,
                                          FreeSource free) {
    switch (field.meaning) {
    case FieldMeaning::Random:
        if (free.pFree) return free.pFree->*field.pFree;
        if (field.nModulus == 0) return free.pRng->DrawBits(field.nWidth);
        return static_cast<uint32_t>(free.pRng->Next()) %
               (field.nModulus == kModulusOfType ? static_cast<uint32_t>(PictureModulus(form.m_strTypeId))
                                                 : field.nModulus);
    case FieldMeaning::Location: return free.pFree ? free.pFree->*field.pFree : 0;
    default: return FormValueOf(field, form, names);
    }
}

// What decides which groups a record holds, taken from the form before
// anything is written (the maximum durability as it will be clamped).
RecordState StateOf(const ItemForm& form, const NameSelections& names) {
    RecordState state;
    state.bPictureFlag = form.m_bRingAmuletJewelCharm != 0;
    std::copy_n(form.m_strTypeId.begin(), state.typeId.size(), state.typeId.begin());
    state.nQuality = SelectionBits(names.nQuality) + 1;
    state.bPersonalized = form.m_bAddName != 0;
    state.bSocketed = form.m_bSocketed != 0;
    state.nMaxDurability = static_cast<uint32_t>(std::clamp(form.m_nMaxDurability, 0, 255));
    state.gates = RecordGates{form.m_bDefense != 0, form.m_bDurability != 0, form.m_bQuantity != 0};
    return state;
}

// Whether a field's value is fixed by its declaration alone.
constexpr bool IsFixedValue(const FieldDef& field) {
    return field.meaning == FieldMeaning::Constant ||
           (field.meaning == FieldMeaning::Character && field.text == FieldText::None);
}

// Whether a field stands for a run of its own length: the name's
// characters, the attributes, the padding.
constexpr bool IsRepeated(const FieldDef& field) {
    return field.role == FieldRole::NameCharacter || field.role == FieldRole::Attribute ||
           field.role == FieldRole::Padding;
}

// The most bits of fields written once one after another: a bound on a
// planned segment.
constexpr uint32_t MostSegmentBits() {
    uint32_t nBits = FixedPartBits();
    for (const GroupDef& group : kVariableGroups) {
        for (const FieldDef& field : group.fields) nBits += IsRepeated(field) ? 0 : field.nWidth;
    }
    return nBits;
}

// The repeated fields split the walk; between them lie the segments.
constexpr size_t RepeatedFields() {
    size_t nFields = 0;
    for (const GroupDef& group : kVariableGroups) {
        for (const FieldDef& field : group.fields) nFields += IsRepeated(field) ? 1 : 0;
    }
    return nFields;
}

inline constexpr size_t kMostSegments = RepeatedFields() + 1;
inline constexpr size_t kMostSteps = 2 * RepeatedFields() + 1;

constexpr bool ValuesFitTheirWords() {
    for (const FieldDef& field : kFixedFields) {
        if (field.nWidth > 32) return false;
    }
    for (const GroupDef& group : kVariableGroups) {
        for (const FieldDef& field : group.fields) {
            if (field.nWidth > 32) return false;
        }
    }
    return true;
}
static_assert(ValuesFitTheirWords(), "a planned field's value is set into its words as at most 32 bits");
static_assert(layout::kName[0].nWidth > 0 && layout::kName[0].nWidth < 32,
              "name characters are masked in 32 bits and gather into runs of 56");

// A field of a segment whose value comes from the form, the selections,
// the generator or the fields of a record that was read.
struct PlannedField {
    const FieldDef* pField = nullptr;
    uint32_t nMask = 0;  // the field's low nWidth bits
    uint16_t nWord = 0;  // where it starts in the plan's words
    uint16_t nShift = 0;
};

// Where a planned field's value comes from. Values set into the words in
// any order give the same bits, so they are set kind by kind, each kind in
// a loop of its own; the generator's draws keep their record order among
// the free fields.
enum class ValueKind : uint8_t { Flag, Number, NameRow, Character, Free };
inline constexpr size_t kValueKinds = 5;

constexpr ValueKind KindOfValue(const FieldDef& field) {
    switch (field.meaning) {
    case FieldMeaning::Flag: return ValueKind::Flag;
    case FieldMeaning::Number: return ValueKind::Number;
    case FieldMeaning::NameRow: return ValueKind::NameRow;
    case FieldMeaning::Character: return ValueKind::Character;
    default: return ValueKind::Free;
    }
}

// A run of fields written once each, one after another, as bits of the
// plan's words from word nFirstWord on.
struct PlannedSegment {
    uint32_t nFirstWord = 0;
    uint32_t nBits = 0;
};

enum class StepKind : uint8_t { Segment, NameCharacters, Attributes, Padding };

struct PlanStep {
    StepKind kind = StepKind::Segment;
    uint32_t nSegment = 0;             // Segment
    const FieldDef* pField = nullptr;  // the repeated field
};

// Each segment's words, with a spare word after each for the end of a
// field that crosses its last word.
inline constexpr size_t kPlanWords = MostSegmentBits() / 64 + 2 * kMostSegments;

// The walk of one combination of groups, planned for writing: a handful of
// steps, each a segment or a repeated field. The segments' fixed values are
// set in `words` already; the others are planned, kind by kind.
struct PackPlan {
    uint32_t nGroups = 0;
    std::array<PlanStep, kMostSteps> steps{};
    uint32_t nSteps = 0;
    std::array<PlannedSegment, kMostSegments> segments{};
    std::array<uint64_t, kPlanWords> words{};
    std::array<PlannedField, detail::FlatWalk::kMaxFields> fields{};
    /// Kind k's fields are fields[kinds[k]] up to fields[kinds[k + 1]].
    std::array<uint32_t, kValueKinds + 1> kinds{};
};

// Sets the low 32 bits of `nValue` into `words` from bit `nShift` of word
// `nWord` on.
void SetBits(uint64_t* pWords, uint32_t nWord, uint32_t nShift, uint64_t nValue) {
    pWords[nWord] |= nValue << nShift;
    // Shifted in two steps: a shift by 64 (a field starting a word) is undefined.
    pWords[nWord + 1] |= (nValue >> 1) >> (63 - nShift);
}

void MakePlan(uint32_t nGroups, PackPlan& plan) {
    plan = PackPlan{};
    plan.nGroups = nGroups;
    const detail::FlatWalk walk = detail::FlattenGroups(nGroups);
    // The planned fields per kind, in record order.
    std::array<std::array<PlannedField, detail::FlatWalk::kMaxFields>, kValueKinds> byKind{};
    std::array<uint32_t, kValueKinds> counts{};
    PlannedSegment* pOpen = nullptr;
    uint32_t nSegments = 0;
    uint32_t nNextWord = 0;
    for (uint32_t i = 0; i < walk.nCount; ++i) {
        const FieldDef& field = *walk.fields[i];
        if (IsRepeated(field)) {
            if (pOpen) nNextWord = pOpen->nFirstWord + pOpen->nBits / 64 + 2;
            pOpen = nullptr;
            const StepKind kind = field.role == FieldRole::NameCharacter ? StepKind::NameCharacters
                                  : field.role == FieldRole::Attribute   ? StepKind::Attributes
                                                                         : StepKind::Padding;
            plan.steps[plan.nSteps++] = PlanStep{kind, 0, &field};
            continue;
        }
        if (!pOpen) {
            plan.steps[plan.nSteps++] = PlanStep{StepKind::Segment, nSegments, &field};
            pOpen = &plan.segments[nSegments++];
            pOpen->nFirstWord = nNextWord;
        }
        const uint32_t nBit = 64 * pOpen->nFirstWord + pOpen->nBits;
        pOpen->nBits += field.nWidth;
        const uint32_t nMask = field.nWidth >= 32 ? 0xFFFFFFFFu : (1u << field.nWidth) - 1u;
        if (IsFixedValue(field)) {
            SetBits(plan.words.data(), nBit / 64, nBit % 64, field.nConstant & nMask);
        } else {
            const auto nKind = static_cast<size_t>(KindOfValue(field));
            byKind[nKind][counts[nKind]++] =
                PlannedField{&field, nMask, static_cast<uint16_t>(nBit / 64), static_cast<uint16_t>(nBit % 64)};
        }
    }
    uint32_t nFields = 0;
    for (size_t k = 0; k < kValueKinds; ++k) {
        plan.kinds[k] = nFields;
        for (uint32_t i = 0; i < counts[k]; ++i) plan.fields[nFields++] = byKind[k][i];
    }
    plan.kinds[kValueKinds] = nFields;
}

// The plan of a record in `state`, made once per combination of groups and
// kept (the last eight combinations, per thread).
const PackPlan& PlanFor(const RecordState& state) {
    struct Cached {
        bool bUsed = false;
        PackPlan plan;
    };
    thread_local std::array<Cached, 8> cache;
    thread_local size_t nNext = 0;
    const uint32_t nGroups = detail::GroupsPresent(state);
    for (const Cached& cached : cache) {
        if (cached.bUsed && cached.plan.nGroups == nGroups) return cached.plan;
    }
    Cached& slot = cache[nNext];
    nNext = (nNext + 1) % cache.size();
    slot.bUsed = true;
    MakePlan(nGroups, slot.plan);
    return slot.plan;
}

}  // namespace

// Notes the index a PackedSpans lists its spans from.
struct PackedSpansWriter {
    static void Reset(PackedSpans& spans) {
        spans.m_bNoted = false;
        spans.m_bListed = false;
        spans.m_attributeOffsets.clear();
        spans.m_list.clear();
    }
    static std::vector<uint32_t>& AttributeOffsets(PackedSpans& spans) { return spans.m_attributeOffsets; }
    static void Note(PackedSpans& spans, uint32_t nGroups, uint32_t nNameCharacters, const PackResult& result) {
        spans.m_bNoted = true;
        spans.m_nGroups = nGroups;
        spans.m_nNameCharacters = nNameCharacters;
        spans.m_nRecordBits = result.nRecordBits;
        spans.m_record.assign(result.byRecord.begin(), result.byRecord.begin() + result.ByteCount());
    }
};

namespace {

// Writes the record along its plan, the writer in locals. With `bSpans`,
// notes where each attribute ends for the spans.
RELICSMITH_FLATTEN void PackPlanned(const ItemInputs& inputs, PackResult& result, FreeSource free,
                                    const PackPlan& plan, bool bSpans) {
    BitWriter writer(result.byRecord);
    ItemForm& form = result.form;
    uint32_t nNameCharacters = 0;
    // Every segment's values first (no value depends on where the segments
    // land), then the steps in record order.
    std::array<uint64_t, kPlanWords> words = plan.words;
    const auto setEach = [&](ValueKind kind, auto valueOf) {
        // A kind's fields come in record order, so by word: the bits of one
        // word gather in registers and go into it once, rather than each
        // field's waiting for the one before to reach memory.
        const auto nKind = static_cast<size_t>(kind);
        if (plan.kinds[nKind] == plan.kinds[nKind + 1]) return;
        uint32_t nWord = plan.fields[plan.kinds[nKind]].nWord;
        uint64_t nLow = 0;
        uint64_t nHigh = 0;
        for (uint32_t i = plan.kinds[nKind]; i < plan.kinds[nKind + 1]; ++i) {
            const PlannedField& planned = plan.fields[i];
            if (planned.nWord != nWord) {
                words[nWord] |= nLow;
                words[nWord + 1] |= nHigh;
                nWord = planned.nWord;
                nLow = 0;
                nHigh = 0;
            }
            const uint64_t nValue = valueOf(*planned.pField) & planned.nMask;
            nLow |= nValue << planned.nShift;
            // Shifted in two steps: a shift by 64 (a field starting a word) is undefined.
            nHigh |= (nValue >> 1) >> (63 - planned.nShift);
        }
        words[nWord] |= nLow;
        words[nWord + 1] |= nHigh;
    };
    setEach(ValueKind::Flag, [&](const FieldDef& field) { return FlagValueOf(field, form); });
    setEach(ValueKind::Number, [&](const FieldDef& field) { return NumberValueOf(field, form); });
    setEach(ValueKind::NameRow, [&](const FieldDef& field) { return RowValueOf(field, inputs.names); });
    setEach(ValueKind::Character, [&](const FieldDef& field) { return CharacterValueOf(field, form); });
    setEach(ValueKind::Free, [&](const FieldDef& field) { return ValueOf(field, form, inputs.names, free); });
    for (uint32_t nStep = 0; nStep < plan.nSteps; ++nStep) {
        const PlanStep& step = plan.steps[nStep];
        switch (step.kind) {
        case StepKind::Segment: {
            const PlannedSegment& segment = plan.segments[step.nSegment];
            writer.PutWords(words.data() + segment.nFirstWord, segment.nBits);
            break;
        }
        case StepKind::NameCharacters: {
            // As many characters at once as 56 bits hold.
            const uint32_t nWidth = step.pField->nWidth;
            const uint32_t nMask = (1u << nWidth) - 1u;
            const uint32_t nPerRun = 56 / nWidth;
            const std::string& strName = form.m_strName;
            nNameCharacters = static_cast<uint32_t>(strName.size());
            for (size_t nFirst = 0; nFirst < strName.size(); nFirst += nPerRun) {
                const size_t nCount = std::min<size_t>(nPerRun, strName.size() - nFirst);
                uint64_t nRun = 0;
                for (size_t k = 0; k < nCount; ++k) {
                    nRun |= uint64_t{static_cast<uint8_t>(strName[nFirst + k]) & nMask} << (k * nWidth);
                }
                writer.PutWords(&nRun, static_cast<uint32_t>(nCount) * nWidth);
            }
            break;
        }
        case StepKind::Attributes: {
            // Attributes go in while they leave room for the end marker.
            const uint32_t nRoom = kRecordBits - std::min(kRecordBits, writer.Cursor() + layout::kEnd[0].nWidth);
            uint32_t nWritten = 0;
            size_t nListed = 0;
            std::vector<uint32_t>& offsets = PackedSpansWriter::AttributeOffsets(result.spans);
            if (const AttributeBits* pBits = inputs.pAttributeBits) {
                // One run of bits: the attributes that fit, copied at once.
                // Mostly all of them fit: the search only when not.
                const auto end = pBits->offsets.back() <= nRoom
                                     ? pBits->offsets.end()
                                     : std::upper_bound(pBits->offsets.begin() + 1, pBits->offsets.end(), nRoom);
                nWritten = static_cast<uint32_t>(end - (pBits->offsets.begin() + 1));
                nListed = pBits->nListed;
                if (bSpans) offsets.assign(pBits->offsets.begin(), end);
                writer.PutBits(pBits->bytes, pBits->offsets[nWritten]);
            } else {
                if (bSpans) offsets.push_back(0);
                const uint32_t nFirst = writer.Cursor();
                for (const EncodedAttribute* pNode = inputs.pAttributes; pNode; pNode = pNode->pNext.get()) {
                    ++nListed;
                    const uint64_t nNeeded = static_cast<uint64_t>(static_cast<uint32_t>(pNode->nBitCount)) +
                                             writer.Cursor() + layout::kEnd[0].nWidth;
                    if (nWritten + 1 < nListed || pNode->nBitCount < 0 || nNeeded > kRecordBits) continue;
                    writer.PutBits(pNode->pBits, static_cast<uint32_t>(pNode->nBitCount));
                    if (bSpans) offsets.push_back(writer.Cursor() - nFirst);
                    ++nWritten;
                }
            }
            if (nWritten < nListed) result.messages.push_back(TooManyAttributesMessage());
            result.nAttributesWritten = nWritten;
            break;
        }
        case StepKind::Padding:
            result.nRecordBits = writer.Cursor();
            if (const uint32_t nRest = result.nRecordBits % 8; nRest != 0) writer.Put(0, 8 - nRest);
            break;
        }
    }
    writer.Finish();
    if (bSpans) PackedSpansWriter::Note(result.spans, plan.nGroups, nNameCharacters, result);
}

void Pack(const ItemInputs& inputs, PackResult& result, FreeSource free, SpanRecording spans) {
    result.refusal.reset();
    result.messages.clear();
    PackedSpansWriter::Reset(result.spans);
    result.nRecordBits = 0;
    result.nAttributesWritten = 0;
    result.form = inputs.form;

    if (result.form.m_strTypeId.size() != 3) {
        result.refusal = std::string(kMsgTypeIdLength);
        return;
    }
    // Set and Crafted are refused before any field is written.
    if (std::optional<std::string> refusal = QualityRefusal(inputs.names.nQuality)) {
        result.refusal = std::move(refusal);
        return;
    }
    PackPlanned(inputs, result, free, PlanFor(StateOf(inputs.form, inputs.names)), spans == SpanRecording::Record);
}

}  // namespace

const std::vector<FieldSpan>& PackedSpans::List() const {
    if (m_bListed) return m_list;
    m_bListed = true;
    m_list.clear();
    if (!m_bNoted) return m_list;
    // The walk again, each field at the bit the one before it ends; values
    // are read back from the record (an attribute's is its identifier).
    const detail::FlatWalk walk = detail::FlattenGroups(m_nGroups);
    const std::span<const uint8_t> record(m_record);
    uint32_t nBit = 0;
    const auto note = [&](const FieldDef& field, int32_t nIndex, uint32_t nWidth, uint32_t nValueWidth) {
        const uint32_t nValue = LoadStreamBits(record, nBit, std::min(nValueWidth, 32u));
        m_list.push_back(FieldSpan{field.szName, nIndex, nBit, nWidth, nValue, &field});
        nBit += nWidth;
    };
    m_list.reserve(walk.nCount + m_nNameCharacters + m_attributeOffsets.size());
    for (uint32_t i = 0; i < walk.nCount; ++i) {
        const FieldDef& field = *walk.fields[i];
        switch (field.role) {
        case FieldRole::NameCharacter:
            for (uint32_t k = 0; k < m_nNameCharacters; ++k) note(field, static_cast<int32_t>(k), field.nWidth, field.nWidth);
            break;
        case FieldRole::Attribute:
            for (size_t k = 0; k + 1 < m_attributeOffsets.size(); ++k) {
                const uint32_t nWidth = m_attributeOffsets[k + 1] - m_attributeOffsets[k];
                note(field, static_cast<int32_t>(k), nWidth, std::min(nWidth, kAttributeIdBits));
            }
            break;
        case FieldRole::Padding:
            if (const uint32_t nRest = m_nRecordBits % 8; nRest != 0) note(field, field.nIndex, 8 - nRest, 0);
            break;
        default: note(field, field.nIndex, field.nWidth, field.nWidth); break;
        }
    }
    return m_list;
}

std::string TooManyAttributesMessage() {
    char szText[128];
    std::snprintf(szText, sizeof szText, "Too many attributes!\nSome are not saved!\nFile size <= %u bytes",
                  kRecordBytes);
    return szText;
}

std::optional<std::string> QualityRefusal(int32_t nQualityIndex) {
    if (const QualityRule* pRule = QualityRuleOf(nQualityIndex); pRule && !pRule->szRefusal.empty()) {
        return std::string(pRule->szRefusal);
    }
    return std::nullopt;
}

PackResult PackItemRecord(const ItemInputs& inputs, uint32_t nSeed, RuntimeRandom& rng) {
    PackResult result;
    PackItemRecordInto(inputs, nSeed, result, rng);
    return result;
}

void PackItemRecordInto(const ItemInputs& inputs, uint32_t nSeed, PackResult& result, RuntimeRandom& rng,
                        SpanRecording spans) {
    // The generator is seeded only for a record that gets packed.
    if (inputs.form.m_strTypeId.size() == 3) rng.Seed(nSeed);
    Pack(inputs, result, FreeSource{&rng, nullptr}, spans);
}

PackResult PackItemRecordWith(const ItemInputs& inputs, const RecordFreeFields& free) {
    PackResult result;
    Pack(inputs, result, FreeSource{nullptr, &free}, SpanRecording::Record);
    return result;
}

}  // namespace relicsmith
