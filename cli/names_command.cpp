/*
 * Implements the names subcommand, which prints the rows of one name list, or of every list, as
 * TAB-separated lines. Output is built in one string and written at once. Row text passes through
 * PrintableText, so a row cannot break the line layout.
 */
#include <iostream>
#include <memory>
#include <string>

#include "catalogue_listing.h"
#include "commands.h"
#include "names/name_lists.h"
#include "names/name_lookup.h"

namespace relicsmith::cli {

namespace {

struct NamesOptions {
    std::string strList;
};

std::string ListKeys() {
    std::string strKeys;
    // Lists are enumerated by casting 0 to kNameListCount - 1 to NameList, which relies on the
    // enumeration being contiguous from 0.
    for (size_t i = 0; i < kNameListCount; ++i) {
        if (!strKeys.empty()) strKeys += ", ";
        strKeys += NameListKey(static_cast<NameList>(i));
    }
    return strKeys;
}

void PrintRows(NameList list, bool bWithKey, std::string& strOut) {
    const auto rows = NameListRows(list);
    for (size_t i = 0; i < rows.size(); ++i) {
        // When every list is printed, each line is led by its list key so rows of different lists
        // stay distinguishable.
        if (bWithKey) {
            strOut += NameListKey(list);
            strOut += '\t';
        }
        strOut += std::to_string(i);
        strOut += '\t';
        strOut += PrintableText(rows[i]);
        strOut += '\n';
    }
}

int RunNames(const NamesOptions& options) {
    std::string strOut;
    if (options.strList.empty()) {
        for (size_t i = 0; i < kNameListCount; ++i) PrintRows(static_cast<NameList>(i), true, strOut);
    } else {
        const std::optional<NameList> list = NameListOfKey(options.strList);
        // An unknown key exits with kExitMalformed and lists the accepted keys.
        if (!list) {
            std::cerr << "relicsmith-cli names: unknown list \"" << PrintableText(options.strList)
                      << "\" (known: " << ListKeys() << ")\n";
            return kExitMalformed;
        }
        PrintRows(*list, false, strOut);
    }
    std::cout << strOut << std::flush;
    // The stream state after the flush decides the status, so a failed write gives kExitFailed.
    return std::cout ? kExitOk : kExitFailed;
}

}  // namespace

void RegisterNamesCommand(CLI::App& app, CommandContext& context) {
    auto options = std::make_shared<NamesOptions>();
    CLI::App* pCommand = app.add_subcommand(
        "names", "Print a name list as \"row<TAB>text\" lines (all lists, each line led by the list's key, "
                 "when none is given)");
    pCommand->add_option("LIST", options->strList, "One of: " + ListKeys());
    pCommand->callback([options, &context] { context.nExitCode = RunNames(*options); });
}

}  // namespace relicsmith::cli
