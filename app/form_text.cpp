/*
 * Converts between form text and values. It builds the record-budget line, parses and formats
 * 32-bit integers, and maps bytes to characters one to one. It also validates personal-name text,
 * reporting the reason for any refusal.
 */
#include "form_text.h"

#include <algorithm>
#include <limits>

#include "encoding/item_text.h"
#include "encoding/record_layout.h"

namespace relicsmith {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

QString RecordBudgetText(uint32_t nBitsUsed, size_t nLeftOut) {
    QString strText = QStringLiteral("%1 / %2 Bits belegt").arg(nBitsUsed).arg(kRecordBits);
    // Picks the singular line for one left-out attribute and the plural one, with its count, for
    // two or more; zero adds nothing.
    if (nLeftOut == 1) {
        strText += QStringLiteral(": 1 Attribut passt nicht und wird beim Speichern weggelassen");
    } else if (nLeftOut > 1) {
        strText += QStringLiteral(": %1 Attribute passen nicht und werden beim Speichern weggelassen").arg(nLeftOut);
    }
    return strText;
}

std::optional<int32_t> ParseFormInteger(std::string_view text) {
    size_t nPos = 0;
    while (nPos < text.size() && IsBlank(text[nPos])) ++nPos;
    bool bNegative = false;
    if (nPos < text.size() && (text[nPos] == '+' || text[nPos] == '-')) {
        bNegative = text[nPos] == '-';
        ++nPos;
    }
    const size_t nFirstDigit = nPos;
    // Accumulated as a magnitude in 64 bits; more than eleven digits' worth
    // is out of range either way, so the loop stops growing it there.
    constexpr int64_t kLimit = int64_t(std::numeric_limits<int32_t>::max()) + 1;
    int64_t nMagnitude = 0;
    while (nPos < text.size() && text[nPos] >= '0' && text[nPos] <= '9') {
        // The magnitude is clamped at kLimit + 1 = 2147483649, so "99999999999" stays there and is
        // rejected below.
        nMagnitude = std::min<int64_t>(nMagnitude * 10 + (text[nPos] - '0'), kLimit + 1);
        ++nPos;
    }
    // No digits after the sign gives nullopt, as with "", "-" and " + ".
    if (nPos == nFirstDigit) return std::nullopt;
    while (nPos < text.size() && IsBlank(text[nPos])) ++nPos;
    // Any other trailing character, as in "12a", gives nullopt.
    if (nPos != text.size()) return std::nullopt;
    // A negative value may reach 2147483648: "-2147483648" parses, while "2147483648" is refused.
    if (nMagnitude > (bNegative ? kLimit : kLimit - 1)) return std::nullopt;
    // The negation is done in 64 bits, so -2147483648 converts without overflow.
    return static_cast<int32_t>(bNegative ? -nMagnitude : nMagnitude);
}

QString FormatFormInteger(int32_t nValue) { return QString::number(nValue); }

QString FromFormBytes(std::string_view bytes) {
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string ToFormBytes(const QString& strText) { return strText.toLatin1().toStdString(); }

QValidator::State PersonalNameValidator::validate(QString& strInput, int& /*nPos*/) const {
    const std::u32string text = strInput.toStdU32String();
    // Empty text passes as well, since all_of is true on an empty range.
    if (std::all_of(text.begin(), text.end(), IsPersonalNameCharacter)) return Acceptable;
    if (m_report) {
        // A reason is reported only when a report is set and PersonalNameRefusal gives one.
        if (const auto refusal = PersonalNameRefusal(text)) m_report(QString::fromStdString(*refusal));
    }
    // Invalid makes the field reject the edit, leaving its text as it was.
    return Invalid;
}

}  // namespace relicsmith
