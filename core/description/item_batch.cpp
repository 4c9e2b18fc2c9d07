/*
 * Supports writing many items from one JSON Lines file. It splits the text into numbered
 * description lines, derives each item's seed from the batch seed and turns a file name template
 * into a name per item. Pieces parses a template into alternating literal and placeholder pieces.
 * NameTemplateError checks a template once, and ExpandNameTemplate and NameTemplateUsesName then
 * rely on it parsing without error.
 */
#include "description/item_batch.h"

#include <array>
#include <optional>

namespace relicsmith {

namespace {

enum class Placeholder { Line, Type, Name };

struct PlaceholderName {
    std::string_view szName;
    Placeholder placeholder;
};

constexpr std::array kPlaceholders{
    PlaceholderName{"{line}", Placeholder::Line},
    PlaceholderName{"{type}", Placeholder::Type},
    PlaceholderName{"{name}", Placeholder::Name},
};

/// One piece of a template: literal text, or a placeholder.
struct Piece {
    std::string text;
    std::optional<Placeholder> placeholder;
};

/// Splits a template into its pieces; empty text in `strError` when it
/// cannot be split.
std::vector<Piece> Pieces(std::string_view strTemplate, std::string& strError) {
    // Starts with one empty literal piece; each placeholder adds a piece with empty text followed
    // by a fresh literal piece, so "a{line}.x" gives "a", {line}, ".x".
    std::vector<Piece> pieces(1);
    for (size_t i = 0; i < strTemplate.size();) {
        const std::string_view rest = strTemplate.substr(i);
        // A doubled brace stands for one brace: "{{line}}" gives the literal text {line}.
        if (rest.starts_with("{{") || rest.starts_with("}}")) {
            pieces.back().text += rest.front();
            i += 2;
            continue;
        }
        if (rest.front() == '{') {
            bool bKnown = false;
            for (const PlaceholderName& name : kPlaceholders) {
                if (rest.starts_with(name.szName)) {
                    pieces.push_back({{}, name.placeholder});
                    pieces.emplace_back();
                    i += name.szName.size();
                    bKnown = true;
                    break;
                }
            }
            if (!bKnown) {
                // The message quotes the unknown placeholder up to its closing brace, or the rest
                // of the template if no brace follows.
                const size_t nEnd = rest.find('}');
                strError = "unknown placeholder " +
                           std::string(nEnd == std::string_view::npos ? rest : rest.substr(0, nEnd + 1)) +
                           " (known: {line}, {type}, {name}; {{ and }} for braces)";
                return {};
            }
            continue;
        }
        if (rest.front() == '}') {
            strError = "a lone } (write }} for a brace)";
            return {};
        }
        pieces.back().text += rest.front();
        ++i;
    }
    return pieces;
}

bool FitsFileName(char c) {
    const auto nCode = static_cast<unsigned char>(c);
    if (nCode < 0x20 || nCode > 0x7E) return false;
    return std::string_view(R"(/\:*?"<>|)").find(c) == std::string_view::npos;
}

std::string FileNameText(std::string_view text) {
    std::string strText(text);
    for (char& c : strText) {
        // e.g. "é" is two UTF-8 bytes and becomes "__".
        if (!FitsFileName(c)) c = '_';
    }
    return strText;
}

}  // namespace

uint32_t BatchItemSeed(uint32_t nBatchSeed, uint64_t nLine) {
    // Knuth's multiplicative step: odd, so that the lines of a batch (up to
    // 2^32 of them) never share a seed.
    return static_cast<uint32_t>(nBatchSeed + nLine * 2654435761U);
}

std::vector<BatchLine> SplitBatchLines(std::string_view text) {
    std::vector<BatchLine> lines;
    uint64_t nLine = 0;
    size_t nStart = 0;
    while (nStart < text.size()) {
        size_t nEnd = text.find('\n', nStart);
        if (nEnd == std::string_view::npos) nEnd = text.size();
        std::string_view line = text.substr(nStart, nEnd - nStart);
        ++nLine;
        // A carriage return before the line feed is dropped, so CRLF files split the same way.
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (line.find_first_not_of(" \t") != std::string_view::npos) lines.push_back({nLine, line});
        nStart = nEnd + 1;
    }
    return lines;
}

std::string NameTemplateError(std::string_view strTemplate) {
    std::string strError;
    const std::vector<Piece> pieces = Pieces(strTemplate, strError);
    if (!strError.empty()) return strError;
    std::string strLiteral;
    bool bPlaceholder = false;
    for (const Piece& piece : pieces) {
        // Literal pieces are joined to look for folder separators; placeholder values are left out
        // because ExpandNameTemplate replaces those characters.
        strLiteral += piece.text;
        bPlaceholder = bPlaceholder || piece.placeholder.has_value();
    }
    if (strLiteral.find_first_of("/\\") != std::string::npos) {
        return "a file name, not a path: the files go into --out-dir";
    }
    if (!bPlaceholder) return "no placeholder: every item would get the same name";
    return {};
}

bool NameTemplateUsesName(std::string_view strTemplate) {
    std::string strError;
    // A template that does not parse yields no pieces, hence false.
    for (const Piece& piece : Pieces(strTemplate, strError)) {
        if (piece.placeholder == Placeholder::Name) return true;
    }
    return false;
}

std::string ExpandNameTemplate(std::string_view strTemplate, const BatchNameFields& fields) {
    std::string strError;
    std::string strName;
    // Assumes an accepted template; on a parse error Pieces returns nothing and the name comes out
    // empty.
    for (const Piece& piece : Pieces(strTemplate, strError)) {
        strName += piece.text;
        if (!piece.placeholder) continue;
        switch (*piece.placeholder) {
        case Placeholder::Line: {
            const std::string strLine = std::to_string(fields.nLine);
            if (static_cast<int>(strLine.size()) < fields.nLineDigits) {
                strName.append(static_cast<size_t>(fields.nLineDigits) - strLine.size(), '0');
            }
            strName += strLine;
            break;
        }
        case Placeholder::Type:
            strName += FileNameText(fields.strType);
            break;
        case Placeholder::Name:
            strName += FileNameText(fields.strName);
            break;
        }
    }
    // "." and ".." name folders, not files.
    if (strName == "." || strName == "..") strName = std::string(strName.size(), '_');
    return strName;
}

}  // namespace relicsmith
