/*
 * Implements the types subcommand. It loads the type catalogue found for TypeID.txt, prints its
 * notes, then prints the tree depth-first with two spaces of indent per level. A load error goes
 * to standard error and ends the run before any tree output.
 */
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>

#include "catalogue/display_text.h"
#include "catalogue/type_catalogue.h"
#include "catalogue_listing.h"
#include "commands.h"

namespace relicsmith::cli {

namespace {

struct TypesOptions {
    std::string strCatalogueDir;
};

// One node per line needs labels without line breaks: a category label may
// span lines, so line feeds and other control characters are escaped.
void PrintNode(const TypeCatalogue& types, TypeCatalogue::NodeId nNode, size_t nDepth, std::string& strOut) {
    // A node at depth 2 gets four spaces; children follow their parent directly, so the indent
    // alone shows the tree.
    strOut.append(2 * nDepth, ' ');
    strOut += PrintableText(CutForDisplay(types.Label(nNode)));
    strOut += '\n';
    // Recursion goes as deep as the tree; nodes print in the order Children returns them.
    for (const TypeCatalogue::NodeId nChild : types.Children(nNode)) PrintNode(types, nChild, nDepth + 1, strOut);
}

int RunTypes(const TypesOptions& options, const CommandContext& context) {
    const TypeCatalogueLoad load =
        LoadTypeCatalogue(context.Catalogues(options.strCatalogueDir).Locate("TypeID.txt"));
    if (load.error) {
        std::cerr << *load.error << '\n';
        return kExitFailed;
    }
    PrintCatalogueNotes(load.catalogue.Notes(), "TypeID.txt");
    std::string strOut;
    // The whole tree is built in one string and written once; a failed write gives kExitFailed.
    for (const TypeCatalogue::NodeId nRoot : load.catalogue.Roots()) PrintNode(load.catalogue, nRoot, 0, strOut);
    std::cout << strOut << std::flush;
    return std::cout ? kExitOk : kExitFailed;
}

}  // namespace

void RegisterTypesCommand(CLI::App& app, CommandContext& context) {
    auto options = std::make_shared<TypesOptions>();
    CLI::App* pCommand = app.add_subcommand("types", "Print the item type tree of TypeID.txt, one node per line");
    pCommand->add_option("--catalogue-dir", options->strCatalogueDir, CatalogueDirHelp("TypeID.txt"));
    pCommand->callback([options, &context] { context.nExitCode = RunTypes(*options, context); });
}

}  // namespace relicsmith::cli
