// The C API of the browser page. Every function takes and returns JSON texts
// (bytes as hex strings); a returned text is freed with rs_free. The only
// state kept here is the catalogue folder the page fills (rs_set_catalogue_file)
// and can ask for again (rs_catalogues).
#include <emscripten/emscripten.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "attributes/attribute_encoding.h"
#include "attributes/attribute_list_model.h"
#include "catalogue/property_catalogue.h"
#include "catalogue/type_catalogue.h"
#include "description/item_description.h"
#include "description/record_text.h"
#include "document/item_document.h"
#include "document/record_preview.h"
#include "encoding/item_file.h"
#include "encoding/item_reader.h"
#include "encoding/item_text.h"
#include "encoding/type_layout.h"
#include "io/catalogue_locator.h"
#include "io/file_handle.h"
#include "names/name_lists.h"
#include "names/quality_rules.h"
#include "names/skill_list_files.h"
#include "relicsmith_version.h"
#include "socketing/socketing_model.h"

namespace relicsmith::web {

namespace {

using json = nlohmann::ordered_json;
namespace fs = std::filesystem;

// The catalogues the page loaded stand in the working folder, as a user's
// own catalogues do beside the desktop tool; the defaults built into the
// module stand in the program's folder, where the tool looks next.
const fs::path kOwnFolder = "/catalogue";
const fs::path kDefaultFolder = "/defaults";
const fs::path kScratchFolder = "/scratch";

constexpr const char* kCatalogueFiles[] = {"TypeID.txt", "Properties.txt", "skills.txt", "skill_tabs.txt",
                                           "times_of_day.txt"};

CatalogueLocator Catalogues() {
    // The working folder is where the page's own files are put.
    static const bool bInOwnFolder = [] {
        std::error_code error;
        fs::create_directories(kOwnFolder, error);
        fs::current_path(kOwnFolder, error);
        return !error;
    }();
    (void)bInOwnFolder;
    return CatalogueLocator::ForProgram(kDefaultFolder);
}

char* Reply(const json& value) {
    const std::string strText = value.dump(-1, ' ', false, json::error_handler_t::replace);
    char* pText = static_cast<char*>(std::malloc(strText.size() + 1));
    if (pText) std::memcpy(pText, strText.c_str(), strText.size() + 1);
    return pText;
}

// A request's JSON text read into `request`; false when it is no JSON.
bool ParseRequest(const char* szRequest, json& request) {
    try {
        request = json::parse(szRequest ? szRequest : "");
        return true;
    } catch (const json::exception&) {
        return false;
    }
}

// A member of a request, or null when the request is no object or lacks
// it: any JSON text may arrive, and a missing member is an ordinary refusal.
const json& Field(const json& request, const char* szKey) {
    static const json kNull;
    if (!request.is_object()) return kNull;
    const auto it = request.find(szKey);
    return it == request.end() ? kNull : *it;
}

// A request's seed: a whole number from 0 to 2^32 - 1, as the command line takes it.
std::optional<uint32_t> Seed(const json& value) {
    if (!value.is_number_unsigned() || value.get<uint64_t>() > UINT32_MAX) return std::nullopt;
    return value.get<uint32_t>();
}

std::string Hex(std::span<const uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string strHex;
    strHex.reserve(bytes.size() * 2);
    for (const uint8_t byValue : bytes) {
        strHex += kDigits[byValue >> 4];
        strHex += kDigits[byValue & 15];
    }
    return strHex;
}

std::optional<std::vector<uint8_t>> Bytes(const json& value) {
    if (!value.is_string()) return std::nullopt;
    const std::string strHex = value.get<std::string>();
    if (strHex.size() % 2 != 0) return std::nullopt;
    std::vector<uint8_t> bytes;
    bytes.reserve(strHex.size() / 2);
    const auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    for (size_t i = 0; i < strHex.size(); i += 2) {
        const int nHigh = digit(strHex[i]);
        const int nLow = digit(strHex[i + 1]);
        if (nHigh < 0 || nLow < 0) return std::nullopt;
        bytes.push_back(static_cast<uint8_t>(nHigh * 16 + nLow));
    }
    return bytes;
}

// The catalogue as read now; read again whenever the page changes a file.
struct Loaded {
    TypeCatalogueLoad types;
    std::vector<PropertyDef> rows;
    std::optional<std::string> propertiesError;
    SkillListErrors listErrors;
    /// Lines of the catalogues that were skipped, named by file and line.
    std::vector<std::string> notes;
};

std::optional<Loaded>& Cache() {
    static std::optional<Loaded> cache;
    return cache;
}

const Loaded& Current() {
    std::optional<Loaded>& cache = Cache();
    if (!cache) {
        const CatalogueLocator catalogues = Catalogues();
        cache.emplace();
        cache->types = LoadTypeCatalogue(catalogues.Locate("TypeID.txt"));
        const PropertyCatalogue properties = PropertyCatalogue::Open(catalogues.Locate("Properties.txt"));
        if (properties.Error()) cache->propertiesError = *properties.Error();
        cache->rows = properties.ReadAllRows();
        cache->notes = cache->types.catalogue.Notes().Lines("TypeID.txt");
        for (std::string& strNote : properties.Notes().Lines("Properties.txt")) cache->notes.push_back(std::move(strNote));
        cache->listErrors = UseSkillListFiles(catalogues);
    }
    return *cache;
}

json TypeTree(const TypeCatalogue& types, std::span<const TypeCatalogue::NodeId> nodes) {
    json tree = json::array();
    for (const TypeCatalogue::NodeId node : nodes) {
        const std::string_view label = types.Label(node);
        json entry = {{"id", node}, {"label", label}};
        if (types.HasChildren(node)) {
            entry["children"] = TypeTree(types, types.Children(node));
        } else {
            entry["code"] = types.TypeCodeOf(node);
            entry["name"] = DisplayNameOf(label);
        }
        tree.push_back(std::move(entry));
    }
    return tree;
}

json AttributeRows(std::span<const PropertyDef> rows) {
    json list = json::array();
    for (size_t nRow = 0; nRow < rows.size(); ++nRow) {
        const PropertyDef& def = rows[nRow];
        json params = json::array();
        for (size_t j = 0; j < def.nParams; ++j) {
            const PropertyParam& param = def.params[j];
            json entry = {{"label", param.szLabel}, {"kind", param.nKind}, {"min", param.nMin}, {"bits", param.nBits}};
            if (param.nKind != kKindSkill && param.nKind != kKindSkillTab && param.nKind != kKindTimeOfDay) {
                const TypedRange range = TypedRangeOf(param.nMin, param.nBits);
                entry["low"] = range.nLow;
                entry["high"] = range.nHigh;
            }
            params.push_back(std::move(entry));
        }
        list.push_back({{"row", nRow}, {"id", def.nId}, {"code", def.szCode}, {"name", def.szName},
                        {"template", def.szTemplate}, {"bitCount", AttributeBitCount(def)},
                        {"params", std::move(params)}});
    }
    return list;
}

json Rows(std::span<const std::string_view> rows) {
    json list = json::array();
    for (const std::string_view row : rows) list.push_back(row);
    return list;
}

// The rows of the name or skill list in `strFile`; none for another name.
std::optional<json> ListRows(std::string_view strFile) {
    for (size_t i = 0; i < kNameListCount; ++i) {
        const auto list = static_cast<NameList>(i);
        if (NameListFileName(list) == strFile) return Rows(NameListRows(list));
    }
    for (size_t i = 0; i < kSkillListCount; ++i) {
        const auto list = static_cast<SkillList>(i);
        if (SkillListFileName(list) == strFile) return Rows(SkillListRows(list));
    }
    return std::nullopt;
}

json QualitiesJson() {
    json qualities = json::array();
    for (int32_t nQuality = 0; nQuality < NameListSize(NameList::Quality); ++nQuality) {
        const QualityRule* pRule = QualityRuleOf(nQuality);
        json lists = json::array();
        if (pRule) {
            for (const NameList list : pRule->lists) lists.push_back(NameListFileName(list));
        }
        qualities.push_back({{"name", NameListRow(NameList::Quality, nQuality)},
                             {"lists", std::move(lists)},
                             {"refusal", pRule ? std::string(pRule->szRefusal) : std::string()}});
    }
    return qualities;
}

// The description's attributes with their lines, as the desktop list shows them.
AttributeListModel AttributeModelOf(const EncodedAttributeList& attributes, std::span<const PropertyDef> rows) {
    AttributeListModel model;
    for (const EncodedAttribute* pNode = attributes.Head(); pNode; pNode = pNode->pNext.get()) {
        const DescribedAttribute read =
            DescribeAttribute(pNode->pBits, static_cast<uint32_t>(pNode->nBitCount), rows);
        auto pCopy = EncodedAttribute::WithBits(pNode->nBitCount);
        std::copy(pNode->pBits.begin(), pNode->pBits.end(), pCopy->pBits.begin());
        model.Add(std::move(pCopy), read.strLine.empty() ? read.BitString() : read.strLine);
    }
    return model;
}

}  // namespace

}  // namespace relicsmith::web

