#pragma once

#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

namespace dunmar::test {

// One view file served over HTTP on loopback, answered only once the test
// releases it: a view made from it stays loading for as long as the test
// needs. Any other file (the folder's qmldir) is not found, at once. Lives on
// the test's thread; the waits of the test serve it.
class HeldViewServer
{
public:
    HeldViewServer(QString file, QByteArray qml) : m_file(std::move(file)), m_qml(std::move(qml))
    {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { read(socket); });
        });
    }

    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/%2").arg(m_server.serverPort()).arg(m_file)); }
    // Requests for the file read in whole so far.
    int asked() const { return m_asked; }
    // Answers the held requests and any later one at once.
    void release()
    {
        m_released = true;
        for (const QPointer<QTcpSocket> &socket : std::exchange(m_held, {}))
            if (socket)
                answer(socket);
    }

private:
    void read(QTcpSocket *socket)
    {
        QByteArray request = socket->property("request").toByteArray() + socket->readAll();
        socket->setProperty("request", request);
        if (!request.contains("\r\n\r\n") || socket->property("read").toBool())
            return;
        socket->setProperty("read", true);
        if (!request.startsWith("GET /" + m_file.toUtf8() + " ")) {
            socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            socket->disconnectFromHost();
            return;
        }
        ++m_asked;
        if (m_released)
            answer(socket);
        else
            m_held << socket;
    }
    void answer(QTcpSocket *socket)
    {
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: "
                      + QByteArray::number(m_qml.size()) + "\r\nConnection: close\r\n\r\n" + m_qml);
        socket->disconnectFromHost();
    }

    QString m_file;
    QByteArray m_qml;
    QTcpServer m_server;
    QList<QPointer<QTcpSocket>> m_held;
    int m_asked = 0;
    bool m_released = false;
};

} // namespace dunmar::test
