#include "encoding/item_reader.h"

#include <algorithm>

#include "bits/bit_writer.h"
#include "encoding/item_text.h"
#include "encoding/record_walk.h"
#include "io/file_reading.h"
#include "names/name_lists.h"
#include "names/quality_rules.h"

namespace relicsmith {

namespace {

// The order in which the hidden gates are tried: fewest first, then
// defence before durability before quantity.
constexpr std::array<RecordGates, 8> kGateOrder{{
    {false, false, false},
    {true, false, false},
    {false, true, false},
    {false, false, true},
    {true, true, false},
    {true, false, true},
    {false, true, true},
    {true, true, true},
}};

constexpr uint32_t kIdentifierBits = kAttributeIdBits;
constexpr uint32_t kEndMarkerValue = layout::kEnd[0].nConstant;
constexpr uint32_t kEndMarkerBits = layout::kEnd[0].nWidth;

std::string GatesText(const RecordGates& gates) {
    std::vector<std::string_view> names;
    if (gates.bDefense) names.push_back("defence");
    if (gates.bDurability) names.push_back("durability");
    if (gates.bQuantity) names.push_back("quantity");
    if (names.empty()) return "no defence, durability or quantity";
    std::string strText;
    for (size_t i = 0; i < names.size(); ++i) {
        if (i > 0) strText += i + 1 == names.size() ? " and " : ", ";
        strText += names[i];
    }
    return strText;
}

// `nWidth` bits (at most 32) from `nBit` on; the caller keeps them inside
// the bytes.
uint32_t ReadField(std::span<const uint8_t> bytes, uint32_t nBit, uint32_t nWidth) {
    if (nWidth == 0) return 0;
    const uint64_t nWord = LoadStreamWord(bytes, nBit / 8) >> (nBit % 8);
    return static_cast<uint32_t>(nWidth >= 32 ? nWord & 0xFFFFFFFFu : nWord & ((uint64_t{1} << nWidth) - 1));
}

// Catalogue rows by identifier: the first row with each identifier.
struct CatalogueIndex {
    std::span<const PropertyDef> rows;
    std::array<int32_t, 512> nFirstRow{};

    explicit CatalogueIndex(std::span<const PropertyDef> catalogue) : rows(catalogue) {
        nFirstRow.fill(-1);
        for (size_t i = catalogue.size(); i-- > 0;) nFirstRow[catalogue[i].nId & 0x1FFu] = static_cast<int32_t>(i);
    }
};

// One attempt at reading a record with one combination of the gates.
struct Attempt {
    RecordGates gates;
    ItemRead read;
    bool bUnknownAttribute = false;  // an identifier without a catalogue row
    bool bReachedGates = false;      // read up to the groups the gates decide
    struct Place {
        uint32_t nFirstBit;
        uint32_t nBitCount;
        uint16_t nId;
    };
    std::vector<Place> attributes;   // where each attribute lies
    uint32_t nFailBit = 0;
};

// Reads the record by walking its description; every field value goes into
// the form, the selections or the free fields, and every field into a span.
class ReadVisitor {
public:
    ReadVisitor(std::span<const uint8_t> bytes, const CatalogueIndex& catalogue, Attempt& attempt)
        : m_bytes(bytes),
          m_catalogue(catalogue),
          m_attempt(attempt),
          m_read(attempt.read),
          m_nEndBits(static_cast<uint32_t>(bytes.size()) * 8) {
        m_read.spans.reserve(64);
        m_read.form = ItemForm{};
        m_read.form.m_strTypeId.assign(3, ' ');
        m_read.form.m_bDefense = attempt.gates.bDefense;
        m_read.form.m_bDurability = attempt.gates.bDurability;
        m_read.form.m_bQuantity = attempt.gates.bQuantity;
        m_read.gates = attempt.gates;
    }

    std::optional<uint32_t> Field(const FieldDef& field) {
        if (field.nWidth > m_nEndBits - m_nCursor) {
            Fail("the record ends inside the field \"" + Label(field) + "\"");
            return std::nullopt;
        }
        const uint32_t nValue = ReadField(m_bytes, m_nCursor, field.nWidth);
        if (const std::optional<std::string> problem = Check(field, nValue)) {
            Fail(*problem);
            return std::nullopt;
        }
        // The bit before the gated groups: from here on the layouts differ.
        if (&field == layout::kZero.data()) m_attempt.bReachedGates = true;
        Apply(field, nValue);
        Span(field, field.nIndex, field.nWidth, nValue);
        return nValue;
    }

