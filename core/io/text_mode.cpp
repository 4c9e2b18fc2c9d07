#include "io/text_mode.h"

#include <algorithm>
#include <cstring>

#include "io/file_handle.h"
#include "io/pipe_ends.h"

namespace relicsmith {

namespace {

constexpr char kLineFeed = '\n';
constexpr char kCarriageReturn = '\r';
constexpr char kEndOfText = '\x1A';
// Large enough that a read costs one library call per block, not per line.
constexpr size_t kBlockSize = 16 * 1024;

}  // namespace

TextModeReader::TextModeReader(std::FILE* pFile, uint64_t nLimit)
    : m_pFile(pFile), m_nLimit(nLimit), m_block(kBlockSize), m_pData(m_block.data()) {}

TextModeReader::TextModeReader(std::string_view bytes)
    : m_nTaken(bytes.size()), m_pData(bytes.data()), m_nLength(bytes.size()) {}

bool TextModeReader::Refill() {
    m_nPos = 0;
    m_nLength = 0;
    if (!m_pFile || m_bTooLarge || m_bFailed) return false;
    // One byte beyond the limit tells a file of exactly the limit from a
    // larger one.
    const uint64_t nRoom = m_nLimit + 1 - m_nTaken;
    const size_t nWant = static_cast<size_t>(std::min<uint64_t>(m_block.size(), nRoom));
    m_nLength = std::fread(m_block.data(), 1, nWant, m_pFile);
    if (m_nLength == 0 && std::ferror(m_pFile)) m_bFailed = true;
    m_nTaken += m_nLength;
    if (m_nTaken > m_nLimit) {
        m_bTooLarge = true;
        m_nLength = 0;
    }
    return m_nLength > 0;
}

bool TextModeReader::ReadLine(std::string& strLine, size_t nKeep) {
    strLine.clear();
    if (m_bEnd) return false;
    bool bAny = false;
    size_t nLength = 0;  // of the whole line, kept or not
    for (;;) {
        if (m_nPos == m_nLength && !Refill()) {
            m_bEnd = true;
            break;
        }
        const char* pStart = m_pData + m_nPos;
        const size_t nAvailable = m_nLength - m_nPos;
        const auto* pFeed = static_cast<const char*>(std::memchr(pStart, kLineFeed, nAvailable));
        size_t nSegment = pFeed ? static_cast<size_t>(pFeed - pStart) : nAvailable;
        const auto* pMark = static_cast<const char*>(std::memchr(pStart, kEndOfText, nSegment));
        if (pMark) nSegment = static_cast<size_t>(pMark - pStart);
        if (strLine.size() < nKeep) strLine.append(pStart, std::min(nSegment, nKeep - strLine.size()));
        nLength += nSegment;
        bAny = bAny || nSegment > 0;
        m_nPos += nSegment;
        if (pMark) {
            m_bEnd = true;
            break;
        }
        if (pFeed) {
            ++m_nPos;
            bAny = true;
            break;
        }
    }
    // A CR before the line feed, or before the end of the text, belongs to
    // the line end; it is dropped only when the line was kept whole.
    if (nLength == strLine.size() && !strLine.empty() && strLine.back() == kCarriageReturn) strLine.pop_back();
    return bAny;
}

std::string TextModeReader::ReadAll() {
    std::string strText;
    std::string strLine;
    while (ReadLine(strLine)) {
        strText += strLine;
        // The line ended at a line feed unless the text ended with it.
        if (!m_bEnd) strText += kLineFeed;
    }
    return strText;
}

std::string FoldTextMode(std::string_view bytes) { return TextModeReader(bytes).ReadAll(); }

std::optional<TextFile> ReadTextFile(const std::filesystem::path& path, uint64_t nLimit) {
    const OpenedForReading opened = OpenForReading(path);
    if (opened.bNoOtherEnd) return TextFile{{}, false, true};
    const FilePtr& pFile = opened.pFile;
    if (!pFile) return std::nullopt;
    TextModeReader reader(pFile.get(), nLimit);
    TextFile file;
    file.text = reader.ReadAll();
    // A folder opens on some systems and then fails to read.
    if (reader.Failed()) return std::nullopt;
    if (reader.TooLarge()) return TextFile{{}, true};
    return file;
}

}  // namespace relicsmith
