#include "encoding/item_reader.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstring>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <utility>

#include "bits/bit_writer.h"
#include "encoding/item_text.h"
#include "encoding/record_walk.h"
#include "io/file_reading.h"
#include "names/name_lists.h"
#include "names/quality_rules.h"

namespace relicsmith {

namespace detail {

/// Where one attribute lies in a record that was read. (No member
/// initialisers: a buffer of them is filled, not cleared first.)
struct AttributePlace {
    uint16_t nFirstBit;
    uint16_t nBitCount;
    uint16_t nId;
    bool bMatched;  ///< a row explains it and the window gives its bits

    /// Puts a place at `pPlace` (a single store where the machine allows).
    static void Put(AttributePlace* pPlace, uint32_t nFirstBit, uint32_t nBitCount, uint32_t nId, bool bMatched) {
        if constexpr (std::endian::native == std::endian::little && sizeof(AttributePlace) == sizeof(uint64_t)) {
            const uint64_t nPlace = uint64_t{nFirstBit & 0xFFFFu} | uint64_t{nBitCount & 0xFFFFu} << 16 |
                                    uint64_t{nId & 0xFFFFu} << 32 | uint64_t{bMatched} << 48;
            std::memcpy(static_cast<void*>(pPlace), &nPlace, sizeof nPlace);
        } else {
            *pPlace = {static_cast<uint16_t>(nFirstBit), static_cast<uint16_t>(nBitCount), static_cast<uint16_t>(nId),
                       bMatched};
        }
    }
};
static_assert(kRecordBits <= 0xFFFF, "bit positions of a record fit 16 bits");
static_assert(offsetof(AttributePlace, nBitCount) == 2 && offsetof(AttributePlace, nId) == 4 &&
              offsetof(AttributePlace, bMatched) == 6);

/// The places of a record's attributes: room for as many as its bits can
/// hold, every attribute being at least as long as its identifier.
class PlaceBuffer {
public:
    AttributePlace* Data() { return m_places.data(); }
    void SetSize(uint32_t nCount) { m_nCount = nCount; }
    size_t size() const { return m_nCount; }
    const AttributePlace& operator[](size_t nIndex) const { return m_places[nIndex]; }

private:
    std::array<AttributePlace, kRecordBits / kAttributeIdBits + 1> m_places;  // filled, not cleared
    uint32_t m_nCount = 0;
};

/// A record that was read: its bytes, the catalogue it was read with and
/// where its attributes lie; the details asked for are built and kept here.
struct RecordReading {
    // The bytes are copied in, not cleared first.
    explicit RecordReading(const AttributeIndex& readWith) : index(readWith) {}

    /// The record, then eight 0 bytes so that words load whole.
    std::array<uint8_t, kRecordBytes + 8> bytes;
    uint32_t nBytes = 0;
    AttributeIndex index;
    /// The layout taken (or, after an error, the one that read furthest).
    RecordGates gates;
    PlaceBuffer places;

    // Built on first access.
    mutable std::optional<std::vector<FieldSpan>> spans;
    struct DetailCache {
        std::vector<int32_t> slots;  // per attribute, -1 until asked
        std::vector<std::unique_ptr<DecodedAttribute>> details;
        std::unordered_map<std::string, int32_t> slotByBits;  // row, width and bits -> slot
    };
    mutable std::unique_ptr<DetailCache> pDetails;  // made with the first details asked for

    std::span<const uint8_t> Bytes() const { return {bytes.data(), nBytes}; }
    std::span<const uint8_t> Padded() const { return {bytes.data(), nBytes + 8}; }
    const DecodedAttribute& Details(size_t nIndex) const;
};

}  // namespace detail

namespace {

// Records are read one after another (a folder of files, the parts of a
// combined file), each reading dropped before the next is made: the block
// of the last one dropped on a thread is kept for the next.
struct KeptBlock {
    void* pBlock = nullptr;
    size_t nBytes = 0;
    bool bClosed = false;  // the thread is ending: blocks are freed at once
    KeptBlock() = default;
    KeptBlock(const KeptBlock&) = delete;
    KeptBlock& operator=(const KeptBlock&) = delete;
    ~KeptBlock() {
        ::operator delete(std::exchange(pBlock, nullptr));
        bClosed = true;
    }
};
thread_local KeptBlock t_keptBlock;

template <class T>
struct ReusedBlock {
    using value_type = T;
    ReusedBlock() = default;
    template <class U>
    explicit ReusedBlock(const ReusedBlock<U>& /*other*/) {}

