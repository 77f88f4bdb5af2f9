#include "messenger/Realtime.h"

#include "cloud/DunmarCloud.h"
#include "cloud/NetStatus.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Timer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QWebSocket>

#include <qcorotask.h>

#include <algorithm>
#include <memory>

// DUNMAR_REALTIME_HOST and DUNMAR_REALTIME_SPARE_HOST come from the build.

namespace dunmar {

namespace {

const QString loopbackHost = QStringLiteral("127.0.0.1");

qint64 monotonicNow()
{
    return Clock::instance().monotonicMs();
}

} // namespace

Realtime::Realtime(QObject *parent) : QObject(parent), m_wait(new Timer(this))
{
    m_wait->setSingleShot(true);
}

Realtime::~Realtime()
{
    // A socket closing as it goes must not reach the half-destroyed channel.
    for (QWebSocket *socket : findChildren<QWebSocket *>(Qt::FindDirectChildrenOnly))
        socket->disconnect(this);
}

Realtime *Realtime::shared()
{
    static QPointer<Realtime> instance;
    if (!instance)
        instance = new Realtime(QCoreApplication::instance());
    return instance;
}

const QSet<QString> &Realtime::allowedHosts()
{
    static const QSet<QString> hosts{QString::fromUtf8(DUNMAR_REALTIME_HOST).toLower(),
                                     QString::fromUtf8(DUNMAR_REALTIME_SPARE_HOST).toLower()};
    return hosts;
}

std::optional<QUrl> Realtime::socketAddress(const QUrl &url, const QString &token, bool loopbackAllowed)
{
    if (!url.isValid())
        return std::nullopt;
    QUrl address = url;
    address.setQuery(QStringLiteral("t=") + QString::fromLatin1(QUrl::toPercentEncoding(token)), QUrl::StrictMode);
    address.setFragment(QString());
    if (!address.isValid() || address.scheme().toLower() != QLatin1String("wss"))
        return std::nullopt;
    const QString host = address.host().toLower();
    if (!allowedHosts().contains(host) && !(loopbackAllowed && host == loopbackHost))
        return std::nullopt;
    return address;
}

std::optional<QJsonObject> Realtime::readFrame(const QByteArray &bytes)
{
    if (bytes.size() > maxFrameBytes)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

void Realtime::start(DunmarCloud *cloud)
{
    m_cloud = cloud;
    if (m_running)
        return;
    m_running = true;
    const qint64 generation = ++m_generation;
    QMetaObject::invokeMethod(this, [this, generation] { step(generation); }, Qt::QueuedConnection);
}

DunmarCloud *Realtime::cloud() const
{
    return m_cloud.data();
}

bool Realtime::connected() const
{
    return m_connected;
}

bool Realtime::isOpen() const
{
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

void Realtime::setConnected(bool connected)
{
    if (m_connected == connected)
        return;
    m_connected = connected;
    Q_EMIT connectedChanged();
}

void Realtime::setListener(const QString &name, Listener listener)
{
    if (listener)
        m_listeners.insert(name, std::move(listener));
    else
        m_listeners.remove(name);
}

bool Realtime::hasListener(const QString &name) const
{
    return m_listeners.contains(name);
}

void Realtime::setSenderSeen(std::function<void(const QString &)> seen)
{
    m_senderSeen = std::move(seen);
}

// --- The connection loop ---

void Realtime::wait(qint64 generation, qint64 ms, std::function<void()> after)
{
    m_waiting = true;
    m_wait->disconnect(this);
    connect(m_wait, &Timer::timeout, this, [this, generation, after = std::move(after)] {
        m_waiting = false;
        if (!current(generation))
            return;
        if (after)
            after();
        step(generation);
    });
    m_wait->start(ms);
}

void Realtime::step(qint64 generation)
{
    if (!current(generation))
        return;
    DunmarCloud *cloud = m_cloud;
    if (!cloud || !cloud->account() || !NetStatus::shared()->reachableFor(cloud->rootURL())) {
        wait(generation, notReadyWaitMs);
        return;
    }
    QCoro::connect(cloud->call(QStringLiteral("rtPass")), this,
                   [this, generation](const DunmarCloud::CallResult &result) {
                       passed(generation, result.reply, result.status);
                   });
}

void Realtime::retryAfterPass(qint64 generation)
{
    wait(generation, qint64(std::min(m_backoff * 30.0, 300.0) * 1000.0),
         [this] { m_backoff = std::min(m_backoff * 2.0, 10.0); });
}

void Realtime::passed(qint64 generation, const std::optional<QJsonObject> &reply, int status)
{
    if (!current(generation))
        return;
    const QJsonValue url = reply ? reply->value(QLatin1String("url")) : QJsonValue();
    const QJsonValue token = reply ? reply->value(QLatin1String("token")) : QJsonValue();
    const QUrl parsed(url.toString(), QUrl::StrictMode);
    if (status != 200 || !url.isString() || !token.isString() || !parsed.isValid()) {
        retryAfterPass(generation);
        return;
    }
    const bool loopbackAllowed = m_cloud && m_cloud->usesTestAuthority();
    const std::optional<QUrl> address = socketAddress(parsed, token.toString(), loopbackAllowed);
    if (!address) {
        // The address carries the pass: the line names the host alone.
        platform::log(QStringLiteral("мгновенная связь: адрес сервера не принят (хост «%1»)")
                          .arg(parsed.host().left(253)));
        retryAfterPass(generation);
        return;
    }
    connectTo(generation, *address);
}

void Realtime::connectTo(qint64 generation, const QUrl &address)
{
    if (!current(generation))
        return;
    auto *socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    if (m_cloud)
        socket->setSslConfiguration(m_cloud->transportSsl());
    socket->setMaxAllowedIncomingMessageSize(maxFrameBytes);
    const qint64 startMs = monotonicNow();
    auto finish = [this, generation, socket, startMs] { ended(generation, socket, startMs); };
    connect(socket, &QWebSocket::textMessageReceived, this,
            [this, socket](const QString &text) { receive(socket, text.toUtf8()); });
    connect(socket, &QWebSocket::binaryMessageReceived, this,
            [this, socket](const QByteArray &bytes) { receive(socket, bytes); });
    connect(socket, &QWebSocket::connected, this, [this, socket] {
        if (socket == m_socket)
            Q_EMIT opened();
    });
    connect(socket, &QWebSocket::disconnected, this, finish);
    connect(socket, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), this, finish);
    m_socket = socket;
    setConnected(true);
    socket->open(address);
}

void Realtime::ended(qint64 generation, QWebSocket *socket, qint64 startMs)
{
    // Both an error and the disconnection end a socket; only the first counts.
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
    if (m_socket == socket) {
        m_socket = nullptr;
        setConnected(false);
    }
    if (!current(generation))
        return;
    if (monotonicNow() - startMs > shortConnectionMs) {
        m_backoff = 1.0;
        wait(generation, 1000);
    } else {
        m_backoff = std::min(m_backoff * 2.0, 20.0);
        wait(generation, qint64(m_backoff * 1500.0));
    }
}

// --- Frames ---

void Realtime::receive(QWebSocket *socket, const QByteArray &bytes)
{
    if (socket != m_socket || !m_running)
        return;
    // A burst read in one go is handled a slice at a time, so other work of
    // the main thread runs between the slices.
    m_inbox.enqueue(bytes);
    if (m_inbox.size() == 1)
        QMetaObject::invokeMethod(this, &Realtime::drain, Qt::QueuedConnection);
}

void Realtime::drain()
{
    QElapsedTimer slice;
    slice.start();
    while (!m_inbox.isEmpty()) {
        if (slice.elapsed() >= sliceMs) {
            QMetaObject::invokeMethod(this, &Realtime::drain, Qt::QueuedConnection);
            return;
        }
        handle(m_inbox.head());
        m_inbox.dequeue();
    }
}

void Realtime::handle(const QByteArray &bytes)
{
    const std::optional<QJsonObject> frame = readFrame(bytes);
    if (!frame)
        return;
    const QJsonValue type = frame->value(QLatin1String("type"));
    const QJsonValue room = frame->value(QLatin1String("room"));
    if (type.isString() && type.toString() == QLatin1String("typing") && room.isString()) {
        const QString id = room.toString();
        m_typing.insert(id, Clock::instance().now().addMSecs(typingMarkMs));
        Q_EMIT typingChanged(id);
        // Observers hear of the mark's end too; a lapsed mark is let go.
        Timer::singleShot(typingMarkMs, this, [this, id] {
            if (isTyping(id) || !m_typing.remove(id))
                return;
            Q_EMIT typingChanged(id);
        });
    }
    const QJsonValue from = frame->value(QLatin1String("from"));
    if (from.isString() && m_senderSeen)
        m_senderSeen(from.toString());
    // Read once per frame: a listener a handler adds or removes counts from the next one.
    const QHash<QString, Listener> listeners = m_listeners;
    for (const Listener &listener : listeners)
        listener(*frame);
}

void Realtime::sendTyping(const QString &room, const QStringList &to)
{
    if (!m_connected)
        return;
    const qint64 now = monotonicNow();
    const auto last = m_lastTyping.constFind(room);
    if (last != m_lastTyping.constEnd() && now - *last <= typingGapMs)
        return;
    m_lastTyping.insert(room, now);
    for (const QString &account : to)
        send(QJsonObject{{QStringLiteral("type"), QStringLiteral("typing")},
                         {QStringLiteral("room"), room},
                         {QStringLiteral("to"), account}});
}

bool Realtime::isTyping(const QString &room) const
{
    const auto it = m_typing.constFind(room);
    return it != m_typing.constEnd() && *it > Clock::instance().now();
}

void Realtime::send(const QJsonObject &frame)
{
    if (m_socket)
        m_socket->sendTextMessage(QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact)));
}

} // namespace dunmar
