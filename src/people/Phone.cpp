#include "people/Phone.h"

#include <QChar>
#include <QList>

namespace dunmar {

std::optional<QString> normalizePhone(const QString &text)
{
    QString digits;
    for (uint c : text.toUcs4()) {
        // Decimal digits of every script become ASCII; other numerals (², ½, Ⅻ) are dropped.
        if (QChar::category(char32_t(c)) == QChar::Number_DecimalDigit) {
            const int value = QChar::digitValue(char32_t(c));
            if (value >= 0 && value <= 9)
                digits += QLatin1Char(char('0' + value));
        }
    }
    if (digits.size() == 11 && digits.startsWith(QLatin1Char('8')))
        digits[0] = QLatin1Char('7');
    else if (digits.size() == 10 && digits.startsWith(QLatin1Char('9')))
        digits.prepend(QLatin1Char('7'));
    if (digits.size() < 10)
        return std::nullopt;
    return digits;
}

QString formatPhone(const QString &phone)
{
    if (phone.size() == 11 && phone.startsWith(QLatin1Char('7')))
        return QStringLiteral("+7 %1 %2-%3-%4").arg(phone.mid(1, 3), phone.mid(4, 3), phone.mid(7, 2), phone.mid(9, 2));
    return QLatin1Char('+') + phone;
}

} // namespace dunmar
