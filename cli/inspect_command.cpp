#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "commands.h"
#include "encoding/item_reader.h"
#include "names/skill_list_files.h"
#include "description/record_text.h"

namespace relicsmith::cli {

namespace {

using json = nlohmann::ordered_json;

struct InspectOptions {
    std::string strFile;
    bool bJson = false;
    std::string strCatalogueDir;
};

std::string RecordText(const ItemRead& read, const ExplainContext& context) {
    std::string strText = FieldLines(read.spans, read.names, read.form.m_strTypeId, AttributeLinesOf(read.attributes), context);
    if (read.Ok()) strText += "\n" + ItemSummary(read, context);
    for (const std::string& strNote : read.notes) strText += "note: " + strNote + "\n";
    return strText;
}

json RecordJson(const ItemRead& read, const ExplainContext& context) {
    json document = json::object();
    if (read.Ok()) {
        document["item"] = ItemDescriptionOf(read, context.catalogue);
    } else {
        document["error"] = *read.error;
    }
    document["fields"] = FieldsJson(read.spans);
    document["notes"] = read.notes;
    return document;
}

int RunInspect(const InspectOptions& options, const CommandContext& command) {
    const CatalogueLocator catalogues = command.Catalogues(options.strCatalogueDir);
    // Entries of the list files beside the catalogue name the list rows read.
    UseSkillListFiles(catalogues);
    const ExplainContext context = LoadExplainContext(catalogues);
    ItemFileRead file = ReadItemFileAt(options.strFile, context.catalogue.Index());
    if (!file.Ok()) {
        std::cerr << options.strFile << ": " << *file.error << '\n';
        return kExitFailed;
    }
    if (context.catalogue.Count() == 0) {
        file.notes.insert(file.notes.begin(), "no rows of Properties.txt found: attributes are shown as bits");
    }
    bool bAllRead = true;
    for (const ItemRead& gem : file.gems) bAllRead = bAllRead && gem.Ok();

    if (options.bJson) {
        json document = RecordJson(file.item, context);
        json gems = json::array();
        for (const ItemRead& gem : file.gems) gems.push_back(RecordJson(gem, context));
        json notes = std::move(document["notes"]);
        document.erase("notes");
        document["gems"] = std::move(gems);
        for (const std::string& strNote : file.notes) notes.push_back(strNote);
        document["notes"] = std::move(notes);
        // Bytes that are no UTF-8 (a type code of any 8-bit values) are
        // replaced rather than refused.
        std::cout << document.dump(2, ' ', false, json::error_handler_t::replace) << '\n';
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
            if (!file.gems[i].Ok()) std::cerr << options.strFile << ": gem " << i + 1 << ": " << *file.gems[i].error << '\n';
        }
        return kExitFailed;
    }
    return std::cout ? kExitOk : kExitFailed;
}

}  // namespace

void RegisterInspectCommand(CLI::App& app, CommandContext& context) {
    auto options = std::make_shared<InspectOptions>();
    CLI::App* pCommand = app.add_subcommand(
        "inspect", "Read an item file back: every field with its meaning, then the item and each gem");
    pCommand->footer(
        "A file that cannot be read as an item gives the message on standard error and status 1; usage errors "
        "status 2.");
    pCommand->add_option("file", options->strFile, "The item file (.vli, or one made by socket)")->required();
    pCommand->add_flag("--json", options->bJson,
                       "Print {\"item\", \"fields\", \"gems\", \"notes\"}; \"item\" is a description create accepts");
    pCommand->add_option("--catalogue-dir", options->strCatalogueDir,
                         CatalogueDirHelp("Properties.txt (to match attributes) and TypeID.txt (type names)"));
    pCommand->callback([options, &context] { context.nExitCode = RunInspect(*options, context); });
}

}  // namespace relicsmith::cli
