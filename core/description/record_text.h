#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "catalogue/property_catalogue.h"
#include "catalogue/type_catalogue.h"
#include "encoding/item_reader.h"
#include "encoding/item_record.h"
#include "io/catalogue_locator.h"

namespace relicsmith {

/// Any text taken from an item file or a catalogue, fit for a terminal:
/// control characters, DEL and every byte of 0x80 and above as escapes
/// (\n, \r, \t, \xHH) and a backslash doubled, so that nothing but printable
/// ASCII reaches the terminal.
std::string TerminalText(std::string_view text);

/// What the explanations draw on: the attribute catalogue and the item
/// type tree (either may be empty). Both are held compactly; records are
/// read with the catalogue's index.
struct ExplainContext {
    PropertyCatalogue catalogue;
    TypeCatalogue types;
};

/// Loads Properties.txt and TypeID.txt where `catalogues` finds them; a
/// missing file leaves its part empty.
ExplainContext LoadExplainContext(const CatalogueLocator& catalogues);

/// The list line of each attribute, in order.
std::vector<std::string> AttributeLinesOf(const ReadAttributes& attributes);

/// One line per field: first bit, width, field, value and the words that
/// explain it (FieldWords). `attributeLines` holds the list line of each
/// attribute field in order; `names` and `strTypeId` the values that name
/// rows and types.
std::string FieldLines(std::span<const FieldSpan> spans, const NameSelections& names, std::string_view strTypeId,
                       std::span<const std::string> attributeLines, const ExplainContext& context);

/// The summary of a read item: type, quality and names, flags and numbers,
/// the attribute list lines, bits used of 8192.
std::string ItemSummary(const ItemRead& item, const ExplainContext& context);

/// The item as `create` takes it: the keys of an item description,
/// attributes as {"code", "params"} where the catalogue gives their bits
/// back and as bit strings otherwise.
nlohmann::ordered_json ItemDescriptionOf(const ItemRead& item, const PropertyCatalogue& catalogue);

/// The fields as [{"name", "index", "firstBit", "width", "value"}, ...].
nlohmann::ordered_json FieldsJson(std::span<const FieldSpan> spans);

/// A read file as `inspect --json` gives it: {"item" (or "error"), "fields",
/// "gems" (each {"item" or "error", "fields", "notes"}), "notes"}.
nlohmann::ordered_json InspectJson(const ItemFileRead& file, const ExplainContext& context);

}  // namespace relicsmith
