#pragma once

#include <QHash>
#include <QRegularExpression>
#include <QString>

namespace dunmar::phrase {

// The expressions of the phrase readers: Unicode word classes and boundaries,
// so that \w, \b and \s work on Cyrillic as on Latin text.
// Each pattern is compiled once per thread and kept (copies share it).
inline QRegularExpression regex(const QString &pattern, bool caseless)
{
    thread_local QHash<QString, QRegularExpression> plain, folded;
    auto &cache = caseless ? folded : plain;
    if (const auto it = cache.constFind(pattern); it != cache.cend())
        return *it;
    QRegularExpression::PatternOptions options = QRegularExpression::UseUnicodePropertiesOption;
    if (caseless)
        options |= QRegularExpression::CaseInsensitiveOption;
    QRegularExpression re(pattern, options);
    re.optimize();
    if (cache.size() < 4096)
        cache.insert(pattern, re);
    return re;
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
