#include <cstdio>
#include <iostream>
#include <optional>
#include <string>

#include "commands.h"
#include "encoding/item_file.h"
#include "description/item_description.h"
#include "description/record_text.h"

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
    const ExplainContext context = LoadExplainContext(catalogues);
    std::vector<std::string> lines;
    const EncodedAttribute* pNode = inputs.pAttributes;
    for (uint32_t i = 0; i < record.nAttributesWritten && pNode; ++i, pNode = pNode->pNext.get()) {
        lines.push_back(
            DescribeAttribute(pNode->pBits, static_cast<uint32_t>(pNode->nBitCount), context.catalogue).strLine);
    }
    std::cout << FieldLines(record.spans, inputs.names, record.form.m_strTypeId, lines, context) << std::flush;
}

int RunCreate(const CreateOptions& options, const CommandContext& context) {
    const CatalogueLocator catalogues = context.Catalogues(options.strCatalogueDir);
    // The list files beside the catalogue are the lists of every use below:
    // entry texts, the list lines and the explanation.
    const SkillListErrors listErrors = UseSkillListFiles(catalogues);
    ItemDescription item = ReadItemDescription(PathFromUtf8(options.strItem), catalogues, listErrors);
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
    request.inputs.pAttributeBits = &item.attributes.Bits();
    request.spans = options.bExplain ? SpanRecording::Record : SpanRecording::Skip;
    request.strFileName = options.strOut;
    request.nSeed = options.nSeed;
    const SaveOutcome outcome = SaveItemFile(request);
    for (const std::string& strMessage : outcome.messages) {
        std::cerr << strMessage << '\n';
    }
    if (!outcome.bWritten) {
        return kExitFailed;
    }
    if (options.bExplain) {
        PrintSpans(*outcome.record, request.inputs, catalogues);
    }
    // A written save reports only the attributes left out for space.
    return outcome.messages.empty() ? kExitOk : kExitPartlyWritten;
}

}  // namespace

void RegisterCreateCommand(CLI::App& app, CommandContext& context) {
    auto options = std::make_shared<CreateOptions>();
    CLI::App* pCommand = app.add_subcommand("create", "Pack an item described in JSON and write the item file");
    pCommand->footer(std::string(kExitStatusHelp));
    pCommand->add_option("item", options->strItem, "The item description (JSON)")->required();
    pCommand->add_option("--out", options->strOut, "The item file to write")->required()->check(NonEmptyFileName);
    pCommand->add_option("--seed", options->nSeed, "Seed of the random fields (default: the clock in seconds)");
    pCommand->add_flag("--explain", options->bExplain,
                       "Print every field written: first bit, width, name, value and its meaning (each attribute "
                       "with its parameters)");
    pCommand->add_option("--catalogue-dir", options->strCatalogueDir,
                         CatalogueDirHelp("Properties.txt and the skill lists (skills.txt, skill_tabs.txt, "
                                          "times_of_day.txt, also in its skills/) for attributes given by code"));
    pCommand->callback([options, &context] { context.nExitCode = RunCreate(*options, context); });
}

}  // namespace relicsmith::cli
