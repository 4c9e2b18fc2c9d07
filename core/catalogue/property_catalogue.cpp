#include "catalogue/property_catalogue.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "io/decimal_text.h"

namespace relicsmith {

namespace {

constexpr char kTab = '\t';
constexpr char kLineFeed = '\n';
constexpr char kCarriageReturn = '\r';
// Text mode ends a file at a Ctrl-Z byte; we do the same on every platform.
constexpr int kEndOfFileMark = 0x1A;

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

// Reads lines the way a text-mode stream with a 1024-byte line buffer gives
// them, with two choices of our own: a line longer than the limit is cut at
// kMaxLineLength characters and the rest of it skipped, so it never turns
// into further rows; and the carriage return of a CR LF pair is dropped.
// The file is read in blocks: every selection reads up to its row afresh, so
// a large catalogue must not cost a library call per character.
class LineReader {
public:
    explicit LineReader(std::FILE* pFile) : m_pFile(pFile), m_block(kBlockSize) {}

    /// The next line without its line feed; false at the end of the file.
    bool ReadLine(std::string& strLine) {
        strLine.clear();
        if (m_bEnd) return false;
        bool bAny = false;
        for (;;) {
            if (m_nPos == m_nLength && !Refill()) {
                m_bEnd = true;
                break;
            }
            const char* pStart = m_block.data() + m_nPos;
            const size_t nAvailable = m_nLength - m_nPos;
            const auto* pFeed = static_cast<const char*>(std::memchr(pStart, kLineFeed, nAvailable));
            const size_t nSegment = pFeed ? static_cast<size_t>(pFeed - pStart) : nAvailable;
            const auto* pMark = static_cast<const char*>(std::memchr(pStart, kEndOfFileMark, nSegment));
            if (pMark) {
                Append(strLine, pStart, static_cast<size_t>(pMark - pStart));
                bAny = bAny || pMark != pStart;
                m_bEnd = true;
                break;
            }
            Append(strLine, pStart, nSegment);
            bAny = bAny || nSegment > 0;
            if (pFeed) {
                m_nPos += nSegment + 1;
                bAny = true;
                break;
            }
            m_nPos += nSegment;
        }
        // A CR before the line feed, or at the very end of the file, is part
        // of the line end.
        if (!strLine.empty() && strLine.back() == kCarriageReturn) strLine.pop_back();
        return bAny;
    }

    bool Failed() const { return std::ferror(m_pFile) != 0; }

private:
    static constexpr size_t kBlockSize = 16 * 1024;

    static void Append(std::string& strLine, const char* pText, size_t nCount) {
        if (strLine.size() < kMaxLineLength) strLine.append(pText, std::min(nCount, kMaxLineLength - strLine.size()));
    }

    bool Refill() {
        m_nPos = 0;
        m_nLength = std::fread(m_block.data(), 1, m_block.size(), m_pFile);
        return m_nLength > 0;
    }

    std::FILE* m_pFile;
    std::vector<char> m_block;
    size_t m_nPos = 0;
    size_t m_nLength = 0;
    bool m_bEnd = false;
};

// Rows are the lines after the header, except empty ones: a blank line is
// no row, so it can neither be listed nor chosen. Listing and row reads both
// go through here, which keeps list index and row number the same.
bool ReadDataLine(LineReader& reader, std::string& strLine) {
    while (reader.ReadLine(strLine)) {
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
    // LineReader, the same on every platform.
    std::unique_ptr<std::FILE, FileCloser> pFile(std::fopen(path.string().c_str(), "rb"));
    if (!pFile) {
        catalogue.m_error = std::string(kMsgPropertiesMissing);
        return catalogue;
    }
    LineReader reader(pFile.get());
    std::string strLine;
    reader.ReadLine(strLine);  // the header, never examined
    while (ReadDataLine(reader, strLine)) {
        PropertyDef def = ParsePropertyLine(strLine);
        catalogue.m_listing.push_back({std::move(def.szName), std::move(def.szCode)});
    }
    // Something that opens but cannot be read (a folder, say) is no
    // catalogue either.
    if (reader.Failed()) {
        catalogue.m_listing.clear();
        catalogue.m_error = std::string(kMsgPropertiesMissing);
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
    LineReader reader(pFile);
    std::string strLine;
    reader.ReadLine(strLine);
    for (int32_t n = 0; n <= nRow; ++n) {
        // The file may have been cut short since it was listed.
        if (!ReadDataLine(reader, strLine)) return std::nullopt;
    }
    return ParsePropertyLine(strLine);
}

std::vector<PropertyDef> PropertyCatalogue::ReadAllRows() const {
    std::vector<PropertyDef> rows;
    if (!m_pPropertiesFile) return rows;
    std::FILE* pFile = m_pPropertiesFile.get();
    std::rewind(pFile);
    LineReader reader(pFile);
    std::string strLine;
    reader.ReadLine(strLine);
    rows.reserve(static_cast<size_t>(m_nProperties));
    while (static_cast<int32_t>(rows.size()) < m_nProperties && ReadDataLine(reader, strLine)) {
        rows.push_back(ParsePropertyLine(strLine));
    }
    return rows;
}

}  // namespace relicsmith
