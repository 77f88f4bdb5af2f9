#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <optional>

// Small regular-expression helpers shared by the phrase rules. Patterns are
// compiled once per thread and kept.
namespace dunmar::phrase {

const QRegularExpression &compiled(const QString &pattern, bool caseless);
inline const QRegularExpression &compiled(const char *pattern, bool caseless)
{
    return compiled(QString::fromUtf8(pattern), caseless);
}

// A search of the whole text, case-sensitive unless the pattern says (?i).
bool test(const QString &text, const QString &pattern);
inline bool test(const QString &text, const char *pattern) { return test(text, QString::fromUtf8(pattern)); }

// Every match replaced by the template (\1 inserts a group).
QString replaceAll(const QString &text, const QString &pattern, const QString &with);
inline QString replaceAll(const QString &text, const char *pattern, const char *with)
{
    return replaceAll(text, QString::fromUtf8(pattern), QString::fromUtf8(with));
}

// Every literal occurrence of `what` replaced by one space.
QString removeLiteral(const QString &text, const QString &what);

// The first character upper- or lower-cased, the rest unchanged.
QString capitalised(const QString &text);
QString lowerFirst(const QString &text);
// Spaces and tabs trimmed at both ends (line breaks stay).
QString trimSpaces(const QString &text);

// Reads a decimal count (an optional sign and digits). A run of digits too
// long for 64 bits reads as the largest count, so limits still catch it.
std::optional<qint64> readCount(const QString &text);
// a * b, held at the largest value instead of overflowing.
qint64 timesSaturated(qint64 a, qint64 b);

} // namespace dunmar::phrase
