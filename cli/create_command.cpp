/*
 * Registers the "create" subcommand. It packs one JSON item description into an item file or, when
 * --batch is given, hands a file of descriptions to RunCreateBatch. The single path locates the
 * catalogues and puts their skill list files in use. It then reads the description from a file or
 * from standard input and refuses malformed or refused descriptions. Finally it saves through
 * SaveItemFile and, with --explain, prints every field written. The option structs live in shared
 * pointers captured by the callback, which reports its result through context.nExitCode.
 */
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>

#include "commands.h"
#include "create_batch.h"
#include "description/item_batch.h"
#include "encoding/item_file.h"
#include "encoding/item_reader.h"
#include "description/item_description.h"
#include "description/record_text.h"
#include "io/file_handle.h"
#include "io/file_reading.h"

namespace relicsmith::cli {

namespace {

struct CreateOptions {
    std::string strItem;
    std::string strOut;
    std::optional<uint32_t> nSeed;
    bool bExplain = false;
    std::string strCatalogueDir;
};

// Every field written with its meaning; each attribute with its row and
// parameters as the catalogue reads them back.
void PrintSpans(const PackResult& record, const ItemInputs& inputs, const CatalogueLocator& catalogues) {
    // The explanation loads its own context from the same catalogues, after the save.
    const ExplainContext context = LoadExplainContext(catalogues);
    // An attribute is described by the first row with its identifier, which
    // the catalogue's index holds whatever its size.
    const AttributeIndex index(context.catalogue.Index());
    std::vector<std::string> lines;
    const EncodedAttribute* pNode = inputs.pAttributes;
    // Walks the attribute list and the written count together and stops at whichever ends first.
    // Only the first nAttributesWritten attributes are described, not those the save left out.
    for (uint32_t i = 0; i < record.nAttributesWritten && pNode; ++i, pNode = pNode->pNext.get()) {
        lines.push_back(
            DescribeAttribute(pNode->pBits, static_cast<uint32_t>(pNode->nBitCount), index).strLine);
    }
    std::cout << FieldLines(record.spans, inputs.names, record.form.m_strTypeId, lines, context) << std::flush;
}

// Standard input read as a description file is read, with the same limit.
ItemDescription ReadDescriptionFromStandardInput(const CatalogueLocator& catalogues, const SkillListErrors& listErrors) {
    constexpr std::string_view kName = "(standard input)";
    // Standard input gets the kDescriptionLimit of description files. A read failure or an
    // over-long input is put into strError, so the caller handles it like a file's error.
    const std::optional<FileBytes> input = ReadStandardInputLimited(kDescriptionLimit);
    ItemDescription item;
    if (!input) {
        item.strError = std::string(kName) + ": cannot be read";
    } else if (input->bTooLarge) {
        item.strError = TooLargeMessage(kName, kDescriptionLimit);
    } else {
        const std::string_view text(reinterpret_cast<const char*>(input->bytes.data()), input->bytes.size());
        item = ParseItemDescriptionText(text, kName, catalogues, listErrors);
    }
    return item;
}

int RunCreate(const CreateOptions& options, const CommandContext& context) {
    const CatalogueLocator catalogues = context.Catalogues(options.strCatalogueDir);
    // The list files beside the catalogue are the lists of every use below:
    // entry texts, the list lines and the explanation.
    const SkillListErrors listErrors = UseSkillListFiles(catalogues);
    // "-" selects standard input. Both readers get the same listErrors, so they see the same list
    // files.
    ItemDescription item = options.strItem == "-" ? ReadDescriptionFromStandardInput(catalogues, listErrors)
                                                  : ReadItemDescription(PathFromUtf8(options.strItem), catalogues, listErrors);
    // The same split as the batch: a malformed description gives kExitMalformed, and a refused one
    // gives kExitFailed.
    if (!item.strError.empty()) {
        std::cerr << item.strError << '\n';
        return kExitMalformed;
    }
    if (item.refusal) {
        std::cerr << *item.refusal << '\n';
        return kExitFailed;
    }
    SaveRequest request;
    request.inputs.form = item.form;
    request.inputs.names = item.names;
    request.inputs.pAttributes = item.attributes.Head();
    // The single create also passes the attribute bits, and it records spans only for --explain.
    request.inputs.pAttributeBits = &item.attributes.Bits();
    request.spans = options.bExplain ? SpanRecording::Record : SpanRecording::Skip;
    request.strFileName = options.strOut;
    // When --seed is absent the optional stays empty and the seed is left to SaveItemFile.
    request.nSeed = options.nSeed;
    const SaveOutcome outcome = SaveItemFile(request);
    for (const std::string& strMessage : outcome.messages) {
        std::cerr << strMessage << '\n';
    }
    if (!outcome.bWritten) {
        return kExitFailed;
    }
    if (options.bExplain) {
        // Printed only after a written save, from the record that SaveItemFile returned.
        PrintSpans(*outcome.record, request.inputs, catalogues);
    }
    // A written save reports only the attributes left out for space.
    return outcome.messages.empty() ? kExitOk : kExitPartlyWritten;
}

}  // namespace

void RegisterCreateCommand(CLI::App& app, CommandContext& context) {
    // Shared pointers keep the option storage alive after registration returns, since the parser
    // fills them later and the callback reads them.
    auto options = std::make_shared<CreateOptions>();
    auto batch = std::make_shared<BatchOptions>();
    CLI::App* pCommand = app.add_subcommand(
        "create", "Pack an item described in JSON and write the item file (or one file per line of a batch)");
    pCommand->footer(std::string(kExitStatusHelp) +
                     "\n\nWith --batch, every line is checked and every file named before anything is written; the "
                     "status is the worst of the items. Line L is packed with the seed (N + L * 2654435761) mod "
                     "2^32, N being --seed (default: the clock in seconds), so create --seed with that value "
                     "writes the same bytes.");
    CLI::Option* pItem = pCommand->add_option("item", options->strItem, "The item description (JSON); - reads standard input");
    CLI::Option* pOut =
        pCommand->add_option("--out", options->strOut, "The item file to write")->check(NonEmptyFileName);
    pCommand->add_option("--seed", options->nSeed,
                         "Seed of the random fields (default: the clock in seconds); with --batch, the seed each "
                         "line's seed is derived from");
    CLI::Option* pExplain = pCommand->add_flag(
        "--explain", options->bExplain,
        "Print every field written: first bit, width, name, value and its meaning (each attribute with its "
        "parameters)");
    pCommand->add_option("--catalogue-dir", options->strCatalogueDir,
                         CatalogueDirHelp("Properties.txt and the skill lists (skills.txt, skill_tabs.txt, "
                                          "times_of_day.txt, also in its skills/) for attributes given by code, and "
                                          "TypeID.txt for the {name} of --name-template"));
    CLI::Option* pBatch = pCommand->add_option("--batch", batch->strItems,
                                               "Item descriptions, one JSON object a line (JSON Lines): one file "
                                               "is written for each")
                              ->check(NonEmptyFileName);
    CLI::Option* pOutDir = pCommand->add_option("--out-dir", batch->strOutDir,
                                                "The folder the files of --batch go to (made when missing)")
                               ->check(NonEmptyFileName);
    CLI::Option* pTemplate = pCommand->add_option(
        "--name-template", batch->strNameTemplate,
        "File names of --batch, from {line} (the line number, with leading zeros), {type} (the type code) and "
        "{name} (the name Save As proposes); default \"" + std::string(kDefaultNameTemplate) + "\"");
    // --batch cannot go with the item argument, --out or --explain. --out-dir and --name-template
    // each need --batch.
    pBatch->excludes(pItem)->excludes(pOut)->excludes(pExplain);
    pOutDir->needs(pBatch);
    pTemplate->needs(pBatch);
    pCommand->callback([options, batch, &context] {
        // A non-empty --batch chooses batch mode. --out-dir is required here because needs only
        // makes --out-dir depend on --batch, not the other way round.
        if (!batch->strItems.empty()) {
            if (batch->strOutDir.empty()) {
                std::cerr << "create: --batch needs --out-dir\n";
                context.nExitCode = kExitMalformed;
                return;
            }
            // --seed and --catalogue-dir are parsed into CreateOptions, so they are copied into
            // the batch options here.
            batch->nSeed = options->nSeed;
            batch->strCatalogueDir = options->strCatalogueDir;
            context.nExitCode = RunCreateBatch(*batch, context);
            return;
        }
        // Without --batch, both the item argument and --out must be given.
        if (options->strItem.empty() || options->strOut.empty()) {
            std::cerr << "create: give ITEM.json and --out FILE, or --batch ITEMS.jsonl and --out-dir DIR\n";
            context.nExitCode = kExitMalformed;
            return;
        }
        context.nExitCode = RunCreate(*options, context);
    });
}

}  // namespace relicsmith::cli
