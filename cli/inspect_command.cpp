#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "catalogue_listing.h"
#include "commands.h"
#include "encoding/item_reader.h"
#include "encoding/record_layout.h"
#include "names/name_lists.h"
#include "names/quality_rules.h"
#include "names/skill_list_files.h"
#include "description/record_text.h"

namespace relicsmith::cli {

namespace {

using json = nlohmann::ordered_json;

struct InspectOptions {
    std::vector<std::string> files;
    bool bJson = false;
    bool bSummary = false;
    std::string strCatalogueDir;
};

std::string RecordText(const ItemRead& read, const ExplainContext& context) {
    std::string strText = FieldLines(read.spans, read.names, read.form.m_strTypeId, AttributeLinesOf(read.attributes), context);
    if (read.Ok()) strText += "\n" + ItemSummary(read, context);
    for (const std::string& strNote : read.notes) strText += "note: " + strNote + "\n";
    return strText;
}

// Standard input read as ReadItemFileAt reads a file, with the same limit.
ItemFileRead ReadItemFromStandardInput(std::span<const PropertyDef> catalogue) {
#ifdef _WIN32
    _setmode(_fileno(stdin), _O_BINARY);
#endif
    constexpr size_t kMostBytes = size_t{kRecordBytes} * 8;
    std::vector<uint8_t> bytes(kMostBytes + 1);
    size_t nHave = 0;
    while (nHave < bytes.size()) {
        const size_t nRead = std::fread(bytes.data() + nHave, 1, bytes.size() - nHave, stdin);
        if (nRead == 0) break;
        nHave += nRead;
    }
    ItemFileRead read;
    if (std::ferror(stdin)) {
        read.error = "cannot read standard input";
    } else if (nHave > kMostBytes) {
        read.error = "the input is longer than " + std::to_string(kMostBytes) +
                     " bytes, more than an item and seven gems can be";
    } else {
        bytes.resize(nHave);
        return ReadItemFile(bytes, catalogue);
    }
    return read;
}

// The line --summary prints for a file that reads: file, type, quality,
// names, bits (and gems), TAB-separated, every text from the file escaped.
std::string SummaryLine(const std::string& strFile, const ItemFileRead& file, const ExplainContext& context) {
    const ItemRead& item = file.item;
    std::string strType = PrintableText(item.form.m_strTypeId);
    if (const std::string strTypeName = TypeNameOf(context.types, item.form.m_strTypeId); !strTypeName.empty()) {
        strType += " " + PrintableText(strTypeName);
    }
    const std::string_view quality = NameListRow(NameList::Quality, item.names.nQuality);
    std::string strNames;
    const auto addName = [&strNames](const std::string& strName) {
        if (strName.empty()) return;
        if (!strNames.empty()) strNames += ", ";
        strNames += strName;
    };
    if (const QualityRule* pRule = QualityRuleOf(item.names.nQuality)) {
        for (const NameList list : pRule->lists) {
            addName(std::string(NameListRow(list, NameSelectionOf(item.names, list))));
        }
    }
    if (item.form.m_bAddName) addName("\"" + PrintableText(item.form.m_strName) + "\"");
    std::string strLine = PrintableText(strFile) + "\t" + strType + "\t" +
                          (quality.empty() ? "quality " + std::to_string(item.names.nQuality + 1) : std::string(quality)) +
                          "\t" + (strNames.empty() ? "-" : strNames) + "\t" + std::to_string(item.nRecordBits) + " bits";
    if (!file.gems.empty()) strLine += "\t" + std::to_string(file.gems.size()) + (file.gems.size() == 1 ? " gem" : " gems");
    return strLine;
}

// One file: its fields and summary, or its JSON line. `strFile` names it
// in messages and in the JSON.
int InspectFile(const std::string& strFile, ItemFileRead file, const InspectOptions& options,
                const ExplainContext& context) {
    if (!file.Ok()) {
        std::cerr << PrintableText(strFile) << ": " << *file.error << '\n';
        return kExitFailed;
    }
    if (context.catalogue.empty()) {
        file.notes.insert(file.notes.begin(), "no rows of Properties.txt found: attributes are shown as bits");
    }
    bool bAllRead = true;
    for (const ItemRead& gem : file.gems) bAllRead = bAllRead && gem.Ok();

    if (options.bJson) {
        // One line per file (JSON Lines), the file's name first. Bytes that
        // are no UTF-8 (a type code of any 8-bit values) are replaced rather
        // than refused.
        json line = json::object();
        line["file"] = strFile;
        line.update(InspectJson(file, context));
        std::cout << line.dump(-1, ' ', false, json::error_handler_t::replace) << '\n';
    } else {
        std::string strText = RecordText(file.item, context);
        for (size_t i = 0; i < file.gems.size(); ++i) {
            strText += "\ngem " + std::to_string(i + 1) + "\n" + RecordText(file.gems[i], context);
        }
        for (const std::string& strNote : file.notes) strText += "note: " + strNote + "\n";
        std::cout << strText;
    }
    std::cout << std::flush;
    if (!bAllRead) {
        for (size_t i = 0; i < file.gems.size(); ++i) {
            if (!file.gems[i].Ok()) std::cerr << PrintableText(strFile) << ": gem " << i + 1 << ": " << *file.gems[i].error << '\n';
        }
        return kExitFailed;
    }
    return std::cout ? kExitOk : kExitFailed;
}

// One line for a folder listing: file, type, quality, names, bits (and the
// gems behind the item), TAB-separated, every text from the file escaped.
int SummarizeFile(const std::string& strFile, const ItemFileRead& file, const ExplainContext& context) {
    if (!file.Ok()) {
        std::cerr << PrintableText(strFile) << ": " << *file.error << '\n';
        return kExitFailed;
    }
    std::cout << SummaryLine(strFile, file, context) << '\n';
    for (size_t i = 0; i < file.gems.size(); ++i) {
        if (!file.gems[i].Ok()) {
            std::cerr << PrintableText(strFile) << ": gem " << i + 1 << ": " << *file.gems[i].error << '\n';
            return kExitFailed;
        }
    }
    return kExitOk;
}

int RunInspect(const InspectOptions& options, const CommandContext& command) {
    // The catalogues are read once for all the files.
    const CatalogueLocator catalogues = command.Catalogues(options.strCatalogueDir);
    // Entries of the list files beside the catalogue name the list rows read.
    UseSkillListFiles(catalogues);
    const ExplainContext context = LoadExplainContext(catalogues);
    const bool bHeaders = options.files.size() > 1 && !options.bJson && !options.bSummary;
    int nStatus = kExitOk;
    bool bFirst = true;
    for (const std::string& strFile : options.files) {
        const bool bStdin = strFile == "-";
        const std::string strName = bStdin ? std::string("(standard input)") : strFile;
        ItemFileRead file = bStdin ? ReadItemFromStandardInput(context.catalogue)
                                   : ReadItemFileAt(strFile, context.catalogue);
        if (bHeaders) std::cout << (bFirst ? "" : "\n") << "==> " << PrintableText(strName) << " <==\n";
        bFirst = false;
        const int nFileStatus =
            options.bSummary ? SummarizeFile(strName, file, context) : InspectFile(strName, std::move(file), options, context);
        nStatus = WorseStatus(nStatus, nFileStatus);
        if (!std::cout) return kExitFailed;
    }
    std::cout << std::flush;
    return std::cout ? nStatus : kExitFailed;
}

}  // namespace

void RegisterInspectCommand(CLI::App& app, CommandContext& context) {
    auto options = std::make_shared<InspectOptions>();
    CLI::App* pCommand = app.add_subcommand(
        "inspect", "Read an item file back: every field with its meaning, then the item and each gem");
    pCommand->footer(
        "A file that cannot be read as an item gives the message on standard error and status 1, and the other "
        "files are read on; the status is the worst of the files. Usage errors status 2.");
    pCommand->add_option("file", options->files,
                         "The item files (.vli, or made by socket); - reads standard input")
        ->required();
    auto* pJson = pCommand->add_flag(
        "--json", options->bJson,
        "Print one line per file (JSON Lines): {\"file\", \"item\", \"fields\", \"gems\", \"notes\"}; \"item\" "
        "is a description create accepts");
    pCommand->add_flag("--summary", options->bSummary,
                       "Print one line per file: file, type, quality, names, bits (TAB-separated)")
        ->excludes(pJson);
    pCommand->add_option("--catalogue-dir", options->strCatalogueDir,
                         CatalogueDirHelp("Properties.txt (to match attributes) and TypeID.txt (type names)"));
    pCommand->callback([options, &context] { context.nExitCode = RunInspect(*options, context); });
}

}  // namespace relicsmith::cli
