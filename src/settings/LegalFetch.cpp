#include "settings/LegalFetch.h"

#include "platform/Log.h"
#include "platform/Timer.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>

namespace dunmar {

LegalFetch::LegalFetch(LegalSite site, QObject *parent)
    : QObject(parent), m_site(std::move(site)), m_ssl(trustFor(m_site)), m_network(new QNetworkAccessManager(this)),
      m_timer(new Timer(this))
{
    m_network->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    m_timer->setSingleShot(true);
    connect(m_timer, &Timer::timeout, this, [this] { fail(QStringLiteral("нет ответа")); });
}

LegalFetch::~LegalFetch()
{
    stop();
}

QSslConfiguration LegalFetch::trustFor(const LegalSite &site)
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    const QString path = qEnvironmentVariable("DUNMAR_CLOUD_CA");
    if (path.isEmpty() || !site.onLoopback())
        return configuration;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        configuration.addCaCertificates(QSslCertificate::fromData(file.readAll(), QSsl::Pem));
    return configuration;
}

void LegalFetch::setCacheFolder(const QString &folder)
{
    if (folder.isEmpty()) {
        m_network->setCache(nullptr);
        return;
    }
    auto *cache = new QNetworkDiskCache(m_network);
    cache->setCacheDirectory(folder);
    cache->setMaximumCacheSize(8 * maxBytes);
    m_network->setCache(cache);
}

void LegalFetch::get(const QUrl &url)
{
    stop();
    m_hops = 0;
    if (legalStep(m_site, url, LegalNavigation::Redirect) != LegalStep::Show) {
        Q_EMIT failed(QStringLiteral("адрес не с сайта"));
        return;
    }
    m_timer->start(timeoutMs);
    request(url);
}

void LegalFetch::request(const QUrl &url)
{
    QNetworkRequest request(url);
    request.setSslConfiguration(m_ssl);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferNetwork);
    request.setRawHeader("Accept", "text/html");
    m_body.clear();
    m_refused.clear();
    QNetworkReply *reply = m_network->get(request);
    m_reply = reply;
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > maxBytes) {
            m_refused = QStringLiteral("слишком большой документ");
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] {
        m_body += reply->readAll();
        if (m_body.size() > maxBytes) {
            m_refused = QStringLiteral("слишком большой документ");
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        if (reply == m_reply)
            finish();
    });
}

void LegalFetch::stop()
{
    m_timer->stop();
    if (QNetworkReply *reply = m_reply) {
        m_reply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

void LegalFetch::fail(const QString &why)
{
    stop();
    platform::log(QStringLiteral("условия: документ не загружен — %1").arg(why));
    Q_EMIT failed(why);
}

void LegalFetch::finish()
{
    QNetworkReply *reply = m_reply;
    if (!m_refused.isEmpty())
        return fail(m_refused);
    m_body += reply->readAll();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Each hop of a redirect is checked as the first address was.
    const QVariant location = reply->attribute(QNetworkRequest::RedirectionTargetAttribute);
    if (status >= 300 && status < 400 && location.isValid()) {
        const QUrl next = reply->url().resolved(location.toUrl());
        if (legalStep(m_site, next, LegalNavigation::Redirect) != LegalStep::Show)
            return fail(QStringLiteral("перенаправление за пределы сайта"));
        if (++m_hops > maxRedirects)
            return fail(QStringLiteral("слишком много перенаправлений"));
        m_reply = nullptr;
        reply->disconnect(this);
        reply->deleteLater();
        return request(next);
    }
    if (reply->error() != QNetworkReply::NoError)
        return fail(reply->errorString());
    if (status != 200)
        return fail(QStringLiteral("ответ %1").arg(status));
    if (m_body.size() > maxBytes)
        return fail(QStringLiteral("слишком большой документ"));
    const QString type = reply->header(QNetworkRequest::ContentTypeHeader).toString().section(QLatin1Char(';'), 0, 0);
    if (type.trimmed().compare(QLatin1String("text/html"), Qt::CaseInsensitive) != 0)
        return fail(QStringLiteral("не страница"));
    const QUrl url = reply->url();
    // The last hop's address is the document's, and it too must be the site's.
    if (legalStep(m_site, url, LegalNavigation::Redirect) != LegalStep::Show)
        return fail(QStringLiteral("перенаправление за пределы сайта"));
    const QByteArray body = std::exchange(m_body, {});
    m_timer->stop();
    m_reply = nullptr;
    reply->disconnect(this);
    reply->deleteLater();
    Q_EMIT fetched(url, body);
}

} // namespace dunmar
