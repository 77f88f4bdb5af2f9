// The program's links ("dunmar:" and web links on its own hosts) and the
// share codes they carry.
#include "cloud/DunmarCloud.h"

#include "platform/crypto/Crypto.h"

#include <QUrlQuery>

namespace dunmar {

namespace {

using Rule = std::optional<QString> (*)(const QString &);

// Task and board codes are ours: drawn from these 32 characters (no I, O, 0
// or 1), and a link's code is taken only in them, so a lookalike letter of
// another script never names one.
constexpr QLatin1StringView codeAlphabet("ABCDEFGHJKLMNPQRSTUVWXYZ23456789");
constexpr int codeLength = 12;

std::optional<QString> shareCode(const QString &value)
{
    const QString upper = value.toUpper();
    if (upper.size() != codeLength)
        return std::nullopt;
    for (QChar c : upper)
        if (!codeAlphabet.contains(c))
            return std::nullopt;
    return upper;
}

// Chat invitation codes come from the back end: twelve letters or digits of
// any script.
std::optional<QString> inviteCode(const QString &value)
{
    const QString upper = value.toUpper();
    const QList<uint> chars = upper.toUcs4();
    if (chars.size() != codeLength)
        return std::nullopt;
    for (uint c : chars)
        if (!QChar::isLetterOrNumber(char32_t(c)))
            return std::nullopt;
    return upper;
}

std::optional<QString> nickname(const QString &value)
{
    const QString lower = value.toLower();
    if (lower.size() < 3 || lower.size() > 24)
        return std::nullopt;
    for (QChar c : lower) {
        const char16_t u = c.unicode();
        const bool ok = (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_' || u == '.';
        if (!ok)
            return std::nullopt;
    }
    return lower;
}

std::optional<QString> parseLink(const QUrl &url, QLatin1StringView host, QLatin1StringView query,
                                 QLatin1StringView letter, Rule rule)
{
    if (!url.isValid())
        return std::nullopt;
    if (url.scheme() == QLatin1String("dunmar") && url.host() == host) {
        const QUrlQuery items(url);
        for (const auto &[name, value] : items.queryItems(QUrl::FullyDecoded)) {
            if (name != query)
                continue;
            if (value.isEmpty())
                return std::nullopt;
            return rule(value);
        }
        return std::nullopt;
    }
    // Web links are read only as the web opens them: a file or any other
    // scheme that names a web host is not one.
    if (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))
        return std::nullopt;
    if (url.host().isEmpty() || !DunmarCloud::webHosts().contains(url.host()))
        return std::nullopt;
    const QStringList parts = url.path(QUrl::FullyDecoded).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.size() < 2 || parts[0] != letter)
        return std::nullopt;
    return rule(parts[1]);
}

} // namespace

std::optional<QString> DunmarCloud::parseChatLink(const QUrl &url)
{
    return parseLink(url, QLatin1String("chat"), QLatin1String("c"), QLatin1String("m"), inviteCode);
}

std::optional<QString> DunmarCloud::parseNickLink(const QUrl &url)
{
    return parseLink(url, QLatin1String("u"), QLatin1String("n"), QLatin1String("u"), nickname);
}

std::optional<QString> DunmarCloud::parseBoardLink(const QUrl &url)
{
    return parseLink(url, QLatin1String("board"), QLatin1String("c"), QLatin1String("p"), shareCode);
}

std::optional<QString> DunmarCloud::parseTaskLink(const QUrl &url)
{
    return parseLink(url, QLatin1String("task"), QLatin1String("t"), QLatin1String("t"), shareCode);
}

bool DunmarCloud::isTeamCode(const QString &code)
{
    if (code.size() < 3 || code.size() > 64)
        return false;
    for (QChar c : code) {
        const char16_t u = c.unicode();
        const bool ok = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '-' || u == '_';
        if (!ok)
            return false;
    }
    return true;
}

std::optional<QString> DunmarCloud::newCode()
{
    return newCode(crypto::tryRandomBelow);
}

std::optional<QString> DunmarCloud::newCode(const std::function<std::optional<quint32>(quint32)> &draw)
{
    QString code;
    code.reserve(codeLength);
    for (int i = 0; i < codeLength; ++i) {
        const auto at = draw(quint32(codeAlphabet.size()));
        if (!at || *at >= quint32(codeAlphabet.size()))
            return std::nullopt;
        code += codeAlphabet.at(qsizetype(*at));
    }
    return code;
}

} // namespace dunmar