    bool NameCharacters(const FieldDef& field) {
        std::string& strName = m_read.form.m_strName;
        for (int32_t nChar = 0;; ++nChar) {
            if (field.nWidth > m_nEndBits - m_nCursor) return Fail("the record ends inside the personal name");
            const uint32_t nValue = ReadField(m_bytes, m_nCursor, field.nWidth);
            if (nValue == 0) return true;  // the end of the name, read as its own field
            strName += static_cast<char>(nValue);
            Span(field, nChar, field.nWidth, nValue);
        }
    }

    bool Attributes(const FieldDef& field) {
        for (int32_t nIndex = 0;; ++nIndex) {
            if (kIdentifierBits > m_nEndBits - m_nCursor) {
                return Fail("the record ends before its end marker");
            }
            const uint32_t nId = ReadField(m_bytes, m_nCursor, kIdentifierBits);
            if (nId == kEndMarkerValue && EndsAt(m_nCursor + kEndMarkerBits)) return true;
            if (nId == kEndMarkerValue && m_catalogue.nFirstRow[nId] < 0 && ZerosFrom(m_nCursor + kEndMarkerBits)) {
                // The record itself is complete; the file goes on.
                const uint32_t nMore = m_nEndBits - m_nCursor - kEndMarkerBits;
                Fail(std::to_string(nMore) + " zero bits follow the end marker; a record ends at the next byte boundary");
                m_attempt.nFailBit = m_nEndBits;
                return false;
            }
            const int32_t nRow = m_catalogue.nFirstRow[nId];
            uint32_t nWidth = 0;
            if (nRow >= 0) {
                nWidth = static_cast<uint32_t>(AttributeBitCount(m_catalogue.rows[static_cast<size_t>(nRow)]));
                if (uint64_t{nWidth} + kEndMarkerBits > m_nEndBits - m_nCursor) {
                    return Fail("attribute " + std::to_string(nIndex) + " (identifier " + std::to_string(nId) + ", \"" +
                                m_catalogue.rows[static_cast<size_t>(nRow)].szCode + "\", " + std::to_string(nWidth) +
                                " bits) runs past the end of the record");
                }
            } else {
                // No row says how long it is: the rest up to the end marker
                // is taken as one attribute of plain bits.
                const std::optional<uint32_t> nMarker = FinalEndMarker();
                if (!nMarker || *nMarker < m_nCursor + kIdentifierBits) {
                    return Fail("attribute " + std::to_string(nIndex) + " has the identifier " + std::to_string(nId) +
                                ", which no row of Properties.txt has, and no end marker follows it");
                }
                nWidth = *nMarker - m_nCursor;
                m_attempt.bUnknownAttribute = true;
                m_read.notes.push_back("attribute " + std::to_string(nIndex) + " at bit " + std::to_string(m_nCursor) +
                                       ": no row of Properties.txt has the identifier " + std::to_string(nId) +
                                       "; its bits up to the end marker (" + std::to_string(nWidth) +
                                       ") are kept as one attribute");
            }
            // Only where it lies: the bits are copied once a layout is taken.
            m_attempt.attributes.push_back({m_nCursor, nWidth, static_cast<uint16_t>(nId)});
            Span(field, nIndex, nWidth, nId);
            if (nRow < 0) return true;
        }
    }

    bool Padding(const FieldDef& field) {
        m_read.nRecordBits = m_nCursor;
        const uint32_t nRest = m_nEndBits - m_nCursor;
        if (nRest >= 8) {
            return Fail(std::to_string(nRest) + " bits follow the end marker; a record ends at the next byte boundary");
        }
        if (ReadField(m_bytes, m_nCursor, nRest) != 0) {
            return Fail("the bits after the end marker are not all 0");
        }
        if (nRest > 0) Span(field, field.nIndex, nRest, 0);
        m_read.nRecordBytes = static_cast<uint32_t>(m_bytes.size());
        return true;
    }

private:
    static std::string Label(const FieldDef& field) {
        std::string strLabel(field.szName);
        if (field.nIndex >= 0) strLabel += "[" + std::to_string(field.nIndex) + "]";
        return strLabel;
    }

