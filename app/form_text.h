#pragma once

#include <QString>
#include <QValidator>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace relicsmith {

/// The number a form field's text holds: optional blanks or tabs, an
/// optional sign, decimal digits, optional trailing blanks or tabs, and a
/// value within 32 bits. Anything else, the empty text included, is nullopt.
std::optional<int32_t> ParseFormInteger(std::string_view text);

/// A number as the form shows it ("%d").
QString FormatFormInteger(int32_t nValue);

/// The form's texts are 8-bit (the catalogue's labels, the personal name);
/// each byte stands for the character with the same code, so text shown and
/// read back gives the same bytes. Characters beyond that range become '?'.
QString FromFormBytes(std::string_view bytes);
std::string ToFormBytes(const QString& strText);

/// The windows' line on the record's room: "286 / 8192 Bits belegt", and
/// when attributes do not fit, how many a save would leave out (": 3
/// Attribute passen nicht und werden beim Speichern weggelassen").
QString RecordBudgetText(uint32_t nBitsUsed, size_t nLeftOut);

/// Keeps out of a personal name field, as they are typed or pasted, the
/// characters an item record cannot hold in a name (anything but printable
/// ASCII). The length limit is the field's own.
class PersonalNameValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& strInput, int& nPos) const override;

    /// Called with the reason whenever a text is refused, so the field can
    /// say why instead of refusing without a word.
    void SetRefusalReport(std::function<void(const QString&)> report) { m_report = std::move(report); }

private:
    std::function<void(const QString&)> m_report;
};

}  // namespace relicsmith
