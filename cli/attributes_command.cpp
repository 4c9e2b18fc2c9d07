#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

#include "catalogue/property_catalogue.h"
#include "commands.h"

namespace relicsmith::cli {

namespace {

struct AttributesOptions {
    std::string strCatalogueDir;
};

// One line per row, fields separated by TABs: row number, identifier, code,
// name, then "kind K, min M, width W" for each parameter the row uses.
int RunAttributes(const AttributesOptions& options, const CommandContext& context) {
    const PropertyCatalogue catalogue =
        PropertyCatalogue::Open(context.Catalogues(options.strCatalogueDir).Locate("Properties.txt"));
    if (catalogue.Error()) {
        std::cerr << *catalogue.Error() << '\n';
        return 1;
    }
    for (int32_t nRow = 0; nRow < catalogue.Count(); ++nRow) {
        const std::optional<PropertyDef> def = catalogue.ReadPropertyRow(nRow);
        if (!def) {
            std::cerr << "Properties.txt changed while it was read\n";
            return 1;
        }
        std::string strLine = std::to_string(nRow) + '\t' + std::to_string(def->nId) + '\t' + def->szCode + '\t' +
                              def->szName;
        for (size_t j = 0; j < def->nParams; ++j) {
            const PropertyParam& param = def->params[j];
            strLine += "\tkind " + std::to_string(param.nKind) + ", min " + std::to_string(param.nMin) + ", width " +
                       std::to_string(param.nBits);
        }
        std::cout << strLine << '\n';
    }
    return 0;
}

}  // namespace

void RegisterAttributesCommand(CLI::App& app, CommandContext& context) {
    auto options = std::make_shared<AttributesOptions>();
    CLI::App* pCommand = app.add_subcommand("attributes", "List the rows of the attribute catalogue Properties.txt");
    pCommand->add_option("--catalogue-dir", options->strCatalogueDir, CatalogueDirHelp("Properties.txt"));
    pCommand->callback([options, &context] { context.nExitCode = RunAttributes(*options, context); });
}

}  // namespace relicsmith::cli