using namespace relicsmith;
using namespace relicsmith::web;

extern "C" {

EMSCRIPTEN_KEEPALIVE void rs_free(char* pText) { std::free(pText); }

EMSCRIPTEN_KEEPALIVE char* rs_version() {
    return Reply({{"version", kVersion}, {"recordBits", kRecordBits}, {"maxName", kMaxPersonalName}});
}

/// Puts one of the page's own catalogue files in place (`size` bytes), or
/// takes it away again (`size` < 0); the reply is what rs_catalogues says.
EMSCRIPTEN_KEEPALIVE char* rs_set_catalogue_file(const char* szName, const uint8_t* pBytes, int32_t nSize);

/// The catalogues in use: the type tree, the attribute rows, the qualities
/// with the name lists each shows, which files are the page's own, and the
/// messages of loading them. The lists' rows come from rs_list when needed.
EMSCRIPTEN_KEEPALIVE char* rs_catalogues() {
    const Loaded& loaded = Current();
    json messages = json::array();
    if (loaded.types.error) messages.push_back(*loaded.types.error);
    if (loaded.propertiesError) messages.push_back(*loaded.propertiesError);
    for (const std::string& strError : loaded.listErrors) {
        if (!strError.empty()) messages.push_back(strError);
    }
    for (const std::string& strNote : loaded.notes) messages.push_back(strNote);
    json own = json::array();
    std::error_code error;
    for (const char* szFile : kCatalogueFiles) {
        if (fs::exists(kOwnFolder / szFile, error)) own.push_back(szFile);
    }
    json reply = json::object();
    reply["qualities"] = QualitiesJson();
    reply["types"] = TypeTree(loaded.types.catalogue, loaded.types.catalogue.Roots());
    reply["attributes"] = AttributeRows(loaded.rows);
    reply["own"] = std::move(own);
    reply["messages"] = std::move(messages);
    return Reply(reply);
}

/// {"file": "magic_prefix.txt"} → {"rows": [...]}: a name or skill list's
/// rows as in use now (a skill list file the page loaded replaces the
/// built-in one), or {"error"} for another file name.
EMSCRIPTEN_KEEPALIVE char* rs_list(const char* szRequest) {
    json request;
    if (!ParseRequest(szRequest, request)) return Reply({{"error", "the request is not valid JSON"}});
    if (!Field(request, "file").is_string()) return Reply({{"error", "the request needs a file"}});
    Current();
    const std::string strFile = Field(request, "file").get<std::string>();
    std::optional<json> rows = ListRows(strFile);
    if (!rows) return Reply({{"error", strFile + ": not a name or skill list"}});
    return Reply({{"rows", std::move(*rows)}});
}

EMSCRIPTEN_KEEPALIVE char* rs_set_catalogue_file(const char* szName, const uint8_t* pBytes, int32_t nSize) {
    const std::string strName = szName ? szName : "";
    bool bKnown = false;
    for (const char* szFile : kCatalogueFiles) bKnown = bKnown || strName == szFile;
    if (!bKnown) return Reply({{"error", strName + ": not a catalogue file"}});
    std::error_code error;
    fs::create_directories(kOwnFolder, error);
    const fs::path path = kOwnFolder / strName;
    if (nSize < 0) {
        fs::remove(path, error);
    } else {
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(pBytes), nSize);
    }
    Cache().reset();
    return rs_catalogues();
}

