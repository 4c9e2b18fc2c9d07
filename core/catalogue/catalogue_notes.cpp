/*
 * Gathers problems found in catalogue lines, keeping the first kMaxNamed word for word and
 * counting all of them, and turns them into message lines. Also joins lines into one text and
 * tests text for control characters.
 */
#include "catalogue/catalogue_notes.h"

#include <algorithm>

namespace relicsmith {

void CatalogueNotes::Add(uint32_t nLine, std::string_view strProblem) {
    // Past the twentieth note, only the count grows.
    if (m_named.size() < kMaxNamed) m_named.push_back(Note{nLine, std::string(strProblem)});
    ++m_nCount;
}

std::vector<std::string> CatalogueNotes::Lines(std::string_view strFileName) const {
    std::vector<std::string> lines;
    lines.reserve(m_named.size() + 1);
    for (const Note& note : m_named) {
        lines.push_back(std::string(strFileName) + " line " + std::to_string(note.nLine) + ": " + note.strProblem);
    }
    // With 23 notes, the 20 named lines are followed by "3 more lines like these"; with 21 notes,
    // by "1 more line".
    if (m_nCount > m_named.size()) {
        const uint64_t nMore = m_nCount - m_named.size();
        lines.push_back(std::string(strFileName) + ": " + std::to_string(nMore) + " more line" + (nMore == 1 ? "" : "s") +
                        " like these");
    }
    return lines;
}

std::string JoinedLines(const std::vector<std::string>& lines) {
    std::string strText;
    for (const std::string& strLine : lines) {
        if (!strText.empty()) strText += '\n';
        strText += strLine;
    }
    return strText;
}

bool HoldsControlCharacters(std::string_view text, bool bLineFeedsAllowed) {
    return std::any_of(text.begin(), text.end(), [bLineFeedsAllowed](char c) {
        // Read as unsigned char, bytes from 0x80 up are never control characters; CR (0x0D) and
        // DEL are.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\t' || (c == '\n' && bLineFeedsAllowed)) return false;
        return byte < 0x20 || byte == 0x7F;
    });
}

}  // namespace relicsmith
