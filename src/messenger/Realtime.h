#pragma once

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

namespace dunmar {

class DunmarCloud;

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

    static Realtime *shared();

    // Stores the client; only the first call starts the loop.
    void start(DunmarCloud *cloud);

    bool connected() const;
    // An empty listener removes the name.
    void setListener(const QString &name, Listener listener);
    bool hasListener(const QString &name) const;

    // One frame per recipient, at most once in 3 s per room, only while connected.
    void sendTyping(const QString &room, const QStringList &to);
    Q_INVOKABLE bool isTyping(const QString &room) const;
    // Sends one JSON text frame on the current socket; dropped without one.
    void send(const QJsonObject &frame);

Q_SIGNALS:
    void connectedChanged();
    void typingChanged(const QString &room);
};

} // namespace dunmar
