#pragma once

#include "backend/TestCertificates.h"

#include <QByteArray>
#include <QHttpServer>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <vector>

class QHttpServerRequest;
class QHttpServerResponder;

namespace dunmar::test {

// A model hub of our own: a TLS server on 127.0.0.1 in the hub's URL layout
// ("/api/models/<repo>/tree/main", "/<repo>/resolve/main/<path>") serving
// in-memory repositories, with faults a test switches on per file.
class TestHub : public QObject
{
    Q_OBJECT
public:
    struct Request {
        QString path;      // decoded URL path
        QByteArray range;  // the Range header, empty when none
    };

    explicit TestHub(QObject *parent = nullptr);
    ~TestHub() override;

    bool start();
    QUrl url() const;
    QSslConfiguration clientConfiguration() const;

    void addFile(const QString &repository, const QString &path, const QByteArray &content);
    QByteArray file(const QString &repository, const QString &path) const;

    // Faults, keyed by "<repo>/<path>".
    QMap<QString, qint64> cutAt;          // drop the connection at this byte, once
    QSet<QString> stall;                  // answer nothing
    QMap<QString, qint64> listedSize;     // the list names this size instead
    QMap<QString, QByteArray> listedDigestOf; // the list gives the digest of these bytes instead
    QMap<QString, QByteArray> extra;      // bytes served after the file
    QMap<QString, QString> redirectTo;    // a 302 to this address
    QMap<QString, QByteArray> rawListing; // by repository: this listing body instead
    QMap<QString, qint64> rangeShift;     // a partial answer names its start moved by this
    qint64 bytesPerSecond = 0;            // files trickle out at this rate (real time); 0: at once
    QMap<QString, qint64> throttleAfter;  // past this many bytes of an answer, a byte a tick
    QSet<QString> redirectLoop;           // a 302 to the same address, every time
    QSet<QString> ignoreRange;            // a 200 with the whole file whatever the Range
    // By decoded request path: an answer of this status whose body is `head`
    // and then spaces up to `bytes`, written as the client takes it.
    struct Huge { int status; qint64 bytes; QByteArray head; };
    QMap<QString, Huge> huge;
    std::function<void()> onHugeChunk;    // after each piece of a huge body is written
    qint64 hugeWritten = 0;               // bytes of huge bodies written so far
    // Called after each request is logged.
    std::function<void(const Request &)> onRequest;

    std::vector<Request> log;
    int count(const QString &pathSuffix) const;
    const Request *last(const QString &pathSuffix) const;

private:
    void route(const QHttpServerRequest &request, QHttpServerResponder &&responder);
    void trickle(QHttpServerResponder &&responder, const QString &key, const QByteArray &body);
    void writeHuge(QHttpServerResponder &&responder, const Huge &answer);

    TestCertificates m_certificates;
    QHttpServer m_server;
    quint16 m_port = 0;
    QMap<QString, QMap<QString, QByteArray>> m_repositories; // repo → path → content, in path order
    std::vector<std::unique_ptr<QHttpServerResponder>> m_held;
};

} // namespace dunmar::test