/// {"description": {...}, "seed": n} → {"bytes", "messages", "fileName"} or
/// {"error"} for a malformed description, {"refusal"} for a refused save.
EMSCRIPTEN_KEEPALIVE char* rs_create(const char* szRequest) {
    json request;
    if (!ParseRequest(szRequest, request)) return Reply({{"error", "the request is not valid JSON"}});
    const std::optional<uint32_t> seed = Seed(Field(request, "seed"));
    if (Field(request, "description").is_null() || !seed) {
        return Reply({{"error", "the request needs a description and a seed"}});
    }
    const Loaded& loaded = Current();
    const std::string strDescription = Field(request, "description").dump();
    ItemDescription item = ParseItemDescriptionText(strDescription, "item", Catalogues(), loaded.listErrors);
    if (!item.strError.empty()) return Reply({{"error", item.strError}});
    if (item.refusal) return Reply({{"refusal", *item.refusal}});
    std::error_code error;
    fs::create_directories(kScratchFolder, error);
    SaveRequest save;
    save.inputs.form = item.form;
    save.inputs.names = item.names;
    save.inputs.pAttributes = item.attributes.Head();
    save.strFileName = (kScratchFolder / "item.vli").string();
    save.nSeed = *seed;
    RuntimeRandom rng;
    const SaveOutcome outcome = SaveItemFile(save, rng);
    json reply = {{"messages", outcome.messages}};
    if (!outcome.bWritten) {
        reply["refusal"] = outcome.messages.empty() ? std::string("Error Writing File!") : outcome.messages.front();
        return Reply(reply);
    }
    const std::optional<FileBytes> file = ReadFileLimited(save.strFileName, kRecordBytes);
    fs::remove(save.strFileName, error);
    reply["bytes"] = file ? Hex(file->bytes) : std::string();
    // As the desktop tool proposes it: the selected names, then the type's name.
    std::string strName = ProposedNamePart(item.names) + TypeNameOf(loaded.types.catalogue, item.form.m_strTypeId);
    if (strName.empty()) strName = item.form.m_strTypeId;
    reply["fileName"] = strName + ".vli";
    return Reply(reply);
}

