// File storage transfers: the back end hands out storage addresses; the
// bytes travel over plain HTTPS, streamed from and to files.
#include "cloud/DunmarCloud.h"

#include "platform/Paths.h"
#include "platform/crypto/Crypto.h"

#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <qcorosignal.h>

namespace dunmar {

namespace {

// A storage address the back end handed out: https only.
std::optional<QUrl> storageUrl(const std::optional<QJsonObject> &reply, const char *key)
{
    if (!reply || !reply->value(QLatin1String(key)).isString())
        return std::nullopt;
    const QUrl url(reply->value(QLatin1String(key)).toString(), QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
        return std::nullopt;
    return url;
}

} // namespace

QString DunmarCloud::filesDir()
{
    return Paths::cacheDir() + QStringLiteral("/dunmar-files");
}

QString DunmarCloud::cachedFilePath(const QString &key)
{
    const QStringList pieces = key.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return Paths::safeChild(filesDir(), QUuid::createUuid().toString(QUuid::WithoutBraces));
    QString name = QString::fromLatin1(crypto::sha256(key.toUtf8()).toHex());
    // A plain extension survives, so that the file's kind still shows.
    static const QRegularExpression extension(QStringLiteral(R"(\.([A-Za-z0-9]{1,8})$)"));
    if (const auto m = extension.match(pieces.last()); m.hasMatch())
        name += QLatin1Char('.') + m.captured(1).toLower();
    return Paths::safeChild(filesDir(), name);
}

QCoro::Task<std::optional<QString>> DunmarCloud::fetchFile(QString key)
{
    Paths::ensureDir(filesDir(), true);
    const QString path = cachedFilePath(key);
    if (path.isEmpty())
        co_return std::nullopt;
    if (QFileInfo::exists(path))
        co_return path;
    QPointer<DunmarCloud> self(this);
    const auto body = QJsonObject{{QStringLiteral("key"), key}};
    const CallResult result = co_await call(QStringLiteral("fileGet"), body);
    const auto url = storageUrl(result.reply, "url");
    if (!self || !url)
        co_return std::nullopt;

    QTemporaryFile part(filesDir() + QStringLiteral("/.download-XXXXXX"));
    if (!part.open())
        co_return std::nullopt;
    QNetworkRequest req(*url);
    req.setSslConfiguration(transportSsl());
    req.setTransferTimeout(int(requestTimeoutMs));
    QNetworkReply *reply = m_network->get(req);
    bool failed = false;
    const auto onData = connect(reply, &QNetworkReply::readyRead, reply, [&] {
        const QByteArray chunk = reply->readAll();
        if (part.size() + chunk.size() > maxFileBytes || part.write(chunk) != chunk.size()) {
            failed = true;
            reply->abort();
        }
    });
    co_await qCoro(reply, &QNetworkReply::finished);
    disconnect(onData);
    reply->deleteLater();
    if (!failed && reply->error() == QNetworkReply::NoError && reply->isOpen())
        part.write(reply->readAll());
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (failed || reply->error() != QNetworkReply::NoError || status != 200 || !part.flush())
        co_return std::nullopt;
    QFile::remove(path);
    if (part.rename(path))
        part.setAutoRemove(false);
    co_return path;
}

QCoro::Task<std::optional<QString>> DunmarCloud::uploadFile(QString localPath, QString scope, QString target,
                                                            QString name, QString contentType)
{
    QPointer<DunmarCloud> self(this);
    const auto body = QJsonObject{{QStringLiteral("scope"), scope},
                                                                                      {QStringLiteral("target"), target},
                                                                                      {QStringLiteral("name"), name}};
    const CallResult result = co_await call(QStringLiteral("fileUpload"), body);
    const QJsonValue key = result.reply ? result.reply->value(QLatin1String("key")) : QJsonValue();
    const auto put = storageUrl(result.reply, "put");
    if (!self || !key.isString() || !put)
        co_return std::nullopt;
    auto *file = new QFile(localPath);
    if (!file->open(QIODevice::ReadOnly)) {
        delete file;
        co_return std::nullopt;
    }
    QNetworkRequest req(*put);
    req.setSslConfiguration(transportSsl());
    req.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    req.setTransferTimeout(int(uploadTimeoutMs));
    QNetworkReply *reply = m_network->put(req, file);
    file->setParent(reply);
    co_await qCoro(reply, &QNetworkReply::finished);
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != 200)
        co_return std::nullopt;
    co_return key.toString();
}

} // namespace dunmar
