#include "team/HandOff.h"

#include "kit/UiText.h"
#include "people/Phone.h"

namespace dunmar {

std::optional<QString> handOffDigits(const QString &phone)
{
    QString digits;
    bool plusSeen = false;
    for (QChar c : phone) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            digits += c;
        } else if (c == QLatin1Char(' ') || c == QLatin1Char('-') || c == QLatin1Char('(') || c == QLatin1Char(')')) {
            continue;
        } else if (c == QLatin1Char('+') && digits.isEmpty() && !plusSeen) {
            plusSeen = true;
        } else {
            return std::nullopt;
        }
    }
    if (digits.size() < 7 || digits.size() > 15)
        return std::nullopt;
    return digits;
}

QString queryValue(const QString &text)
{
    return QString::fromLatin1(text.toUtf8().toPercentEncoding());
}

HandOffSheet handOffSheet(const QString &person, const QString &phone, const QString &text,
                          const SchemeHandlers &handlers)
{
    HandOffSheet sheet;
    sheet.title = uiText("Отправить: %1").arg(person);
    const auto digits = handOffDigits(phone);
    sheet.phoneUsable = digits.has_value();
    if (digits) {
        sheet.message = formatPhone(*digits);
        const QString body = queryValue(text);
        if (handlers.tg)
            sheet.choices << HandOffChoice{HandOffKind::Telegram, QStringLiteral("Telegram"),
                                           QUrl(QStringLiteral("tg://resolve?phone=") + *digits, QUrl::StrictMode), true};
        else if (handlers.https)
            sheet.choices << HandOffChoice{HandOffKind::Telegram, QStringLiteral("Telegram"),
                                           QUrl(QStringLiteral("https://t.me/+") + *digits, QUrl::StrictMode), true};
        if (handlers.whatsapp)
            sheet.choices << HandOffChoice{
                HandOffKind::WhatsApp, QStringLiteral("WhatsApp"),
                QUrl(QStringLiteral("whatsapp://send?phone=%1&text=%2").arg(*digits, body), QUrl::StrictMode), false};
        else if (handlers.https)
            sheet.choices << HandOffChoice{
                HandOffKind::WhatsApp, QStringLiteral("WhatsApp"),
                QUrl(QStringLiteral("https://wa.me/%1?text=%2").arg(*digits, body), QUrl::StrictMode), false};
        if (handlers.sms)
            sheet.choices << HandOffChoice{HandOffKind::Sms, uiText("Сообщение"),
                                           QUrl(QStringLiteral("sms:+%1?body=%2").arg(*digits, body), QUrl::StrictMode),
                                           false};
    } else {
        sheet.message = uiText("Этот номер не подходит для ссылки — отправьте через «Другое…»");
    }
    sheet.choices << HandOffChoice{HandOffKind::Other, uiText("Другое…"), {}, false};
    return sheet;
}

} // namespace dunmar
