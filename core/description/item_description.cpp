/*
 * Reads one item description, a JSON object, into the form fields, name selections and encoded
 * attributes that item creation uses. ReadItemDescription reads a size-limited file and passes its
 * text to ParseItemDescriptionText. That function parses with a callback that limits nesting and
 * records duplicate keys, then ParseItemDescription checks each key's type and range. The key
 * tables tie description keys to ItemForm or NameSelections members through pointers to members,
 * so one loop handles each family of keys. The first problem stops parsing and is returned in
 * ItemDescription::strError, naming the key.
 */
#include "description/item_description.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <set>
#include <vector>

#include "attributes/attribute_decoding.h"
#include "description/catalogue_attribute.h"
#include "encoding/item_text.h"
#include "encoding/record_layout.h"
#include "io/file_reading.h"
#include "io/file_handle.h"
#include "io/pipe_ends.h"
#include "description/json_number.h"
#include "names/name_lists.h"
#include "names/name_lookup.h"

namespace relicsmith {

namespace {

using nlohmann::json;

// A key of the description and the form field it sets.
struct FormKey {
    std::string_view szKey;
    // Flags are stored as 1 or 0 in int32_t fields, so flags and numbers share this pointer type.
    int32_t ItemForm::*pField;
};

constexpr std::array kFlags{
    FormKey{"identified", &ItemForm::m_bIdentified},   FormKey{"starter", &ItemForm::m_bStarterItem},
    FormKey{"ethereal", &ItemForm::m_bEthereal},       FormKey{"socketed", &ItemForm::m_bSocketed},
    FormKey{"addName", &ItemForm::m_bAddName},         FormKey{"addGems", &ItemForm::m_bAddGems},
    FormKey{"picture", &ItemForm::m_bRingAmuletJewelCharm}, FormKey{"defenseEnabled", &ItemForm::m_bDefense},
    FormKey{"durabilityEnabled", &ItemForm::m_bDurability}, FormKey{"quantityEnabled", &ItemForm::m_bQuantity},
};

constexpr std::array kNumbers{
    FormKey{"sockets", &ItemForm::m_nSockets},         FormKey{"gems", &ItemForm::m_nGems},
    FormKey{"defense", &ItemForm::m_nDefense},         FormKey{"durability", &ItemForm::m_nDurability},
    FormKey{"maxDurability", &ItemForm::m_nMaxDurability}, FormKey{"quantity", &ItemForm::m_nQuantity},
};

// A key of the description that selects a row of a name list.
struct ListKey {
    std::string_view szKey;
    int32_t NameSelections::*pField;
    // Bounds an index given for the key and resolves a text given for it.
    NameList list;  // the list the index selects from
};

constexpr std::array kRows{
    ListKey{"lowQuality", &NameSelections::nLowQuality, NameList::LowQuality},
    ListKey{"magicPrefix", &NameSelections::nMagicPrefix, NameList::MagicPrefix},
    ListKey{"magicSuffix", &NameSelections::nMagicSuffix, NameList::MagicSuffix},
    ListKey{"rarePrefix", &NameSelections::nRarePrefix, NameList::RarePrefix},
    ListKey{"rareSuffix", &NameSelections::nRareSuffix, NameList::RareSuffix},
    ListKey{"unique", &NameSelections::nUnique, NameList::Unique},
};

constexpr std::array<std::string_view, 3> kOtherKeys{"type", "name", "quality"};

// Every key read below must be listed in one of these tables; any other key is refused as unknown
// before any value is read.
bool IsKnownKey(std::string_view strKey) {
    for (const auto& flag : kFlags) if (flag.szKey == strKey) return true;
    for (const auto& number : kNumbers) if (number.szKey == strKey) return true;
    for (const auto& row : kRows) if (row.szKey == strKey) return true;
    for (const auto& key : kOtherKeys) if (key == strKey) return true;
    return strKey == "attributes";
}

// Writes nOut only on success, so a failed read leaves the form's value in place.
bool ReadInt(const json& value, std::string_view szKey, int32_t& nOut, std::string& strError) {
    const std::optional<int32_t> nValue = ReadInt32(value, szKey, strError);
    if (nValue) nOut = *nValue;
    return nValue.has_value();
}

// The codes of the attributes given by code, so that the catalogue is read
// once for all of them.
std::set<std::string> CodesAskedFor(const json& attributes) {
    std::set<std::string> codes;
    // Malformed elements are skipped here and reported later, when the attribute array itself is
    // walked; a code gathered here only decides which rows are kept.
    if (!attributes.is_array()) return codes;
    for (const json& element : attributes) {
        if (!element.is_object()) continue;
        if (const auto it = element.find("code"); it != element.end() && it->is_string()) {
            codes.insert(it->get<std::string>());
        }
    }
    return codes;
}

// Nesting deeper than any description needs is refused while parsing, so a
// file of brackets cannot build a tree of millions of levels.
constexpr int kMaxDepth = 64;
struct TooDeep {};

// "line L, column C: what went wrong" for a parse error at the byte it names
// (counted from 1, as the parser counts it).
std::string ParseErrorText(std::string_view text, const json::parse_error& error) {
    const size_t nEnd = std::min<size_t>(error.byte == 0 ? 0 : error.byte - 1, text.size());
    size_t nLine = 1;
    size_t nLineStart = 0;
    for (size_t i = 0; i < nEnd; ++i) {
        if (text[i] == '\n') {
            ++nLine;
            nLineStart = i + 1;
        }
    }
    std::string strWhat = error.what();
    // The parser's own text repeats its position; what follows it says why.
    if (const size_t nColumn = strWhat.find("column "); nColumn != std::string::npos) {
        if (const size_t nColon = strWhat.find(": ", nColumn); nColon != std::string::npos) {
            strWhat = strWhat.substr(nColon + 2);
        }
    }
    return "line " + std::to_string(nLine) + ", column " + std::to_string(nEnd - nLineStart + 1) + ": " + strWhat;
}

std::unique_ptr<EncodedAttribute> BitStringAttribute(const std::string& strBits, const std::string& strKey,
                                                     std::string& strError) {
    // Checked before the length, so a string with other characters is refused whatever its size.
    if (strBits.find_first_not_of("01") != std::string::npos) {
        strError = strKey + ": an attribute bit string holds only the characters 0 and 1";
        return nullptr;
    }
    // A whole attribute: its 9-bit identifier at least, and no more than a
    // record holds beside its shortest fixed and variable parts.
    constexpr size_t kLeast = kAttributeIdBits;
    // Only this string's own length is bounded; what other attributes of the item take is not
    // counted here.
    constexpr size_t kMost = kRecordBits - FixedPartBits() - layout::kZero[0].nWidth - layout::kEnd[0].nWidth;
    if (strBits.size() < kLeast) {
        strError = strKey + ": a bit string of " + std::to_string(strBits.size()) + " bits; an attribute has at least " +
                   std::to_string(kLeast) + " (its identifier)";
        return nullptr;
    }
    if (strBits.size() > kMost) {
        strError = strKey + ": a bit string of " + std::to_string(strBits.size()) + " bits; a record holds at most " +
                   std::to_string(kMost) + " bits of attributes";
        return nullptr;
    }
    auto pNode = EncodedAttribute::WithBits(static_cast<int32_t>(strBits.size()));
    // Bits are packed in the string's order, lowest bit of each byte first: "1000000011" gives the
    // bytes 0x01 and 0x03.
    for (size_t i = 0; i < strBits.size(); ++i) {
        if (strBits[i] == '1') {
            pNode->pBits[i / 8] = static_cast<uint8_t>(pNode->pBits[i / 8] | (1u << (i % 8)));
        }
    }
    return pNode;
}

}  // namespace

ItemDescription ParseItemDescription(const json& document, const CatalogueLocator& catalogues,
                                     const SkillListErrors& listErrors) {
    ItemDescription item;
    std::string& strError = item.strError;
    if (!document.is_object()) {
        strError = "the item description must be a JSON object";
        return item;
    }
    // All keys are checked before any value, so a misspelt key is reported even when another value
    // is also wrong.
    for (const auto& [strKey, value] : document.items()) {
        if (!IsKnownKey(strKey)) {
            strError = strKey + ": unknown key";
            return item;
        }
    }
    if (const auto it = document.find("type"); it != document.end()) {
        if (!it->is_string()) {
            strError = "type: expected a string";
            return item;
        }
        // JSON text is UTF-8: the code is counted and checked as characters,
        // not bytes. Its length is the save's own refusal; a character
        // beyond U+00FF makes the description malformed. Each character is
        // the byte of its value, as inspect --json gives record bytes.
        item.form.m_strTypeId = it->get<std::string>();
        // Text that is not valid UTF-8 is refused before any refusal rule is applied.
        const std::optional<std::u32string> code = DecodeUtf8(item.form.m_strTypeId);
        if (!code) {
            strError = "type: not valid UTF-8";
            return item;
        }
        // A refused code of 3 characters is an error; a refusal at any other length is kept in
        // item.refusal, the form keeps the UTF-8 text, and parsing goes on.
        if (const auto refusal = TypeCodeRefusal(*code)) {
            if (code->size() == 3) {
                strError = "type: " + *refusal;
                return item;
            }
            item.refusal = *refusal;
        } else {
            // Each character becomes the byte of its value: "é", two UTF-8 bytes, becomes the
            // single byte 0xE9.
            item.form.m_strTypeId.assign(code->begin(), code->end());
        }
    }
    if (const auto it = document.find("name"); it != document.end()) {
        if (!it->is_string()) {
            strError = "name: expected a string";
            return item;
        }
        // Checked as characters, so that a name the record cannot hold is
        // refused here rather than written with a 0 or a lost top bit.
        item.form.m_strName = it->get<std::string>();
        const std::optional<std::u32string> name = DecodeUtf8(item.form.m_strName);
        if (!name) {
            strError = "name: not valid UTF-8";
            return item;
        }
        // Unlike the type, a refused name is always an error.
        if (const auto refusal = PersonalNameRefusal(*name)) {
            strError = "name: " + *refusal;
            return item;
        }
    }
    for (const auto& flag : kFlags) {
        if (const auto it = document.find(flag.szKey); it != document.end()) {
            if (!it->is_boolean()) {
                strError = std::string(flag.szKey) + ": expected true or false";
                return item;
            }
            // Only JSON booleans are accepted, not 0 or 1.
            item.form.*flag.pField = it->get<bool>() ? 1 : 0;
        }
    }
    for (const auto& number : kNumbers) {
        if (const auto it = document.find(number.szKey); it != document.end()) {
            if (!ReadInt(*it, number.szKey, item.form.*number.pField, strError)) return item;
        }
    }
    if (const auto it = document.find("quality"); it != document.end()) {
        // The description counts qualities from 1 and the selection from 0, so 4 is stored as 3.
        const auto nQuality = ReadIntInRange(*it, "quality", 1, 8, "a quality value", strError);
        if (!nQuality) return item;
        item.names.nQuality = *nQuality - 1;
    }
    for (const auto& row : kRows) {
        if (const auto it = document.find(row.szKey); it != document.end()) {
            // A name is given by its row or by its text, when one row alone
            // reads that text.
            if (it->is_string()) {
                const NameRowLookup lookup = LookUpNameRow(row.list, it->get<std::string>());
                // A failed lookup's message comes from LookUpNameRow and is prefixed here with the
                // key.
                if (!lookup.nRow) {
                    strError = std::string(row.szKey) + ": " + lookup.strError;
                    return item;
                }
                item.names.*row.pField = *lookup.nRow;
                continue;
            }
            // Any value that is not a string goes to ReadIntInRange, which also reports a wrong
            // type.
            const auto nRow = ReadIntInRange(*it, row.szKey, 0, NameListSize(row.list) - 1, "a row", strError);
            if (!nRow) return item;
            item.names.*row.pField = *nRow;
        }
    }
    if (const auto it = document.find("attributes"); it != document.end()) {
        if (!it->is_array()) {
            strError = "attributes: expected an array";
            return item;
        }
        // One source serves the whole array and is given every code the array names, so
        // Properties.txt is read at most once.
        CatalogueSource source(catalogues, CodesAskedFor(*it), listErrors);
        for (size_t i = 0; i < it->size(); ++i) {
            const json& element = (*it)[i];
            const std::string strKey = "attributes[" + std::to_string(i) + "]";
            std::unique_ptr<EncodedAttribute> pNode;
            if (element.is_string()) {
                pNode = BitStringAttribute(element.get<std::string>(), strKey, strError);
            } else if (element.is_object()) {
                CatalogueAttribute resolved = ResolveCatalogueAttribute(element, source, strKey);
                // strError is still empty on reaching here, so on success it stays empty.
                strError = resolved.strError;
                pNode = std::move(resolved.pNode);
            } else {
                strError = strKey + ": expected a bit string or an object with \"code\" and \"params\"";
            }
            if (!pNode) {
                // A null node without a message gets a generic one, so every failure names its
                // element.
                if (strError.empty()) strError = strKey + ": cannot be encoded";
                return item;
            }
            // Attributes keep the array's order.
            item.attributes.Append(std::move(pNode));
        }
    }
    return item;
}

ItemDescription ParseItemDescriptionText(std::string_view text, std::string_view strName,
                                         const CatalogueLocator& catalogues, const SkillListErrors& listErrors) {
    ItemDescription item;
    // The reader keeps the last of two equal keys; a description that gives
    // one twice is refused instead, naming it.
    std::string strDuplicate;
    // One set of keys per open object, pushed and popped with the object, so equal keys in
    // different objects are not duplicates.
    std::vector<std::set<std::string>> openObjects;
    const json::parser_callback_t noteKeys = [&](int nDepth, json::parse_event_t event, json& parsed) {
        // Thrown from inside the parse, which stops at once; the catch below turns it into the
        // message.
        if (nDepth > kMaxDepth) throw TooDeep{};
        switch (event) {
        case json::parse_event_t::object_start:
            openObjects.emplace_back();
            break;
        case json::parse_event_t::key:
            if (!openObjects.empty() && !openObjects.back().insert(parsed.get<std::string>()).second &&
                strDuplicate.empty()) {
                strDuplicate = parsed.get<std::string>();
            }
            break;
        case json::parse_event_t::object_end:
            if (!openObjects.empty()) openObjects.pop_back();
            break;
        default:
            break;
        }
        // Returning true keeps every parsed value.
        return true;
    };
    json document;
    try {
        document = json::parse(text.begin(), text.end(), noteKeys);
    } catch (const json::parse_error& error) {
        // Parse errors win over a duplicate key, which is checked only once the whole text parses.
        item.strError = std::string(strName) + ": not valid JSON at " + ParseErrorText(text, error);
        return item;
    } catch (const json::exception& error) {
        // A number beyond even floating point (1e999) is the one other thing
        // the reader refuses.
        std::string strWhat = error.what();
        // The library's message begins with a bracketed exception id and a space; that prefix is
        // cut so only the explanation remains.
        if (const size_t nEnd = strWhat.find("] "); strWhat.starts_with('[') && nEnd != std::string::npos) {
            strWhat.erase(0, nEnd + 2);
        }
        item.strError = std::string(strName) + ": not valid JSON: " + strWhat;
        return item;
    } catch (const TooDeep&) {
        item.strError = std::string(strName) + ": nested deeper than " + std::to_string(kMaxDepth) + " levels";
        return item;
    }
    if (!strDuplicate.empty()) {
        // The message names the key but not the object holding it.
        item.strError = strDuplicate + ": the key is given twice";
        return item;
    }
    return ParseItemDescription(document, catalogues, listErrors);
}

ItemDescription ReadItemDescription(const std::filesystem::path& path, const CatalogueLocator& catalogues,
                                    const SkillListErrors& listErrors) {
    const std::u8string strPath = path.u8string();
    // Copied byte for byte, so messages show the path's UTF-8 text.
    const std::string strName(strPath.begin(), strPath.end());
    std::error_code error;
    ItemDescription item;
    // Checked first so a folder gets its own message rather than the failed-open one; the error
    // code is not examined, so a status that cannot be read gives false and reading goes ahead.
    if (std::filesystem::is_directory(path, error)) {
        item.strError = strName + ": cannot be read: it is a folder";
        return item;
    }
    // Both flags checked below are reported with their own messages, before any parsing.
    const std::optional<FileBytes> file = ReadFileLimited(path, kDescriptionLimit);
    if (!file) {
        item.strError = strName + ": cannot open the file";
        return item;
    }
    if (file->bNoOtherEnd) {
        item.strError = NoOtherEndMessage(strName);
        return item;
    }
    if (file->bTooLarge) {
        item.strError = TooLargeMessage(strName, kDescriptionLimit);
        return item;
    }
    // The bytes are viewed as chars, not copied; file stays alive until the parse below returns.
    const std::string_view text(reinterpret_cast<const char*>(file->bytes.data()), file->bytes.size());
    return ParseItemDescriptionText(text, strName, catalogues, listErrors);
}

}  // namespace relicsmith
