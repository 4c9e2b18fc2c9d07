#include "catalogue_attribute.h"

#include <fstream>
#include <limits>
#include <optional>
#include <vector>

#include "attributes/attribute_encoding.h"
#include "catalogue/property_catalogue.h"

namespace relicsmith::cli {

namespace {

using nlohmann::json;

// One of the attribute window's three drop-down lists.
struct ListKind {
    uint8_t nKind;
    const char* szFile;  // its rows, one a line, empty rows included
    int32_t nCount;
    ListSelection AttributeInputs::*pSelection;
};

constexpr ListKind kLists[] = {
    {kKindSkill, "skills.txt", kSkillCount, &AttributeInputs::skill},
    {kKindSkillTab, "skill_tabs.txt", kSkillTabCount, &AttributeInputs::skillTab},
    {kKindTimeOfDay, "times_of_day.txt", kTimeOfDayCount, &AttributeInputs::timeOfDay},
};

const ListKind* ListOf(uint8_t nKind) {
    for (const ListKind& list : kLists) {
        if (list.nKind == nKind) return &list;
    }
    return nullptr;
}

// The rows of a list file, looked for in `skills/` inside each catalogue
// folder and in the folder itself; none when it is found nowhere.
std::optional<std::vector<std::string>> ReadListRows(const CatalogueLocator& catalogues, const char* szFile) {
    if (const std::optional<std::filesystem::path> path =
            catalogues.Find({std::filesystem::path("skills") / szFile, szFile})) {
        std::ifstream file(*path, std::ios::binary);
        if (!file) return std::nullopt;
        std::vector<std::string> rows;
        std::string strRow;
        while (std::getline(file, strRow)) {
            if (strRow.ends_with('\r')) strRow.pop_back();
            rows.push_back(strRow);
        }
        return rows;
    }
    return std::nullopt;
}

// An optional sign and decimal digits, nothing else: what a user means by a
// number. The window reads any text by the atoi rules; a description is
// stricter so that a typo is reported instead of encoded as 0.
bool IsNumericText(std::string_view text) {
    if (text.starts_with('+') || text.starts_with('-')) text.remove_prefix(1);
    if (text.empty()) return false;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// The text of a typed parameter input, or an error.
std::optional<std::string> TypedInput(const json& value, const std::string& strKey, std::string& strError) {
    if (value.is_number_integer()) {
        const bool bFits =
            value.is_number_unsigned()
                ? value.get<uint64_t>() <= uint64_t{std::numeric_limits<int32_t>::max()}
                : value.get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
                      value.get<int64_t>() <= std::numeric_limits<int32_t>::max();
        if (!bFits) {
            strError = strKey + ": the number does not fit in 32 bits";
            return std::nullopt;
        }
        return std::to_string(value.get<int64_t>());
    }
    if (value.is_string() && IsNumericText(value.get<std::string>())) return value.get<std::string>();
    strError = strKey + ": expected an integer or a numeric string";
    return std::nullopt;
}

// The entry a list parameter selects, by index or by the entry's text.
std::optional<int32_t> ListIndex(const json& value, const ListKind& list, const CatalogueLocator& catalogues,
                                 const std::string& strKey, std::string& strError) {
    const std::string strExpected = strKey + ": expected an entry index from 0 to " +
                                    std::to_string(list.nCount - 1) + " or an entry's text";
    if (value.is_number_integer()) {
        if (value.is_number_unsigned() ? value.get<uint64_t>() >= static_cast<uint64_t>(list.nCount)
                                       : value.get<int64_t>() < 0 || value.get<int64_t>() >= list.nCount) {
            strError = strExpected;
            return std::nullopt;
        }
        return static_cast<int32_t>(value.get<int64_t>());
    }
    if (!value.is_string() || value.get<std::string>().empty()) {
        strError = strExpected;
        return std::nullopt;
    }
    const auto rows = ReadListRows(catalogues, list.szFile);
    if (!rows) {
        strError = strKey + ": entry texts need " + list.szFile + " in the catalogue folder or its skills/ folder";
        return std::nullopt;
    }
    const std::string strText = value.get<std::string>();
    for (size_t i = 0; i < rows->size() && i < static_cast<size_t>(list.nCount); ++i) {
        if ((*rows)[i] == strText) return static_cast<int32_t>(i);
    }
    strError = strKey + ": no entry of " + list.szFile + " reads \"" + strText + "\"";
    return std::nullopt;
}

}  // namespace

CatalogueAttribute ResolveCatalogueAttribute(const json& value, const CatalogueLocator& catalogues,
                                             const std::string& strKey) {
    CatalogueAttribute result;
    std::string& strError = result.strError;
    for (const auto& [strName, item] : value.items()) {
        if (strName != "code" && strName != "params") {
            strError = strKey + "." + strName + ": unknown key";
            return result;
        }
    }
    const auto itCode = value.find("code");
    if (itCode == value.end() || !itCode->is_string()) {
        strError = strKey + ".code: expected a string";
        return result;
    }
    const std::string strCode = itCode->get<std::string>();
    const json params = value.contains("params") ? value["params"] : json::array();
    if (!params.is_array()) {
        strError = strKey + ".params: expected an array";
        return result;
    }

    const PropertyCatalogue catalogue = PropertyCatalogue::Open(catalogues.Locate("Properties.txt"));
    if (catalogue.Error()) {
        strError = strKey + ": " + *catalogue.Error();
        return result;
    }
    // The first row with the code, as a user picking by code would find it
    // first in the list.
    std::optional<PropertyDef> def;
    for (size_t nRow = 0; nRow < catalogue.Listing().size(); ++nRow) {
        if (catalogue.Listing()[nRow].szCode == strCode) {
            def = catalogue.ReadPropertyRow(static_cast<int32_t>(nRow));
            break;
        }
    }
    if (!def) {
        strError = strKey + ".code: no row of Properties.txt has the code \"" + strCode + "\"";
        return result;
    }
    if (params.size() > def->nParams) {
        strError = strKey + ".params: the row \"" + strCode + "\" takes " + std::to_string(def->nParams) +
                   " parameter" + (def->nParams == 1 ? "" : "s");
        return result;
    }

    // The window's lists always have a selection, the first entry to begin
    // with; parameters of one list kind read the same selection.
    AttributeInputs inputs;
    std::array<bool, std::size(kLists)> bListGiven{};
    for (size_t i = 0; i < std::size(kLists); ++i) (inputs.*kLists[i].pSelection).nIndex = 0;
    for (size_t j = 0; j < params.size(); ++j) {
        const std::string strParamKey = strKey + ".params[" + std::to_string(j) + "]";
        const ListKind* pList = ListOf(def->params[j].nKind);
        if (!pList) {
            const auto strInput = TypedInput(params[j], strParamKey, strError);
            if (!strInput) return result;
            inputs.strParams[j] = *strInput;
            continue;
        }
        const auto nIndex = ListIndex(params[j], *pList, catalogues, strParamKey, strError);
        if (!nIndex) return result;
        const size_t nList = static_cast<size_t>(pList - kLists);
        ListSelection& selection = inputs.*pList->pSelection;
        if (bListGiven[nList] && selection.nIndex != *nIndex) {
            strError = strParamKey + ": parameters of the same list share one selection";
            return result;
        }
        bListGiven[nList] = true;
        selection.nIndex = *nIndex;
    }
    // The entries' texts only make up the list line, which a file does not
    // hold; they are filled in where the list files are at hand.
    for (const ListKind& list : kLists) {
        ListSelection& selection = inputs.*list.pSelection;
        if (const auto rows = ReadListRows(catalogues, list.szFile);
            rows && static_cast<size_t>(selection.nIndex) < rows->size()) {
            selection.strText = (*rows)[static_cast<size_t>(selection.nIndex)];
        }
    }

    AttributeEncoding encoding = EncodeAttribute(*def, inputs);
    if (!encoding.Ok()) {
        strError = strKey + ": " + encoding.strError;
        return result;
    }
    result.pNode = std::move(encoding.pNode);
    return result;
}

}  // namespace relicsmith::cli
