/*
 * Turns a JSON item description into an ItemDescription: a form of flags and numbers, name-list
 * selections, an optional type-code refusal and a list of encoded attributes. ReadItemDescription
 * loads a file and hands the parsed document to ParseItemDescription. ParseItemDescription first
 * rejects any key missing from the tables below, then reads type, name, flags, numbers, quality,
 * list rows and attributes in that order. Every failure writes strError and returns at once, so a
 * caller checks strError before using the rest; fields read before the failure keep their values.
 */
#include "item_description.h"

#include <array>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>

#include "catalogue_attribute.h"
#include "encoding/item_text.h"
#include "names/name_lists.h"

namespace relicsmith::cli {

namespace {

using nlohmann::json;

// A key of the description and the form field it sets.
struct FormKey {
    std::string_view szKey;
    int32_t ItemForm::*pField;
};

// Boolean keys are stored in the form as 1 or 0, so both this table and kNumbers can point at
// int32_t members through the same FormKey type.
constexpr std::array kFlags{
    FormKey{"identified", &ItemForm::m_bIdentified},   FormKey{"starter", &ItemForm::m_bStarterItem},
    FormKey{"ethereal", &ItemForm::m_bEthereal},       FormKey{"socketed", &ItemForm::m_bSocketed},
    FormKey{"addName", &ItemForm::m_bAddName},         FormKey{"addGems", &ItemForm::m_bAddGems},
    FormKey{"picture", &ItemForm::m_bRingAmuletJewelCharm}, FormKey{"defenseEnabled", &ItemForm::m_bDefense},
    FormKey{"durabilityEnabled", &ItemForm::m_bDurability}, FormKey{"quantityEnabled", &ItemForm::m_bQuantity},
};

// These numbers are only checked to fit in 32 bits; no further range is enforced here.
constexpr std::array kNumbers{
    FormKey{"sockets", &ItemForm::m_nSockets},         FormKey{"gems", &ItemForm::m_nGems},
    FormKey{"defense", &ItemForm::m_nDefense},         FormKey{"durability", &ItemForm::m_nDurability},
    FormKey{"maxDurability", &ItemForm::m_nMaxDurability}, FormKey{"quantity", &ItemForm::m_nQuantity},
};

// A key of the description that selects a row of a name list.
struct ListKey {
    std::string_view szKey;
    int32_t NameSelections::*pField;
    NameList list;  // the list the index selects from
};

// Each row is checked against the size of its list at parse time, not against a fixed bound.
constexpr std::array kRows{
    ListKey{"lowQuality", &NameSelections::nLowQuality, NameList::LowQuality},
    ListKey{"magicPrefix", &NameSelections::nMagicPrefix, NameList::MagicPrefix},
    ListKey{"magicSuffix", &NameSelections::nMagicSuffix, NameList::MagicSuffix},
    ListKey{"rarePrefix", &NameSelections::nRarePrefix, NameList::RarePrefix},
    ListKey{"rareSuffix", &NameSelections::nRareSuffix, NameList::RareSuffix},
    ListKey{"unique", &NameSelections::nUnique, NameList::Unique},
};

// Keys read by hand in ParseItemDescription rather than through a table; together with the three
// tables and "attributes" they are the whole set IsKnownKey accepts.
constexpr std::array<std::string_view, 3> kOtherKeys{"type", "name", "quality"};

// A key read outside the tables must also be listed in kOtherKeys or tested here, or the
// unknown-key pass rejects every document that uses it.
bool IsKnownKey(std::string_view strKey) {
    for (const auto& flag : kFlags) if (flag.szKey == strKey) return true;
    for (const auto& number : kNumbers) if (number.szKey == strKey) return true;
    for (const auto& row : kRows) if (row.szKey == strKey) return true;
    for (const auto& key : kOtherKeys) if (key == strKey) return true;
    return strKey == "attributes";
}

// Reads an integer that fits 32 bits; false with a message otherwise.
bool ReadInt(const json& value, std::string_view szKey, int32_t& nOut, std::string& strError) {
    if (!value.is_number_integer()) {
        strError = std::string(szKey) + ": expected an integer";
        return false;
    }
    const auto nValue = value.get<int64_t>();
    // An unsigned value past the int64 range need not convert to a meaningful int64_t, so unsigned
    // numbers are compared as uint64_t first.
    if (value.is_number_unsigned() && value.get<uint64_t>() > uint64_t{std::numeric_limits<int32_t>::max()}) {
        strError = std::string(szKey) + ": the number does not fit in 32 bits";
        return false;
    }
    // Example: -2147483648 passes, while -2147483649 and 2147483648 are refused.
    if (nValue < std::numeric_limits<int32_t>::min() || nValue > std::numeric_limits<int32_t>::max()) {
        strError = std::string(szKey) + ": the number does not fit in 32 bits";
        return false;
    }
    nOut = static_cast<int32_t>(nValue);
    return true;
}

// Builds a node from '0'/'1' characters, least significant bit first: character i sets bit i % 8
// of byte i / 8. For example, "101" sets bits 0 and 2 of byte 0 (0x05) in a node of 3 bits.
std::unique_ptr<EncodedAttribute> BitStringAttribute(const std::string& strBits, const std::string& strKey,
                                                     std::string& strError) {
    // WithBits takes an int32_t count, so a longer string is refused before the cast.
    if (strBits.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
        strError = strKey + ": too long";
        return nullptr;
    }
    auto pNode = EncodedAttribute::WithBits(static_cast<int32_t>(strBits.size()));
    for (size_t i = 0; i < strBits.size(); ++i) {
        // A bad character anywhere discards the partly filled node; the returned null is the
        // failure signal.
        if (strBits[i] != '0' && strBits[i] != '1') {
            strError = strKey + ": an attribute bit string holds only the characters 0 and 1";
            return nullptr;
        }
        if (strBits[i] == '1') {
            pNode->pBits[i / 8] = static_cast<uint8_t>(pNode->pBits[i / 8] | (1u << (i % 8)));
        }
    }
    return pNode;
}

}  // namespace

ItemDescription ParseItemDescription(const json& document, const CatalogueLocator& catalogues) {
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
        // outside ASCII makes the description malformed.
        item.form.m_strTypeId = it->get<std::string>();
        const std::optional<std::u32string> code = DecodeUtf8(item.form.m_strTypeId);
        if (!code) {
            strError = "type: not valid UTF-8";
            return item;
        }
        if (const auto refusal = TypeCodeRefusal(*code)) {
            // Only a refusal of a three-character code ends the parse; for a code of any other
            // length, the refusal text is kept in item.refusal and parsing continues.
            if (code->size() == 3) {
                strError = "type: " + *refusal;
                return item;
            }
            item.refusal = *refusal;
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
            // An absent key leaves the form's default; a present one must be a JSON boolean, so 0
            // or "true" is refused.
            item.form.*flag.pField = it->get<bool>() ? 1 : 0;
        }
    }
    for (const auto& number : kNumbers) {
        if (const auto it = document.find(number.szKey); it != document.end()) {
            // ReadInt writes straight into the form field and sets strError itself, so only the
            // return is needed here.
            if (!ReadInt(*it, number.szKey, item.form.*number.pField, strError)) return item;
        }
    }
    if (const auto it = document.find("quality"); it != document.end()) {
        int32_t nQuality = 0;
        if (!ReadInt(*it, "quality", nQuality, strError)) return item;
        // The description counts quality from 1 to 8, while the selection holds it from 0: quality
        // 1 is stored as 0 and 8 as 7.
        if (nQuality < 1 || nQuality > 8) {
            strError = "quality: expected a quality value from 1 to 8";
            return item;
        }
        item.names.nQuality = nQuality - 1;
    }
    for (const auto& row : kRows) {
        if (const auto it = document.find(row.szKey); it != document.end()) {
            int32_t nRow = 0;
            if (!ReadInt(*it, row.szKey, nRow, strError)) return item;
            const int32_t nRows = NameListSize(row.list);
            // Rows are counted from 0. For a list of 10 rows, 10 is refused with "from 0 to 9"; an
            // empty list refuses every row.
            if (nRow < 0 || nRow >= nRows) {
                strError = std::string(row.szKey) + ": expected a row from 0 to " + std::to_string(nRows - 1);
                return item;
            }
            item.names.*row.pField = nRow;
        }
    }
    if (const auto it = document.find("attributes"); it != document.end()) {
        if (!it->is_array()) {
            strError = "attributes: expected an array";
            return item;
        }
        for (size_t i = 0; i < it->size(); ++i) {
            const json& element = (*it)[i];
            const std::string strKey = "attributes[" + std::to_string(i) + "]";
            std::unique_ptr<EncodedAttribute> pNode;
            // A string is raw bits. An object is resolved through the catalogues, and its error
            // text is copied over strError even when empty.
            if (element.is_string()) {
                pNode = BitStringAttribute(element.get<std::string>(), strKey, strError);
            } else if (element.is_object()) {
                CatalogueAttribute resolved = ResolveCatalogueAttribute(element, catalogues, strKey);
                strError = resolved.strError;
                pNode = std::move(resolved.pNode);
            } else {
                strError = strKey + ": expected a bit string or an object with \"code\" and \"params\"";
            }
            // A null node with no message still fails with "cannot be encoded", so strError is
            // never empty when parsing stops here.
            if (!pNode) {
                if (strError.empty()) strError = strKey + ": cannot be encoded";
                return item;
            }
            // Attributes are appended in array order; one bad element stops the whole list, not
            // just that entry.
            item.attributes.Append(std::move(pNode));
        }
    }
    return item;
}

ItemDescription ReadItemDescription(const std::filesystem::path& path, const CatalogueLocator& catalogues) {
    // Binary mode passes the bytes to the JSON parser unaltered.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        ItemDescription item;
        item.strError = path.string() + ": cannot open the file";
        return item;
    }
    std::ostringstream text;
    text << file.rdbuf();
    // With exceptions turned off, nlohmann::json returns a discarded value for malformed text
    // instead of throwing.
    const json document = json::parse(text.str(), nullptr, false);
    if (document.is_discarded()) {
        ItemDescription item;
        item.strError = path.string() + ": not valid JSON";
        return item;
    }
    return ParseItemDescription(document, catalogues);
}

}  // namespace relicsmith::cli
