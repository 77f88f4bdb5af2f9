#include "backend/TestSite.h"

#include <QFile>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QTcpSocket>
#include <QUrlQuery>

namespace dunmar::test {

namespace {

using Status = QHttpServerResponder::StatusCode;

void redirect(QHttpServerResponder &responder, Status status, const QString &to)
{
    responder.write(QByteArray(), {{"Location", to.toUtf8()}, {"Content-Type", "text/html"}}, status);
}

} // namespace

TestSite::TestSite(const TestCertificates &certificates, QObject *parent)
    : QObject(parent), m_certificates(certificates)
{
    m_server.setMissingHandler(
        [this](const QHttpServerRequest &request, QHttpServerResponder &&responder) { route(request, std::move(responder)); });
}

TestSite::~TestSite()
{
    m_held.clear();
}

bool TestSite::start()
{
    m_server.sslSetup(m_certificates.server, m_certificates.serverKey);
    m_port = m_server.listen(QHostAddress::LocalHost, 0);
    return m_port != 0;
}

QUrl TestSite::url() const
{
    return QUrl(QStringLiteral("https://127.0.0.1:%1/").arg(m_port));
}

QUrl TestSite::elsewhere(const QString &path) const
{
    return QUrl(QStringLiteral("https://localhost:%1/%2").arg(m_port).arg(path));
}

QByteArray TestSite::document(const QString &page, bool english) const
{
    const bool privacy = page == QLatin1String("privacy");
    const QString title = english ? (privacy ? "Privacy policy" : "Terms of use")
                                  : (privacy ? "Политика конфиденциальности" : "Условия использования");
    const QString lead = english ? (privacy ? "Dunmar keeps your notes and tasks on your computer."
                                            : "By using Dunmar you accept these terms.")
                                 : (privacy ? "Дунмар хранит заметки и задачи на вашем компьютере."
                                            : "Пользуясь Дунмаром, вы принимаете эти условия.");
    const QString other = privacy ? QStringLiteral("terms") : QStringLiteral("privacy");
    const QString http = QStringLiteral("http://127.0.0.1:%1/%2").arg(m_port).arg(other);
    const QString html =
        "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title + "</title>"
        "<link rel=\"stylesheet\" href=\"/style.css\">"
        "<script src=\"/app.js\"></script><script>document.write('ЧУЖОЙ КОД')</script>"
        "<style>p { color: red }</style></head><body>"
        "<h1>" + title + "</h1>"
        "<p>" + lead + " <img src=\"/pixel.png\" alt=\"\"></p>"
        "<ul><li>" + (privacy ? "Заметки" : "Задачи") + "</li><li>" + (privacy ? "Планы" : "Встречи") + "</li></ul>"
        "<iframe src=\"/frame\"></iframe>"
        "<h2>Ссылки</h2>"
        "<p><a href=\"/" + other + "\">" + (privacy ? "Читать условия" : "Читать политику") + "</a> · "
        "<a href=\"https://example.org/about\">Пример</a> · "
        "<a href=\"http://example.org/old\">Старый сайт</a> · "
        "<a href=\"" + http + "\">Без шифрования</a> · "
        "<a href=\"mailto:help@dunmar.app\">Написать нам</a> · "
        "<a href=\"javascript:alert(1)\">Скрипт</a> · "
        "<a href=\"file:///etc/passwd\">Файл</a></p>"
        "</body></html>";
    return html.toUtf8();
}

void TestSite::route(const QHttpServerRequest &request, QHttpServerResponder &&responder)
{
    const QUrl url = request.url();
    const QString path = url.path();
    QString host;
    for (const auto &[name, value] : request.headers())
        if (name.compare("host", Qt::CaseInsensitive) == 0)
            host = QString::fromUtf8(value).section(QLatin1Char(':'), 0, 0);
    requests << host + QLatin1Char(' ') + path + (url.hasQuery() ? QLatin1Char('?') + url.query() : QString());
    const bool english = QUrlQuery(url).queryItemValue(QStringLiteral("lang")) == QLatin1String("en");
    const QByteArray html = "text/html; charset=utf-8";

    if (path == QLatin1String("/old/privacy"))
        return redirect(responder, Status::MovedPermanently, QStringLiteral("/hop/privacy"));
    if (path == QLatin1String("/hop/privacy"))
        return redirect(responder, Status::Found, url.resolved(QUrl(QStringLiteral("/privacy"))).toString());
    if (path == QLatin1String("/away") || (hostile && path == QLatin1String("/terms")))
        return redirect(responder, Status::Found, elsewhere(path.mid(1)).toString());
    if (path == QLatin1String("/big") || (hostile && path == QLatin1String("/privacy")))
        return responder.write("<html><body><p>" + QByteArray(bigBytes, 'x') + "</p></body></html>", html);
    if (path == QLatin1String("/big-stream")) {
        responder.writeStatusLine(Status::Ok);
        responder.writeHeader("Content-Type", html);
        responder.writeHeader("Connection", "close");
        const QByteArray block(64 << 10, 'x');
        for (qint64 sent = 0; sent < bigBytes && responder.socket()->state() == QAbstractSocket::ConnectedState;
             sent += block.size())
            responder.writeBody(block);
        responder.socket()->disconnectFromHost();
        return;
    }
    if (path == QLatin1String("/hold")) {
        m_held.push_back(std::make_unique<QHttpServerResponder>(std::move(responder)));
        return;
    }
    if (path == QLatin1String("/agent.mjs") && !agentScript.isEmpty()) {
        QFile file(agentScript);
        if (!file.open(QIODevice::ReadOnly))
            return responder.write(Status::NotFound);
        QByteArray script = file.readAll();
        if (agentScriptDamaged && !script.isEmpty())
            script[script.size() / 2] = char(script.at(script.size() / 2) ^ 0x01);
        return responder.write(script, "text/javascript; charset=utf-8");
    }
    if (path == QLatin1String("/plain"))
        return responder.write("Политика", "text/plain");
    if (path == QLatin1String("/loop"))
        return redirect(responder, Status::Found, QStringLiteral("/loop"));
    if (path == QLatin1String("/privacy") || path == QLatin1String("/terms"))
        return responder.write(document(path.mid(1), english),
                               {{"Content-Type", html}, {"Cache-Control", "max-age=600"}});
    responder.write(Status::NotFound);
}

} // namespace dunmar::test
