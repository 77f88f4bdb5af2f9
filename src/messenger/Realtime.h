#pragma once

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QQueue>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

class QWebSocket;

namespace dunmar {

class DunmarCloud;
class Timer;

// The one WebSocket to the back end's realtime server: the pass from
// "rtPass", wss to an allowed host only, every frame handed to the named
// listeners on the main thread, typing marks kept per room, reconnection
// with back-off on the clock for as long as the program runs.
class Realtime : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool connected READ connected NOTIFY connectedChanged)
public:
    using Listener = std::function<void(const QJsonObject &frame)>;
    static constexpr qint64 typingMarkMs = 5000;
    static constexpr qint64 typingGapMs = 3000;
    static constexpr qint64 notReadyWaitMs = 5000;
    static constexpr qint64 shortConnectionMs = 30'000; // this long or less counts as short
    static constexpr qint64 maxFrameBytes = 1 << 20;
    static constexpr qint64 sliceMs = 4; // frames handled in one go at most this long

    explicit Realtime(QObject *parent = nullptr);
    ~Realtime() override;

    static Realtime *shared();

    // Stores the client; only the first call starts the loop.
    void start(DunmarCloud *cloud);
    DunmarCloud *cloud() const;

    bool connected() const;
    // An empty listener removes the name.
    void setListener(const QString &name, Listener listener);
    bool hasListener(const QString &name) const;

    // One frame per recipient, at most once in 3 s per room, only while connected.
    void sendTyping(const QString &room, const QStringList &to);
    Q_INVOKABLE bool isTyping(const QString &room) const;
    // Sends one JSON text frame on the current socket; dropped without one.
    void send(const QJsonObject &frame);

    // Told the account of every received frame's "from"; the app model points
    // it at the profile cache.
    void setSenderSeen(std::function<void(const QString &account)> seen);
    // The socket's handshake is done, so frames sent now go out.
    bool isOpen() const;
    // A wait before the next look or try is under way.
    bool waiting() const { return m_waiting; }

    // The two hosts a socket address may name, lower-case, set by the build.
    static const QSet<QString> &allowedHosts();
    // The socket address of a pass: "url" with its whole query replaced by
    // the one item "t". None unless the scheme is wss and the host is allowed;
    // 127.0.0.1 counts as allowed only with loopbackAllowed.
    static std::optional<QUrl> socketAddress(const QUrl &url, const QString &token, bool loopbackAllowed);
    // A frame's bytes as a JSON object; none for anything else.
    static std::optional<QJsonObject> readFrame(const QByteArray &bytes);

Q_SIGNALS:
    void connectedChanged();
    void typingChanged(const QString &room);
    void opened();

private:
    bool current(qint64 generation) const { return m_running && generation == m_generation; }
    void step(qint64 generation);
    void passed(qint64 generation, const std::optional<QJsonObject> &reply, int status);
    void retryAfterPass(qint64 generation);
    void connectTo(qint64 generation, const QUrl &address);
    void ended(qint64 generation, QWebSocket *socket, qint64 startMs);
    void wait(qint64 generation, qint64 ms, std::function<void()> after = {});
    void receive(QWebSocket *socket, const QByteArray &bytes);
    void drain();
    void handle(const QByteArray &bytes);
    void setConnected(bool connected);

    bool m_connected = false;
    QHash<QString, QDateTime> m_typing;
    QHash<QString, Listener> m_listeners;
    QWebSocket *m_socket = nullptr; // the current socket, a child
    QPointer<DunmarCloud> m_cloud;
    bool m_running = false;
    double m_backoff = 1.0;
    qint64 m_generation = 0;
    QHash<QString, qint64> m_lastTyping; // monotonic ms
    Timer *m_wait;
    bool m_waiting = false;
    std::function<void(const QString &)> m_senderSeen;
    QQueue<QByteArray> m_inbox; // received, not yet handled
};

} // namespace dunmar
