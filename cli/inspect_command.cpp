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
    std::string strLayout;
};

// Which numbers were read and why, and the other layouts that fit.
std::string LayoutLine(const ItemRead& read) {
    std::string strLine = "layout:     " + LayoutText(read.gates);
    switch (read.reason) {
    case LayoutReason::Type:
        strLine += " (what an item of type " + TerminalText(read.form.m_strTypeId) + " carries: " +
                   std::string(read.typeLayout->szKind) + ")";
        break;
    case LayoutReason::Asked: strLine += " (as asked with --layout)"; break;
    case LayoutReason::FewestFirst:
        strLine += read.typeLayout ? " (fewest numbers first: the " + std::string(read.typeLayout->szKind) +
                                         " layout of the type does not fit)"
                                   : " (fewest numbers first: the type's numbers are not known)";
        break;
    }
    strLine += "\n";
    for (const RecordGates& gates : read.otherGates) strLine += "  also reads as: " + LayoutText(gates) + "\n";
    return strLine;
}

std::string RecordText(const ItemRead& read, const ExplainContext& context) {
    std::string strText =
        FieldLines(read.spans, read.names, read.form.m_strTypeId, AttributeLinesOf(read.attributes), context);
    if (read.Ok()) {
        strText += "\n";
        // A reading not to be trusted says so before anything else.
        for (const std::string& strWarning : read.Warnings()) strText += "warning:    " + TerminalText(strWarning) + "\n";
        strText += ItemSummary(read, context) + LayoutLine(read);
    }
    for (const std::string& strNote : read.notes) strText += "note: " + TerminalText(strNote) + "\n";
    return strText;
}

void PrintJson(const ItemFileRead& file, const ExplainContext& context) {
    // Only ASCII goes out: record bytes of 0x80 and above are the
    // characters \u0080 to \u00FF; catalogue bytes that are no UTF-8 are
    // replaced rather than refused.
    std::cout << InspectJson(file, context).dump(2, ' ', true, json::error_handler_t::replace) << '\n';
}

void PrintText(const ItemFileRead& file, const ExplainContext& context) {
    std::string strText = RecordText(file.item, context);
    for (size_t i = 0; i < file.gems.size(); ++i) {
        strText += "\ngem " + std::to_string(i + 1) + "\n" + RecordText(file.gems[i], context);
    }
    for (const std::string& strNote : file.notes) strText += "note: " + TerminalText(strNote) + "\n";
    std::cout << strText;
}

int RunInspect(const InspectOptions& options, const CommandContext& command) {
    const CatalogueLocator catalogues = command.Catalogues(options.strCatalogueDir);
    // Entries of the list files beside the catalogue name the list rows read.
    UseSkillListFiles(catalogues);
    const ExplainContext context = LoadExplainContext(catalogues);
    ReadOptions read;
    read.pTypes = &context.types;
    if (!options.strLayout.empty()) read.layout = ParseLayout(options.strLayout);
    ItemFileRead file = ReadItemFileAt(PathFromUtf8(options.strFile), context.catalogue, read);
    const std::string strFile = TerminalText(options.strFile);
    if (!file.Ok()) {
        std::cerr << strFile << ": " << TerminalText(*file.error) << '\n';
        return kExitFailed;
    }
    if (context.catalogue.empty()) {
        file.notes.insert(file.notes.begin(), "no rows of Properties.txt found: attributes are shown as bits");
    }
    if (options.bJson) {
        PrintJson(file, context);
    } else {
        PrintText(file, context);
    }
    std::cout << std::flush;
    bool bAllRead = true;
    for (size_t i = 0; i < file.gems.size(); ++i) {
        if (file.gems[i].Ok()) continue;
        std::cerr << strFile << ": gem " << i + 1 << ": " << TerminalText(*file.gems[i].error) << '\n';
        bAllRead = false;
    }
    if (!bAllRead || !std::cout) return kExitFailed;
    return file.HasWarnings() ? kExitWarned : kExitOk;
}

std::string LayoutOptionCheck(const std::string& strLayout) {
    return ParseLayout(strLayout) ? std::string()
                                  : "--layout takes defense, durability and quantity, comma-separated, or none";
}

}  // namespace

void RegisterInspectCommand(CLI::App& app, CommandContext& context) {
    auto options = std::make_shared<InspectOptions>();
    CLI::App* pCommand = app.add_subcommand(
        "inspect", "Read an item file back: every field with its meaning, then the item and each gem");
    pCommand->footer(std::string(kInspectStatusHelp));
    pCommand->add_option("file", options->strFile, "The item file (.vli, or one made by socket)")->required();
    pCommand->add_flag("--json", options->bJson,
                       "Print {\"item\", \"layout\", \"fields\", \"gems\", \"notes\"}; \"item\" is a description "
                       "create accepts");
    pCommand
        ->add_option("--layout", options->strLayout,
                     "Read the item with exactly these numbers present: defense, durability, quantity "
                     "(comma-separated, any subset) or none. By default the item's type decides (armour: defense "
                     "and durability; weapons: durability; throwing weapons: durability and quantity; arrows, "
                     "bolts, keys, tomes, throwing potions: quantity; the rest: none)")
        ->check(LayoutOptionCheck);
    pCommand->add_option("--catalogue-dir", options->strCatalogueDir,
                         CatalogueDirHelp("Properties.txt (to match attributes) and TypeID.txt (type names, and "
                                          "the numbers of types the built-in table does not know)"));
    pCommand->callback([options, &context] { context.nExitCode = RunInspect(*options, context); });
}

}  // namespace relicsmith::cli
