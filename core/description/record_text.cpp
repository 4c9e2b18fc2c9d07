/*
 * Turns a read item record into text for a terminal and into JSON. TerminalText is the single
 * escaping step: every text taken from a file or a catalogue passes through it before it is
 * printed. FieldLines and ItemSummary build the printed views from the catalogues that
 * LoadExplainContext opens. ItemDescriptionOf writes the item in the keys that `create` reads
 * back, and RecordJson and InspectJson wrap it with the layout, the fields, the gems and the notes
 * for `inspect --json`.
 */
#include "description/record_text.h"

#include <cstdio>

#include "catalogue/display_text.h"
#include "names/name_lists.h"
#include "names/quality_rules.h"

namespace relicsmith {

namespace {

using json = nlohmann::ordered_json;

// Appended piece by piece: GCC 12 warns wrongly (-Wrestrict, its bug 105329)
// about `"..." + std::string` when optimising. The text is escaped: nothing
// a file or a catalogue holds reaches the terminal raw.
std::string Quoted(std::string_view text) {
    std::string strQuoted;
    strQuoted.reserve(text.size() + 2);
    strQuoted += '"';
    // Escaping comes first, so every backslash is already doubled. A backslash placed before a
    // quote therefore cannot be confused with one from the text.
    for (const char c : TerminalText(text)) {
        if (c == '"') strQuoted += '\\';
        strQuoted += c;
    }
    strQuoted += '"';
    return strQuoted;
}

// Record bytes as the characters U+0000 to U+00FF, so that JSON keeps
// every byte (and `create` takes them back one byte per character).
std::string BytesAsUtf8(std::string_view bytes) {
    std::string strText;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // Each byte of 0x80 and above becomes the two-byte UTF-8 form of the code point with the
        // same value. For example, 0xE9 gives 0xC0|3 = 0xC3 and 0x80|0x29 = 0xA9.
        if (byte < 0x80) {
            strText += c;
        } else {
            strText += static_cast<char>(0xC0 | (byte >> 6));
            strText += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return strText;
}

// Lists the enabled number gates in a fixed order; a record with no gates gives [].
json LayoutJson(const RecordGates& gates) {
    json numbers = json::array();
    if (gates.bDefense) numbers.push_back("defense");
    if (gates.bDurability) numbers.push_back("durability");
    if (gates.bQuantity) numbers.push_back("quantity");
    return numbers;
}

}  // namespace

std::string TerminalText(std::string_view text) {
    constexpr std::string_view kHex = "0123456789ABCDEF";
    std::string strOut;
    strOut.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '\\': strOut += "\\\\"; break;
        case '\n': strOut += "\\n"; break;
        case '\r': strOut += "\\r"; break;
        case '\t': strOut += "\\t"; break;
        default:
            // The switch tests the char, but this range test uses the unsigned byte, so bytes
            // above 0x7F are caught. For example, 0xE9 becomes "\xE9" and DEL becomes "\x7F".
            if (byte < 0x20 || byte >= 0x7F) {
                strOut += "\\x";
                strOut += kHex[byte >> 4];
                strOut += kHex[byte & 0x0F];
            } else {
                strOut += c;
            }
        }
    }
    return strOut;
}

ExplainContext LoadExplainContext(const CatalogueLocator& catalogues) {
    ExplainContext context;
    context.catalogue = PropertyCatalogue::Open(catalogues.Locate("Properties.txt"));
    // Only the catalogue is kept from the load result; everything else in it is dropped.
    TypeCatalogueLoad types = LoadTypeCatalogue(catalogues.Locate("TypeID.txt"));
    context.types = std::move(types.catalogue);
    return context;
}

std::vector<std::string> AttributeLinesOf(const ReadAttributes& attributes) {
    std::vector<std::string> lines;
    lines.reserve(attributes.size());
    for (const ReadAttribute attribute : attributes) lines.push_back(attribute.Line());
    return lines;
}

std::string FieldLines(std::span<const FieldSpan> spans, const NameSelections& names, std::string_view strTypeId,
                       std::span<const std::string> attributeLines, const ExplainContext& context) {
    // Texts from the file and the catalogues are escaped before they are words.
    const std::string strTypeName = TerminalText(CutForDisplay(TypeNameOf(context.types, strTypeId)));
    const std::string strTypeText = TerminalText(strTypeId);
    std::vector<std::string> lines;
    lines.reserve(attributeLines.size());
    for (const std::string& strLine : attributeLines) lines.push_back(TerminalText(strLine));
    const FieldWordsContext words{names, strTypeText, strTypeName, lines};
    std::string strText;
    char szLine[96];
    // The header uses the same widths as the rows so the columns line up. %-22s is a minimum width
    // only, so a longer label pushes the value column to the right.
    std::snprintf(szLine, sizeof szLine, "%9s %6s  %-22s %s\n", "first bit", "width", "field", "value  meaning");
    strText += szLine;
    for (const FieldSpan& span : spans) {
        std::snprintf(szLine, sizeof szLine, "%9u %6u  %-22s %u", span.nFirstBit, span.nWidth,
                      span.Label().c_str(), span.nValue);
        strText += szLine;
        // A field with no words adds nothing, not even the two-space gap.
        const std::string strMeaning = FieldWords(span, words);
        if (!strMeaning.empty()) strText += "  " + strMeaning;
        strText += '\n';
    }
    return strText;
}