    T* allocate(size_t nCount) {
        const size_t nBytes = nCount * sizeof(T);
        KeptBlock& kept = t_keptBlock;
        if (kept.pBlock && kept.nBytes == nBytes) {
            return static_cast<T*>(std::exchange(kept.pBlock, nullptr));
        }
        return static_cast<T*>(::operator new(nBytes));
    }
    void deallocate(T* p, size_t nCount) {
        KeptBlock& kept = t_keptBlock;
        if (kept.pBlock || kept.bClosed) {
            ::operator delete(p);
            return;
        }
        kept.pBlock = p;
        kept.nBytes = nCount * sizeof(T);
    }
    template <class U>
    bool operator==(const ReusedBlock<U>& /*other*/) const {
        return true;
    }
};

using detail::AttributePlace;
using detail::PlaceBuffer;
using detail::RecordReading;

constexpr uint32_t kEndMarkerValue = layout::kEnd[0].nConstant;
constexpr uint32_t kEndMarkerBits = layout::kEnd[0].nWidth;
static_assert(kEndMarkerBits == kAttributeIdBits, "the end marker stands where an identifier would");

// Whether a group's presence depends on the gates the record does not show.
constexpr bool DependsOnGates(GroupCondition condition) {
    return condition == GroupCondition::DefenseGate || condition == GroupCondition::DurabilityGate ||
           condition == GroupCondition::MaxDurabilityNotZero || condition == GroupCondition::QuantityGate;
}

// The first group whose presence the gates decide: every layout reads the
// same fields before it, so they are read once.
constexpr size_t FirstGatedGroup() {
    for (size_t i = 0; i < kVariableGroups.size(); ++i) {
        if (DependsOnGates(kVariableGroups[i].condition)) return i;
    }
    return kVariableGroups.size();
}
constexpr size_t kFirstGated = FirstGatedGroup();

// The group of the attributes.
constexpr size_t AttributeGroup() {
    for (size_t i = 0; i < kVariableGroups.size(); ++i) {
        if (kVariableGroups[i].repeat == GroupRepeat::Attributes) return i;
    }
    return kVariableGroups.size();
}
constexpr size_t kAttributeGroup = AttributeGroup();
static_assert(kFirstGated <= kAttributeGroup && kAttributeGroup < kVariableGroups.size());

// The bits of a group's fields together.
constexpr uint32_t GroupBits(const GroupDef& group) {
    uint32_t nBits = 0;
    for (const FieldDef& field : group.fields) nBits += field.nWidth;
    return nBits;
}

// The most bits the gated groups before the attributes take.
constexpr uint32_t MostGatedBits() {
    uint32_t nBits = 0;
    for (size_t i = kFirstGated; i < kAttributeGroup; ++i) nBits += GroupBits(kVariableGroups[i]);
    return nBits;
}

// Whether every field from the first gated group on fills a member of
// the form, the selections or the free fields, or none (no text).
constexpr bool GatedFieldsFillMembers() {
    for (size_t i = kFirstGated; i < kVariableGroups.size(); ++i) {
        for (const FieldDef& field : kVariableGroups[i].fields) {
            if (field.meaning == FieldMeaning::Character) return false;
        }
    }
    return true;
}
static_assert(GatedFieldsFillMembers(), "the gated groups' values are put back member by member");

std::string Label(const FieldDef& field) {
    std::string strLabel(field.szName);
    if (field.nIndex >= 0) strLabel += "[" + std::to_string(field.nIndex) + "]";
    return strLabel;
}

// Whether a field holds exactly its constant.
constexpr bool HoldsConstant(const FieldDef& field) {
    return field.role == FieldRole::Constant || field.role == FieldRole::EndMarker || field.role == FieldRole::NameEnd;
}

// The constants of the fixed part as bits of its first three words, from
// bit 0 of the record: where they lie and what they hold.
struct FixedConstants {
    static constexpr size_t kWords = (FixedPartBits() + 63) / 64;
    std::array<uint64_t, kWords> mask{};
    std::array<uint64_t, kWords> bits{};
};
constexpr FixedConstants MakeFixedConstants() {
    FixedConstants constants;
    uint32_t nBit = 0;
    for (const FieldDef& field : kFixedFields) {
        for (uint32_t i = 0; HoldsConstant(field) && i < field.nWidth; ++i) {
            constants.mask[(nBit + i) / 64] |= uint64_t{1} << ((nBit + i) % 64);
            constants.bits[(nBit + i) / 64] |= uint64_t{(field.nConstant >> i) & 1u} << ((nBit + i) % 64);
        }
        nBit += field.nWidth;
    }
    return constants;
}
constexpr FixedConstants kFixedConstants = MakeFixedConstants();

// Whether a field may hold `nValue`; FieldProblem says why not.
RELICSMITH_ALWAYS_INLINE bool FieldValueFits(const FieldDef& field, uint32_t nValue) {
    switch (field.role) {
    case FieldRole::Constant:
    case FieldRole::EndMarker:
    case FieldRole::NameEnd: return nValue == field.nConstant;
    case FieldRole::Quality: {
        const QualityRule* pRule = QualityRuleOfValue(nValue);
        return !pRule || pRule->szRefusal.empty();
    }
    case FieldRole::Defense: return nValue >= 11;
    case FieldRole::Quantity: return nValue != 0;
    default: return true;
    }
}

std::string FieldProblem(const FieldDef& field, uint32_t nValue) {
    switch (field.role) {
    case FieldRole::Quality:
        return "quality " + std::to_string(nValue) + " (" +
               std::string(NameListRow(NameList::Quality, static_cast<int32_t>(nValue) - 1)) +
               "): the fields of this quality are not known";
    case FieldRole::Defense: return "the defence field holds " + std::to_string(nValue) + "; it holds 11 to 1023";
    case FieldRole::Quantity: return "the quantity field holds 0; it holds 1 to 511";
    default:
        return "the field \"" + Label(field) + "\" holds " + std::to_string(nValue) + " where an item holds " +
               std::to_string(field.nConstant);
    }
}

// A length at which a record could end (detail::RecordEnds).
using detail::RecordEnd;

// What one walk with one combination of the gates found.
struct Attempt {
    RecordGates gates;
    bool bFits = false;
    bool bUnknownAttribute = false;  // an identifier without a catalogue row
    // Set to stop at the first identifier without a row (bStoppedAtUnknown):
    // once a layout reads with every bit explained, such readings are
    // neither taken nor named.
    bool bStopAtUnknown = false;
    bool bStoppedAtUnknown = false;
    uint32_t nFailBit = 0;
    uint32_t nRecordBits = 0;
    // Attributes whose row cannot give their bits (counted where kept).
    uint32_t nRefused = 0;
    // The attribute without a row, if any.
    std::optional<UnexplainedBits> unexplained;
    uint32_t nUnknownIndex = 0;
    uint32_t nUnknownId = 0;
    // Where each attribute lies, when wanted (room for every attribute the
    // record's bits can hold).
    PlaceBuffer* pPlaces = nullptr;
    // Set to collect every length at which the record could end, reading
    // on past end markers (see detail::RecordEnds).
    std::vector<RecordEnd>* pEnds = nullptr;
};

// Where a run of usual attributes stopped, and how many of them the
// attribute window cannot give.
struct AttributeRun {
    uint32_t nCursor;
    uint32_t nIndex;
    uint32_t nRefused;
};

// The eight bytes from `pByte` on as a number, the first the lowest.
RELICSMITH_ALWAYS_INLINE uint64_t LoadWordAt(const uint8_t* pByte) {
    uint64_t nWord = 0;
    std::memcpy(&nWord, pByte, sizeof nWord);
    if constexpr (std::endian::native == std::endian::big) nWord = __builtin_bswap64(nWord);
    return nWord;
}

// Walks the usual attributes from `run` on: each has a row, is not the end
// marker, leaves room for the end marker after it, and begins where a whole
// word loads from `bytes` (padded past `nEndBits`). Stops before the first
// other, for the caller to read. With kPlaces, each is checked against its
// row and placed in `pOut`. With kWordKept, the word an identifier was taken
// from is kept for the next, which often lies in it too; for catalogues
// whose every row is too wide for that, each identifier loads its own.
// (A function of its own: the walk's few values stay in registers.)
template <bool kPlaces, bool kWordKept>
RELICSMITH_NOINLINE AttributeRun UsualAttributes(std::span<const uint8_t> bytes, uint32_t nEndBits,
                                                 const AttributeIndex& index, AttributePlace* pOut,
                                                 AttributeRun run) {
    // (Few values live across the loop, so that all stay in registers: one
    // pointer to the index's tables, the next place rather than an index.)
    const AttributeIndex::Checker checker(index);
    const uint8_t* const pBytes = bytes.data();
    uint32_t nCursor = run.nCursor;
    uint32_t nIndex = run.nIndex;
    AttributePlace* pPlace = kPlaces ? pOut + nIndex : nullptr;
    uint32_t nRefused = 0;
    // Bits nWordBit to nWordBit + 63 held in a register: most identifiers
    // are taken from it without waiting for a load. (The first identifier
    // loads one: nCursor - nWordBit wraps around.)
    uint64_t nWord = 0;
    uint32_t nWordBit = nCursor + 64;
    // A usual attribute ends at nLimit at the latest, for the end marker.
    if (nEndBits < kEndMarkerBits) return {nCursor, nIndex, 0};
    const uint32_t nLimit = nEndBits - kEndMarkerBits;
    while (nCursor < nLimit) {
        if (!kWordKept || nCursor - nWordBit > 64 - kAttributeIdBits) {
            nWordBit = nCursor & ~7u;
            nWord = LoadWordAt(pBytes + nWordBit / 8);
        }
        const uint32_t nId = static_cast<uint32_t>(nWord >> (nCursor - nWordBit)) & 0x1FFu;
        // The width alone (not the flags beside it) is on the path from one
        // identifier to the next. A row's width counts the identifier.
        const uint32_t nWidth = checker.WidthOf(nId);
        // (A width of 0, no row, wraps around to past any room.)
        if (nId == kEndMarkerValue || nWidth - 1 >= nLimit - nCursor) break;
        if constexpr (kPlaces) {
            // Most rows take every pattern of their bits; the others are
            // asked whether the window gives these.
            bool bMatched = true;
            if (checker.MayRefuseBits(nId)) {
                bMatched = checker.GivesBits(bytes, nCursor, nId);
                if (!bMatched) [[unlikely]] ++nRefused;
            }
            AttributePlace::Put(pPlace++, nCursor, nWidth, nId, bMatched);
        } else {
            ++nIndex;
        }
        nCursor += nWidth;
    }
    if constexpr (kPlaces) nIndex = static_cast<uint32_t>(pPlace - pOut);
    return {nCursor, nIndex, nRefused};
}

// What decides the groups and where the walk stands.
struct WalkState {
    uint32_t nCursor = 0;
    RecordState state;
};

// Where the values read go.
struct ValueSink {
    ItemForm* pForm;
    NameSelections* pNames;
    RecordFreeFields* pFree;
};

// Puts back what a new form holds in every member a field from the first
// gated group on fills: a layout read into the sink and then not taken
// leaves its values there.
void ClearGatedValues(const ValueSink& sink) {
    static const ItemForm kNewForm;
    for (size_t i = kFirstGated; i < kVariableGroups.size(); ++i) {
        for (const FieldDef& field : kVariableGroups[i].fields) {
            switch (field.meaning) {
            case FieldMeaning::Flag:
            case FieldMeaning::Number:
                sink.pForm->*field.pForm = kNewForm.*field.pForm;
                if (field.pFormGate) sink.pForm->*field.pFormGate = kNewForm.*field.pFormGate;
                break;
            case FieldMeaning::NameRow: sink.pNames->*field.pSelection = NameSelections{}.*field.pSelection; break;
            case FieldMeaning::Random:
            case FieldMeaning::Location: sink.pFree->*field.pFree = RecordFreeFields{}.*field.pFree; break;
            case FieldMeaning::Character:
            case FieldMeaning::Constant:
            case FieldMeaning::Attribute: break;
            }
        }
    }
}

// Reads a record along its description. With kDetails every field becomes
// a span and a failure gets its message; without, a walk notes only where
// it failed, so that the layouts that do not fit cost little.
template <bool kDetails>
class RecordWalker {
public:
    // `padded` holds the record's `nEndBits` bits, then at least eight
    // bytes more (0), so that a whole word loads at any bit of the record.
    RecordWalker(std::span<const uint8_t> padded, uint32_t nEndBits, const AttributeIndex& index)
        : m_bytes(padded), m_nEndBits(nEndBits), m_index(index) {
        assert(padded.size() >= (nEndBits + 7) / 8 + 8);
    }

