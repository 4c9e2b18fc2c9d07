#include "catalogue/property_catalogue.h"

#include <algorithm>
#include <limits>
#include <system_error>
#include <vector>

#include "io/decimal_text.h"
#include "io/file_handle.h"
#include "io/pipe_ends.h"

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

// Rows are the lines after the header, except empty ones and ones that hold
// control characters: a blank line is no row, so it can neither be listed
// nor chosen, and a line of control characters (a run of zero bytes, say) is
// skipped, named in `pNotes` when given. Listing and row reads both go
// through here, which keeps list index and row number the same. A line
// longer than kMaxLineLength characters is cut there and the rest of it
// skipped, so it never turns into further rows. `nLine` counts the lines
// read; the row's line is the last counted.
bool ReadDataLine(TextModeReader& reader, std::string& strLine, uint32_t& nLine, CatalogueNotes* pNotes = nullptr) {
    while (reader.ReadLine(strLine, kMaxLineLength)) {
        ++nLine;
        if (strLine.empty()) continue;
        if (HoldsControlCharacters(strLine)) {
            if (pNotes) pNotes->Add(nLine, kControlCharactersNote);
            continue;
        }
        return true;
    }
    return false;
}

// The line as the list shows it: the identifier, code and name fields, cut
// as ParsePropertyLine cuts them, without building a whole row.
struct ListedFields {
    uint16_t nId = 0;
    std::string_view code;
    std::string_view name;
};

