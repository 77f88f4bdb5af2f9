#pragma once

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMultiHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWebSocketServer>

#include <functional>

class QWebSocket;

namespace dunmar::test {

class TestBackend;

// The back end's realtime server: a TLS WebSocket server on 127.0.0.1 that
// admits a socket only with a pass "rtPass" handed out (the query item "t").
// It relays a typing frame to its "to" with "from" added, when both share
// the named room, and pushes the events of "chatSend", "chatDelete" and
// "chatReact" to the room's other members.
class RealtimeRelay : public QObject
{
    Q_OBJECT
public:
    explicit RealtimeRelay(TestBackend &backend);
    ~RealtimeRelay() override;

    bool listen(); // once; later calls report whether it listens
    QUrl url() const; // wss://127.0.0.1:<port>/rt

    // Faults.
    bool refusePass = false;  // "rtPass" answers 403
    bool foreignHost = false; // "url" names a host of someone else
    bool plainScheme = false; // "url" is plain ws
    bool dropOnOpen = false;  // every admitted socket is cut at once
    bool garbage = false;     // unreadable frames go before every pushed one
    void dropAll();           // cuts every open socket

    // Sends to every open socket of the account but `except`.
    void push(const QString &account, const QJsonObject &frame, QWebSocket *except = nullptr);
    void sendRaw(const QString &account, const QByteArray &bytes, bool binary = false, QWebSocket *except = nullptr);

    // Frames of a type other than typing go to the handler of their "type",
    // told the sending socket and its account (CallOperations.cpp adds its own).
    using FrameHandler = std::function<void(QWebSocket *socket, const QString &account, const QJsonObject &frame)>;
    QHash<QString, FrameHandler> frameHandlers;

    // Observations.
    struct Received {
        QString account;
        QJsonObject frame;
    };
    QList<Received> received; // frames from clients that read as JSON objects
    int admitted = 0;         // sockets let in
    int refused = 0;          // sockets turned away for their pass
    QStringList passes;       // passes handed out
    int openSockets(const QString &account) const;

    // The chat operations' events: to every member of the room but "from".
    void roomEvent(const QString &room, const QString &from, const QJsonObject &frame);

Q_SIGNALS:
    void socketAdmitted(const QString &account);
    void socketClosed(const QString &account);
    void frameReceived(const QString &account);

private:
    void admit();
    void message(QWebSocket *socket, const QString &account, const QByteArray &bytes);
    bool member(const QString &room, const QString &account) const;

    TestBackend &m_backend;
    QWebSocketServer m_server;
    QHash<QString, QString> m_passes; // pass -> account
    QMultiHash<QString, QWebSocket *> m_sockets; // account -> open sockets
};

// Made by the back end's constructor; answers "rtPass".
RealtimeRelay *installRealtimeRelay(TestBackend &backend);

} // namespace dunmar::test
