#include "hub/TestHub.h"

#include <QCryptographicHash>

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>

namespace dunmar::test {

using Status = QHttpServerResponder::StatusCode;

TestHub::TestHub(QObject *parent) : QObject(parent), m_certificates(TestCertificates::make())
{
    m_server.setMissingHandler(
        [this](const QHttpServerRequest &request, QHttpServerResponder &&responder) { route(request, std::move(responder)); });
}

TestHub::~TestHub()
{
    m_held.clear();
}

bool TestHub::start()
{
    m_server.sslSetup(m_certificates.server, m_certificates.serverKey);
    m_port = m_server.listen(QHostAddress::LocalHost, 0);
    return m_port != 0;
}

QUrl TestHub::url() const
{
    return QUrl(QStringLiteral("https://127.0.0.1:%1").arg(m_port));
}

QSslConfiguration TestHub::clientConfiguration() const
{
    QSslConfiguration c = QSslConfiguration::defaultConfiguration();
    c.setCaCertificates({m_certificates.authority});
    c.setPeerVerifyMode(QSslSocket::VerifyPeer);
    return c;
}

void TestHub::addFile(const QString &repository, const QString &path, const QByteArray &content)
{
    m_repositories[repository][path] = content;
}

QByteArray TestHub::file(const QString &repository, const QString &path) const
{
    return m_repositories.value(repository).value(path);
}

int TestHub::count(const QString &pathSuffix) const
{
    return int(std::count_if(log.begin(), log.end(), [&](const Request &r) { return r.path.endsWith(pathSuffix); }));
}

const TestHub::Request *TestHub::last(const QString &pathSuffix) const
{
    for (auto it = log.rbegin(); it != log.rend(); ++it)
        if (it->path.endsWith(pathSuffix))
            return &*it;
    return nullptr;
}

void TestHub::route(const QHttpServerRequest &request, QHttpServerResponder &&responder)
{
    const QString path = request.url().path(QUrl::FullyDecoded);
    log.push_back({path, request.value("Range")});
    if (onRequest)
        onRequest(log.back());

    if (huge.contains(path)) {
        writeHuge(std::move(responder), huge.value(path));
        return;
    }

    static const QString listPrefix = QStringLiteral("/api/models/");
    static const QString listSuffix = QStringLiteral("/tree/main");
    if (path.startsWith(listPrefix) && path.endsWith(listSuffix)) {
        const QString repository = path.mid(listPrefix.size(), path.size() - listPrefix.size() - listSuffix.size());
        if (rawListing.contains(repository)) {
            responder.write(rawListing.value(repository), "application/json");
            return;
        }
        if (!m_repositories.contains(repository)) {
            responder.write(QByteArray("{\"error\":\"not found\"}"), "application/json", Status::NotFound);
            return;
        }
        QJsonArray list;
        const auto &files = m_repositories[repository];
        QSet<QString> folders;
        for (auto it = files.begin(); it != files.end(); ++it) {
            const QString key = repository + QLatin1Char('/') + it.key();
            const int slash = int(it.key().lastIndexOf(QLatin1Char('/')));
            if (slash > 0 && !folders.contains(it.key().left(slash))) {
                folders.insert(it.key().left(slash));
                list.append(QJsonObject{{"type", "directory"}, {"path", it.key().left(slash)}, {"size", 0}});
            }
            // As the public hub lists them: the weights as LFS files with their
            // SHA-256, every other file with its git blob id.
            const QByteArray content = listedDigestOf.value(key, it.value());
            QJsonObject entry{{"type", "file"}, {"path", it.key()}, {"size", double(listedSize.value(key, it.value().size()))}};
            if (it.key().endsWith(QLatin1String(".safetensors"))) {
                entry.insert("oid", QString::fromLatin1(QCryptographicHash::hash("x", QCryptographicHash::Sha1).toHex()));
                entry.insert("lfs", QJsonObject{{"oid", QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex())},
                                                {"size", double(content.size())}});
            } else {
                const QByteArray blob = "blob " + QByteArray::number(content.size()) + '\0' + content;
                entry.insert("oid", QString::fromLatin1(QCryptographicHash::hash(blob, QCryptographicHash::Sha1).toHex()));
            }
            list.append(entry);
        }
        responder.write(QJsonDocument(list).toJson(QJsonDocument::Compact), "application/json");
        return;
    }

