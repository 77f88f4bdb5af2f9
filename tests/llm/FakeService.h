#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <vector>

namespace dunmar::test {

// A plain-http service on 127.0.0.1 that records each request and answers
// with the reply it was given, or holds the connection without answering.
class FakeService : public QObject
{
    Q_OBJECT
public:
    struct Request {
        QByteArray method;
        QByteArray path;
        QMap<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
        QJsonObject json() const;
    };
    struct Reply {
        int status = 200;
        QByteArray body;
        bool hold = false; // never answer
        bool raw = false;  // send body as it is, no HTTP framing
    };

    FakeService();
    QString root() const; // "http://127.0.0.1:<port>"
    quint16 port() const { return m_server.serverPort(); }

    Reply reply;
    std::vector<Request> requests;

private:
    void readFrom(QTcpSocket *socket);
    QTcpServer m_server;
    QMap<QTcpSocket *, QByteArray> m_buffers;
};

} // namespace dunmar::test
