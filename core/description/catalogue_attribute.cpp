/*
 * Turns an attribute given as {"code", "params"} into encoded bits through the same inputs the
 * attribute window fills in. ResolveCatalogueAttribute checks the object's keys and asks a
 * CatalogueSource for the first Properties.txt row with the code. It reads each parameter as typed
 * text or as a list selection, fills in the texts of the selected list entries and hands the
 * inputs to EncodeAttribute. CatalogueSource loads the catalogue on its first RowWithCode call and
 * keeps any load error, so one source shared by every attribute of a description reads the file
 * once. Errors travel through a string reference and are prefixed with the element's key.
 */
#include "description/catalogue_attribute.h"

#include <optional>
#include <vector>

#include "attributes/attribute_encoding.h"
#include "description/json_number.h"
#include "io/file_handle.h"
#include "io/file_reading.h"

namespace relicsmith {

namespace {

using nlohmann::json;

// The text of a typed parameter input, or an error. A number, or a text
// holding one, must fit 32 bits; the window's atoi reading would quietly
// take something else.
std::optional<std::string> TypedInput(const json& value, const std::string& strKey, std::string& strError) {
    // A JSON number goes through ReadInt32 and is rewritten in decimal; a numeric string is
    // returned exactly as written once its value is known to fit.
    if (value.is_number()) {
        const std::optional<int32_t> nValue = ReadInt32(value, strKey, strError);
        if (!nValue) return std::nullopt;
        return std::to_string(*nValue);
    }
    if (value.is_string() && IsIntegerText(value.get<std::string>())) {
        if (!IntegerTextValue(value.get<std::string>())) {
            strError = strKey + ": the number does not fit in 32 bits";
            return std::nullopt;
        }
        return value.get<std::string>();
    }
    strError = strKey + ": expected an integer or a numeric string";
    return std::nullopt;
}

// The entry a list parameter selects, by index or by the entry's text.
std::optional<int32_t> ListIndex(const json& value, const AttributeListKind& list, CatalogueSource& source,
                                 const std::string& strKey, std::string& strError) {
    if (value.is_number()) {
        const std::optional<int32_t> nIndex =
            ReadIntInRange(value, strKey, 0, list.nCount - 1, "an entry index", strError);
        if (!nIndex) strError += " or an entry's text";
        return nIndex;
    }
    if (!value.is_string() || value.get<std::string>().empty()) {
        strError = strKey + ": expected an entry index from 0 to " + std::to_string(list.nCount - 1) +
                   " or an entry's text";
        return std::nullopt;
    }
    // ListRows always overwrites strError, leaving it empty when the list's file is usable, so a
    // non-empty string here means the list cannot be searched by text.
    const std::span<const std::string_view> rows = source.ListRows(list.list, strError);
    if (!strError.empty()) {
        strError = strKey + ": " + strError;
        return std::nullopt;
    }
    const std::string strText = value.get<std::string>();
    // The match is exact and the first row with the text wins; rows past nCount are never matched,
    // even when the list holds more.
    for (size_t i = 0; i < rows.size() && i < static_cast<size_t>(list.nCount); ++i) {
        if (rows[i] == strText) return static_cast<int32_t>(i);
    }
    strError = strKey + ": no entry of " + std::string(SkillListFileName(list.list)) + " reads \"" + strText + "\"";
    return std::nullopt;
}

}  // namespace

CatalogueSource::CatalogueSource(CatalogueLocator catalogues, std::set<std::string> codes,
                                 SkillListErrors listErrors)
    : m_catalogues(std::move(catalogues)), m_codes(std::move(codes)), m_listErrors(std::move(listErrors)) {}

void CatalogueSource::LoadCatalogue() {
    // Set before reading so that a failed open is not retried: later calls see m_strCatalogueError
    // instead.
    m_bLoaded = true;
    const PropertyCatalogue catalogue = PropertyCatalogue::Open(m_catalogues.Locate("Properties.txt"));
    if (catalogue.Error()) {
        m_strCatalogueError = *catalogue.Error();
        return;
    }
    // The first row with a code, as a user picking by code would find it
    // first in the list.
    const bool bWhole = catalogue.ForEachRow([this](int32_t, const PropertyDef& def) {
        // try_emplace keeps the first row of a code and ignores later duplicates; the callback's
        // result stays true only while some asked-for code still lacks a row.
        if (m_codes.contains(def.szCode)) m_rows.try_emplace(def.szCode, def);
        return m_rows.size() < m_codes.size();
    });
    // A false result from the row walk is reported as the file having changed while it was read.
    if (!bWhole) m_strCatalogueError = "Properties.txt changed while it was read";
}

std::optional<PropertyDef> CatalogueSource::RowWithCode(const std::string& strCode, std::string& strError) {
    // Each caller comes through here, so the catalogue is read on first use only and its error is
    // repeated to every later attribute.
    if (!m_bLoaded) LoadCatalogue();
    if (!m_strCatalogueError.empty()) {
        strError = m_strCatalogueError;
        return std::nullopt;
    }
    const auto it = m_rows.find(strCode);
    // A missing code leaves strError untouched, which is how the caller tells it apart from a read
    // failure.
    if (it == m_rows.end()) return std::nullopt;
    return it->second;
}

std::span<const std::string_view> CatalogueSource::ListRows(SkillList list, std::string& strError) const {
    // The list's stored error, possibly empty, replaces strError; the rows are returned either
    // way.
    strError = m_listErrors[static_cast<size_t>(list)];
    return SkillListRows(list);
}

CatalogueAttribute ResolveCatalogueAttribute(const json& value, CatalogueSource& source, const std::string& strKey) {
    CatalogueAttribute result;
    std::string& strError = result.strError;
    // Any key other than code and params is refused before anything is looked up, naming the first
    // such key.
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
    // Absent params counts as an empty array, so all of the row's parameters keep the window's
    // defaults.
    const json params = value.contains("params") ? value["params"] : json::array();
    if (!params.is_array()) {
        strError = strKey + ".params: expected an array";
        return result;
    }

    const std::optional<PropertyDef> def = source.RowWithCode(strCode, strError);
    if (!strError.empty()) {
        strError = strKey + ": " + strError;
        return result;
    }
    if (!def) {
        strError = strKey + ".code: no row of Properties.txt has the code \"" + strCode + "\"";
        return result;
    }
    // Fewer parameters than the row takes are allowed; only more are refused, which also keeps j
    // below nParams when indexing def->params and strParams.
    if (params.size() > def->nParams) {
        strError = strKey + ".params: the row \"" + strCode + "\" takes " + std::to_string(def->nParams) +
                   " parameter" + (def->nParams == 1 ? "" : "s");
        return result;
    }

    // The window's lists always have a selection, the first entry to begin
    // with; parameters of one list kind read the same selection.
    AttributeInputs inputs;
    std::array<bool, kAttributeListKinds.size()> bListGiven{};
    // Every list kind starts on entry 0, whether or not a parameter names it.
    for (const AttributeListKind& list : kAttributeListKinds) (inputs.*list.pSelection).nIndex = 0;
    for (size_t j = 0; j < params.size(); ++j) {
        const std::string strParamKey = strKey + ".params[" + std::to_string(j) + "]";
        const AttributeListKind* pList = AttributeListKindOf(def->params[j].nKind);
        if (!pList) {
            const auto strInput = TypedInput(params[j], strParamKey, strError);
            if (!strInput) return result;
            inputs.strParams[j] = *strInput;
            continue;
        }
        const auto nIndex = ListIndex(params[j], *pList, source, strParamKey, strError);
        if (!nIndex) return result;
        // The kind's position in kAttributeListKinds indexes bListGiven; e.g. two parameters of
        // one kind giving 2 and 2 pass, while 2 and 3 are refused.
        const auto nList = static_cast<size_t>(pList - kAttributeListKinds.data());
        ListSelection& selection = inputs.*pList->pSelection;
        if (bListGiven[nList] && selection.nIndex != *nIndex) {
            strError = strParamKey + ": parameters of the same list share one selection";
            return result;
        }
        bListGiven[nList] = true;
        selection.nIndex = *nIndex;
    }
    // The entries' texts only make up the list line, which a file does not
    // hold.
    for (const AttributeListKind& list : kAttributeListKinds) {
        ListSelection& selection = inputs.*list.pSelection;
        // Runs for every list kind, even one no parameter uses, so an unusable list file fails any
        // attribute that gets this far.
        const std::span<const std::string_view> rows = source.ListRows(list.list, strError);
        if (!strError.empty()) {
            strError = strKey + ": " + strError;
            return result;
        }
        // An index past the rows, as with an empty list, leaves the entry's text as it was.
        if (static_cast<size_t>(selection.nIndex) < rows.size()) {
            selection.strText = rows[static_cast<size_t>(selection.nIndex)];
        }
    }

    AttributeEncoding encoding = EncodeAttribute(*def, inputs);
    if (!encoding.Ok()) {
        strError = strKey + ": " + encoding.strError;
        return result;
    }
    // Only a successful encoding sets pNode; every error path returns with it null and strError
    // set.
    result.pNode = std::move(encoding.pNode);
    return result;
}

}  // namespace relicsmith
