#pragma once

#include "backend/TestCertificates.h"

#include <QHttpServer>
#include <QObject>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <vector>

class QHttpServerRequest;
class QHttpServerResponder;

namespace dunmar::test {

// The maker's web site for tests: a TLS server on 127.0.0.1 with the legal
// documents at "/privacy" and "/terms" ("?lang=en" in English), each with
// links to the site, to other hosts over https and http, mail, "javascript:"
// and "file:", and a script, a style sheet, an image and a frame that a
// reader must never fetch. Beside them: "/old/privacy" (two redirects on to
// "/privacy"), "/away" (a redirect to the same server as "localhost", another
// host), "/big" (a document over 1 MiB, its length announced), "/big-stream"
// (the same without a length), "/plain" (not a page), "/loop" (a redirect to
// itself) and "/hold" (never answered while the site runs). The documents may
// be cached for 600 s.
// While hostile, "/privacy" is over 1 MiB and "/terms" redirects to "localhost".
// With agentScript set, "/agent.mjs" serves that file; one byte of it changed
// while agentScriptDamaged. The server's certificate also names "dunmar.app",
// so a client steered to it (curl's --connect-to) checks it as the maker's host.
class TestSite : public QObject
{
    Q_OBJECT
public:
    explicit TestSite(const TestCertificates &certificates, QObject *parent = nullptr);
    ~TestSite() override;

    bool start();
    QUrl url() const;                       // "https://127.0.0.1:<port>/"
    QUrl elsewhere(const QString &path) const; // the same server as "localhost"

    bool hostile = false;
    QString agentScript;
    bool agentScriptDamaged = false;
    // "<host> <path>[?query]" of every request, in order.
    QStringList requests;
    static constexpr qint64 bigBytes = (1 << 20) + 1;

private:
    void route(const QHttpServerRequest &request, QHttpServerResponder &&responder);
    QByteArray document(const QString &page, bool english) const;

    QHttpServer m_server;
    TestCertificates m_certificates;
    quint16 m_port = 0;
    std::vector<std::unique_ptr<QHttpServerResponder>> m_held;
};

} // namespace dunmar::test