    bool Fail(const std::string& strMessage) {
        m_attempt.nFailBit = m_nCursor;
        m_read.error = "bit " + std::to_string(m_nCursor);
        if (m_attempt.gates.Count() > 0) *m_read.error += ", reading with " + GatesText(m_attempt.gates);
        *m_read.error += ": " + strMessage;
        return false;
    }

    void Span(const FieldDef& field, int32_t nIndex, uint32_t nWidth, uint32_t nValue) {
        m_read.spans.push_back(FieldSpan{field.szName, nIndex, m_nCursor, nWidth, nValue, &field});
        m_nCursor += nWidth;
    }

    // Whether only 0 bits follow `nBit`.
    bool ZerosFrom(uint32_t nBit) const {
        for (uint32_t n = nBit; n < m_nEndBits; n += 32) {
            if (ReadField(m_bytes, n, std::min<uint32_t>(32, m_nEndBits - n)) != 0) return false;
        }
        return true;
    }

    // Whether an end marker that ends at `nBit` ends the record: only 0 bits
    // follow it, up to the last byte and no further.
    bool EndsAt(uint32_t nBit) const {
        if (nBit > m_nEndBits || m_nEndBits - nBit >= 8) return false;
        return ReadField(m_bytes, nBit, m_nEndBits - nBit) == 0;
    }

    // Where the end marker before the padding begins, if the record ends
    // with one.
    std::optional<uint32_t> FinalEndMarker() const {
        uint32_t nLast = m_nEndBits;
        while (nLast > m_nEndBits - std::min<uint32_t>(m_nEndBits, 8) && ReadField(m_bytes, nLast - 1, 1) == 0) --nLast;
        if (nLast < kEndMarkerBits || !EndsAt(nLast)) return std::nullopt;
        if (ReadField(m_bytes, nLast - kEndMarkerBits, kEndMarkerBits) != kEndMarkerValue) return std::nullopt;
        return nLast - kEndMarkerBits;
    }

    std::optional<std::string> Check(const FieldDef& field, uint32_t nValue) const {
        switch (field.role) {
        case FieldRole::Constant:
        case FieldRole::EndMarker:
        case FieldRole::NameEnd:
            if (nValue != field.nConstant) {
                return "the field \"" + Label(field) + "\" holds " + std::to_string(nValue) + " where an item holds " +
                       std::to_string(field.nConstant);
            }
            break;
        case FieldRole::Quality:
            if (const QualityRule* pRule = QualityRuleOfValue(nValue); pRule && !pRule->szRefusal.empty()) {
                return "quality " + std::to_string(nValue) + " (" + std::string(NameListRow(NameList::Quality, static_cast<int32_t>(nValue) - 1)) +
                       "): the fields of this quality are not known";
            }
            break;
        case FieldRole::Defense:
            if (nValue < 11) return "the defence field holds " + std::to_string(nValue) + "; it holds 11 to 1023";
            break;
        case FieldRole::Quantity:
            if (nValue == 0) return "the quantity field holds 0; it holds 1 to 511";
            break;
        default:
            break;
        }
        return std::nullopt;
    }

    void Apply(const FieldDef& field, uint32_t nValue) {
        PutFieldValue(field, nValue, m_read.form, m_read.names, m_read.free);
    }

