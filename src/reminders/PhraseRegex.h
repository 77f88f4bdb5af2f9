#pragma once

#include <QRegularExpression>
#include <QString>

namespace dunmar::phrase {

// The expressions of the phrase readers: Unicode word classes and boundaries,
// so that \w, \b and \s work on Cyrillic as on Latin text.
inline QRegularExpression regex(const QString &pattern, bool caseless)
{
    QRegularExpression::PatternOptions options = QRegularExpression::UseUnicodePropertiesOption;
    if (caseless)
        options |= QRegularExpression::CaseInsensitiveOption;
    return QRegularExpression(pattern, options);
}

// The first match, or no match when the pattern does not compile.
inline QRegularExpressionMatch first(const QString &pattern, const QString &text, bool caseless = true)
{
    const QRegularExpression re = regex(pattern, caseless);
    if (!re.isValid())
        return {};
    return re.match(text);
}

} // namespace dunmar::phrase
