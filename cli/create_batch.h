#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "commands.h"

namespace relicsmith::cli {

/// `create --batch ITEMS.jsonl --out-dir DIR`.
struct BatchOptions {
    std::string strItems;
    std::string strOutDir;
    std::optional<uint32_t> nSeed;
    std::string strNameTemplate;
    std::string strCatalogueDir;
};

/// Checks every description of the batch and every file name first, then
/// writes one file per description, flushing the folder once at the end.
/// Returns the exit status.
int RunCreateBatch(const BatchOptions& options, const CommandContext& context);

}  // namespace relicsmith::cli