    std::span<const uint8_t> m_bytes;
    const CatalogueIndex& m_catalogue;
    Attempt& m_attempt;
    ItemRead& m_read;
    uint32_t m_nEndBits;
    uint32_t m_nCursor = 0;
};

// Whether the first `nBitCount` bits of two buffers are the same.
bool SameBits(std::span<const uint8_t> a, std::span<const uint8_t> b, uint32_t nBitCount) {
    const size_t nWhole = nBitCount / 8;
    if (a.size() < (nBitCount + 7) / 8 || b.size() < (nBitCount + 7) / 8) return false;
    if (!std::equal(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(nWhole), b.begin())) return false;
    if (const uint32_t nRest = nBitCount % 8; nRest != 0) {
        const auto byMask = static_cast<uint8_t>((1u << nRest) - 1u);
        return (a[nWhole] & byMask) == (b[nWhole] & byMask);
    }
    return true;
}

// The value list entry `nIndex` of a list kind stands for.
int32_t ListValue(uint8_t nKind, int32_t nIndex) { return nKind == kKindSkill ? SkillValue(nIndex) : nIndex; }

std::optional<SkillList> ListOfKind(uint8_t nKind) {
    switch (nKind) {
    case kKindSkill: return SkillList::Skills;
    case kKindSkillTab: return SkillList::SkillTabs;
    case kKindTimeOfDay: return SkillList::TimesOfDay;
    default: return std::nullopt;
    }
}

ListSelection& SelectionOfKind(AttributeInputs& inputs, uint8_t nKind) {
    if (nKind == kKindSkill) return inputs.skill;
    if (nKind == kKindSkillTab) return inputs.skillTab;
    return inputs.timeOfDay;
}

// Finds the window's inputs that give an attribute's bits with catalogue
// row `nRow`; on success the attribute carries the row, its parameter
// values and its list line. Otherwise it stays plain bits.
bool MatchAttribute(ReadAttribute& attribute, const PropertyDef& def, int32_t nRow) {
    AttributeInputs inputs;
    // The window's lists always have a selection, the first entry to begin with.
    for (const uint8_t nKind : {kKindSkill, kKindSkillTab, kKindTimeOfDay}) {
        ListSelection& selection = SelectionOfKind(inputs, nKind);
        selection.nIndex = 0;
        selection.strText = std::string(SkillListRow(*ListOfKind(nKind), 0));
    }
    std::vector<int32_t> params;
    uint32_t nBit = kIdentifierBits;
    const std::span<const uint8_t> bits(attribute.bits);
    bool bFound = true;
    for (size_t j = 0; j < def.nParams && bFound; ++j) {
        const PropertyParam& param = def.params[j];
        const uint32_t nWidth = std::min<uint32_t>(param.nBits, 32);
        const uint32_t nRaw = nBit < attribute.nBitCount ? ReadField(bits, nBit, nWidth) : 0;
        nBit += param.nBits;
        if (const std::optional<SkillList> list = ListOfKind(param.nKind)) {
            const uint32_t nMask = nWidth >= 32 ? 0xFFFFFFFFu : (1u << nWidth) - 1u;
            bFound = false;
            for (int32_t i = 0; i < SkillListSize(*list); ++i) {
                const auto nWritten = static_cast<uint32_t>(ListValue(param.nKind, i)) - static_cast<uint32_t>(param.nMin);
                if ((nWritten & nMask) == nRaw) {
                    ListSelection& selection = SelectionOfKind(inputs, param.nKind);
                    selection.nIndex = i;
                    selection.strText = std::string(SkillListRow(*list, i));
                    params.push_back(i);
                    bFound = true;
                    break;
                }
            }
        } else {
            const auto nValue = static_cast<int32_t>(nRaw + static_cast<uint32_t>(param.nMin));
            inputs.strParams[j] = std::to_string(nValue);
            params.push_back(nValue);
        }
    }
    if (bFound) {
        AttributeEncoding encoding = EncodeAttribute(def, inputs);
        if (encoding.Ok() && static_cast<uint32_t>(encoding.pNode->nBitCount) == attribute.nBitCount &&
            SameBits(encoding.pNode->pBits, attribute.bits, attribute.nBitCount)) {
            attribute.nRow = nRow;
            attribute.def = def;
            attribute.params = std::move(params);
            attribute.inputs = std::move(inputs);
            attribute.strLine = std::move(encoding.strLine);
            return true;
        }
    }
    return false;
}

// Notes about selections that no row of their list holds.
void NoteNames(ItemRead& read) {
    const NameSelections& names = read.names;
    auto note = [&read](std::string_view szWhat, int64_t nValue, NameList list) {
        if (nValue < 0 || nValue >= NameListSize(list)) {
            read.notes.push_back(std::string(szWhat) + " " + std::to_string(nValue) + " is not a row of the list (" +
                                 std::to_string(NameListSize(list)) + " rows)");
        }
    };
    if (read.form.m_bAddName && read.form.m_strName.size() > static_cast<size_t>(kMaxPersonalName)) {
        read.notes.push_back("the personal name has " + std::to_string(read.form.m_strName.size()) +
                             " characters; the form takes at most " + std::to_string(kMaxPersonalName));
    }
    const QualityRule* pRule = QualityRuleOf(names.nQuality);
    if (!pRule) {
        read.notes.push_back("quality " + std::to_string(names.nQuality + 1) + " is not in the quality list");
        return;
    }
    for (const NameList list : pRule->lists) {
        switch (list) {
        case NameList::LowQuality: note("low-quality kind", names.nLowQuality, list); break;
        case NameList::MagicPrefix: note("magic prefix", names.nMagicPrefix, list); break;
        case NameList::MagicSuffix: note("magic suffix", names.nMagicSuffix, list); break;
        case NameList::RarePrefix:
            note("rare first name", names.nRarePrefix, list);
            break;
        case NameList::RareSuffix: note("rare second name", names.nRareSuffix, list); break;
        case NameList::Unique: note("unique name", names.nUnique, list); break;
        default: break;
        }
    }
}

}  // namespace

std::string ReadAttribute::BitString() const {
    std::string strBits;
    strBits.reserve(nBitCount);
    for (uint32_t i = 0; i < nBitCount && i / 8 < bits.size(); ++i) {
        strBits += ((bits[i / 8] >> (i % 8)) & 1u) != 0 ? '1' : '0';
    }
    return strBits;
}

std::unique_ptr<EncodedAttribute> ReadAttribute::ToEncoded() const {
    auto pNode = EncodedAttribute::WithBits(static_cast<int32_t>(nBitCount));
    std::copy_n(bits.begin(), std::min(bits.size(), pNode->pBits.size()), pNode->pBits.begin());
    return pNode;
}

ItemRead ReadItemRecord(std::span<const uint8_t> bytes, std::span<const PropertyDef> catalogue) {
    if (bytes.size() > kRecordBytes) {
        ItemRead read;
        read.error = "the record holds " + std::to_string(bytes.size()) + " bytes; a record holds at most " +
                     std::to_string(kRecordBytes);
        return read;
    }
    const CatalogueIndex index(catalogue);
    std::vector<Attempt> fits;
    std::optional<Attempt> furthest;
    for (const RecordGates& gates : kGateOrder) {
        Attempt attempt;
        attempt.gates = gates;
        ReadVisitor visitor(bytes, index, attempt);
        if (detail::WalkRecord(visitor, gates)) {
            fits.push_back(std::move(attempt));
        } else if (!furthest || attempt.nFailBit > furthest->nFailBit) {
            furthest = std::move(attempt);
        }
        // Before the gated groups every layout reads the same fields, so a
        // failure there fails them all.
        if (furthest && !furthest->bReachedGates) break;
    }
    if (fits.empty()) return std::move(furthest->read);

    // Layouts whose attributes all have a catalogue row come first; the
    // order of the gates stays within each kind.
    std::stable_sort(fits.begin(), fits.end(), [](const Attempt& a, const Attempt& b) {
        return !a.bUnknownAttribute && b.bUnknownAttribute;
    });
    ItemRead read = std::move(fits.front().read);
    // Readings that need an attribute without a row are named only when
    // nothing better fits.
    std::string strOthers;
    for (size_t i = 1; i < fits.size(); ++i) {
        if (fits[i].bUnknownAttribute && !fits.front().bUnknownAttribute) continue;
        if (!strOthers.empty()) strOthers += "; ";
        strOthers += GatesText(fits[i].gates);
        read.otherGates.push_back(fits[i].gates);
    }
    if (!strOthers.empty()) {
        read.notes.push_back("the record also reads with " + strOthers + "; shown is the reading with " +
                             GatesText(read.gates) + " (fewest first)");
    }
    // The attributes of the layout taken: their bits, then the row and the
    // window's inputs that give them. Equal bits match alike, so a record
    // that repeats an attribute matches it once.
    read.attributes.reserve(fits.front().attributes.size());
    std::vector<size_t> matched;  // indexes of attributes matched to a row
    for (size_t i = 0; i < fits.front().attributes.size(); ++i) {
        const Attempt::Place& place = fits.front().attributes[i];
        ReadAttribute& attribute = read.attributes.emplace_back();
        attribute.nFirstBit = place.nFirstBit;
        attribute.nBitCount = place.nBitCount;
        attribute.nId = place.nId;
        attribute.bits.assign((place.nBitCount + 7) / 8, 0);
        BitWriter writer(attribute.bits);
        for (uint32_t nDone = 0; nDone < place.nBitCount;) {
            const uint32_t nChunk = std::min<uint32_t>(32, place.nBitCount - nDone);
            writer.Put(ReadField(bytes, place.nFirstBit + nDone, nChunk), nChunk);
            nDone += nChunk;
        }
        writer.Finish();

        const int32_t nRow = index.nFirstRow[attribute.nId];
        if (nRow < 0 ||
            static_cast<uint32_t>(AttributeBitCount(catalogue[static_cast<size_t>(nRow)])) != attribute.nBitCount) {
            attribute.strLine = attribute.BitString();
            continue;
        }
        const auto same = std::find_if(matched.begin(), matched.end(), [&](size_t j) {
            const ReadAttribute& other = read.attributes[j];
            return other.nBitCount == attribute.nBitCount && SameBits(other.bits, attribute.bits, attribute.nBitCount);
        });
        if (same != matched.end()) {
            const ReadAttribute& other = read.attributes[*same];
            attribute.nRow = other.nRow;
            attribute.def = other.def;
            attribute.params = other.params;
            attribute.inputs = other.inputs;
            attribute.strLine = other.strLine;
        } else if (MatchAttribute(attribute, catalogue[static_cast<size_t>(nRow)], nRow)) {
            matched.push_back(i);
        }
        if (!attribute.nRow) {
            read.notes.push_back("attribute " + std::to_string(i) + " at bit " + std::to_string(attribute.nFirstBit) +
                                 ": the attribute window cannot give its bits with the row \"" +
                                 catalogue[static_cast<size_t>(nRow)].szCode + "\"; they are kept as they are");
            attribute.strLine = attribute.BitString();
        }
    }
    if (read.free.nLocation != 0) {
        read.notes.push_back("location " + std::to_string(read.free.nLocation) +
                             (read.free.nLocation == 6 ? ": a gem appended by the socketing window" : ""));
    }
    NoteNames(read);
    return read;
}

namespace {

constexpr uint8_t kMagic1 = static_cast<uint8_t>(kFixedFields[0].nConstant);
constexpr uint8_t kMagic2 = static_cast<uint8_t>(kFixedFields[1].nConstant);

bool MagicAt(std::span<const uint8_t> bytes, size_t nPos) {
    return nPos + 1 < bytes.size() && bytes[nPos] == kMagic1 && bytes[nPos + 1] == kMagic2;
}

// Reads the record that starts at `nStart`: it ends at the first later
// magic bytes where it reads, or at the end of the file. Returns the
// reading and its length; when nothing reads, the error of the reading that
// got furthest.
std::pair<ItemRead, size_t> ReadNextRecord(std::span<const uint8_t> bytes, size_t nStart,
                                           std::span<const PropertyDef> catalogue) {
    std::optional<ItemRead> best;
    uint32_t nBestBits = 0;
    size_t nBestLength = 0;
    const size_t nLimit = std::min(bytes.size(), nStart + kRecordBytes);
    for (size_t nEnd = nStart + 2; nEnd <= nLimit; ++nEnd) {
        if (nEnd != bytes.size() && !MagicAt(bytes, nEnd)) continue;
        ItemRead read = ReadItemRecord(bytes.subspan(nStart, nEnd - nStart), catalogue);
        if (read.Ok()) return {std::move(read), nEnd - nStart};
        const uint32_t nBits = read.spans.empty() ? 0 : read.spans.back().nFirstBit + read.spans.back().nWidth;
        if (!best || nBits > nBestBits) {
            best = std::move(read);
            nBestBits = nBits;
            nBestLength = nEnd - nStart;
        }
    }
    if (!best) {
        best.emplace();
        best->error = "the record at byte " + std::to_string(nStart) + " is longer than " +
                      std::to_string(kRecordBytes) + " bytes";
        nBestLength = bytes.size() - nStart;
    }
    return {std::move(*best), nBestLength};
}

}  // namespace

ItemFileRead ReadItemFile(std::span<const uint8_t> bytes, std::span<const PropertyDef> catalogue) {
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
        file.nGemCount = ReadField(bytes, kGemCountBit, kGemCountWidth);
    }
    const size_t nMost = size_t{kRecordBytes} * (1 + file.nGemCount);
    if (bytes.size() > nMost) {
        file.error = "the file holds " + std::to_string(bytes.size()) + " bytes, more than " +
                     std::to_string(kRecordBytes) + " for each of its " + std::to_string(1 + file.nGemCount) +
                     " record" + (file.nGemCount == 0 ? "" : "s");
        return file;
    }
    // Without gems the item is the whole file; with gems it ends where a
    // gem's magic bytes begin.
    auto [item, nItemLength] = file.nGemCount == 0 ? std::pair{ReadItemRecord(bytes, catalogue), bytes.size()}
                                                   : ReadNextRecord(bytes, 0, catalogue);
    file.item = std::move(item);
    if (!file.item.Ok()) {
        file.error = file.item.error;
        return file;
    }
    for (size_t nPos = nItemLength; nPos < bytes.size();) {
        auto [gem, nLength] = ReadNextRecord(bytes, nPos, catalogue);
        const bool bOk = gem.Ok();
        file.gems.push_back(std::move(gem));
        nPos += nLength;
        if (!bOk) break;
    }
    if (file.gems.size() != file.nGemCount) {
        file.notes.push_back("the gem count is " + std::to_string(file.nGemCount) + " and " +
                             std::to_string(file.gems.size()) + " gem record" + (file.gems.size() == 1 ? "" : "s") +
                             " follow the item");
    }
    return file;
}

