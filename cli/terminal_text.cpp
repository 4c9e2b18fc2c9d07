#include "terminal_text.h"

#include <cstdint>

namespace relicsmith::cli {

namespace {

constexpr std::string_view kHex = "0123456789ABCDEF";

void AppendByteEscape(std::string& strOut, unsigned char byte) {
    strOut += "\\x";
    // High nibble first: byte 0x1B gives \x1B.
    strOut += kHex[byte >> 4];
    strOut += kHex[byte & 0x0F];
}

// The length of the well-formed UTF-8 sequence at the start of `text` and
// its code point, or 0 when it is not one (stray continuation bytes,
// overlong forms, surrogates, beyond U+10FFFF, cut short).
size_t Utf8Sequence(std::string_view text, uint32_t& nCodePoint) {
    const auto lead = static_cast<unsigned char>(text[0]);
    size_t nLength = 0;
    uint32_t nMin = 0;
    // Leads 0xC0 and 0xC1 can only start overlong two-byte forms, and leads above 0xF4 would pass
    // U+10FFFF, so both fall to the refusal below.
    if (lead >= 0xC2 && lead <= 0xDF) {
        nLength = 2, nCodePoint = lead & 0x1F, nMin = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        nLength = 3, nCodePoint = lead & 0x0F, nMin = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        nLength = 4, nCodePoint = lead & 0x07, nMin = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut short at the end of the text is refused here, before any continuation byte is
    // read.
    if (text.size() < nLength) return 0;
    for (size_t i = 1; i < nLength; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if ((byte & 0xC0) != 0x80) return 0;
        nCodePoint = (nCodePoint << 6) | (byte & 0x3F);
    }
    // nMin catches overlong three- and four-byte forms: E0 80 80 decodes to 0, below 0x800, and is
    // refused.
    if (nCodePoint < nMin || nCodePoint > 0x10FFFF || (nCodePoint >= 0xD800 && nCodePoint <= 0xDFFF)) return 0;
    return nLength;
}

std::string EscapedText(std::string_view text, bool bKeepTab) {
    std::string strOut;
    strOut.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            if (c == '\\') {
                strOut += "\\\\";
            } else if (c == '\n') {
                strOut += "\\n";
            } else if (c == '\r') {
                strOut += "\\r";
            } else if (c == '\t' && !bKeepTab) {
                strOut += "\\t";
            } else if ((byte < 0x20 && c != '\t') || byte == 0x7F) {
                AppendByteEscape(strOut, byte);
            } else {
                strOut += c;
            }
            ++i;
            continue;
        }
        uint32_t nCodePoint = 0;
        const size_t nLength = Utf8Sequence(text.substr(i), nCodePoint);
        // Only the lead byte is escaped and the scan resumes at the next byte, so each byte of a
        // bad run gets its own \xHH.
        if (nLength == 0) {
            AppendByteEscape(strOut, byte);
            ++i;
        } else if (nCodePoint <= 0x9F) {
            // A C1 control, which some terminals act on as they do on ESC.
            strOut += "\\u{00";
            strOut += kHex[nCodePoint >> 4];
            strOut += kHex[nCodePoint & 0x0F];
            strOut += '}';
            i += nLength;
        } else {
            strOut.append(text.substr(i, nLength));
            i += nLength;
        }
    }
    return strOut;
}

}  // namespace

std::string PrintableText(std::string_view text) { return EscapedText(text, true); }

std::string PathText(std::string_view utf8Path) {
#ifdef _WIN32
    std::string strOut;
    for (size_t nStart = 0;;) {
        const size_t nEnd = utf8Path.find('\\', nStart);
        // Each part between backslashes is escaped on its own and the separator is appended bare.
        // At npos, nEnd - nStart still covers the rest because substr clamps the count.
        strOut += EscapedText(utf8Path.substr(nStart, nEnd - nStart), false);
        if (nEnd == std::string_view::npos) return strOut;
        strOut += '\\';
        nStart = nEnd + 1;
    }
#else
    return EscapedText(utf8Path, false);
#endif
}

std::string PathText(const std::filesystem::path& path) {
    // u8string yields UTF-8 on every system, matching what the string_view overload expects.
    const std::u8string strPath = path.u8string();
    return PathText(std::string_view(reinterpret_cast<const char*>(strPath.data()), strPath.size()));
}

}  // namespace relicsmith::cli
