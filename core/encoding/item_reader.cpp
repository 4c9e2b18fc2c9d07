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

constexpr uint32_t kEndMarkerValue = layout::kEnd[0].nConstant;
constexpr uint32_t kEndMarkerBits = layout::kEnd[0].nWidth;
static_assert(kEndMarkerBits == kAttributeIdBits, "the end marker stands where an identifier would");


// One attempt at reading a record with one combination of the gates.
struct Attempt {
    RecordGates gates;
    ItemRead read;
    bool bUnknownAttribute = false;  // an identifier without a catalogue row
    bool bReachedGates = false;      // read up to the groups the gates decide
    // Set to collect every length at which the record could end, reading on
    // past end markers (see detail::RecordEnds).
    std::vector<detail::RecordEnd>* pEnds = nullptr;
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
    ReadVisitor(std::span<const uint8_t> bytes, const AttributeIndex& catalogue, Attempt& attempt)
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
        const uint32_t nValue = LoadStreamBits(m_bytes, m_nCursor, field.nWidth);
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
            const uint32_t nValue = LoadStreamBits(m_bytes, m_nCursor, field.nWidth);
            if (nValue == 0) return true;  // the end of the name, read as its own field
            strName += static_cast<char>(nValue);
            Span(field, nChar, field.nWidth, nValue);
        }
    }

    bool Attributes(const FieldDef& field) {
        for (int32_t nIndex = 0;; ++nIndex) {
            if (kAttributeIdBits > m_nEndBits - m_nCursor) {
                return Fail("the record ends before its end marker");
            }
            const uint32_t nId = LoadStreamBits(m_bytes, m_nCursor, kAttributeIdBits);
            const int32_t nRow = m_catalogue.RowOf(nId);
            if (m_attempt.pEnds && nId == kEndMarkerValue) {
                // The record may end here; it may also go on when the
                // catalogue has a row with this identifier.
                NoteEndAt(m_nCursor + kEndMarkerBits, true);
                if (nRow < 0) return false;
            }
            if (nId == kEndMarkerValue && EndsAt(m_nCursor + kEndMarkerBits)) return true;
            if (nId == kEndMarkerValue && nRow < 0 && ZerosFrom(m_nCursor + kEndMarkerBits)) {
                // The record itself is complete; the file goes on.
                const uint32_t nMore = m_nEndBits - m_nCursor - kEndMarkerBits;
                Fail(std::to_string(nMore) + " zero bits follow the end marker; a record ends at the next byte boundary");
                m_attempt.nFailBit = m_nEndBits;
                return false;
            }
            uint32_t nWidth = 0;
            if (nRow >= 0) {
                nWidth = m_catalogue.WidthOf(nId);
                if (uint64_t{nWidth} + kEndMarkerBits > m_nEndBits - m_nCursor) {
                    return Fail("attribute " + std::to_string(nIndex) + " (identifier " + std::to_string(nId) + ", \"" +
                                m_catalogue.DefOf(nId).szCode + "\", " + std::to_string(nWidth) +
                                " bits) runs past the end of the record");
                }
            } else {
                m_attempt.bUnknownAttribute = true;
                if (m_attempt.pEnds) {
                    // No row says how long it is: the record may end at any
                    // later end marker.
                    for (uint32_t nBit = m_nCursor + kAttributeIdBits; nBit + kEndMarkerBits <= m_nEndBits; ++nBit) {
                        if (LoadStreamBits(m_bytes, nBit, kEndMarkerBits) == kEndMarkerValue) {
                            NoteEndAt(nBit + kEndMarkerBits, false);
                        }
                    }
                    return false;
                }
                // The rest up to the end marker is taken as one attribute of
                // plain bits.
                const std::optional<uint32_t> nMarker = FinalEndMarker();
                if (!nMarker || *nMarker < m_nCursor + kAttributeIdBits) {
                    return Fail("attribute " + std::to_string(nIndex) + " has the identifier " + std::to_string(nId) +
                                ", which no row of Properties.txt has, and no end marker follows it");
                }
                nWidth = *nMarker - m_nCursor;
                m_read.unexplained = UnexplainedBits{m_nCursor, nWidth};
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
        if (LoadStreamBits(m_bytes, m_nCursor, nRest) != 0) {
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
        if (m_attempt.gates.Count() > 0) *m_read.error += ", reading with " + LayoutText(m_attempt.gates);
        *m_read.error += ": " + strMessage;
        return false;
    }

    void Span(const FieldDef& field, int32_t nIndex, uint32_t nWidth, uint32_t nValue) {
        m_read.spans.push_back(FieldSpan{field.szName, nIndex, m_nCursor, nWidth, nValue, &field});
        m_nCursor += nWidth;
    }

    // With an end marker ending at `nBit`: the record could end at the next
    // byte boundary when the bits up to it are 0.
    void NoteEndAt(uint32_t nBit, bool bExplained) {
        const uint32_t nBytes = (nBit + 7) / 8;
        if (nBytes * 8 > m_nEndBits || LoadStreamBits(m_bytes, nBit, nBytes * 8 - nBit) != 0) return;
        std::vector<detail::RecordEnd>& ends = *m_attempt.pEnds;
        ends.push_back({nBytes, bExplained && !m_attempt.bUnknownAttribute});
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
    const AttributeIndex& m_catalogue;
    Attempt& m_attempt;
    ItemRead& m_read;
    uint32_t m_nEndBits;
    uint32_t m_nCursor = 0;
};

// The attribute at `attribute`'s bits with catalogue row `nRow`: its
// parameters, inputs and line when the window can give these bits.
bool MatchAttribute(ReadAttribute& attribute, const PropertyDef& def, int32_t nRow) {
    std::optional<DecodedAttribute> decoded = DecodeAttribute(attribute.bits, attribute.nBitCount, def);
    if (!decoded) return false;
    attribute.nRow = nRow;
    attribute.def = def;
    attribute.params = std::move(decoded->params);
    attribute.inputs = std::move(decoded->inputs);
    attribute.strLine = std::move(decoded->strLine);
    return true;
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


// The type code in the fixed part, when the bytes reach that far.
std::string TypeCodeAt(std::span<const uint8_t> bytes) {
    constexpr uint32_t kFirst = FixedFieldBit(FieldRole::TypeChar, 0);
    std::string strCode;
    if (bytes.size() * 8 < kFirst + 24) return strCode;
    for (uint32_t i = 0; i < 3; ++i) strCode += static_cast<char>(LoadStreamBits(bytes, kFirst + 8 * i, 8));
    return strCode;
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
std::vector<RecordGates> LayoutsToTry(const std::optional<TypeLayout>& typeLayout, const ReadOptions& options) {
    if (options.layout) return {*options.layout};
    std::vector<RecordGates> order;
    order.reserve(8);
    if (typeLayout) order.push_back(typeLayout->gates);
    for (const RecordGates& gates : DocumentedLayoutOrder()) {
        if (!typeLayout || gates != typeLayout->gates) order.push_back(gates);
    }
    return order;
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
    if (bytes.size() > kRecordBytes) {
        ItemRead read;
        read.error = "the record holds " + std::to_string(bytes.size()) + " bytes; a record holds at most " +
                     std::to_string(kRecordBytes);
        return read;
    }
    const std::string strTypeId = TypeCodeAt(bytes);
    const std::optional<TypeLayout> typeLayout = TypeLayoutOf(strTypeId, options.pTypes);
    std::vector<Attempt> fits;
    std::optional<Attempt> furthest;
    for (const RecordGates& gates : LayoutsToTry(typeLayout, options)) {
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
    if (fits.empty()) {
        furthest->read.typeLayout = typeLayout;
        return std::move(furthest->read);
    }

    // Readings whose every bit a row explains come first; the order tried
    // stays within each kind.
    std::stable_sort(fits.begin(), fits.end(), [](const Attempt& a, const Attempt& b) {
        return !a.bUnknownAttribute && b.bUnknownAttribute;
    });
    ItemRead read = std::move(fits.front().read);
    read.typeLayout = typeLayout;
    read.reason = options.layout                                   ? LayoutReason::Asked
                  : typeLayout && typeLayout->gates == read.gates ? LayoutReason::Type
                                                                   : LayoutReason::FewestFirst;
    // Readings that leave bits unexplained are named only when nothing
    // better fits.
    std::string strOthers;
    for (size_t i = 1; i < fits.size(); ++i) {
        if (fits[i].bUnknownAttribute && !fits.front().bUnknownAttribute) continue;
        if (!strOthers.empty()) strOthers += "; ";
        strOthers += LayoutText(fits[i].gates);
        read.otherGates.push_back(fits[i].gates);
    }
    if (!strOthers.empty()) read.notes.insert(read.notes.begin(), LayoutNote(read, strOthers));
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
            writer.Put(LoadStreamBits(bytes, place.nFirstBit + nDone, nChunk), nChunk);
            nDone += nChunk;
        }
        writer.Finish();

        const int32_t nRow = index.RowOf(attribute.nId);
        if (nRow < 0 || index.WidthOf(attribute.nId) != attribute.nBitCount) {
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
        } else if (MatchAttribute(attribute, index.DefOf(attribute.nId), nRow)) {
            matched.push_back(i);
        }
        if (!attribute.nRow) {
            read.notes.push_back("attribute " + std::to_string(i) + " at bit " + std::to_string(attribute.nFirstBit) +
                                 ": the attribute window cannot give its bits with the row \"" +
                                 index.DefOf(attribute.nId).szCode + "\"; they are kept as they are");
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

std::vector<detail::RecordEnd> detail::RecordEnds(std::span<const uint8_t> bytes, const AttributeIndex& index) {
    const std::span<const uint8_t> window = bytes.first(std::min<size_t>(bytes.size(), kRecordBytes));
    std::vector<RecordEnd> ends;
    for (const RecordGates& gates : DocumentedLayoutOrder()) {
        Attempt attempt;
        attempt.gates = gates;
        attempt.pEnds = &ends;
        ReadVisitor visitor(window, index, attempt);
        if (detail::WalkRecord(visitor, gates)) ends.push_back({static_cast<uint32_t>(window.size()), !attempt.bUnknownAttribute});
        if (!attempt.bReachedGates) break;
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

ReadAttribute DescribeAttribute(std::span<const uint8_t> bits, uint32_t nBitCount, const AttributeIndex& index) {
    ReadAttribute attribute;
    attribute.nBitCount = nBitCount;
    attribute.bits.assign((nBitCount + 7) / 8, 0);
    std::copy_n(bits.begin(), std::min(bits.size(), attribute.bits.size()), attribute.bits.begin());
    if (const uint32_t nRest = nBitCount % 8; nRest != 0) attribute.bits.back() &= static_cast<uint8_t>((1u << nRest) - 1);
    attribute.nId =
        static_cast<uint16_t>(nBitCount >= kAttributeIdBits ? LoadStreamBits(attribute.bits, 0, kAttributeIdBits) : 0);
    if (const int32_t nRow = index.RowOf(attribute.nId); nRow >= 0) {
        MatchAttribute(attribute, index.DefOf(attribute.nId), nRow);
    }
    if (!attribute.nRow) attribute.strLine = attribute.BitString();
    return attribute;
}

ReadAttribute DescribeAttribute(std::span<const uint8_t> bits, uint32_t nBitCount,
                                std::span<const PropertyDef> catalogue) {
    return DescribeAttribute(bits, nBitCount, AttributeIndex(catalogue));
}

EncodedAttributeList AttributeListOf(const ItemRead& item) {
    EncodedAttributeList list;
    for (const ReadAttribute& attribute : item.attributes) list.Append(attribute.ToEncoded());
    return list;
}

PackResult RepackItemRecord(const ItemRead& item) {
    const EncodedAttributeList attributes = AttributeListOf(item);
    return PackItemRecordWith(ItemInputs{item.form, item.names, attributes.Head(), &attributes.Bits()}, item.free);
}

}  // namespace relicsmith