std::string ItemSummary(const ItemRead& item, const ExplainContext& context) {
    const ItemForm& form = item.form;
    const NameSelections& names = item.names;
    std::string strText;
    const std::string strTypeName = TerminalText(CutForDisplay(TypeNameOf(context.types, form.m_strTypeId)));
    strText += "type:       " + Quoted(form.m_strTypeId) + (strTypeName.empty() ? "" : " " + strTypeName) + "\n";
    const std::string_view quality = NameListRow(NameList::Quality, names.nQuality);
    // With no row for the quality, the stored value is shown plus one. This matches the one-based
    // "quality" key written by ItemDescriptionOf.
    strText += "quality:    " + (quality.empty() ? "value " + std::to_string(names.nQuality + 1) : std::string(quality));
    // Only the name lists that the quality's rule uses are shown; a quality with no rule shows its
    // name alone.
    if (const QualityRule* pRule = QualityRuleOf(names.nQuality)) {
        for (const NameList list : pRule->lists) {
            int64_t nRow = NameSelectionOf(names, list);
            strText += ", " + NameRowWords(list, nRow);
        }
    }
    strText += "\n";
    if (form.m_bAddName) strText += "name:       " + Quoted(form.m_strName) + "\n";
    std::string strFlags;
    // The form's flags are int32_t, and any nonzero value counts as set.
    const std::pair<int32_t, const char*> flags[] = {
        {form.m_bIdentified, "identified"}, {form.m_bStarterItem, "starter"}, {form.m_bEthereal, "ethereal"},
        {form.m_bSocketed, "socketed"},     {form.m_bAddName, "personalized"}, {form.m_bRingAmuletJewelCharm, "picture"},
    };
    for (const auto& [bSet, szName] : flags) {
        if (!bSet) continue;
        if (!strFlags.empty()) strFlags += ", ";
        strFlags += szName;
    }
    strText += "flags:      " + (strFlags.empty() ? std::string("none") : strFlags) + "\n";
    std::string strNumbers;
    const auto number = [&strNumbers](const std::string& strPart) {
        if (!strNumbers.empty()) strNumbers += ", ";
        strNumbers += strPart;
    };
    // Only the numbers whose gate is on are shown. Gems are always added, so the line is never
    // empty.
    if (form.m_bDefense) number("defence " + std::to_string(form.m_nDefense));
    if (form.m_bDurability) {
        number("durability " + std::to_string(form.m_nDurability) + "/" + std::to_string(form.m_nMaxDurability));
    }
    if (form.m_bQuantity) number("quantity " + std::to_string(form.m_nQuantity));
    if (form.m_bSocketed) number("sockets " + std::to_string(form.m_nSockets));
    number("gems " + std::to_string(form.m_nGems));
    strText += "numbers:    " + strNumbers + "\n";
    strText += "attributes: " + std::to_string(item.attributes.size()) + "\n";
    for (const ReadAttribute attribute : item.attributes) strText += "  " + TerminalText(attribute.Line()) + "\n";
    strText += "bits:       " + std::to_string(item.nRecordBits) + " of " + std::to_string(kRecordBits) + " (" +
               std::to_string(item.nRecordBytes) + " bytes)\n";
    return strText;
}

