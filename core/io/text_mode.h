#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace relicsmith {

/// Reads text the way a text-mode stream gives it, the same on every
/// platform: a CR LF pair reads as one line feed, a Ctrl-Z byte (0x1A) ends
/// the text, and a CR right before the end of the text is part of the line
/// end and is dropped. Any other CR stays. Both catalogues are read through
/// this one reader, so they agree on every line end.
///
/// A reader over a stream stops once more than `nLimit` bytes have been
/// taken from it (`TooLarge()`), so a huge or endless file costs bounded
/// memory and time.
class TextModeReader {
public:
    TextModeReader(std::FILE* pFile, uint64_t nLimit);
    /// A reader over bytes already in memory, without a limit.
    explicit TextModeReader(std::string_view bytes);

    /// The next line without its line end, of which at most `nKeep`
    /// characters are kept (the rest of the line is skipped). False when the
    /// text ended before the line began.
    bool ReadLine(std::string& strLine, size_t nKeep = std::numeric_limits<size_t>::max());
    /// Everything from here to the end of the text, line feeds included.
    std::string ReadAll();

    /// How many bytes of the stream lie before the next line: where that line
    /// starts, counted from where the reader began.
    uint64_t Consumed() const { return m_nTaken - (m_nLength - m_nPos); }

    /// True when the stream held more than the limit; the text read ends there.
    bool TooLarge() const { return m_bTooLarge; }
    /// True when the stream could not be read (a folder, say).
    bool Failed() const { return m_bFailed; }

private:
    bool Refill();

    std::FILE* m_pFile = nullptr;
    uint64_t m_nLimit = 0;
    uint64_t m_nTaken = 0;
    std::vector<char> m_block;
    const char* m_pData = nullptr;
    size_t m_nPos = 0;
    size_t m_nLength = 0;
    bool m_bEnd = false;
    bool m_bTooLarge = false;
    bool m_bFailed = false;
};

/// The text that `bytes` reads as (see TextModeReader).
std::string FoldTextMode(std::string_view bytes);

/// A whole file read in text mode.
struct TextFile {
    std::string text;
    /// True when the file held more than the limit; `text` is then empty.
    bool bTooLarge = false;
    /// True when the file is a FIFO that nobody writes (see OpenForReading);
    /// `text` is then empty.
    bool bNoOtherEnd = false;
};

/// Reads a file in text mode when it holds at most `nLimit` bytes; nullopt
/// when it cannot be opened or read. Never waits for good on a FIFO.
std::optional<TextFile> ReadTextFile(const std::filesystem::path& path, uint64_t nLimit);

}  // namespace relicsmith
