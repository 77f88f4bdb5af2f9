#pragma once

#include "backend/TestCertificates.h"
#include "kit/ProcessRunner.h"

#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSslConfiguration>
#include <QUrl>

#include <utility>
#include <vector>

namespace dunmar::test {

// The release feed: a TLS server on 127.0.0.1 that answers its one path with
// whatever the test sets, and counts what it was asked.
class ReleaseFeed
{
public:
    ReleaseFeed() : m_certificates(TestCertificates::make())
    {
        m_server.route(QStringLiteral("/linux/latest.json"),
                       [this](const QHttpServerRequest &request, QHttpServerResponder &&responder) {
                           ++requests;
                           accept = request.value("Accept");
                           if (!location.isEmpty()) {
                               responder.write(QByteArray(), {{"Location", location}}, QHttpServerResponder::StatusCode::Found);
                               return;
                           }
                           responder.write(body, "application/json", status);
                       });
        m_server.sslSetup(m_certificates.server, m_certificates.serverKey);
        m_port = m_server.listen(QHostAddress::LocalHost, 0);
    }
    QUrl url() const { return QUrl(QStringLiteral("https://127.0.0.1:%1/linux/latest.json").arg(m_port)); }
    QSslConfiguration trust() const
    {
        QSslConfiguration c = QSslConfiguration::defaultConfiguration();
        c.setCaCertificates({m_certificates.authority});
        return c;
    }
    void serve(const QString &version, qint64 build, const QString &url = QStringLiteral("https://dunmar.app/linux/dunmar.deb"))
    {
        body = QJsonDocument(QJsonObject{{"version", version}, {"build", build}, {"url", url}, {"notes_ru", notes}})
                   .toJson(QJsonDocument::Compact);
        status = QHttpServerResponder::StatusCode::Ok;
    }

    int requests = 0;
    QByteArray accept;
    QByteArray body;
    QString notes = QStringLiteral("Быстрее и тише");
    QByteArray location;
    QHttpServerResponder::StatusCode status = QHttpServerResponder::StatusCode::Ok;

    QByteArray authorityPem() const { return m_certificates.authority.toPem(); }

private:
    TestCertificates m_certificates;
    QHttpServer m_server;
    quint16 m_port = 0;
};

// Records the programs it is asked to run; each "ends" at once with 0.
struct RecordingRunner : ProcessRunner
{
    std::vector<std::pair<QString, QStringList>> runs;
    void run(const QString &program, const QStringList &arguments, std::function<void(int)> done) override
    {
        runs.emplace_back(program, arguments);
        done(0);
    }
};

} // namespace dunmar::test