    std::vector<FieldSpan> spans;
    std::optional<std::string> error;

    // The fixed part and the groups before the gated ones. The walk is laid
    // out at compile time, field by field, so that each field's checks and
    // destination are settled there.
    // (The walk is kept in a local, where stores to the form cannot reach it.)
    RELICSMITH_FLATTEN bool Common(WalkState& walk, const ValueSink& sink, Attempt& attempt) {
        WalkState local = walk;
        // When the record holds the whole fixed part and every constant of
        // it, its fields are read without checking each, from places known
        // when compiling (the walk begins at bit 0).
        const auto checkedFixedPart = [&] {
            local.nCursor = 0;
            return Fields<kInRecord | kConstantsHeld>(local, kFixedFields, &sink, attempt,
                                                      std::make_index_sequence<kFixedFields.size()>());
        };
        const bool bRead =
            (FixedPartChecked(local)
                 ? checkedFixedPart()
                 : Fields(local, kFixedFields, &sink, attempt, std::make_index_sequence<kFixedFields.size()>())) &&
            Groups<0>(local, &sink, attempt, std::make_index_sequence<kFirstGated>());
        walk = local;
        return bRead;
    }

    // The rest, with the gates of `attempt`. The values go to `pSink`, or
    // without one into the attempt.
    RELICSMITH_FLATTEN bool Gated(WalkState walk, Attempt& attempt, const ValueSink* pSink) {
        walk.state.gates = attempt.gates;
        return Groups<kFirstGated>(walk, pSink, attempt,
                                   std::make_index_sequence<kVariableGroups.size() - kFirstGated>());
    }

    // Whether the walk with `gates` from `common` stands at an identifier
    // without a row where its attributes begin (not the end marker): such
    // a layout cannot read with every bit explained. The fields before
    // are skipped unchecked; false when the record ends before that.
    RELICSMITH_FLATTEN bool UnknownFirstAttribute(const WalkState& common, const RecordGates& gates) const {
        RecordState state = common.state;
        state.gates = gates;
        uint32_t nCursor = common.nCursor;
        // Near the end of the record the walk itself tells.
        if (MostGatedBits() + kAttributeIdBits > m_nEndBits - nCursor) return false;
        SkipGroups<kFirstGated>(state, nCursor, std::make_index_sequence<kAttributeGroup - kFirstGated>());
        const uint32_t nId = Bits(nCursor, kAttributeIdBits);
        return nId != kEndMarkerValue && m_index.WidthOf(nId) == 0;
    }

private:
    template <size_t kFirst, size_t... kGroup>
    RELICSMITH_ALWAYS_INLINE void SkipGroups(RecordState& state, uint32_t& nCursor,
                                             std::index_sequence<kGroup...>) const {
        (SkipGroup<kFirst + kGroup>(state, nCursor), ...);
    }

    template <size_t kGroup>
    RELICSMITH_ALWAYS_INLINE void SkipGroup(RecordState& state, uint32_t& nCursor) const {
        constexpr const GroupDef& group = kVariableGroups[kGroup];
        static_assert(group.repeat == GroupRepeat::Once, "the groups before the attributes hold single fields");
        if (GroupPresent(group.condition, state)) {
            SkipFields<kGroup>(state, nCursor, std::make_index_sequence<group.fields.size()>());
        }
    }

    // (Each field known at compile time: a value no group condition asks
    // for is not loaded.)
    template <size_t kGroup, size_t... kField>
    RELICSMITH_ALWAYS_INLINE void SkipFields(RecordState& state, uint32_t& nCursor,
                                             std::index_sequence<kField...>) const {
        (SkipField<kGroup, kField>(state, nCursor), ...);
    }

    template <size_t kGroup, size_t kField>
    RELICSMITH_ALWAYS_INLINE void SkipField(RecordState& state, uint32_t& nCursor) const {
        constexpr const FieldDef& field = kVariableGroups[kGroup].fields[kField];
        detail::NoteField(state, field, Bits(nCursor, field.nWidth));
        nCursor += field.nWidth;
    }

    template <size_t kFirst, size_t... kGroup>
    RELICSMITH_ALWAYS_INLINE bool Groups(WalkState& walk, const ValueSink* pSink, Attempt& attempt,
                                         std::index_sequence<kGroup...>) {
        return (Group<kFirst + kGroup>(walk, pSink, attempt) && ...);
    }

    template <size_t kGroup>
    RELICSMITH_ALWAYS_INLINE bool Group(WalkState& walk, const ValueSink* pSink, Attempt& attempt) {
        constexpr const GroupDef& group = kVariableGroups[kGroup];
        if (!GroupPresent(group.condition, walk.state)) return true;
        if constexpr (group.repeat == GroupRepeat::Attributes) {
            return Attributes(walk, group.fields[0], attempt);
        } else if constexpr (group.repeat == GroupRepeat::ToByte) {
            return Padding(walk, group.fields[0], attempt);
        } else if constexpr (group.repeat == GroupRepeat::NameCharacters) {
            return NameCharacters(walk, group.fields[0], attempt, pSink) &&
                   Fields(walk, group.fields.subspan(1), pSink, attempt,
                          std::make_index_sequence<group.fields.size() - 1>());
        } else if (GroupBits(group) <= m_nEndBits - walk.nCursor) {
            // The whole group lies within the record.
            return Fields<kInRecord>(walk, group.fields, pSink, attempt,
                                     std::make_index_sequence<group.fields.size()>());
        } else {
            return Fields(walk, group.fields, pSink, attempt, std::make_index_sequence<group.fields.size()>());
        }
    }