/// {"bytes": hex, "layout": ["defense", ...] (optional)} → the object
/// `relicsmith-cli inspect --json` prints (with "layout" given, as
/// `--layout` reads), plus each attribute's line ("lines") and the layout in
/// words ("layoutWords": the description the desktop form shows, the layout
/// shown and the others the record fits, named); or {"error"} for bytes that
/// cannot be read as an item file.
EMSCRIPTEN_KEEPALIVE char* rs_inspect(const char* szRequest) {
    json request;
    if (!ParseRequest(szRequest, request)) return Reply({{"error", "the request is not valid JSON"}});
    const std::optional<std::vector<uint8_t>> bytes = Bytes(Field(request, "bytes"));
    if (!bytes) return Reply({{"error", "the request needs the bytes as hex"}});
    ReadOptions options;
    if (const json& layout = Field(request, "layout"); !layout.is_null()) {
        // The numbers to read with, as "layout" lists them in a reply.
        std::string strList;
        if (layout.is_array()) {
            for (const json& name : layout) {
                if (!name.is_string()) return Reply({{"error", "the layout names numbers as texts"}});
                strList += (strList.empty() ? "" : ",") + name.get<std::string>();
            }
        }
        options.layout = ParseLayout(strList.empty() ? "none" : strList);
        if (!options.layout) return Reply({{"error", "the layout names numbers other than defense, durability and quantity"}});
    }
    Current();
    const ExplainContext context = LoadExplainContext(Catalogues());
    options.pTypes = &context.types;
    ItemFileRead file = ReadItemFile(*bytes, AttributeIndex(context.catalogue.Index()), options);
    if (!file.Ok()) return Reply({{"error", *file.error}});
    if (context.catalogue.Count() == 0) {
        file.notes.insert(file.notes.begin(), "no rows of Properties.txt found: attributes are shown as bits");
    }
    json reply = InspectJson(file, context);
    // What the form shows beside the description: each attribute's line.
    json lines = json::array();
    for (const ReadAttribute attribute : file.item.attributes) {
        lines.push_back(attribute.Line());
    }
    reply["lines"] = std::move(lines);
    // The layout in the words the desktop form uses: what was taken and why,
    // and each layout named.
    const ItemRead& item = file.item;
    json others = json::array();
    for (const RecordGates& gates : item.otherGates) others.push_back(LayoutText(gates));
    reply["layoutWords"] = {
        {"description", OpenedLayout{item.gates, item.reason, item.typeLayout, item.otherGates}.Description()},
        {"shown", LayoutText(item.gates)},
        {"alsoReadsAs", std::move(others)}};
    return Reply(reply);
}

