/*
 * Prints output for the catalogue listing commands. Notes go to standard error and rows to a given
 * stream. The code and name texts are cut for display and escaped by PrintableText before they are
 * written.
 */
#include "catalogue_listing.h"

#include <iostream>

#include "catalogue/display_text.h"

namespace relicsmith::cli {

void PrintCatalogueNotes(const CatalogueNotes& notes, std::string_view strFileName) {
    for (const std::string& strLine : notes.Lines(strFileName)) std::cerr << PrintableText(strLine) << '\n';
}

bool ListAttributeRows(const PropertyCatalogue& catalogue, std::ostream& out) {
    // Declared outside the callback so that one buffer is reused for every row, and each line is
    // built whole before it reaches the stream.
    std::string strLine;
    return catalogue.ForEachRow([&](int32_t nRow, const PropertyDef& def) {
        strLine = std::to_string(nRow) + '\t' + std::to_string(def.nId) + '\t' + PrintableText(CutForDisplay(def.szCode)) + '\t' +
                  PrintableText(CutForDisplay(def.szName));
        for (size_t j = 0; j < def.nParams; ++j) {
            const PropertyParam& param = def.params[j];
            strLine += "\tkind " + std::to_string(param.nKind) + ", min " + std::to_string(param.nMin) +
                       ", width " + std::to_string(param.nBits);
        }
        strLine += '\n';
        out << strLine;
        // A reader that went away ends the listing early.
        return out.good();
    });
}

}  // namespace relicsmith::cli
