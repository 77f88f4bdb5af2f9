#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace dunmar {

// The web links in a text, in order, without repeats. Only links that are
// safe to open are taken: http and https with a host, mailto with an address,
// "www." addresses (as http) and bare e-mail addresses (as mailto). Other
// schemes ("file://", "javascript://") are never links. Parentheses that are
// balanced inside a link stay; punctuation that ends the sentence goes.
inline QStringList detectLinks(const QString &text)
{
    QStringList out;
    if (text.isEmpty())
        return out;
    static const QRegularExpression pattern(
        QStringLiteral("(?<![A-Za-z0-9+.\\-])(?:(?:https?://|mailto:|www\\.)[^\\s<>\"]+|"
                       "[A-Za-z0-9._%+\\-]+@[A-Za-z0-9.\\-]+\\.[A-Za-z]{2,})"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression host(QStringLiteral("^[\\w.\\-]+$"), QRegularExpression::UseUnicodePropertiesOption);
    auto it = pattern.globalMatch(text);
    while (it.hasNext()) {
        QString link = it.next().captured(0);
        for (;;) {
            if (link.isEmpty())
                break;
            const QChar last = link.back();
            if (QStringLiteral(".,;:!?»'\"").contains(last)) {
                link.chop(1);
            } else if (last == QLatin1Char(')') && link.count(QLatin1Char('(')) < link.count(QLatin1Char(')'))) {
                link.chop(1);
            } else if (last == QLatin1Char(']') && link.count(QLatin1Char('[')) < link.count(QLatin1Char(']'))) {
                link.chop(1);
            } else {
                break;
            }
        }
        const QString lower = link.toLower();
        if (lower.startsWith(QLatin1String("www.")))
            link.prepend(QStringLiteral("http://"));
        else if (!lower.startsWith(QLatin1String("mailto:")) && !lower.startsWith(QLatin1String("http")))
            link.prepend(QStringLiteral("mailto:"));
        if (link.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive)) {
            const QString address = link.mid(7);
            if (!address.contains(QLatin1Char('@')) || address.startsWith(QLatin1Char('@')) || address.endsWith(QLatin1Char('@')))
                continue;
        } else {
            const QUrl url(link, QUrl::StrictMode);
            const QString scheme = url.scheme().toLower();
            if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
                || url.host().isEmpty() || !host.match(url.host()).hasMatch())
                continue;
        }
        if (!out.contains(link))
            out << link;
    }
    return out;
}

} // namespace dunmar
