#include "catalogue/property_catalogue.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "io/decimal_text.h"
#include "io/file_handle.h"

namespace relicsmith {

namespace {

constexpr char kTab = '\t';
constexpr char kLineFeed = '\n';
constexpr char kCarriageReturn = '\r';

constexpr size_t kIdDigits = 9;

uint8_t LowByte(int32_t nValue) {
    return static_cast<uint8_t>(static_cast<uint32_t>(nValue) & 0xFFu);
}

std::string Capped(std::string_view text, size_t nCapacity) {
    return std::string(text.substr(0, nCapacity));
}

// Identifier digits, most significant first. Only "1" counts as a one: any
// other character reads as a 0 digit, so the identifier always fits 9 bits.
// A field shorter than nine characters gives the value of the digits it has.
uint16_t ReadIdentifier(std::string_view text) {
    uint16_t nId = 0;
    for (const char c : text.substr(0, kIdDigits)) {
        nId = static_cast<uint16_t>(nId * 2 + (c == '1' ? 1 : 0));
    }
    return nId;
}

// Splits a line into its fields. Every field ends at a TAB; the last one also
// at the end of the line. Fields missing from a short row read as empty.
class FieldCursor {
public:
    explicit FieldCursor(std::string_view line) : m_line(line) {}

    std::string_view Next() {
        if (m_nPos > m_line.size()) return {};
        const size_t nEnd = std::min(m_line.find(kTab, m_nPos), m_line.size());
        const std::string_view field = m_line.substr(m_nPos, nEnd - m_nPos);
        m_nPos = nEnd + 1;
        return field;
    }

private:
    std::string_view m_line;
    size_t m_nPos = 0;
};

// Rows are the lines after the header, except empty ones: a blank line is
// no row, so it can neither be listed nor chosen. Listing and row reads both
// go through here, which keeps list index and row number the same.
// A line longer than kMaxLineLength characters is cut there and the rest of
// it skipped, so it never turns into further rows.
bool ReadDataLine(TextModeReader& reader, std::string& strLine) {
    while (reader.ReadLine(strLine, kMaxLineLength)) {
        if (!strLine.empty()) return true;
    }
    return false;
}

}  // namespace

PropertyDef ParsePropertyLine(std::string_view line) {
    // The line ends at its first line feed; a CR in front of it belongs to
    // the line end.
    if (const size_t nFeed = line.find(kLineFeed); nFeed != std::string_view::npos) {
        line = line.substr(0, nFeed);
        if (line.ends_with(kCarriageReturn)) line.remove_suffix(1);
    }

    PropertyDef def;
    FieldCursor fields(line);
    def.nId = ReadIdentifier(fields.Next());
    def.szCode = Capped(fields.Next(), kCodeCapacity);
    def.szName = Capped(fields.Next(), kNameCapacity);
    // A count above 4 names groups that do not exist: it is cut to 4.
    def.nParams = std::min<uint8_t>(LowByte(AtoiValue(fields.Next())), static_cast<uint8_t>(def.params.size()));
    for (PropertyParam& param : def.params) {
        // File order inside a group: kind, minimum, width, label.
        param.nKind = LowByte(AtoiValue(fields.Next()));
        param.nMin = AtoiValue(fields.Next());
        param.nBits = LowByte(AtoiValue(fields.Next()));
        param.szLabel = Capped(fields.Next(), kLabelCapacity);
    }
    def.szTemplate = Capped(fields.Next(), kTemplateCapacity);
    return def;
}

PropertyCatalogue PropertyCatalogue::Open(const std::filesystem::path& path) {
    PropertyCatalogue catalogue;
    // Binary mode: the text-mode rules (CR LF, Ctrl-Z) are applied by
    // TextModeReader, the same on every platform.
    FilePtr pFile = OpenFile(path, "rb");
    if (!pFile) {
        catalogue.m_error = std::string(kMsgPropertiesMissing);
        return catalogue;
    }
    TextModeReader reader(pFile.get(), kPropertyCatalogueLimit);
    std::string strLine;
    reader.ReadLine(strLine, kMaxLineLength);  // the header, never examined
    while (ReadDataLine(reader, strLine)) {
        PropertyDef def = ParsePropertyLine(strLine);
        catalogue.m_listing.push_back({std::move(def.szName), std::move(def.szCode)});
    }
    // Something that opens but cannot be read (a folder, say) is no
    // catalogue either; nor is one beyond the limit.
    if (reader.Failed() || reader.TooLarge()) {
        catalogue.m_listing.clear();
        if (reader.TooLarge()) {
            const std::u8string strName = path.filename().u8string();
            catalogue.m_error = TooLargeMessage(std::string(strName.begin(), strName.end()), kPropertyCatalogueLimit);
        } else {
            catalogue.m_error = std::string(kMsgPropertiesMissing);
        }
        return catalogue;
    }
    catalogue.m_nProperties = static_cast<int32_t>(catalogue.m_listing.size());
    catalogue.m_pPropertiesFile = std::move(pFile);
    return catalogue;
}

std::optional<PropertyDef> PropertyCatalogue::ReadPropertyRow(int32_t nRow) const {
    if (!m_pPropertiesFile || nRow < 0 || nRow >= m_nProperties) return std::nullopt;
    std::FILE* pFile = m_pPropertiesFile.get();
    std::rewind(pFile);
    TextModeReader reader(pFile, kPropertyCatalogueLimit);
    std::string strLine;
    reader.ReadLine(strLine, kMaxLineLength);
    for (int32_t n = 0; n <= nRow; ++n) {
        // The file may have been cut short since it was listed.
        if (!ReadDataLine(reader, strLine)) return std::nullopt;
    }
    return ParsePropertyLine(strLine);
}

bool PropertyCatalogue::ForEachRow(const std::function<bool(int32_t, const PropertyDef&)>& visit) const {
    if (!m_pPropertiesFile) return false;
    std::FILE* pFile = m_pPropertiesFile.get();
    std::rewind(pFile);
    TextModeReader reader(pFile, kPropertyCatalogueLimit);
    std::string strLine;
    reader.ReadLine(strLine, kMaxLineLength);
    int32_t nRow = 0;
    for (; nRow < m_nProperties && ReadDataLine(reader, strLine); ++nRow) {
        if (!visit(nRow, ParsePropertyLine(strLine))) return true;
    }
    // The file may have been cut short since it was listed.
    return nRow == m_nProperties;
}

std::vector<PropertyDef> PropertyCatalogue::ReadAllRows() const {
    std::vector<PropertyDef> rows;
    rows.reserve(static_cast<size_t>(m_nProperties));
    ForEachRow([&rows](int32_t, const PropertyDef& def) {
        rows.push_back(def);
        return true;
    });
    return rows;
}

}  // namespace relicsmith
