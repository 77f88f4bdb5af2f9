#include "settings/LegalGuard.h"

#include "cloud/DunmarCloud.h"

#include <QHostAddress>

namespace dunmar {

namespace {

int portOf(const QUrl &url)
{
    return url.port(443);
}

} // namespace

LegalSite LegalSite::standard()
{
    return {QUrl(QStringLiteral("https://dunmar.app/")), DunmarCloud::webHosts(), 443};
}

LegalSite LegalSite::fromEnvironment()
{
    QUrl given(qEnvironmentVariable("DUNMAR_SITE"), QUrl::StrictMode);
    if (!given.isValid() || given.scheme() != QLatin1String("https") || given.host().isEmpty()
        || !given.userInfo().isEmpty() || !given.query().isEmpty() || !given.fragment().isEmpty())
        return standard();
    const QHostAddress address(given.host());
    if (address.isNull() || !address.isLoopback())
        return standard();
    if (!given.path().endsWith(QLatin1Char('/')))
        given.setPath(given.path() + QLatin1Char('/'));
    return {given, {given.host()}, portOf(given)};
}

bool LegalSite::onLoopback() const
{
    const QHostAddress address(root.host());
    return !address.isNull() && address.isLoopback();
}

QUrl LegalSite::document(const QString &page, bool english) const
{
    QUrl url = root.resolved(QUrl(page));
    if (english)
        url.setQuery(QStringLiteral("lang=en"));
    return url;
}

bool LegalSite::holds(const QUrl &url) const
{
    return url.isValid() && url.scheme() == QLatin1String("https") && hosts.contains(url.host())
           && portOf(url) == port && url.userInfo().isEmpty();
}

LegalStep legalStep(const LegalSite &site, const QUrl &url, LegalNavigation navigation)
{
    if (site.holds(url))
        return LegalStep::Show;
    if (navigation != LegalNavigation::Link || !url.isValid())
        return LegalStep::Ignore;
    if (url.scheme() == QLatin1String("https") && !url.host().isEmpty() && url.userInfo().isEmpty())
        return LegalStep::OpenOutside;
    if (url.scheme() == QLatin1String("mailto") && !url.path().isEmpty())
        return LegalStep::OpenOutside;
    return LegalStep::Ignore;
}

} // namespace dunmar