json ItemDescriptionOf(const ItemRead& item, const PropertyCatalogue& catalogue) {
    const ItemForm& form = item.form;
    const NameSelections& names = item.names;
    json document = json::object();
    // Written through BytesAsUtf8 so that type bytes of 0x80 and above survive the JSON round
    // trip.
    document["type"] = BytesAsUtf8(form.m_strTypeId);
    const std::pair<const char*, int32_t> flags[] = {
        {"identified", form.m_bIdentified}, {"starter", form.m_bStarterItem},   {"ethereal", form.m_bEthereal},
        {"socketed", form.m_bSocketed},     {"addName", form.m_bAddName},       {"addGems", form.m_bAddGems},
        {"picture", form.m_bRingAmuletJewelCharm}, {"defenseEnabled", form.m_bDefense},
        {"durabilityEnabled", form.m_bDurability}, {"quantityEnabled", form.m_bQuantity},
    };
    // Every flag is written, false ones included, as a JSON boolean.
    for (const auto& [szKey, bValue] : flags) document[szKey] = bValue != 0;
    const std::pair<const char*, int32_t> numbers[] = {
        {"sockets", form.m_nSockets},   {"gems", form.m_nGems},
        {"defense", form.m_nDefense},   {"durability", form.m_nDurability},
        {"maxDurability", form.m_nMaxDurability}, {"quantity", form.m_nQuantity},
    };
    // All six numbers are written whatever the gates say, so the form comes back whole.
    for (const auto& [szKey, nValue] : numbers) document[szKey] = nValue;
    if (form.m_bAddName) document["name"] = BytesAsUtf8(form.m_strName);
    // Stored zero-based, written one-based.
    document["quality"] = names.nQuality + 1;
    const std::pair<NameList, const char*> lists[] = {
        {NameList::LowQuality, "lowQuality"},   {NameList::MagicPrefix, "magicPrefix"},
        {NameList::MagicSuffix, "magicSuffix"}, {NameList::RarePrefix, "rarePrefix"},
        {NameList::RareSuffix, "rareSuffix"},   {NameList::Unique, "unique"},
    };
    // Only the lists the quality's rule uses get a key; a quality with no rule writes no list keys
    // at all.
    if (const QualityRule* pRule = QualityRuleOf(names.nQuality)) {
        for (const auto& [list, szKey] : lists) {
            if (std::find(pRule->lists.begin(), pRule->lists.end(), list) != pRule->lists.end()) {
                document[szKey] = NameSelectionOf(names, list);
            }
        }
    }
    json attributes = json::array();
    for (const ReadAttribute attribute : item.attributes) {
        // By code only where the code finds this very row again.
        const PropertyDef* pDef = attribute.Def();
        bool bByCode = pDef != nullptr;
        if (bByCode) {
            // A code lookup finds the first row with that code. If an earlier row shares the code,
            // the lookup would land on the wrong row, so such an attribute falls back to its bit
            // string.
            for (int32_t nRow = 0; nRow < catalogue.Count(); ++nRow) {
                if (catalogue.Listing(nRow).szCode == pDef->szCode) {
                    bByCode = nRow == attribute.Row();
                    break;
                }
            }
        }
        if (bByCode) {
            attributes.push_back({{"code", pDef->szCode}, {"params", attribute.Params()}});
        } else {
            // This is also the path for an attribute with no catalogue definition.
            attributes.push_back(attribute.BitString());
        }
    }
    document["attributes"] = std::move(attributes);
    return document;
}

namespace {

// "warnings", "item" and "layout" appear only for a record that reads; "fields" and "notes" appear
// in every case, beside "error" too.
json RecordJson(const ItemRead& read, const ExplainContext& context) {
    json document = json::object();
    if (read.Ok()) {
        if (const std::vector<std::string> warnings = read.Warnings(); !warnings.empty()) document["warnings"] = warnings;
        document["item"] = ItemDescriptionOf(read, context.catalogue);
        json alsoReadsAs = json::array();
        for (const RecordGates& gates : read.otherGates) alsoReadsAs.push_back(LayoutJson(gates));
        document["layout"] = {{"numbers", LayoutJson(read.gates)},
                              {"reason", read.reason == LayoutReason::Type    ? "type"
                                         : read.reason == LayoutReason::Asked ? "asked"
                                                                              : "fewest first"},
                              {"alsoReadsAs", std::move(alsoReadsAs)}};
    } else {
        document["error"] = *read.error;
    }
    document["fields"] = FieldsJson(read.Spans());
    document["notes"] = read.notes;
    return document;
}

}  // namespace

// ordered_json keeps insertion order, so removing "notes" and adding it back places it after
// "gems". The file's own notes follow the record's notes.
json InspectJson(const ItemFileRead& file, const ExplainContext& context) {
    json document = RecordJson(file.item, context);
    json gems = json::array();
    for (const ItemRead& gem : file.gems) gems.push_back(RecordJson(gem, context));
    json notes = std::move(document["notes"]);
    document.erase("notes");
    document["gems"] = std::move(gems);
    for (const std::string& strNote : file.notes) notes.push_back(strNote);
    document["notes"] = std::move(notes);
    return document;
}

json FieldsJson(std::span<const FieldSpan> spans) {
    json fields = json::array();
    for (const FieldSpan& span : spans) {
        fields.push_back({{"name", span.szName},
                          {"index", span.nIndex >= 0 ? json(span.nIndex) : json(nullptr)},
                          {"firstBit", span.nFirstBit},
                          {"width", span.nWidth},
                          {"value", span.nValue}});
    }
    return fields;
}

}  // namespace relicsmith