/// {"text"} → {"matches": [id, ...], "paths": [id, ...]}: the type tree's
/// nodes (by the "id" of rs_catalogues) a search shows, as the desktop
/// tree's filter shows them: nodes whose label holds the text, ignoring
/// case, and the categories above them.
EMSCRIPTEN_KEEPALIVE char* rs_search_types(const char* szRequest) {
    json request;
    if (!ParseRequest(szRequest, request)) return Reply({{"error", "the request is not valid JSON"}});
    if (!Field(request, "text").is_string()) return Reply({{"error", "the request needs a text"}});
    const TypeSearch search = SearchTypeCatalogue(Current().types.catalogue, Field(request, "text").get<std::string>());
    json matches = json::array();
    for (const TypeCatalogue::NodeId node : search.matches) matches.push_back(node);
    json paths = json::array();
    for (const TypeCatalogue::NodeId node : search.paths) paths.push_back(node);
    return Reply({{"matches", std::move(matches)}, {"paths", std::move(paths)}});
}

/// {"base": hex, "gems": [hex, ...], "seed": n (the clock's second)} → the
/// combined file {"bytes", "fileName"}, or the socketing window's refusal
/// {"refusal", "step"} (step 0 the base item, then each gem).
EMSCRIPTEN_KEEPALIVE char* rs_socket(const char* szRequest) {
    json request;
    if (!ParseRequest(szRequest, request)) return Reply({{"error", "the request is not valid JSON"}});
    const json& gems = Field(request, "gems");
    const std::optional<uint32_t> seed = Seed(Field(request, "seed"));
    if (!gems.is_array() || !seed) {
        return Reply({{"error", "the request needs a base, gems and a seed"}});
    }
    // The files live in memory: the model reads them by name and writes the
    // combination here.
    std::map<fs::path, std::vector<uint8_t>> files;
    std::vector<fs::path> gemPaths;
    const std::optional<std::vector<uint8_t>> base = Bytes(Field(request, "base"));
    if (!base) return Reply({{"error", "the base item's bytes are missing"}});
    files["base"] = *base;
    for (size_t i = 0; i < gems.size(); ++i) {
        const std::optional<std::vector<uint8_t>> gem = Bytes(gems[i]);
        if (!gem) return Reply({{"error", "a gem's bytes are missing"}});
        gemPaths.push_back("gem" + std::to_string(i));
        files[gemPaths.back()] = *gem;
    }
    std::vector<uint8_t> written;
    SocketingSeams seams;
    const uint32_t nSecond = *seed;
    seams.clockSeconds = [nSecond] { return nSecond; };
    seams.readFile = [&files](const fs::path& path, uint64_t nLimit) -> std::optional<FileBytes> {
        const auto it = files.find(path);
        if (it == files.end()) return std::nullopt;
        FileBytes file;
        if (it->second.size() > nLimit) {
            file.bTooLarge = true;
        } else {
            file.bytes = it->second;
        }
        return file;
    };
    seams.writeFile = [&written](const fs::path&, std::span<const uint8_t> bytes) {
        written.assign(bytes.begin(), bytes.end());
        return WriteStatus::Ok;
    };
    // A fresh generator, as a fresh run of relicsmith-cli socket has.
    RuntimeRandom rng;
    SocketingModel model(std::move(seams), rng);
    const auto refused = [](const SocketingResult& result, size_t nStep) -> std::optional<json> {
        if (result.Done()) return std::nullopt;
        return json{{"refusal", *result.refusal}, {"step", nStep}};
    };
    if (auto reply = refused(model.OpenItem("base"), 0)) return Reply(*reply);
    for (size_t i = 0; i < gemPaths.size(); ++i) {
        if (const std::optional<std::string> refusal = model.CheckCanAddGem()) {
            return Reply({{"refusal", *refusal}, {"step", i + 1}});
        }
        if (auto reply = refused(model.AddGem(gemPaths[i]), i + 1)) return Reply(*reply);
    }
    if (const std::optional<std::string> refusal = model.CheckCanSave()) {
        return Reply({{"refusal", *refusal}, {"step", gemPaths.size() + 1}});
    }
    if (auto reply = refused(model.SaveItem("combined.vli"), gemPaths.size() + 1)) return Reply(*reply);
    return Reply({{"bytes", Hex(written)}, {"fileName", model.DefaultSaveName() + ".vli"},
                  {"caption", model.Caption()}, {"entries", model.Entries()}});
}

