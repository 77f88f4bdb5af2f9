#include "calls/CallSecurityCode.h"

#include "platform/crypto/Crypto.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace dunmar::calls {

namespace {

// Never change: both sides of a call must read the same table in the same order.
const char16_t alphabetText[] =
    u"🐶🐱🐭🐹🐰🦊🐻🐼🐨🐯🦁🐮🐷🐸🐵🐔🐧🦆🦉🐴🦄🐝🦋🐢🐙🐠🐳🌵🌲🌴🍀🌻"
    u"🍄🌙⭐🌈⛄☔⚡🍎🍌🍇🍓🍒🍍🥕🌽🍕🍩🍪🎈🎁🧸⚽🚗🚲🚀⛵🔑🔔⏰☕💡📚";

// Joins the two fingerprints before hashing; also fixed for every device.
constexpr char16_t separator = u'|';

bool isLineBreak(QChar c)
{
    switch (c.unicode()) {
    case u'\n': case u'\r': case u'\v': case u'\f': case 0x0085: case 0x2028: case 0x2029:
        return true;
    default:
        return false;
    }
}

bool isBlank(QChar c)
{
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

} // namespace

const QStringList &securityAlphabet()
{
    static const QStringList table = [] {
        const QString text = QString::fromUtf16(alphabetText);
        QStringList symbols;
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
        qsizetype from = 0;
        while (finder.toNextBoundary() != -1) {
            symbols << text.mid(from, finder.position() - from);
            from = finder.position();
        }
        return symbols;
    }();
    return table;
}

std::optional<QString> sdpFingerprint(const QString &sdp)
{
    static const QString prefix = QStringLiteral("a=fingerprint:");
    qsizetype start = 0;
    const qsizetype n = sdp.size();
    while (start < n) {
        qsizetype end = start;
        while (end < n && !isLineBreak(sdp[end]))
            ++end;
        const QStringView line = QStringView(sdp).sliced(start, end - start);
        if (line.startsWith(prefix)) {
            QStringView rest = line.sliced(prefix.size());
            while (!rest.isEmpty() && isBlank(rest.front()))
                rest = rest.sliced(1);
            while (!rest.isEmpty() && isBlank(rest.back()))
                rest.chop(1);
            return rest.toString().toUpper();
        }
        start = end + 1;
    }
    return std::nullopt;
}

std::optional<QString> callSecurityCode(const QString &first, const QString &second)
{
    if (first.isEmpty() || second.isEmpty())
        return std::nullopt;
    QStringList pair{first, second};
    std::sort(pair.begin(), pair.end());
    const QByteArray digest = crypto::sha256((pair[0] + QChar(separator) + pair[1]).toUtf8());
    const QStringList &table = securityAlphabet();
    QStringList symbols;
    for (int i = 0; i < 4; ++i)
        symbols << table[quint8(digest[i]) % table.size()];
    return symbols.join(QLatin1Char(' '));
}

} // namespace dunmar::calls
