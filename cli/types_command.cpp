#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>

#include "catalogue/type_catalogue.h"
#include "commands.h"

namespace relicsmith::cli {

namespace {

struct TypesOptions {
    std::string strCatalogueDir;
};

// One node per line needs labels without line breaks: a category label may
// span lines, so line feeds and other control characters are shown as
// escapes, and a backslash is doubled to keep the escapes unambiguous.
std::string PrintableLabel(std::string_view strLabel) {
    std::string strOut;
    strOut.reserve(strLabel.size());
    for (const char c : strLabel) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\') {
            strOut += "\\\\";
        } else if (c == '\n') {
            strOut += "\\n";
        } else if (c == '\r') {
            strOut += "\\r";
        } else if ((byte < 0x20 && c != '\t') || byte == 0x7F) {
            constexpr std::string_view kHex = "0123456789ABCDEF";
            strOut += "\\x";
            strOut += kHex[byte >> 4];
            strOut += kHex[byte & 0x0F];
        } else {
            strOut += c;
        }
    }
    return strOut;
}

void PrintNode(const TypeNode& node, size_t nDepth, std::string& strOut) {
    strOut.append(2 * nDepth, ' ');
    strOut += PrintableLabel(node.strLabel);
    strOut += '\n';
    for (const TypeNode& child : node.children) PrintNode(child, nDepth + 1, strOut);
}

int RunTypes(const TypesOptions& options, const CommandContext& context) {
    const TypeCatalogueLoad load =
        LoadTypeCatalogue(context.Catalogues(options.strCatalogueDir).Locate("TypeID.txt"));
    if (load.error) {
        std::cerr << *load.error << '\n';
        return 1;
    }
    std::string strOut;
    for (const TypeNode& root : load.catalogue.roots) PrintNode(root, 0, strOut);
    std::cout << strOut << std::flush;
    return std::cout ? 0 : 1;
}

}  // namespace

void RegisterTypesCommand(CLI::App& app, CommandContext& context) {
    auto options = std::make_shared<TypesOptions>();
    CLI::App* pCommand = app.add_subcommand("types", "Print the item type tree of TypeID.txt, one node per line");
    pCommand->add_option("--catalogue-dir", options->strCatalogueDir, CatalogueDirHelp("TypeID.txt"));
    pCommand->callback([options, &context] { context.nExitCode = RunTypes(*options, context); });
}

}  // namespace relicsmith::cli
