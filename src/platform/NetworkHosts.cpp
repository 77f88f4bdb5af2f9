#include "platform/NetworkHosts.h"

#include <QStringList>

#include <array>

namespace dunmar {

namespace {

bool isTrimmed(QChar c)
{
    return c == QLatin1Char('[') || c == QLatin1Char(']') || c == QLatin1Char('.');
}

// Four dot-separated decimal numbers 0…255, or nothing.
std::optional<std::array<int, 4>> ipv4Parts(const QString &host)
{
    const QStringList parts = host.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return std::nullopt;
    std::array<int, 4> numbers{};
    for (int i = 0; i < 4; ++i) {
        const QString &part = parts[i];
        if (part.isEmpty() || part.size() > 3)
            return std::nullopt;
        for (QChar c : part)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return std::nullopt;
        numbers[size_t(i)] = part.toInt();
        if (numbers[size_t(i)] > 255)
            return std::nullopt;
    }
    return numbers;
}

} // namespace

bool isLocalNetworkHost(const QString &rawHost)
{
    QString host = rawHost.toLower();
    qsizetype start = 0;
    qsizetype end = host.size();
    while (start < end && isTrimmed(host[start]))
        ++start;
    while (end > start && isTrimmed(host[end - 1]))
        --end;
    host = host.mid(start, end - start);
    if (host.isEmpty())
        return false;
    if (host == QLatin1String("localhost") || host.endsWith(QLatin1String(".localhost"))
        || host.endsWith(QLatin1String(".local")) || host == QLatin1String("::1"))
        return true;
    const auto ip = ipv4Parts(host);
    if (!ip)
        return false;
    const auto [a, b, c, d] = *ip;
    Q_UNUSED(c)
    Q_UNUSED(d)
    return a == 10 || a == 127 || (a == 172 && b >= 16 && b <= 31) || (a == 192 && b == 168);
}

bool isAllowedEndpoint(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    const QString host = url.host();
    if (scheme == QLatin1String("https"))
        return !host.isEmpty();
    if (scheme == QLatin1String("http"))
        return !host.isEmpty() && isLocalNetworkHost(host);
    return false;
}

} // namespace dunmar
