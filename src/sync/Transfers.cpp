#include "sync/Transfers.h"

#include "cloud/DunmarCloud.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include <qcorosignal.h>

namespace dunmar::sync {

Transfers::Transfers(DunmarCloud &cloud, QObject *parent)
    : QObject(parent), m_cloud(cloud), m_network(new QNetworkAccessManager(this))
{
}

std::optional<QUrl> Transfers::address(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
        return std::nullopt;
    return url;
}

QCoro::Task<std::optional<QByteArray>> Transfers::get(QUrl url)
{
    QNetworkRequest request(url);
    request.setSslConfiguration(m_cloud.transportSsl());
    request.setTransferTimeout(int(timeoutMs));
    QPointer<QNetworkReply> reply = m_network->get(request);
    QByteArray body;
    bool tooLarge = false;
    connect(reply.data(), &QNetworkReply::readyRead, reply.data(), [&body, &tooLarge, r = reply.data()] {
        body += r->readAll();
        if (body.size() > maxBytes) {
            tooLarge = true;
            r->abort();
        }
    });
    co_await qCoro(reply.data(), &QNetworkReply::finished);
    if (!reply)
        co_return std::nullopt;
    reply->deleteLater();
    reply->disconnect();
    if (!tooLarge && reply->isOpen())
        body += reply->readAll();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (tooLarge || body.size() > maxBytes || reply->error() != QNetworkReply::NoError || status != 200)
        co_return std::nullopt;
    co_return body;
}

QCoro::Task<bool> Transfers::put(QUrl url, QByteArray body)
{
    QNetworkRequest request(url);
    request.setSslConfiguration(m_cloud.transportSsl());
    request.setTransferTimeout(int(timeoutMs));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    QPointer<QNetworkReply> reply = m_network->put(request, body);
    co_await qCoro(reply.data(), &QNetworkReply::finished);
    if (!reply)
        co_return false;
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    co_return reply->error() == QNetworkReply::NoError && status == 200;
}

} // namespace dunmar::sync
