#include "assistant/PhraseTools.h"

#include <QHash>

#include <limits>

namespace dunmar::phrase {

const QRegularExpression &compiled(const QString &pattern, bool caseless)
{
    thread_local QHash<QString, QRegularExpression> plain;
    thread_local QHash<QString, QRegularExpression> folded;
    auto &cache = caseless ? folded : plain;
    auto it = cache.find(pattern);
    if (it == cache.end()) {
        QRegularExpression::PatternOptions options = QRegularExpression::UseUnicodePropertiesOption;
        if (caseless)
            options |= QRegularExpression::CaseInsensitiveOption;
        QRegularExpression re(pattern, options);
        re.optimize();
        it = cache.insert(pattern, re);
    }
    return *it;
}

bool test(const QString &text, const QString &pattern)
{
    const auto &re = compiled(pattern, false);
    return re.isValid() && re.match(text).hasMatch();
}

QString replaceAll(const QString &text, const QString &pattern, const QString &with)
{
    const auto &re = compiled(pattern, false);
    if (!re.isValid())
        return text;
    QString out = text;
    out.replace(re, with);
    return out;
}

QString removeLiteral(const QString &text, const QString &what)
{
    if (what.isEmpty())
        return text;
    QString out = text;
    out.replace(what, QStringLiteral(" "));
    return out;
}

QString capitalised(const QString &text)
{
    if (text.isEmpty())
        return text;
    const qsizetype n = text.at(0).isHighSurrogate() && text.size() > 1 ? 2 : 1;
    return text.left(n).toUpper() + text.mid(n);
}

QString lowerFirst(const QString &text)
{
    if (text.isEmpty())
        return text;
    const qsizetype n = text.at(0).isHighSurrogate() && text.size() > 1 ? 2 : 1;
    return text.left(n).toLower() + text.mid(n);
}

QString trimSpaces(const QString &text)
{
    qsizetype from = 0, to = text.size();
    auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (from < to && blank(text.at(from)))
        ++from;
    while (to > from && blank(text.at(to - 1)))
        --to;
    return text.mid(from, to - from);
}

std::optional<qint64> readCount(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    qsizetype i = (text.at(0) == u'+' || text.at(0) == u'-') ? 1 : 0;
    if (i == text.size())
        return std::nullopt;
    for (qsizetype k = i; k < text.size(); ++k) {
        if (text.at(k) < u'0' || text.at(k) > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    if (ok)
        return v;
    return text.at(0) == u'-' ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
}

qint64 timesSaturated(qint64 a, qint64 b)
{
    qint64 out = 0;
    if (__builtin_mul_overflow(a, b, &out))
        return (a < 0) != (b < 0) ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    return out;
}

} // namespace dunmar::phrase