ItemFileRead ReadItemFileAt(const std::filesystem::path& path, std::span<const PropertyDef> catalogue) {
    // An item and seven gems at most, each at most kRecordBytes long.
    constexpr uint64_t kMostBytes = uint64_t{kRecordBytes} * 8;
    const std::optional<FileBytes> file = ReadFileLimited(path, kMostBytes);
    if (!file || file->bTooLarge) {
        ItemFileRead read;
        read.error = !file ? "cannot open the file"
                           : "the file is longer than " + std::to_string(kMostBytes) +
                                 " bytes, more than an item and seven gems can be";
        return read;
    }
    return ReadItemFile(file->bytes, catalogue);
}

ReadAttribute DescribeAttribute(std::span<const uint8_t> bits, uint32_t nBitCount,
                                std::span<const PropertyDef> catalogue) {
    ReadAttribute attribute;
    attribute.nBitCount = nBitCount;
    attribute.bits.assign((nBitCount + 7) / 8, 0);
    std::copy_n(bits.begin(), std::min(bits.size(), attribute.bits.size()), attribute.bits.begin());
    if (const uint32_t nRest = nBitCount % 8; nRest != 0) attribute.bits.back() &= static_cast<uint8_t>((1u << nRest) - 1);
    attribute.nId = static_cast<uint16_t>(nBitCount >= kIdentifierBits ? ReadField(attribute.bits, 0, kIdentifierBits) : 0);
    for (size_t nRow = 0; nRow < catalogue.size(); ++nRow) {
        if ((catalogue[nRow].nId & 0x1FFu) != attribute.nId) continue;
        if (static_cast<uint32_t>(AttributeBitCount(catalogue[nRow])) == nBitCount) {
            MatchAttribute(attribute, catalogue[nRow], static_cast<int32_t>(nRow));
        }
        break;
    }
    if (!attribute.nRow) attribute.strLine = attribute.BitString();
    return attribute;
}

EncodedAttributeList AttributeListOf(const ItemRead& item) {
    EncodedAttributeList list;
    for (const ReadAttribute& attribute : item.attributes) list.Append(attribute.ToEncoded());
    return list;
}

PackResult RepackItemRecord(const ItemRead& item) {
    const EncodedAttributeList attributes = AttributeListOf(item);
    return PackItemRecordWith(ItemInputs{item.form, item.names, attributes.Head()}, item.free);
}

}  // namespace relicsmith