    // Whether the walk stands at the record's first bit, the record holds
    // the whole fixed part and its constants are as they must be.
    bool FixedPartChecked(const WalkState& walk) const {
        if (kDetails || walk.nCursor != 0 || m_nEndBits < FixedPartBits()) return false;
        uint64_t nDiffers = 0;
        for (size_t i = 0; i < FixedConstants::kWords; ++i) {
            nDiffers |= (LoadStreamWord(m_bytes, 8 * i) & kFixedConstants.mask[i]) ^ kFixedConstants.bits[i];
        }
        return nDiffers == 0;
    }

    // What is known of fields before they are read: that they lie within
    // the record; that those holding a constant hold it.
    static constexpr unsigned kInRecord = 1;
    static constexpr unsigned kConstantsHeld = 2;

    template <unsigned kKnown = 0, size_t... kField>
    RELICSMITH_ALWAYS_INLINE bool Fields(WalkState& walk, std::span<const FieldDef> fields, const ValueSink* pSink,
                                         Attempt& attempt, std::index_sequence<kField...>) {
        return (Field<kKnown>(walk, fields[kField], attempt, pSink) && ...);
    }

    template <unsigned kKnown = 0>
    RELICSMITH_ALWAYS_INLINE bool Field(WalkState& walk, const FieldDef& field, Attempt& attempt,
                                        const ValueSink* pSink) {
        if ((kKnown & kInRecord) == 0 && field.nWidth > m_nEndBits - walk.nCursor) {
            return Fail(walk, attempt, [&] { return "the record ends inside the field \"" + Label(field) + "\""; });
        }
        const uint32_t nValue = (kKnown & kConstantsHeld) != 0 && HoldsConstant(field)
                                    ? field.nConstant
                                    : Bits(walk.nCursor, field.nWidth);
        if (!FieldValueFits(field, nValue)) [[unlikely]] {
            return Fail(walk, attempt, [&] { return FieldProblem(field, nValue); });
        }
        if (pSink) PutFieldValue(field, nValue, *pSink->pForm, *pSink->pNames, *pSink->pFree);
        detail::NoteField(walk.state, field, nValue);
        Span(walk, field, field.nIndex, field.nWidth, nValue);
        return true;
    }

    bool NameCharacters(WalkState& walk, const FieldDef& field, Attempt& attempt, const ValueSink* pSink) {
        // The characters go to the name a few dozen at a time.
        std::array<char, 32> chunk;
        size_t nChunk = 0;
        const auto flush = [&] {
            if (pSink) pSink->pForm->m_strName.append(chunk.data(), nChunk);
            nChunk = 0;
        };
        // As many characters as lie in the record are taken from each word
        // loaded, up to as many as it holds whole.
        const uint32_t nWidth = field.nWidth;
        const uint64_t nMask = (uint64_t{1} << nWidth) - 1;
        const uint32_t nPerWord = (64 - 7) / nWidth;
        for (int32_t nChar = 0;;) {
            const uint32_t nInRecord = (m_nEndBits - walk.nCursor) / nWidth;
            if (nInRecord == 0) {
                flush();
                return Fail(walk, attempt, [] { return std::string("the record ends inside the personal name"); });
            }
            uint64_t nWord = LoadWordAt(m_bytes.data() + walk.nCursor / 8) >> (walk.nCursor % 8);
            for (uint32_t nLeft = std::min(nPerWord, nInRecord); nLeft > 0; --nLeft, nWord >>= nWidth) {
                const auto nValue = static_cast<uint32_t>(nWord & nMask);
                if (nValue == 0) {  // the end of the name, read as its own field
                    flush();
                    return true;
                }
                chunk[nChunk++] = static_cast<char>(nValue);
                if (nChunk == chunk.size()) flush();
                Span(walk, field, nChar++, nWidth, nValue);
            }
        }
    }

    // The chain of attributes: each identifier gives the width of its
    // attribute and so where the next begins. Runs of usual attributes go
    // through UsualAttributes; this loop reads the others, the end marker
    // and the end of the record (and, with kDetails, every attribute).
    bool Attributes(WalkState& walk, const FieldDef& field, Attempt& attempt) {
        const uint32_t nEndBits = m_nEndBits;
        AttributePlace* pOut = attempt.pPlaces ? attempt.pPlaces->Data() : nullptr;
        uint32_t nCursor = walk.nCursor;
        uint32_t nIndex = 0;
        uint32_t nRefused = 0;
        const auto stop = [&] {
            walk.nCursor = nCursor;
            attempt.nRefused += nRefused;
            if (pOut) attempt.pPlaces->SetSize(nIndex);
        };
        for (;; ++nIndex) {
            if constexpr (!kDetails) {
                const AttributeRun run =
                    !pOut ? UsualAttributes<false, true>(m_bytes, nEndBits, m_index, nullptr, {nCursor, nIndex, 0})
                    : m_index.NarrowestWidth() <= 64 - kAttributeIdBits
                        ? UsualAttributes<true, true>(m_bytes, nEndBits, m_index, pOut, {nCursor, nIndex, 0})
                        : UsualAttributes<true, false>(m_bytes, nEndBits, m_index, pOut, {nCursor, nIndex, 0});
                nCursor = run.nCursor;
                nIndex = run.nIndex;
                nRefused += run.nRefused;
            }
            // Any other attribute, the end marker, or the end of the record.
            const uint32_t nId = Bits(nCursor, kAttributeIdBits);
            uint32_t nWidth = m_index.WidthOf(nId);
            if (kAttributeIdBits > nEndBits - nCursor) {
                stop();
                return Fail(walk, attempt, [] { return std::string("the record ends before its end marker"); });
            }
            if (nId == kEndMarkerValue) [[unlikely]] {
                if (attempt.pEnds) {
                    // The record may end here; it may also go on when the
                    // catalogue has a row with this identifier.
                    NoteEndAt(nCursor + kEndMarkerBits, true, attempt);
                    if (nWidth == 0) {
                        stop();
                        return false;
                    }
                }
                if (EndsAt(nCursor + kEndMarkerBits)) {
                    stop();
                    return true;
                }
                if (nWidth == 0 && ZerosFrom(nCursor + kEndMarkerBits)) {
                    // The record itself is complete; the file goes on.
                    stop();
                    const uint32_t nMore = nEndBits - nCursor - kEndMarkerBits;
                    Fail(walk, attempt, [nMore] {
                        return std::to_string(nMore) +
                               " zero bits follow the end marker; a record ends at the next byte boundary";
                    });
                    attempt.nFailBit = nEndBits;
                    return false;
                }
            }
            bool bMatched = true;
            if (nWidth != 0) [[likely]] {
                if (nWidth + kEndMarkerBits > nEndBits - nCursor) {
                    stop();
                    return Fail(walk, attempt, [&] {
                        return "attribute " + std::to_string(nIndex) + " (identifier " + std::to_string(nId) + ", \"" +
                               m_index.DefOf(nId).szCode + "\", " + std::to_string(nWidth) +
                               " bits) runs past the end of the record";
                    });
                }
                // Most rows take every pattern of their bits; the others
                // are asked whether the window gives these.
                if (pOut && m_index.MayRefuseBits(nId)) [[unlikely]] {
                    bMatched = m_index.GivesBits(m_bytes, nCursor, nId);
                    nRefused += bMatched ? 0 : 1;
                }
            } else {
                attempt.bUnknownAttribute = true;
                bMatched = false;
                if (attempt.bStopAtUnknown) {
                    attempt.bStoppedAtUnknown = true;
                    stop();
                    return false;
                }
                if (attempt.pEnds) {
                    // No row says how long it is: the record may end at any
                    // later end marker.
                    for (uint32_t nBit = nCursor + kAttributeIdBits; nBit + kEndMarkerBits <= nEndBits; ++nBit) {
                        if (LoadStreamBits(m_bytes, nBit, kEndMarkerBits) == kEndMarkerValue) {
                            NoteEndAt(nBit + kEndMarkerBits, false, attempt);
                        }
                    }
                    stop();
                    return false;
                }
                // The rest up to the end marker is taken as one attribute of
                // plain bits.
                const std::optional<uint32_t> nMarker = FinalEndMarker();
                if (!nMarker || *nMarker < nCursor + kAttributeIdBits) {
                    stop();
                    return Fail(walk, attempt, [&] {
                        return "attribute " + std::to_string(nIndex) + " has the identifier " + std::to_string(nId) +
                               ", which no row of Properties.txt has, and no end marker follows it";
                    });
                }
                nWidth = *nMarker - nCursor;
                attempt.unexplained = UnexplainedBits{nCursor, nWidth};
                attempt.nUnknownIndex = nIndex;
                attempt.nUnknownId = nId;
            }
            if (pOut) {
                AttributePlace::Put(pOut + nIndex, nCursor, nWidth, nId, bMatched);
            }
            if constexpr (kDetails) {
                spans.push_back(FieldSpan{field.szName, static_cast<int32_t>(nIndex), nCursor, nWidth, nId, &field});
            }
            nCursor += nWidth;
            if (!bMatched && m_index.WidthOf(nId) == 0) {
                // The rest was taken as one attribute.
                ++nIndex;
                stop();
                return true;
            }
        }
    }

