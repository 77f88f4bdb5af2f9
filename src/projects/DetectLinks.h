#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace dunmar {

// The links in a text, in order, without repeats: URLs with a scheme, "www."
// addresses (as http) and e-mail addresses (as mailto).
inline QStringList detectLinks(const QString &text)
{
    static const QRegularExpression pattern(
        QStringLiteral("(?:[a-zA-Z][a-zA-Z0-9+.-]*://[^\\s<>\"]+|mailto:[^\\s<>\"]+|www\\.[^\\s<>\"]+|"
                       "[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,})"),
        QRegularExpression::UseUnicodePropertiesOption);
    QStringList out;
    auto it = pattern.globalMatch(text);
    while (it.hasNext()) {
        QString link = it.next().captured(0);
        while (!link.isEmpty() && QStringLiteral(".,;:!?)»").contains(link.back()))
            link.chop(1);
        if (link.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
            link.prepend(QStringLiteral("http://"));
        else if (!link.contains(QLatin1Char(':')) && link.contains(QLatin1Char('@')))
            link.prepend(QStringLiteral("mailto:"));
        if (!link.isEmpty() && !out.contains(link))
            out << link;
    }
    return out;
}

} // namespace dunmar
