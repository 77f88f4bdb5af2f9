#include "backend/RealtimeRelay.h"

#include "backend/TestBackend.h"
#include "platform/crypto/Crypto.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSslConfiguration>
#include <QUrlQuery>
#include <QWebSocket>

namespace dunmar::test {

namespace {

const QString kType = QStringLiteral("type");
const QString kRoom = QStringLiteral("room");
const QString kTo = QStringLiteral("to");
const QString kFrom = QStringLiteral("from");

// What a careless server might send: none of it reads as a frame.
const QList<QByteArray> garbageFrames{QByteArrayLiteral("not json"), QByteArrayLiteral("[1, 2, 3]"),
                                      QByteArrayLiteral("\"typing\""), QByteArrayLiteral("{\"type\": \"typ")};

} // namespace

RealtimeRelay::RealtimeRelay(TestBackend &backend)
    : QObject(&backend), m_backend(backend),
      m_server(QStringLiteral("dunmar-test-realtime"), QWebSocketServer::SecureMode)
{
    connect(&m_server, &QWebSocketServer::newConnection, this, &RealtimeRelay::admit);
    m_backend.onRoomEvent = [this](const QString &room, const QString &from, const QJsonObject &frame) {
        roomEvent(room, from, frame);
    };
    m_backend.handle(QStringLiteral("rtPass"), TestBackend::Access::Account, [this](const BackendCall &c) {
        if (refusePass)
            return BackendReply::error(403, QStringLiteral("realtime"), QStringLiteral("Пропуск не выдан"));
        if (!listen())
            return BackendReply::error(503, QStringLiteral("realtime"), QStringLiteral("Нет сервера"));
        const QString pass = QString::fromLatin1(crypto::randomBytes(24).toBase64(QByteArray::Base64UrlEncoding));
        m_passes.insert(pass, c.account);
        passes.append(pass);
        QUrl address = url();
        if (foreignHost)
            address.setHost(QStringLiteral("realtime.example.org"));
        if (plainScheme)
            address.setScheme(QStringLiteral("ws"));
        return BackendReply::ok(QJsonObject{{QStringLiteral("url"), address.toString()}, {QStringLiteral("token"), pass}});
    });
}

RealtimeRelay::~RealtimeRelay()
{
    m_backend.onRoomEvent = nullptr;
    // Sockets closing now must not reach the relay's emptied state.
    for (QWebSocket *socket : findChildren<QWebSocket *>(Qt::FindDirectChildrenOnly)) {
        socket->disconnect(this);
        delete socket;
    }
}

bool RealtimeRelay::listen()
{
    if (m_server.isListening())
        return true;
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.setLocalCertificate(m_backend.certificates().server);
    ssl.setPrivateKey(m_backend.certificates().serverKey);
    ssl.setPeerVerifyMode(QSslSocket::VerifyNone);
    m_server.setSslConfiguration(ssl);
    return m_server.listen(QHostAddress::LocalHost, 0);
}

QUrl RealtimeRelay::url() const
{
    return QUrl(QStringLiteral("wss://127.0.0.1:%1/rt").arg(m_server.serverPort()));
}

int RealtimeRelay::openSockets(const QString &account) const
{
    return int(m_sockets.count(account));
}

void RealtimeRelay::admit()
{
    while (QWebSocket *socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
        const QString pass = QUrlQuery(socket->requestUrl()).queryItemValue(QStringLiteral("t"), QUrl::FullyDecoded);
        const QString account = m_passes.value(pass);
        if (account.isEmpty()) {
            ++refused;
            socket->close(QWebSocketProtocol::CloseCodePolicyViolated);
            continue;
        }
        ++admitted;
        if (dropOnOpen) {
            socket->abort();
            Q_EMIT socketAdmitted(account);
            continue;
        }
        m_sockets.insert(account, socket);
        connect(socket, &QWebSocket::textMessageReceived, this,
                [this, socket, account](const QString &text) { message(socket, account, text.toUtf8()); });
        connect(socket, &QWebSocket::binaryMessageReceived, this,
                [this, socket, account](const QByteArray &bytes) { message(socket, account, bytes); });
        connect(socket, &QWebSocket::disconnected, this, [this, socket, account] {
            m_sockets.remove(account, socket);
            Q_EMIT socketClosed(account);
        });
        Q_EMIT socketAdmitted(account);
    }
}

void RealtimeRelay::dropAll()
{
    const QList<QWebSocket *> sockets = m_sockets.values();
    for (QWebSocket *socket : sockets)
        socket->abort();
}

void RealtimeRelay::sendRaw(const QString &account, const QByteArray &bytes, bool binary, QWebSocket *except)
{
    const QList<QWebSocket *> sockets = m_sockets.values(account);
    for (QWebSocket *socket : sockets) {
        if (socket == except)
            continue;
        if (binary)
            socket->sendBinaryMessage(bytes);
        else
            socket->sendTextMessage(QString::fromUtf8(bytes));
    }
}

void RealtimeRelay::push(const QString &account, const QJsonObject &frame, QWebSocket *except)
{
    if (garbage) {
        for (const QByteArray &bytes : garbageFrames)
            sendRaw(account, bytes, false, except);
        sendRaw(account, QByteArrayLiteral("\xff\xfe{}"), true, except);
    }
    sendRaw(account, QJsonDocument(frame).toJson(QJsonDocument::Compact), false, except);
}

bool RealtimeRelay::member(const QString &room, const QString &account) const
{
    return m_backend.rooms.contains(room)
           && m_backend.rooms.value(room).value(QLatin1String("members")).toArray().contains(QJsonValue(account));
}

void RealtimeRelay::message(QWebSocket *socket, const QString &account, const QByteArray &bytes)
{
    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    if (!doc.isObject())
        return;
    QJsonObject frame = doc.object();
    received.append({account, frame});
    Q_EMIT frameReceived(account);
    if (const FrameHandler handler = frameHandlers.value(frame.value(kType).toString())) {
        handler(socket, account, frame);
        return;
    }
    // Typing goes to its one recipient, only between members of the room.
    if (frame.value(kType).toString() != QLatin1String("typing"))
        return;
    const QString room = frame.value(kRoom).toString();
    const QString to = frame.value(kTo).toString();
    if (!member(room, account) || !member(room, to) || to == account)
        return;
    frame.insert(kFrom, account);
    push(to, frame);
}

void RealtimeRelay::roomEvent(const QString &room, const QString &from, const QJsonObject &frame)
{
    if (!member(room, from))
        return;
    for (const QJsonValue &value : m_backend.rooms.value(room).value(QLatin1String("members")).toArray())
        if (value.toString() != from)
            push(value.toString(), frame);
}

RealtimeRelay *installRealtimeRelay(TestBackend &backend)
{
    return new RealtimeRelay(backend);
}

} // namespace dunmar::test