    bool Padding(WalkState& walk, const FieldDef& field, Attempt& attempt) {
        attempt.nRecordBits = walk.nCursor;
        const uint32_t nRest = m_nEndBits - walk.nCursor;
        if (nRest >= 8) {
            return Fail(walk, attempt, [nRest] {
                return std::to_string(nRest) + " bits follow the end marker; a record ends at the next byte boundary";
            });
        }
        if (LoadStreamBits(m_bytes, walk.nCursor, nRest) != 0) {
            return Fail(walk, attempt, [] { return std::string("the bits after the end marker are not all 0"); });
        }
        if (nRest > 0) Span(walk, field, field.nIndex, nRest, 0);
        return true;
    }

    template <class Message>
    bool Fail(const WalkState& walk, Attempt& attempt, const Message& message) {
        attempt.nFailBit = walk.nCursor;
        if constexpr (kDetails) {
            error = "bit " + std::to_string(walk.nCursor);
            if (attempt.gates.Count() > 0) *error += ", reading with " + LayoutText(attempt.gates);
            *error += ": " + message();
        }
        return false;
    }

    void Span(WalkState& walk, const FieldDef& field, int32_t nIndex, uint32_t nWidth, uint32_t nValue) {
        if constexpr (kDetails) spans.push_back(FieldSpan{field.szName, nIndex, walk.nCursor, nWidth, nValue, &field});
        walk.nCursor += nWidth;
    }

    // With an end marker ending at `nBit`: the record could end at the next
    // byte boundary when the bits up to it are 0.
    void NoteEndAt(uint32_t nBit, bool bExplained, const Attempt& attempt) const {
        const uint32_t nBytes = (nBit + 7) / 8;
        if (nBytes * 8 > m_nEndBits || LoadStreamBits(m_bytes, nBit, nBytes * 8 - nBit) != 0) return;
        attempt.pEnds->push_back({nBytes, bExplained && !attempt.bUnknownAttribute});
    }

    // Whether only 0 bits follow `nBit`.
    bool ZerosFrom(uint32_t nBit) const {
        for (uint32_t n = nBit; n < m_nEndBits; n += 32) {
            if (LoadStreamBits(m_bytes, n, std::min<uint32_t>(32, m_nEndBits - n)) != 0) return false;
        }
        return true;
    }

    // Whether an end marker that ends at `nBit` ends the record: only 0 bits
    // follow it, up to the last byte and no further.
    bool EndsAt(uint32_t nBit) const {
        if (nBit > m_nEndBits || m_nEndBits - nBit >= 8) return false;
        return LoadStreamBits(m_bytes, nBit, m_nEndBits - nBit) == 0;
    }

    // Where the end marker before the padding begins, if the record ends
    // with one.
    std::optional<uint32_t> FinalEndMarker() const {
        uint32_t nLast = m_nEndBits;
        while (nLast > m_nEndBits - std::min<uint32_t>(m_nEndBits, 8) && LoadStreamBits(m_bytes, nLast - 1, 1) == 0) --nLast;
        if (nLast < kEndMarkerBits || !EndsAt(nLast)) return std::nullopt;
        if (LoadStreamBits(m_bytes, nLast - kEndMarkerBits, kEndMarkerBits) != kEndMarkerValue) return std::nullopt;
        return nLast - kEndMarkerBits;
    }

    // The `nWidth` bits (at most 32) from bit `nBit` on, at most the
    // record's end: a whole word loads there.
    RELICSMITH_ALWAYS_INLINE uint32_t Bits(uint32_t nBit, uint32_t nWidth) const {
        const uint64_t nWord = LoadWordAt(m_bytes.data() + nBit / 8) >> (nBit % 8);
        return static_cast<uint32_t>(nWidth >= 32 ? nWord & 0xFFFFFFFFu : nWord & ((uint64_t{1} << nWidth) - 1));
    }