ListedFields ListedFieldsOf(std::string_view line) {
    FieldCursor fields(line);
    ListedFields listed;
    listed.nId = ReadIdentifier(fields.Next());
    listed.code = fields.Next().substr(0, kCodeCapacity);
    listed.name = fields.Next().substr(0, kNameCapacity);
    return listed;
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

PropertyIndex::PropertyIndex() {
    m_nFirstRow.fill(-1);
    m_nSlot.fill(-1);
}

PropertyIndex::PropertyIndex(std::span<const PropertyDef> rows) : PropertyIndex() {
    for (size_t nRow = 0; nRow < rows.size(); ++nRow) Add(static_cast<int32_t>(nRow), rows[nRow]);
}

void PropertyIndex::Add(int32_t nRow, const PropertyDef& def) {
    const size_t nId = def.nId & (kIdentifiers - 1);
    if (m_nFirstRow[nId] >= 0) return;
    m_nFirstRow[nId] = nRow;
    m_nSlot[nId] = static_cast<int16_t>(m_defs.size());
    m_defs.push_back(def);
}

std::optional<int32_t> PropertyIndex::FirstRowOf(uint16_t nId) const {
    const int32_t nRow = m_nFirstRow[nId & (kIdentifiers - 1)];
    return nRow >= 0 ? std::optional(nRow) : std::nullopt;
}

const PropertyDef* PropertyIndex::FirstDefOf(uint16_t nId) const {
    const int16_t nSlot = m_nSlot[nId & (kIdentifiers - 1)];
    return nSlot >= 0 ? &m_defs[static_cast<size_t>(nSlot)] : nullptr;
}

size_t PropertyFieldCount(std::string_view line) {
    if (const size_t nFeed = line.find(kLineFeed); nFeed != std::string_view::npos) line = line.substr(0, nFeed);
    return static_cast<size_t>(std::count(line.begin(), line.end(), kTab)) + 1;
}

PropertyCatalogue PropertyCatalogue::Open(const std::filesystem::path& path) {
    PropertyCatalogue catalogue;
    // Binary mode: the text-mode rules (CR LF, Ctrl-Z) are applied by
    // TextModeReader, the same on every platform.
    OpenedForReading opened = OpenForReading(path);
    if (opened.bNoOtherEnd) {
        const std::u8string strName = path.filename().u8string();
        catalogue.m_error = NoOtherEndMessage(std::string(strName.begin(), strName.end()));
        return catalogue;
    }
    FilePtr pFile = std::move(opened.pFile);
    if (!pFile) {
        catalogue.m_error = std::string(kMsgPropertiesMissing);
        return catalogue;
    }
    TextModeReader reader(pFile.get(), kPropertyCatalogueLimit);
    // A row takes at least two bytes of the file (a character and its line
    // feed), so a file of known size bounds the listing. Reserving that
    // much up front spares the copies a growing table makes, which would
    // otherwise double its peak on a file of millions of one-letter rows;
    // what a file of longer rows leaves unused is never touched.
    std::error_code sizeError;
    if (const uintmax_t nSize = std::filesystem::file_size(path, sizeError); !sizeError) {
        const auto nBound = static_cast<size_t>(std::min<uintmax_t>(nSize, kPropertyCatalogueLimit));
        catalogue.m_texts.reserve(nBound);
        catalogue.m_lengths.reserve(nBound / 2 + 1);
        catalogue.m_blocks.reserve(nBound / 2 / kRowsPerBlock + 1);
    }
    std::string strLine;
    uint32_t nLine = 0;
    if (reader.ReadLine(strLine, kMaxLineLength)) ++nLine;  // the header, never examined
    uint64_t nOffset = reader.Consumed();
    int32_t nRow = 0;
    while (ReadDataLine(reader, strLine, nLine, &catalogue.m_notes)) {
        if (nRow % kRowsPerBlock == 0) {
            catalogue.m_blocks.push_back(Block{static_cast<uint32_t>(catalogue.m_texts.size()), nOffset});
        }
        if (const size_t nFields = PropertyFieldCount(strLine); nFields < kPropertyFields) {
            catalogue.m_notes.Add(nLine, std::to_string(nFields) + " of " + std::to_string(kPropertyFields) +
                                             " fields (fields are separated by tabs); the rest read as empty");
        }
        const ListedFields listed = ListedFieldsOf(strLine);
        catalogue.m_texts += listed.code;
        catalogue.m_texts += listed.name;
        catalogue.m_lengths.push_back({static_cast<uint8_t>(listed.code.size()), static_cast<uint8_t>(listed.name.size())});
        if (!catalogue.m_index.FirstRowOf(listed.nId)) catalogue.m_index.Add(nRow, ParsePropertyLine(strLine));
        ++nRow;
        // A block's offset is where the line after a listed row begins: the
        // skipped lines before the next row are read again and skipped again.
        nOffset = reader.Consumed();
    }
    // Something that opens but cannot be read (a folder, say) is no
    // catalogue either; nor is one beyond the limit.
    if (reader.Failed() || reader.TooLarge()) {
        PropertyCatalogue refused;
        if (reader.TooLarge()) {
            const std::u8string strName = path.filename().u8string();
            refused.m_error = TooLargeMessage(std::string(strName.begin(), strName.end()), kPropertyCatalogueLimit);
        } else {
            refused.m_error = std::string(kMsgPropertiesMissing);
        }
        return refused;
    }
    // No shrinking to fit: the unused end of a table is memory never
    // touched, which costs nothing, while the copy would double the peak.
    catalogue.m_nProperties = nRow;
    catalogue.m_pPropertiesFile = std::move(pFile);
    return catalogue;
}

PropertyListing PropertyCatalogue::Listing(int32_t nRow) const {
    if (nRow < 0 || nRow >= m_nProperties) return {};
    const auto nBlock = static_cast<size_t>(nRow / kRowsPerBlock);
    size_t nText = m_blocks[nBlock].nText;
    for (auto n = static_cast<size_t>(nBlock * kRowsPerBlock); n < static_cast<size_t>(nRow); ++n) {
        nText += m_lengths[n][0] + m_lengths[n][1];
    }
    const std::array<uint8_t, 2>& lengths = m_lengths[static_cast<size_t>(nRow)];
    const std::string_view texts(m_texts);
    return PropertyListing{texts.substr(nText + lengths[0], lengths[1]), texts.substr(nText, lengths[0])};
}

std::optional<PropertyDef> PropertyCatalogue::ReadPropertyRow(int32_t nRow) const {
    if (!m_pPropertiesFile || nRow < 0 || nRow >= m_nProperties) return std::nullopt;
    std::FILE* pFile = m_pPropertiesFile.get();
    const Block& block = m_blocks[static_cast<size_t>(nRow / kRowsPerBlock)];
    // Every offset lies within the 16 MiB the catalogue may hold.
    if (std::fseek(pFile, static_cast<long>(block.nOffset), SEEK_SET) != 0) return std::nullopt;
    TextModeReader reader(pFile, kPropertyCatalogueLimit);
    std::string strLine;
    uint32_t nLine = 0;
    for (int32_t n = nRow / kRowsPerBlock * kRowsPerBlock; n <= nRow; ++n) {
        // The file may have been cut short since it was listed.
        if (!ReadDataLine(reader, strLine, nLine)) return std::nullopt;
    }
    return ParsePropertyLine(strLine);
}

bool PropertyCatalogue::ForEachRow(const std::function<bool(int32_t, const PropertyDef&)>& visit) const {
    if (!m_pPropertiesFile) return false;
    std::FILE* pFile = m_pPropertiesFile.get();
    std::rewind(pFile);
    TextModeReader reader(pFile, kPropertyCatalogueLimit);
    std::string strLine;
    uint32_t nLine = 0;
    reader.ReadLine(strLine, kMaxLineLength);
    int32_t nRow = 0;
    for (; nRow < m_nProperties && ReadDataLine(reader, strLine, nLine); ++nRow) {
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
