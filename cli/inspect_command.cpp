/*
 * Registers the "inspect" subcommand, which reads item files, or standard input, back. It prints
 * each as field text with a summary, as one JSON line, or as one TAB-separated summary line.
 * RunInspect loads the catalogues and their explanation context once for all files. It builds the
 * read options from the type table and an optional forced layout, reads each argument in turn, and
 * combines the per-file statuses with WorseStatus. Any failure writing standard output turns the
 * result into kExitFailed.
 */
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "commands.h"
#include "terminal_text.h"
#include "encoding/item_reader.h"
#include "encoding/record_layout.h"
#include "io/file_reading.h"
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
    std::string strLayout;
};

// Which numbers were read and why, and the other layouts that fit.
std::string LayoutLine(const ItemRead& read) {
    // Names the layout that was read, why it was chosen, then one line for each other layout the
    // bytes also fit.
    std::string strLine = "layout:     " + LayoutText(read.gates);
    switch (read.reason) {
    case LayoutReason::Type:
        // In the Type case the type's layout is always present, so it is used without a check.
        strLine += " (what an item of type " + TerminalText(read.form.m_strTypeId) + " carries: " +
                   std::string(read.typeLayout->szKind) + ")";
        break;
    case LayoutReason::Asked: strLine += " (as asked with --layout)"; break;
    case LayoutReason::FewestFirst:
        // FewestFirst has two causes: the type's layout was known but did not fit, or the type's
        // numbers are unknown.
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
    // Field lines are written for any reading. Warnings, the summary and the layout line follow
    // only for a reading that is Ok, and notes come last either way.
    std::string strText =
        FieldLines(read.Spans(), read.names, read.form.m_strTypeId, AttributeLinesOf(read.attributes), context);
    if (read.Ok()) {
        strText += "\n";
        // A reading not to be trusted says so before anything else.
        for (const std::string& strWarning : read.Warnings()) strText += "warning:    " + TerminalText(strWarning) + "\n";
        strText += ItemSummary(read, context) + LayoutLine(read);
    }
    for (const std::string& strNote : read.notes) strText += "note: " + TerminalText(strNote) + "\n";
    return strText;
}

void PrintJson(const std::string& strFile, const ItemFileRead& file, const ExplainContext& context) {
    // One line per file (JSON Lines), the file's name first. Only ASCII
    // goes out: record bytes of 0x80 and above are the characters \u0080 to
    // \u00FF; catalogue bytes that are no UTF-8 are replaced rather than
    // refused.
    json line = json::object();
    // ordered_json keeps insertion order, so "file" stays first and update adds InspectJson's keys
    // after it.
    line["file"] = strFile;
    line.update(InspectJson(file, context));
    // An indent of -1 keeps the object on one line. ensure_ascii set to true escapes everything
    // above ASCII, and error_handler_t::replace substitutes invalid UTF-8 instead of throwing.
    std::cout << line.dump(-1, ' ', true, json::error_handler_t::replace) << '\n';
}

void PrintText(const ItemFileRead& file, const ExplainContext& context) {
    std::string strText = RecordText(file.item, context);
    // Gems are numbered from 1, each with its own fields and summary.
    for (size_t i = 0; i < file.gems.size(); ++i) {
        strText += "\ngem " + std::to_string(i + 1) + "\n" + RecordText(file.gems[i], context);
    }
    for (const std::string& strNote : file.notes) strText += "note: " + TerminalText(strNote) + "\n";
    std::cout << strText;
}

// Standard input read as ReadItemFileAt reads a file, with the same limit.
ItemFileRead ReadItemFromStandardInput(const AttributeIndex& catalogue, const ReadOptions& options) {
    // Room for eight records: the item and seven gems, as the error message says.
    constexpr size_t kMostBytes = size_t{kRecordBytes} * 8;
    const std::optional<FileBytes> input = ReadStandardInputLimited(kMostBytes);
    ItemFileRead read;
    if (!input) {
        read.error = "cannot read standard input";
    } else if (input->bTooLarge) {
        read.error = "the input is longer than " + std::to_string(kMostBytes) +
                     " bytes, more than an item and seven gems can be";
    } else {
        // The one path that reads; the other two return an ItemFileRead holding only the error.
        return ReadItemFile(input->bytes, catalogue, options);
    }
    return read;
}

// The line --summary prints for a file that reads: file, type, quality,
// names, bits (and gems), TAB-separated, every text from the file escaped.
std::string SummaryLine(const std::string& strFile, const ItemFileRead& file, const ExplainContext& context) {
    const ItemRead& item = file.item;
    std::string strType = TerminalText(item.form.m_strTypeId);
    // The type's name is added after its code only when the catalogue knows it.
    if (const std::string strTypeName = TypeNameOf(context.types, item.form.m_strTypeId); !strTypeName.empty()) {
        strType += " " + TerminalText(strTypeName);
    }
    // nQuality counts from zero, so a quality without a row name prints one higher. For example,
    // nQuality 4 prints "quality 5".
    const std::string_view quality = NameListRow(NameList::Quality, item.names.nQuality);
    std::string strNames;
    // Empty names are skipped, and the rest are joined with ", ".
    const auto addName = [&strNames](const std::string& strName) {
        if (strName.empty()) return;
        if (!strNames.empty()) strNames += ", ";
        strNames += strName;
    };
    // The names are the rows the item selects in each list of its quality's rule, in the rule's
    // order.
    if (const QualityRule* pRule = QualityRuleOf(item.names.nQuality)) {
        for (const NameList list : pRule->lists) {
            addName(std::string(NameListRow(list, NameSelectionOf(item.names, list))));
        }
    }
    // The item's own name, if it has one, comes last and quoted.
    if (item.form.m_bAddName) addName("\"" + TerminalText(item.form.m_strName) + "\"");
    std::string strLine = PathText(strFile) + "\t" + strType + "\t" +
                          (quality.empty() ? "quality " + std::to_string(item.names.nQuality + 1) : std::string(quality)) +
                          "\t" + (strNames.empty() ? "-" : strNames) + "\t" + std::to_string(item.nRecordBits) + " bits";
    if (!file.gems.empty()) strLine += "\t" + std::to_string(file.gems.size()) + (file.gems.size() == 1 ? " gem" : " gems");
    return strLine;
}

// One file: its fields and summary, or its JSON line. `strName` names it
// in messages and in the JSON.
int InspectFile(const std::string& strName, ItemFileRead file, const InspectOptions& options,
                const ExplainContext& context) {
    const std::string strFile = PathText(strName);
    if (!file.Ok()) {
        std::cerr << strFile << ": " << TerminalText(*file.error) << '\n';
        return kExitFailed;
    }
    // Without catalogue rows a note goes first, ahead of the reader's own notes.
    if (context.catalogue.Count() == 0) {
        file.notes.insert(file.notes.begin(), "no rows of Properties.txt found: attributes are shown as bits");
    }
    if (options.bJson) {
        PrintJson(strName, file, context);
    } else {
        PrintText(file, context);
    }
    // The output is flushed before the gem errors go to standard error, so on a shared terminal
    // they appear after it.
    std::cout << std::flush;
    bool bAllRead = true;
    // Every gem that failed is reported, not only the first, and any one of them makes the file
    // kExitFailed.
    for (size_t i = 0; i < file.gems.size(); ++i) {
        if (file.gems[i].Ok()) continue;
        std::cerr << strFile << ": gem " << i + 1 << ": " << TerminalText(*file.gems[i].error) << '\n';
        bAllRead = false;
    }
    if (!bAllRead || !std::cout) return kExitFailed;
    return file.HasWarnings() ? kExitWarned : kExitOk;
}

// One line for a folder listing.
int SummarizeFile(const std::string& strName, const ItemFileRead& file, const ExplainContext& context) {
    // Unlike InspectFile, this stops at the first gem that fails.
    if (!file.Ok()) {
        std::cerr << PathText(strName) << ": " << TerminalText(*file.error) << '\n';
        return kExitFailed;
    }
    std::cout << SummaryLine(strName, file, context) << '\n';
    for (size_t i = 0; i < file.gems.size(); ++i) {
        if (!file.gems[i].Ok()) {
            std::cerr << PathText(strName) << ": gem " << i + 1 << ": " << TerminalText(*file.gems[i].error)
                      << '\n';
            return kExitFailed;
        }
    }
    return file.HasWarnings() ? kExitWarned : kExitOk;
}

int RunInspect(const InspectOptions& options, const CommandContext& command) {
    // The catalogues are read once for all the files.
    const CatalogueLocator catalogues = command.Catalogues(options.strCatalogueDir);
    // Entries of the list files beside the catalogue name the list rows read.
    UseSkillListFiles(catalogues);
    const ExplainContext context = LoadExplainContext(catalogues);
    ReadOptions read;
    read.pTypes = &context.types;
    // The option check has already refused a layout that does not parse.
    if (!options.strLayout.empty()) read.layout = ParseLayout(options.strLayout);
    const AttributeIndex index(context.catalogue.Index());
    // Headers appear only in plain text with more than one file; JSON and summary lines name their
    // file themselves.
    const bool bHeaders = options.files.size() > 1 && !options.bJson && !options.bSummary;
    int nStatus = kExitOk;
    bool bFirst = true;
    for (const std::string& strArg : options.files) {
        const bool bStdin = strArg == "-";
        const std::string strName = bStdin ? std::string("(standard input)") : strArg;
        ItemFileRead file = bStdin ? ReadItemFromStandardInput(index, read)
                                   : ReadItemFileAt(PathFromUtf8(strArg), index, read);
        // A blank line separates each header from the previous file's output.
        if (bHeaders) std::cout << (bFirst ? "" : "\n") << "==> " << PathText(strName) << " <==\n";
        bFirst = false;
        // The read is moved into InspectFile, which may add a note to it.
        const int nFileStatus = options.bSummary ? SummarizeFile(strName, file, context)
                                                 : InspectFile(strName, std::move(file), options, context);
        nStatus = WorseStatus(nStatus, nFileStatus);
        // The loop stops at the first failed write to standard output.
        if (!std::cout) return kExitFailed;
    }
    std::cout << std::flush;
    return std::cout ? nStatus : kExitFailed;
}

std::string LayoutOptionCheck(const std::string& strLayout) {
    // An empty string tells the parser the value is accepted.
    return ParseLayout(strLayout) ? std::string()
                                  : "--layout takes defense, durability and quantity, comma-separated, or none";
}

}  // namespace

void RegisterInspectCommand(CLI::App& app, CommandContext& context) {
    auto options = std::make_shared<InspectOptions>();
    CLI::App* pCommand = app.add_subcommand(
        "inspect", "Read an item file back: every field with its meaning, then the item and each gem");
    pCommand->footer(std::string(kInspectStatusHelp));
    pCommand->add_option("file", options->files,
                         "The item files (.vli, or made by socket); - reads standard input. Each is read on its "
                         "own; the status is the worst of the files")
        ->required();
    auto* pJson = pCommand->add_flag("--json", options->bJson,
                                     "Print one line per file (JSON Lines): {\"file\", \"item\", \"layout\", "
                                     "\"fields\", \"gems\", \"notes\"}; \"item\" is a description create accepts");
    pCommand->add_flag("--summary", options->bSummary,
                       "Print one line per file: file, type, quality, names, bits (TAB-separated)")
        ->excludes(pJson);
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
    // The callback runs after parsing and stores the combined status in the shared context.
    pCommand->callback([options, &context] { context.nExitCode = RunInspect(*options, context); });
}

}  // namespace relicsmith::cli
