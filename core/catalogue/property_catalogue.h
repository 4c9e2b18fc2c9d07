#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

/// What the catalogue list shows of one row.
struct PropertyListing {
    std::string szName;
    std::string szCode;
};

/// Properties.txt, kept open while the catalogue lives. Rows are not held in
/// memory: every read rewinds the file and reads up to the row concerned.
/// The first line is a header; every further non-empty line is a row (a
/// blank line is none). The file is read in text mode (see TextModeReader),
/// a line longer than kMaxLineLength characters is cut there, and a file
/// larger than kPropertyCatalogueLimit is refused with a message that names it.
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
    /// Name and code of every row, in file order; index = row number.
    const std::vector<PropertyListing>& Listing() const { return m_listing; }
    /// The message of a failed open, if any.
    const std::optional<std::string>& Error() const { return m_error; }

    /// Reads row `nRow` (0 <= nRow < Count()) afresh from the file.
    std::optional<PropertyDef> ReadPropertyRow(int32_t nRow) const;

    /// Reads every row afresh in one pass from the start, handing each to
    /// `visit` with its row number until `visit` returns false. False when
    /// the file no longer holds the rows listed.
    bool ForEachRow(const std::function<bool(int32_t, const PropertyDef&)>& visit) const;

    /// Reads every row afresh from the file in one pass, in row order (for
    /// matching the attributes of a record that is read back).
    std::vector<PropertyDef> ReadAllRows() const;

private:
    FilePtr m_pPropertiesFile;
    int32_t m_nProperties = 0;
    std::vector<PropertyListing> m_listing;
    std::optional<std::string> m_error;
};

}  // namespace relicsmith
