#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/property_catalogue.h"
#include "commands.h"
#include "socketing/socket_check.h"
#include "socketing/socketing_model.h"

namespace relicsmith::cli {

namespace {

struct SocketOptions {
    std::string strBase;
    std::vector<std::string> gems;
    std::string strOut;
    std::optional<uint32_t> nSeed;
    std::string strCatalogueDir;
};

// Prints a refusal and gives the exit status of a step: 0 when it was done.
int ExitStatusOf(const SocketingResult& result) {
    if (result.Done()) return kExitOk;
    std::cerr << *result.refusal << '\n';
    return kExitFailed;
}

// The same steps the socketing window takes: load the base item, add each gem
// in turn, save. The first refusal stops the run before anything is written.
// More gems than the item has sockets are written all the same, as the window
// does when the user says so, and said on standard error with status 3.
int RunSocket(const SocketOptions& options, const CommandContext& context) {
    SocketingSeams seams;
    if (options.nSeed) {
        const uint32_t nSecond = *options.nSeed;
        seams.clockSeconds = [nSecond] { return nSecond; };
    }
    SocketingModel model(std::move(seams));
    if (const int nCode = ExitStatusOf(model.OpenItem(PathFromUtf8(options.strBase)))) return nCode;
    for (const std::string& strGem : options.gems) {
        if (const int nCode = ExitStatusOf(model.AddGem(PathFromUtf8(strGem)))) return nCode;
    }
    if (const int nCode = ExitStatusOf(model.SaveItem(PathFromUtf8(options.strOut)))) return nCode;

    // The catalogue only helps to find the record's layout; without one the
    // item is read as far as it goes.
    const PropertyCatalogue catalogue =
        PropertyCatalogue::Open(context.Catalogues(options.strCatalogueDir).Locate("Properties.txt"));
    if (const auto shortfall = GemsBeyondSockets(model, AttributeIndex(catalogue.Index()))) {
        std::cerr << "written, but " << GemsBeyondSocketsText(*shortfall) << '\n';
        return kExitPartlyWritten;
    }
    return kExitOk;
}

}  // namespace

void RegisterSocketCommand(CLI::App& app, CommandContext& context) {
    auto options = std::make_shared<SocketOptions>();
    CLI::App* pCommand =
        app.add_subcommand("socket", "Append gem files to an item file and write the combination");
    pCommand->footer(std::string(kExitStatusHelp));
    pCommand->add_option("base", options->strBase, "The base item file")->required();
    pCommand->add_option("gems", options->gems, "The gem files, in socket order")->required();
    pCommand->add_option("--out", options->strOut, "The combined item file to write")
        ->required()
        ->check(NonEmptyFileName);
    pCommand->add_option("--seed", options->nSeed,
                         "The clock's second used to seed each gem's identifier (default: the clock)");
    pCommand->add_option("--catalogue-dir", options->strCatalogueDir,
                         CatalogueDirHelp("Properties.txt (to read the item's sockets)"));
    pCommand->callback([options, &context] { context.nExitCode = RunSocket(*options, context); });
}

}  // namespace relicsmith::cli