    const int resolve = int(path.indexOf(QStringLiteral("/resolve/main/")));
    if (resolve <= 0) {
        responder.write(QByteArray("no such route"), "text/plain", Status::NotFound);
        return;
    }
    const QString repository = path.mid(1, resolve - 1);
    const QString file = path.mid(resolve + int(QStringLiteral("/resolve/main/").size()));
    const QString key = repository + QLatin1Char('/') + file;
    if (redirectTo.contains(key)) {
        const QByteArray to = redirectTo.take(key).toUtf8();
        responder.write(QByteArray(), {{"Location", to}, {"Content-Type", "text/plain"}}, Status::Found);
        return;
    }
    if (redirectLoop.contains(key)) {
        responder.write(QByteArray(), {{"Location", request.url().toString().toUtf8()}, {"Content-Type", "text/plain"}},
                        Status::Found);
        return;
    }
    if (!m_repositories.value(repository).contains(file)) {
        responder.write(QByteArray("missing"), "text/plain", Status::NotFound);
        return;
    }
    if (stall.contains(key)) {
        m_held.push_back(std::make_unique<QHttpServerResponder>(std::move(responder)));
        return;
    }
    const QByteArray content = m_repositories[repository][file] + extra.value(key);
    qint64 start = 0;
    const QByteArray range = request.value("Range");
    if (range.startsWith("bytes=") && range.endsWith('-'))
        start = range.mid(6, range.size() - 7).toLongLong();
    if (ignoreRange.contains(key))
        start = 0;
    if (start > content.size()) {
        responder.write(QByteArray(), "text/plain", Status::RequestRangeNotSatisfiable);
        return;
    }
    const QByteArray body = content.mid(start);
    responder.writeStatusLine(start > 0 ? Status::PartialContent : Status::Ok);
    responder.writeHeader("Content-Type", "application/octet-stream");
    responder.writeHeader("Content-Length", QByteArray::number(body.size()));
    if (start > 0)
        responder.writeHeader("Content-Range", "bytes " + QByteArray::number(start + rangeShift.value(key)) + '-'
                                                   + QByteArray::number(content.size() - 1) + '/'
                                                   + QByteArray::number(content.size()));
    if (cutAt.contains(key)) {
        const qint64 cut = cutAt.take(key);
        responder.writeBody(body.left(std::max<qint64>(0, cut - start)));
        if (QTcpSocket *socket = responder.socket()) {
            socket->flush();
            socket->disconnectFromHost();
        }
        return;
    }
    if (bytesPerSecond > 0) {
        trickle(std::move(responder), key, body);
        return;
    }
    responder.writeBody(body);
}

void TestHub::trickle(QHttpServerResponder &&responder, const QString &key, const QByteArray &body)
{
    const qint64 step = std::max<qint64>(1, bytesPerSecond / 10);
    QPointer<QTcpSocket> socket = responder.socket();
    responder.writeBody(body.left(step)); // ends the headers
    m_held.push_back(std::make_unique<QHttpServerResponder>(std::move(responder)));
    auto *timer = new QTimer(this);
    timer->setInterval(100);
    auto offset = std::make_shared<qint64>(step);
    connect(timer, &QTimer::timeout, this, [this, timer, socket, key, body, offset, step] {
        if (!socket || socket->state() != QAbstractSocket::ConnectedState || *offset >= body.size()) {
            timer->deleteLater();
            return;
        }
        const qint64 limit = throttleAfter.value(key, -1);
        const qint64 size = limit >= 0 && *offset >= limit ? 1 : step;
        socket->write(body.mid(*offset, size));
        *offset += size;
    });
    timer->start();
}

} // namespace dunmar::test

namespace dunmar::test {

void TestHub::writeHuge(QHttpServerResponder &&responder, const Huge &answer)
{
    QPointer<QTcpSocket> socket = responder.socket();
    responder.writeStatusLine(Status(answer.status));
    responder.writeHeader("Content-Type", "application/json");
    responder.writeHeader("Content-Length", QByteArray::number(answer.bytes));
    const QByteArray head = answer.head.left(answer.bytes);
    responder.writeBody(head); // ends the headers
    hugeWritten += head.size();
    m_held.push_back(std::make_unique<QHttpServerResponder>(std::move(responder)));
    if (!socket)
        return;
    // The next piece once the last has left, so the server holds little of it.
    auto left = std::make_shared<qint64>(answer.bytes - head.size());
    const auto piece = std::make_shared<QByteArray>(64 * 1024, ' ');
    const auto more = [this, socket, left, piece] {
        if (!socket || socket->state() != QAbstractSocket::ConnectedState || *left <= 0 || socket->bytesToWrite() > 0)
            return;
        if (auto *ssl = qobject_cast<QSslSocket *>(socket.data()); ssl && ssl->encryptedBytesToWrite() > 0)
            return;
        const qint64 n = std::min<qint64>(*left, piece->size());
        socket->write(piece->constData(), n);
        *left -= n;
        hugeWritten += n;
        if (onHugeChunk)
            onHugeChunk();
    };
    connect(socket, &QTcpSocket::bytesWritten, this, more);
    if (auto *ssl = qobject_cast<QSslSocket *>(socket.data()))
        connect(ssl, &QSslSocket::encryptedBytesWritten, this, more);
    QTimer::singleShot(0, this, more);
}

} // namespace dunmar::test
