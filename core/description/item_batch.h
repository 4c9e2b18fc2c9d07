#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace relicsmith {

// Many items described in one file, one JSON description a line (JSON
// Lines), each written to a file of its own.

/// The seed of the item on line `nLine` (counted from 1) of a batch whose
/// seed is `nBatchSeed`: (nBatchSeed + nLine * 2654435761) mod 2^32. Every
/// line of a batch gets a different seed, batches with neighbouring seeds
/// do not share them line for line, and `create --seed` with this value
/// writes the same bytes as the batch.
uint32_t BatchItemSeed(uint32_t nBatchSeed, uint64_t nLine);

/// A line of a batch file that holds a description. Blank lines (spaces and
/// tabs only) hold none and are skipped, but still count.
struct BatchLine {
    uint64_t nLine = 0;
    /// Without its line feed (and a carriage return before it).
    std::string_view text;
};

/// The lines of a batch file that hold descriptions.
std::vector<BatchLine> SplitBatchLines(std::string_view text);

/// The file name template used when none is given.
inline constexpr std::string_view kDefaultNameTemplate = "{line}-{type}-{name}.vli";

/// What a file name template can hold of an item.
struct BatchNameFields {
    /// {line}: the line number, padded with zeros to `nLineDigits`.
    uint64_t nLine = 0;
    int nLineDigits = 1;
    /// {type}: the type code.
    std::string strType;
    /// {name}: the name the desktop tool proposes when saving: the chosen
    /// names of the quality, then the type's name from TypeID.txt.
    std::string strName;
};

/// Why a template cannot name files, or empty when it can: only {line},
/// {type} and {name} ("{{" and "}}" for braces), and a plain file name,
/// without folders.
std::string NameTemplateError(std::string_view strTemplate);

/// True when the template uses {name} (and so needs TypeID.txt).
bool NameTemplateUsesName(std::string_view strTemplate);

/// The file name of one item from a template NameTemplateError() accepts.
/// The item's texts are made fit for a file name on every system: a
/// character other than printable ASCII, or one of / \ : * ? " < > |,
/// becomes "_".
std::string ExpandNameTemplate(std::string_view strTemplate, const BatchNameFields& fields);

}  // namespace relicsmith