/// {"description": {...}} → the record a save would write, as the record
/// view shows it: {"rows": [{firstBit, width, field, value, meaning, firstByte,
/// endByte}], "bytes", "recordBits", "budget", "leftOut", "lines"}, or
/// {"error"} / {"refusal"}.
EMSCRIPTEN_KEEPALIVE char* rs_record_view(const char* szRequest) {
    json request;
    if (!ParseRequest(szRequest, request)) return Reply({{"error", "the request is not valid JSON"}});
    const Loaded& loaded = Current();
    const std::string strDescription = Field(request, "description").dump();
    ItemDescription item = ParseItemDescriptionText(strDescription, "item", Catalogues(), loaded.listErrors);
    if (!item.strError.empty()) return Reply({{"error", item.strError}});
    ItemDocument document;
    AttributeListModel attributes = AttributeModelOf(item.attributes, loaded.rows);
    json lines = attributes.Lines();
    document.Replace(item.form, item.names, std::move(attributes), std::string(), 0);
    RecordPreviewer previewer;
    const RecordPreview& preview = previewer.Update(document);
    json reply = {{"lines", std::move(lines)}, {"budget", kRecordBits}};
    if (item.refusal) reply["refusal"] = *item.refusal;
    if (preview.refusal) {
        reply["refusal"] = *preview.refusal;
        return Reply(reply);
    }
    json rows = json::array();
    for (const PreviewRow& row : preview.rows) {
        const ByteRange range = BytesOfField(row.nFirstBit, row.nWidth);
        rows.push_back({{"firstBit", row.nFirstBit}, {"width", row.nWidth}, {"field", row.strField},
                        {"value", row.strValue}, {"meaning", row.strMeaning}, {"firstByte", range.nFirst},
                        {"endByte", range.nEnd}});
    }
    reply["rows"] = std::move(rows);
    reply["bytes"] = Hex(preview.bytes);
    reply["recordBits"] = preview.nRecordBits;
    reply["leftOut"] = preview.nAttributesLeftOut;
    if (preview.nAttributesLeftOut > 0) reply["message"] = TooManyAttributesMessage();
    return Reply(reply);
}

/// {"code", "params"} as in a description → the attribute's line and bit
/// count, or {"error"}: what the attribute list shows before it is added.
EMSCRIPTEN_KEEPALIVE char* rs_attribute(const char* szRequest) {
    json request;
    if (!ParseRequest(szRequest, request)) return Reply({{"error", "the request is not valid JSON"}});
    const Loaded& loaded = Current();
    const json description = {{"attributes", json::array({request})}};
    ItemDescription item = ParseItemDescriptionText(description.dump(), "item", Catalogues(), loaded.listErrors);
    if (!item.strError.empty()) return Reply({{"error", item.strError}});
    const EncodedAttribute* pNode = item.attributes.Head();
    const DescribedAttribute read = DescribeAttribute(pNode->pBits, static_cast<uint32_t>(pNode->nBitCount), loaded.rows);
    return Reply({{"line", read.strLine.empty() ? read.BitString() : read.strLine}, {"bits", pNode->nBitCount}});
}

}  // extern "C"
