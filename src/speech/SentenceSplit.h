#pragma once

#include <QString>
#include <QStringList>

namespace dunmar {

// Sentences of a text: cut at ".", "!", "?" and ";", trimmed, keeping only
// pieces longer than two characters.
inline QStringList splitSentences(const QString &text)
{
    QStringList out;
    QString current;
    const auto flush = [&] {
        const QString piece = current.trimmed();
        if (piece.size() > 2)
            out << piece;
        current.clear();
    };
    for (const QChar c : text) {
        if (c == QLatin1Char('.') || c == QLatin1Char('!') || c == QLatin1Char('?') || c == QLatin1Char(';'))
            flush();
        else
            current += c;
    }
    flush();
    return out;
}

} // namespace dunmar
