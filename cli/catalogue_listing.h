#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "catalogue/catalogue_notes.h"
#include "catalogue/property_catalogue.h"
#include "terminal_text.h"

namespace relicsmith::cli {

/// Names the catalogue's skipped lines on standard error, one per line,
/// escaped as PrintableText does.
void PrintCatalogueNotes(const CatalogueNotes& notes, std::string_view strFileName);

/// Writes one line per catalogue row, in one pass over the file, fields
/// separated by TABs: row number, identifier, code, name, then "kind K, min
/// M, width W" for each parameter the row uses. False when the file no
/// longer holds the rows listed.
bool ListAttributeRows(const PropertyCatalogue& catalogue, std::ostream& out);

}  // namespace relicsmith::cli
