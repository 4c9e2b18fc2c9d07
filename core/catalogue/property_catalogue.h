#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/catalogue_notes.h"
#include "io/file_handle.h"
#include "io/text_mode.h"

namespace relicsmith {

// Capacities of the text fields of a catalogue row, in characters; longer
// texts are cut to these lengths.
inline constexpr size_t kCodeCapacity = 29;
inline constexpr size_t kNameCapacity = 49;
inline constexpr size_t kLabelCapacity = 79;
inline constexpr size_t kTemplateCapacity = 79;
/// A line holds at most this many characters, its line feed included.
inline constexpr size_t kMaxLineLength = 1023;

/// One parameter group of a catalogue row.
struct PropertyParam {
    uint8_t nKind = 0;
    uint8_t nBits = 0;
    int32_t nMin = 0;
    std::string szLabel;

    bool operator==(const PropertyParam&) const = default;
};

/// One parsed row of Properties.txt.
struct PropertyDef {
    uint16_t nId = 0;
    std::string szCode;
    std::string szName;
    uint8_t nParams = 0;  ///< never above 4
    std::array<PropertyParam, 4> params;
    std::string szTemplate;

    bool operator==(const PropertyDef&) const = default;
};

inline constexpr std::string_view kMsgPropertiesMissing = "Cannot Open Att Src File!";

/// Parses one data line as read (line feed included or not). Never fails:
/// fields missing from a short row read as empty (numbers 0), texts are cut
/// to their capacities, a parameter count above 4 reads as 4, and an
/// identifier character other than "1" reads as a 0 digit.
PropertyDef ParsePropertyLine(std::string_view line);

/// Fields a row of Properties.txt holds.
inline constexpr size_t kPropertyFields = 21;

/// The number of fields in a data line (TAB-separated; the line end is
/// not part of the last field).
size_t PropertyFieldCount(std::string_view line);

/// What the catalogue list shows of one row.
struct PropertyListing {
    std::string_view szName;
    std::string_view szCode;
};

/// The rows the reader matches attributes against: for each of the 512
/// identifiers, the first row that has it. At most 512 rows are held,
/// whatever the size of the catalogue, so the index is built once per
/// catalogue and costs the same for every record read with it.
class PropertyIndex {
public:
    PropertyIndex();
    /// The index of a catalogue given as all its rows in file order.
    explicit PropertyIndex(std::span<const PropertyDef> rows);

    /// Takes row `nRow` unless an earlier row has its identifier.
    void Add(int32_t nRow, const PropertyDef& def);
    /// The row number of the first row with identifier `nId`, if any.
    std::optional<int32_t> FirstRowOf(uint16_t nId) const;
    /// That row, or nullptr.
    const PropertyDef* FirstDefOf(uint16_t nId) const;

private:
    static constexpr size_t kIdentifiers = 512;
    std::array<int32_t, kIdentifiers> m_nFirstRow;
    // The rows in the order their identifiers first appear; m_nSlot says
    // where each identifier's row stands.
    std::vector<PropertyDef> m_defs;
    std::array<int16_t, kIdentifiers> m_nSlot;
};

/// Properties.txt, kept open while the catalogue lives.
///
/// Held compactly: the code and name of every row (what the list shows) lie
/// back to back in one shared text with two length bytes per row, and every
/// 64th row notes where it starts in that text and in the file. A row's
/// other fields are read afresh from the file when it is chosen, starting
/// at its group of 64. The first row of each identifier is kept whole in
/// the catalogue's PropertyIndex.
///
/// The first line is a header; every further non-empty line is a row (a
/// blank line is none, and a line that holds control characters is skipped
/// and named in the notes by its line number). The file is read in text mode
/// (see TextModeReader), a line longer than kMaxLineLength characters is cut
/// there, and a file larger than kPropertyCatalogueLimit is refused with a
/// message that names it.
class PropertyCatalogue {
public:
    /// Opens and lists the file. A file that cannot be opened gives an empty
    /// catalogue and "Cannot Open Att Src File!" in `error`; one over the
    /// limit an empty catalogue and the message naming the file and limit.
    static PropertyCatalogue Open(const std::filesystem::path& path = "Properties.txt");

    PropertyCatalogue() = default;

    bool IsOpen() const { return m_pPropertiesFile != nullptr; }
    /// Number of rows listed (`m_nProperties`).
    int32_t Count() const { return m_nProperties; }
    /// Name and code of row `nRow` (0 <= nRow < Count()), as the list shows them.
    PropertyListing Listing(int32_t nRow) const;
    /// The message of a failed open, if any.
    const std::optional<std::string>& Error() const { return m_error; }
    /// Lines that were skipped, and rows with fewer than the 21 fields a row
    /// has (written with blanks instead of tabs, say; listed all the same,
    /// their missing fields empty), named by their line numbers.
    const CatalogueNotes& Notes() const { return m_notes; }
    /// The first row of every identifier, for reading records.
    const PropertyIndex& Index() const { return m_index; }

    /// Reads row `nRow` (0 <= nRow < Count()) afresh from the file.
    std::optional<PropertyDef> ReadPropertyRow(int32_t nRow) const;

    /// Reads every row afresh in one pass from the start, handing each to
    /// `visit` with its row number until `visit` returns false. False when
    /// the file no longer holds the rows listed.
    bool ForEachRow(const std::function<bool(int32_t, const PropertyDef&)>& visit) const;

    /// Reads every row afresh from the file in one pass, in row order. Holds
    /// every row whole: for small catalogues (tests, benchmarks) only.
    std::vector<PropertyDef> ReadAllRows() const;

private:
    static constexpr int32_t kRowsPerBlock = 64;
    struct Block {
        uint32_t nText = 0;    // where the block's first row starts in m_texts
        uint64_t nOffset = 0;    // where the file is read from to reach that row
    };

    FilePtr m_pPropertiesFile;
    int32_t m_nProperties = 0;
    // Code, then name, of every row, back to back in row order.
    std::string m_texts;
    // Per row: the lengths of its code and its name (at most 29 and 49).
    std::vector<std::array<uint8_t, 2>> m_lengths;
    std::vector<Block> m_blocks;
    PropertyIndex m_index;
    CatalogueNotes m_notes;
    std::optional<std::string> m_error;
};

}  // namespace relicsmith