    std::span<const uint8_t> m_bytes;
    uint32_t m_nEndBits;
    const AttributeIndex& m_index;
};

void StartForm(ItemForm& form) {
    form = ItemForm{};
    form.m_strTypeId.assign(3, ' ');
}

// Every field of the record read with `gates`, as spans, and the message of
// the failure if it does not read.
struct DetailedWalk {
    std::vector<FieldSpan> spans;
    std::optional<std::string> error;
};
DetailedWalk WalkWithDetails(std::span<const uint8_t> padded, uint32_t nEndBits, const AttributeIndex& index,
                             const RecordGates& gates, ValueSink sink) {
    RecordWalker<true> walker(padded, nEndBits, index);
    walker.spans.reserve(64);
    WalkState walk;
    Attempt attempt;
    attempt.gates = gates;
    if (walker.Common(walk, sink, attempt)) walker.Gated(walk, attempt, &sink);
    return {std::move(walker.spans), std::move(walker.error)};
}

// What a note calls the selection of a name list; empty for a list whose
// selection is not noted.
constexpr std::string_view SelectionWords(NameList list) {
    switch (list) {
    case NameList::LowQuality: return "low-quality kind";
    case NameList::MagicPrefix: return "magic prefix";
    case NameList::MagicSuffix: return "magic suffix";
    case NameList::RarePrefix: return "rare first name";
    case NameList::RareSuffix: return "rare second name";
    case NameList::Unique: return "unique name";
    case NameList::Quality: break;
    }
    return {};
}

// Notes about selections that no row of their list holds.
void NoteNames(ItemRead& read) {
    const NameSelections& names = read.names;
    if (read.form.m_bAddName && read.form.m_strName.size() > static_cast<size_t>(kMaxPersonalName)) {
        read.notes.push_back("the personal name has " + std::to_string(read.form.m_strName.size()) +
                             " characters; the form takes at most " + std::to_string(kMaxPersonalName));
    }
    if (SelectionsInTheirLists(names)) [[likely]] return;
    const QualityRule* pRule = QualityRuleOf(names.nQuality);
    if (!pRule) {
        read.notes.push_back("quality " + std::to_string(names.nQuality + 1) + " is not in the quality list");
        return;
    }
    for (const NameList list : pRule->lists) {
        const int32_t nRow = NameSelectionOf(names, list);
        const int32_t nRows = NameListSize(list);
        if (nRow >= 0 && nRow < nRows) [[likely]] continue;
        const std::string_view szWhat = SelectionWords(list);
        if (szWhat.empty()) continue;
        read.notes.push_back(std::string(szWhat) + " " + std::to_string(nRow) + " is not a row of the list (" +
                             std::to_string(nRows) + " rows)");
    }
}

// The type code in the fixed part of a record: its three characters, or
// none when the bytes do not reach that far.
size_t TypeCodeAt(std::span<const uint8_t> bytes, std::array<char, 3>& code) {
    constexpr uint32_t kFirst = FixedFieldBit(FieldRole::TypeChar, 0);
    if (bytes.size() * 8 < kFirst + 24) return 0;
    const uint32_t nChars = LoadStreamBits(bytes, kFirst, 24);
    for (uint32_t i = 0; i < 3; ++i) code[i] = static_cast<char>(nChars >> (8 * i));
    return code.size();
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// What the note says about the layout taken and the others that fit.
std::string LayoutNote(const ItemRead& read, std::string_view strOthers) {
    std::string strNote = "the record also reads with " + std::string(strOthers) + "; shown is the reading with " +
                          LayoutText(read.gates);
    const std::string strType = Quoted(read.form.m_strTypeId);
    switch (read.reason) {
    case LayoutReason::Type:
        return strNote + ", the numbers an item of type " + strType + " (" + std::string(read.typeLayout->szKind) +
               ") carries";
    case LayoutReason::Asked: return strNote + ", as asked";
    case LayoutReason::FewestFirst: break;
    }
    if (read.typeLayout) {
        return strNote + " (fewest numbers first): the " + LayoutText(read.typeLayout->gates) + " of type " + strType +
               " (" + std::string(read.typeLayout->szKind) + ") do not fit";
    }
    return strNote + " (fewest numbers first): the numbers of type " + strType + " are not known";
}

// The layouts to try, best first: the one asked for alone; else the
// type's, then the documented order.
struct LayoutOrder {
    std::array<RecordGates, 8> gates{};
    size_t nCount = 0;
};
LayoutOrder TypeLayoutFirst(const RecordGates* pTypeGates) {
    LayoutOrder order;
    if (pTypeGates) order.gates[order.nCount++] = *pTypeGates;
    for (const RecordGates& gates : DocumentedLayoutOrder()) {
        if ((!pTypeGates || gates != *pTypeGates) && order.nCount < order.gates.size()) {
            order.gates[order.nCount++] = gates;
        }
    }
    return order;
}
constexpr size_t GatesIndex(const RecordGates& gates) {
    return size_t{gates.bDefense} | size_t{gates.bDurability} << 1 | size_t{gates.bQuantity} << 2;
}
// (The orders for each layout a type may imply, and for none, made once;
// `asked` holds the one asked for.)
const LayoutOrder& LayoutsToTry(const std::optional<TypeLayout>& typeLayout, const ReadOptions& options,
                                LayoutOrder& asked) {
    if (options.layout) {
        asked.gates[0] = *options.layout;
        asked.nCount = 1;
        return asked;
    }
    static const std::array<LayoutOrder, 9> kOrders = [] {
        std::array<LayoutOrder, 9> orders;
        for (size_t i = 0; i < 8; ++i) {
            const RecordGates gates{(i & 1) != 0, (i & 2) != 0, (i & 4) != 0};
            orders[GatesIndex(gates)] = TypeLayoutFirst(&gates);
        }
        orders[8] = TypeLayoutFirst(nullptr);
        return orders;
    }();
    return kOrders[typeLayout ? GatesIndex(typeLayout->gates) : 8];
}

// The bits of `nBitCount` bits from `nFirstBit` on, from bit 0 of their own bytes.
void CopyAligned(std::span<const uint8_t> bytes, uint32_t nFirstBit, uint32_t nBitCount, std::span<uint8_t> out) {
    BitWriter writer(out);
    for (uint32_t nDone = 0; nDone < nBitCount;) {
        const uint32_t nChunk = std::min<uint32_t>(32, nBitCount - nDone);
        writer.Put(LoadStreamBits(bytes, nFirstBit + nDone, nChunk), nChunk);
        nDone += nChunk;
    }
    writer.Finish();
}

std::string BitsAsText(std::span<const uint8_t> bits, uint32_t nBitCount) {
    std::string strBits;
    strBits.reserve(nBitCount);
    for (uint32_t i = 0; i < nBitCount && i / 8 < bits.size(); ++i) {
        strBits += ((bits[i / 8] >> (i % 8)) & 1u) != 0 ? '1' : '0';
    }
    return strBits;
}

}  // namespace

const DecodedAttribute& detail::RecordReading::Details(size_t nIndex) const {
    if (!pDetails) {
        pDetails = std::make_unique<DetailCache>();
        pDetails->slots.assign(places.size(), -1);
    }
    auto& [slots, details, slotByBits] = *pDetails;
    int32_t& nSlot = slots[nIndex];
    if (nSlot >= 0) return *details[static_cast<size_t>(nSlot)];
    // Equal bits with the same row have the same details: one key per
    // distinct row, width and bits.
    const AttributePlace& place = places[nIndex];
    const int32_t nRow = place.bMatched ? index.RowOf(place.nId) : -1;
    std::string strKey(8 + (place.nBitCount + 7u) / 8, '\0');
    const uint32_t nCount = place.nBitCount;
    std::memcpy(strKey.data(), &nRow, 4);
    std::memcpy(strKey.data() + 4, &nCount, 4);
    const std::span<uint8_t> bits(reinterpret_cast<uint8_t*>(strKey.data()) + 8, strKey.size() - 8);
    CopyAligned(Bytes(), place.nFirstBit, place.nBitCount, bits);
    const auto [found, bNew] = slotByBits.try_emplace(std::move(strKey), static_cast<int32_t>(details.size()));
    nSlot = found->second;
    if (bNew) {
        const std::span<const uint8_t> keyBits(reinterpret_cast<const uint8_t*>(found->first.data()) + 8, bits.size());
        std::optional<DecodedAttribute> decoded;
        if (place.bMatched) decoded = DecodeAttribute(keyBits, nCount, index.DefOf(place.nId));
        if (!decoded) {
            decoded.emplace();
            decoded->strLine = BitsAsText(keyBits, nCount);
        }
        details.push_back(std::make_unique<DecodedAttribute>(std::move(*decoded)));
    }
    return *details[static_cast<size_t>(nSlot)];
}

uint32_t ReadAttribute::FirstBit() const { return m_pReading->places[m_nIndex].nFirstBit; }
uint32_t ReadAttribute::BitCount() const { return m_pReading->places[m_nIndex].nBitCount; }
uint16_t ReadAttribute::Id() const { return m_pReading->places[m_nIndex].nId; }

std::optional<int32_t> ReadAttribute::Row() const {
    const AttributePlace& place = m_pReading->places[m_nIndex];
    if (!place.bMatched) return std::nullopt;
    return m_pReading->index.RowOf(place.nId);
}

const PropertyDef* ReadAttribute::Def() const {
    const AttributePlace& place = m_pReading->places[m_nIndex];
    return place.bMatched ? &m_pReading->index.DefOf(place.nId) : nullptr;
}

const std::vector<int32_t>& ReadAttribute::Params() const { return m_pReading->Details(m_nIndex).params; }
const AttributeInputs& ReadAttribute::Inputs() const { return m_pReading->Details(m_nIndex).inputs; }
const std::string& ReadAttribute::Line() const { return m_pReading->Details(m_nIndex).strLine; }

std::vector<uint8_t> ReadAttribute::Bits() const {
    const AttributePlace& place = m_pReading->places[m_nIndex];
    std::vector<uint8_t> bits((place.nBitCount + 7u) / 8, 0);
    CopyAligned(m_pReading->Bytes(), place.nFirstBit, place.nBitCount, bits);
    return bits;
}

std::string ReadAttribute::BitString() const { return BitsAsText(Bits(), BitCount()); }

std::unique_ptr<EncodedAttribute> ReadAttribute::ToEncoded() const {
    auto pNode = EncodedAttribute::WithBits(static_cast<int32_t>(BitCount()));
    CopyAligned(m_pReading->Bytes(), FirstBit(), BitCount(), pNode->pBits);
    return pNode;
}

std::string DescribedAttribute::BitString() const { return BitsAsText(bits, nBitCount); }

const std::vector<FieldSpan>& ItemRead::Spans() const {
    static const std::vector<FieldSpan> kNone;
    if (!pReading) return kNone;
    if (!pReading->spans) {
        // The values were taken when the record was read.
        ItemForm unusedForm;
        NameSelections unusedNames;
        RecordFreeFields unusedFree;
        pReading->spans = WalkWithDetails(pReading->Padded(), pReading->nBytes * 8, pReading->index, pReading->gates,
                                          {&unusedForm, &unusedNames, &unusedFree})
                              .spans;
    }
    return *pReading->spans;
}

std::string UnexplainedWarning(const UnexplainedBits& bits) {
    return std::to_string(bits.nBits) + " bits from bit " + std::to_string(bits.nFirstBit) +
           " are not explained by Properties.txt: the file may be cut off, or made with another catalogue";
}

std::vector<std::string> ItemRead::Warnings() const {
    std::vector<std::string> warnings;
    if (!Ok()) return warnings;
    if (unexplained) warnings.push_back(UnexplainedWarning(*unexplained));
    if (typeLayout && reason == LayoutReason::FewestFirst) {
        warnings.push_back("the numbers of type " + Quoted(form.m_strTypeId) + " (" + std::string(typeLayout->szKind) +
                           ": " + LayoutText(typeLayout->gates) +
                           ") do not fit this record: the game reads it otherwise, or the file is cut off");
    }
    return warnings;
}

bool ItemFileRead::HasWarnings() const {
    if (!item.Warnings().empty()) return true;
    return std::any_of(gems.begin(), gems.end(), [](const ItemRead& gem) { return !gem.Warnings().empty(); });
}

ItemRead ReadItemRecord(std::span<const uint8_t> bytes, std::span<const PropertyDef> catalogue,
                        const ReadOptions& options) {
    return ReadItemRecord(bytes, AttributeIndex(catalogue), options);
}

ItemRead ReadItemRecord(std::span<const uint8_t> bytes, const AttributeIndex& index, const ReadOptions& options) {
    ItemRead read;
    if (bytes.size() > kRecordBytes) {
        read.error = "the record holds " + std::to_string(bytes.size()) + " bytes; a record holds at most " +
                     std::to_string(kRecordBytes);
        return read;
    }
    auto pReading = std::allocate_shared<RecordReading>(ReusedBlock<RecordReading>(), index);
    RecordReading& reading = *pReading;
    read.pReading = std::move(pReading);  // (moved: no count to keep in step)
    reading.nBytes = static_cast<uint32_t>(bytes.size());
    if (!bytes.empty()) std::memcpy(reading.bytes.data(), bytes.data(), bytes.size());
    std::memset(reading.bytes.data() + bytes.size(), 0, 8);
    // Whole words load from the copy: the bytes after the record are 0.
    const std::span<const uint8_t> padded(reading.bytes.data(), bytes.size() + 8);
    const auto nEndBits = static_cast<uint32_t>(bytes.size()) * 8;

    // (The type code and the layouts to try are taken from the bytes given,
    // not the copy, while the copy is still being written.)
    std::array<char, 3> typeCode{};
    const size_t nTypeCode = TypeCodeAt(bytes, typeCode);
    const std::string_view strTypeCode(typeCode.data(), nTypeCode);
    if (const TypeLayout* pLayout = FindTypeLayoutOfCode(strTypeCode)) {
        read.typeLayout = *pLayout;
    } else {
        read.typeLayout = TypeLayoutOf(strTypeCode, options.pTypes);
    }
    LayoutOrder askedOrder;
    const LayoutOrder& order = LayoutsToTry(read.typeLayout, options, askedOrder);

    RecordWalker<false> walker(padded, nEndBits, index);
    read.form.m_strTypeId.assign(3, ' ');  // the rest as a new form has it
    ValueSink sink{&read.form, &read.names, &read.free};
    WalkState common;
    Attempt commonAttempt;
    commonAttempt.gates = order.gates[0];
    const bool bCommon = walker.Common(common, sink, commonAttempt);

    // A layout's attempt is made when it is walked (most layouts are not):
    // bit i of nWalked says that layout i of the order was.
    union AttemptRoom {
        AttemptRoom() {}  // NOLINT(modernize-use-equals-default): nothing made until walked
        Attempt attempt;
    };
    static_assert(std::is_trivially_destructible_v<Attempt>);
    std::array<AttemptRoom, 8> rooms;
    const auto attempts = [&rooms](size_t i) -> Attempt& { return rooms[i].attempt; };
    uint32_t nWalked = 0;
    const auto walked = [&nWalked](auto&& visit) {
        for (uint32_t nLeft = nWalked; nLeft != 0; nLeft &= nLeft - 1) {
            visit(static_cast<size_t>(std::countr_zero(nLeft)));
        }
    };
    const Attempt* pTaken = nullptr;      // the first layout that fits with every bit explained
    const Attempt* pFallback = nullptr;   // else the first that fits at all
    // Before the gated groups every layout reads the same fields, so a
    // failure there fails them all. Each layout is first read up to its
    // first identifier without a row, which matters only when no layout
    // explains every bit; then those are read to the end.
    bool bStopped = false;
    const auto tryLayout = [&](Attempt& attempt, bool bStopAtUnknown) {
        // Values and places are kept for the walk that may yet be taken
        // (and put back when it is not).
        const bool bMayTake = !pTaken;
        if (bMayTake) attempt.pPlaces = &reading.places;
        attempt.bStopAtUnknown = bStopAtUnknown;
        attempt.bFits = walker.Gated(common, attempt, bMayTake ? &sink : nullptr);
        attempt.pPlaces = nullptr;
        bStopped = bStopped || attempt.bStoppedAtUnknown;
        if (bMayTake && (!attempt.bFits || attempt.bUnknownAttribute)) ClearGatedValues(sink);
        if (!attempt.bFits || pTaken) return;
        if (!attempt.bUnknownAttribute) {
            pTaken = &attempt;
        } else if (!pFallback) {
            pFallback = &attempt;
        }
    };
    const auto walk = [&](size_t i, bool bStopAtUnknown) {
        Attempt& attempt = *std::construct_at(&rooms[i].attempt);
        attempt.gates = order.gates[i];
        nWalked |= 1u << i;
        tryLayout(attempt, bStopAtUnknown);
    };
    // A layout whose first attribute has no row would stop there: it is
    // walked only when no layout reads with every bit explained.
    // (Each layout looked at before any is walked: the looks do not wait
    // for one another.)
    std::array<bool, 8> deferred{};
    bool bDeferred = false;
    for (size_t i = 0; bCommon && i < order.nCount; ++i) {
        deferred[i] = walker.UnknownFirstAttribute(common, order.gates[i]);
        bDeferred = bDeferred || deferred[i];
    }
    for (size_t i = 0; bCommon && i < order.nCount; ++i) {
        if (!deferred[i]) walk(i, true);
    }
    for (size_t i = 0; !pTaken && bDeferred && i < order.nCount; ++i) {
        if (deferred[i]) walk(i, true);
    }
    // (With none taken, every layout of the order has now been walked.)
    for (size_t i = 0; !pTaken && bStopped && i < order.nCount; ++i) {
        if (attempts(i).bStoppedAtUnknown) walk(i, false);
    }
    if (!pTaken && pFallback) {
        // Walked again for its places, which a later layout overwrote.
        pTaken = pFallback;
        Attempt again;
        again.gates = pFallback->gates;
        again.pPlaces = &reading.places;
        walker.Gated(common, again, &sink);
    }

    if (!pTaken) {
        // Nothing fits: the reading that got furthest says why.
        const Attempt* pFurthest = &commonAttempt;
        walked([&](size_t i) {
            if (pFurthest == &commonAttempt || attempts(i).nFailBit > pFurthest->nFailBit) pFurthest = &attempts(i);
        });
        reading.gates = pFurthest->gates;
        reading.places.SetSize(0);
        StartForm(read.form);
        read.names = NameSelections{};
        read.free = RecordFreeFields{};
        DetailedWalk detailed =
            WalkWithDetails(padded, nEndBits, index, reading.gates, {&read.form, &read.names, &read.free});
        reading.spans = std::move(detailed.spans);
        read.error = std::move(detailed.error);
        if (!read.error) read.error = "bit 0: the record does not read";  // not reached: the walks agree
        read.gates = reading.gates;
        read.form.m_bDefense = read.gates.bDefense;
        read.form.m_bDurability = read.gates.bDurability;
        read.form.m_bQuantity = read.gates.bQuantity;
        return read;
    }

    const Attempt& taken = *pTaken;
    reading.gates = taken.gates;
    read.gates = taken.gates;
    read.form.m_bDefense = taken.gates.bDefense;
    read.form.m_bDurability = taken.gates.bDurability;
    read.form.m_bQuantity = taken.gates.bQuantity;
    read.nRecordBits = taken.nRecordBits;
    read.nRecordBytes = reading.nBytes;
    read.unexplained = taken.unexplained;
    read.reason = options.layout                                             ? LayoutReason::Asked
                  : read.typeLayout && read.typeLayout->gates == read.gates ? LayoutReason::Type
                                                                             : LayoutReason::FewestFirst;
    // Readings that leave bits unexplained are named only when nothing
    // better fits.
    std::string strOthers;
    walked([&](size_t i) {
        const Attempt& other = attempts(i);
        if (&other == pTaken || !other.bFits) return;
        if (other.bUnknownAttribute && !taken.bUnknownAttribute) return;
        if (!strOthers.empty()) strOthers += "; ";
        strOthers += LayoutText(other.gates);
        read.otherGates.push_back(other.gates);
    });
    if (!strOthers.empty()) read.notes.push_back(LayoutNote(read, strOthers));
    if (taken.unexplained) {
        read.notes.push_back("attribute " + std::to_string(taken.nUnknownIndex) + " at bit " +
                             std::to_string(taken.unexplained->nFirstBit) +
                             ": no row of Properties.txt has the identifier " + std::to_string(taken.nUnknownId) +
                             "; its bits up to the end marker (" + std::to_string(taken.unexplained->nBits) +
                             ") are kept as one attribute");
    }
    // Attributes whose row cannot give their bits are kept as bits.
    for (size_t i = 0; taken.nRefused > 0 && i < reading.places.size(); ++i) {
        const AttributePlace& place = reading.places[i];
        if (place.bMatched || index.RowOf(place.nId) < 0) continue;
        read.notes.push_back("attribute " + std::to_string(i) + " at bit " + std::to_string(place.nFirstBit) +
                             ": the attribute window cannot give its bits with the row \"" +
                             index.DefOf(place.nId).szCode + "\"; they are kept as they are");
    }
    read.attributes = ReadAttributes(&reading, reading.places.size());
    if (read.free.nLocation != 0) {
        read.notes.push_back("location " + std::to_string(read.free.nLocation) +
                             (read.free.nLocation == 6 ? ": a gem appended by the socketing window" : ""));
    }
    NoteNames(read);
    return read;
}

std::vector<detail::RecordEnd> detail::RecordEnds(std::span<const uint8_t> bytes, const AttributeIndex& index) {
    const std::span<const uint8_t> window = bytes.first(std::min<size_t>(bytes.size(), kRecordBytes));
    std::array<uint8_t, kRecordBytes + 8> padded{};
    std::copy(window.begin(), window.end(), padded.begin());
    std::vector<RecordEnd> ends;
    RecordWalker<false> walker(padded, static_cast<uint32_t>(window.size()) * 8, index);
    ItemForm form;
    NameSelections names;
    RecordFreeFields free;
    WalkState common;
    Attempt commonAttempt;
    if (!walker.Common(common, ValueSink{&form, &names, &free}, commonAttempt)) return ends;
    for (const RecordGates& gates : DocumentedLayoutOrder()) {
        Attempt attempt;
        attempt.gates = gates;
        attempt.pEnds = &ends;
        if (walker.Gated(common, attempt, nullptr)) {
            ends.push_back({static_cast<uint32_t>(window.size()), !attempt.bUnknownAttribute});
        }
    }
    // One entry per length, explained when any layout explains it. (The
    // classic algorithms: the WebAssembly build's library has no ranges ones.)
    std::sort(ends.begin(), ends.end(), [](const RecordEnd& a, const RecordEnd& b) {
        return a.nBytes != b.nBytes ? a.nBytes < b.nBytes : a.bExplained > b.bExplained;
    });
    ends.erase(std::unique(ends.begin(), ends.end(),
                           [](const RecordEnd& a, const RecordEnd& b) { return a.nBytes == b.nBytes; }),
               ends.end());
    return ends;
}

DescribedAttribute DescribeAttribute(std::span<const uint8_t> bits, uint32_t nBitCount, const AttributeIndex& index) {
    DescribedAttribute attribute;
    attribute.nBitCount = nBitCount;
    attribute.bits.assign((nBitCount + 7) / 8, 0);
    std::copy_n(bits.begin(), std::min(bits.size(), attribute.bits.size()), attribute.bits.begin());
    if (const uint32_t nRest = nBitCount % 8; nRest != 0) attribute.bits.back() &= static_cast<uint8_t>((1u << nRest) - 1);
    attribute.nId =
        static_cast<uint16_t>(nBitCount >= kAttributeIdBits ? LoadStreamBits(attribute.bits, 0, kAttributeIdBits) : 0);
    if (const int32_t nRow = index.RowOf(attribute.nId); nRow >= 0) {
        const PropertyDef& def = index.DefOf(attribute.nId);
        if (std::optional<DecodedAttribute> decoded = DecodeAttribute(attribute.bits, nBitCount, def)) {
            attribute.nRow = nRow;
            attribute.def = def;
            attribute.params = std::move(decoded->params);
            attribute.inputs = std::move(decoded->inputs);
            attribute.strLine = std::move(decoded->strLine);
        }
    }
    if (!attribute.nRow) attribute.strLine = attribute.BitString();
    return attribute;
}

DescribedAttribute DescribeAttribute(std::span<const uint8_t> bits, uint32_t nBitCount,
                                     std::span<const PropertyDef> catalogue) {
    return DescribeAttribute(bits, nBitCount, AttributeIndex(catalogue));
}

EncodedAttributeList AttributeListOf(const ItemRead& item) {
    EncodedAttributeList list;
    for (const ReadAttribute attribute : item.attributes) list.Append(attribute.ToEncoded());
    return list;
}

PackResult RepackItemRecord(const ItemRead& item) {
    const EncodedAttributeList attributes = AttributeListOf(item);
    return PackItemRecordWith(ItemInputs{item.form, item.names, attributes.Head(), &attributes.Bits()}, item.free);
}

}  // namespace relicsmith
