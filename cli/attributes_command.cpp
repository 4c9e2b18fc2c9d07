/*
 * Adds the attributes subcommand. It opens Properties.txt through the catalogue search and names
 * any skipped lines. It then lists every row on standard output. If the catalogue cannot be
 * opened, or the file changes during the listing, the command ends with kExitFailed; otherwise it
 * returns kExitOk.
 */
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "catalogue/property_catalogue.h"
#include "catalogue_listing.h"
#include "commands.h"

namespace relicsmith::cli {

namespace {

struct AttributesOptions {
    std::string strCatalogueDir;
};

int RunAttributes(const AttributesOptions& options, const CommandContext& context) {
    const PropertyCatalogue catalogue =
        PropertyCatalogue::Open(context.Catalogues(options.strCatalogueDir).Locate("Properties.txt"));
    if (catalogue.Error()) {
        std::cerr << *catalogue.Error() << '\n';
        return kExitFailed;
    }
    // Lines skipped, and rows listed with fields missing, are named first;
    // the status stays.
    PrintCatalogueNotes(catalogue.Notes(), "Properties.txt");
    if (!ListAttributeRows(catalogue, std::cout)) {
        std::cerr << "Properties.txt changed while it was read\n";
        return kExitFailed;
    }
    return kExitOk;
}

}  // namespace

void RegisterAttributesCommand(CLI::App& app, CommandContext& context) {
    // Held in a shared pointer so the option storage outlives this function: CLI11 writes the
    // parsed value into it, and the callback reads it later.
    auto options = std::make_shared<AttributesOptions>();
    CLI::App* pCommand = app.add_subcommand("attributes", "List the rows of the attribute catalogue Properties.txt");
    pCommand->add_option("--catalogue-dir", options->strCatalogueDir, CatalogueDirHelp("Properties.txt"));
    pCommand->callback([options, &context] { context.nExitCode = RunAttributes(*options, context); });
}

}  // namespace relicsmith::cli
