#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace relicsmith {

/// Lines of a catalogue file that were not taken as they stand, each named
/// by its line number (counted from 1) with what is wrong with it. Only the
/// first kMaxNamed are kept word for word and the rest are counted, so a
/// file of millions of bad lines costs no more memory than a few.
class CatalogueNotes {
public:
    static constexpr size_t kMaxNamed = 20;

    void Add(uint32_t nLine, std::string_view strProblem);

    bool Empty() const { return m_nCount == 0; }
    /// Every note added, named or only counted.
    uint64_t Count() const { return m_nCount; }

    /// One line per named note ("TypeID.txt line 3: ..."), then one that
    /// counts the rest when there are more.
    std::vector<std::string> Lines(std::string_view strFileName) const;

private:
    struct Note {
        uint32_t nLine = 0;
        std::string strProblem;
    };
    std::vector<Note> m_named;
    uint64_t m_nCount = 0;
};

/// The lines joined by line feeds, for one message.
std::string JoinedLines(const std::vector<std::string>& lines);

/// What a line that holds control characters is told with; such a line (what
/// a crashed write leaves, for instance a run of zero bytes) is skipped.
inline constexpr std::string_view kControlCharactersNote = "holds control characters; skipped";

/// True when `text` holds a control character other than TAB (and line feed
/// when `bLineFeedsAllowed`).
bool HoldsControlCharacters(std::string_view text, bool bLineFeedsAllowed = false);

}  // namespace relicsmith
