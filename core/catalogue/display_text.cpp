/*
 * Cuts text longer than nLimit characters to its first nLimit characters, followed by the
 * ellipsis.
 */
#include "catalogue/display_text.h"

namespace relicsmith {

std::string CutForDisplay(std::string_view text, size_t nLimit) {
    if (text.size() <= nLimit) return std::string(text);
    std::string strShown(text.substr(0, nLimit));
    strShown += kEllipsis;
    return strShown;
}

}  // namespace relicsmith
