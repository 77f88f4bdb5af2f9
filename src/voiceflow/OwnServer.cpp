#include "voiceflow/OwnServer.h"

#include "platform/Log.h"
#include "platform/NetworkHosts.h"
#include "platform/Timer.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QUrl>

#include "llm/Pending.h"

namespace dunmar {

namespace {

QString trimmedAddress(const QString &text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && (text.at(from) == u' ' || text.at(from) == u'\t'))
        ++from;
    while (to > from && (text.at(to - 1) == u' ' || text.at(to - 1) == u'\t'))
        --to;
    return text.mid(from, to - from);
}

void refuseAddress()
{
    platform::log(QStringLiteral("свой сервер: адрес не принят — нужен https (http только в своей сети)"));
}

} // namespace

std::optional<QString> ownServer::readReply(const QByteArray &body)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error == QJsonParseError::NoError && doc.isObject()) {
        const QJsonValue text = doc.object().value(QStringLiteral("text"));
        if (text.isString())
            return text.toString().trimmed();
    }
    const QString plain = QString::fromUtf8(body).trimmed();
    if (plain.isEmpty())
        return std::nullopt;
    return plain;
}

QCoro::Task<std::optional<QString>> transcribeOnOwnServer(QString file, QString server, bool english,
                                                          QNetworkAccessManager *network)
{
    const QUrl url(trimmedAddress(server), QUrl::StrictMode);
    if (!url.isValid() || url.isEmpty() || !isAllowedEndpoint(url)) {
        refuseAddress();
        co_return std::nullopt;
    }
    auto body = std::make_unique<QFile>(file);
    if (!body->open(QIODevice::ReadOnly))
        co_return std::nullopt;

    std::unique_ptr<QNetworkAccessManager> own;
    if (!network) {
        own = std::make_unique<QNetworkAccessManager>();
        network = own.get();
    }
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("audio/wav"));
    request.setRawHeader("Content-Language", english ? "en" : "ru");
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    QNetworkReply *reply = network->post(request, body.get());
    body->setParent(reply); // streamed from the file for as long as the reply lives
    body.release();
    struct State {
        bool refused = false;
        qint64 received = 0;
        Pending<bool> done;
    };
    const auto state = std::make_shared<State>();
    QObject::connect(reply, &QNetworkReply::redirected, reply, [reply, state](const QUrl &next) {
        // Every hop is checked against the same rule as the address itself.
        if (isAllowedEndpoint(next)) {
            Q_EMIT reply->redirectAllowed();
        } else {
            state->refused = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply, state](qint64 bytes, qint64) {
        state->received = bytes;
        if (bytes > ownServer::bodyLimit)
            reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, reply, [state] { state->done.resolve(true); });
    auto timeout = std::make_unique<Timer>();
    timeout->setSingleShot(true);
    timeout->setInterval(ownServer::timeoutMs);
    QObject::connect(timeout.get(), &Timer::timeout, reply, [reply] { reply->abort(); });
    timeout->start();

    co_await state->done;
    timeout.reset();
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> owned(reply, [](QNetworkReply *r) { r->deleteLater(); });
    if (state->refused) {
        refuseAddress();
        co_return std::nullopt;
    }
    if (reply->error() != QNetworkReply::NoError || state->received > ownServer::bodyLimit)
        co_return std::nullopt;
    if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200)
        co_return std::nullopt;
    const QByteArray bytes = reply->read(ownServer::bodyLimit + 1);
    if (bytes.size() > ownServer::bodyLimit)
        co_return std::nullopt;
    co_return ownServer::readReply(bytes);
}

} // namespace dunmar
