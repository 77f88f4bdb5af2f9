#include "backend/TestBackend.h"

#include "backend/RealtimeRelay.h"

#include "platform/Clock.h"
#include "platform/crypto/Crypto.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonDocument>
#include <QSslServer>
#include <QTcpServer>
#include <QTimer>

#include <memory>

namespace dunmar::test {

namespace {

using Status = QHttpServerResponder::StatusCode;

void answer(QHttpServerResponder &responder, int status, const QByteArray &body,
            const QByteArray &mime = QByteArrayLiteral("application/json"))
{
    responder.write(body, mime, static_cast<Status>(status));
}

std::optional<QByteArray> strictBase64(const QByteArray &text, int size)
{
    const auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != size || decoded.decoded.toBase64() != text)
        return std::nullopt;
    return decoded.decoded;
}

} // namespace

TestBackend::TestBackend(QObject *parent) : QObject(parent), m_certificates(TestCertificates::make())
{
    m_server.setMissingHandler(
        [this](const QHttpServerRequest &request, QHttpServerResponder &&responder) { route(request, std::move(responder)); });
    installOperations();
    installBoardOperations(*this);
    installShareOperations();
    realtime = installRealtimeRelay(*this);
    installChatKeyOperations(*this);
    installReportOperations(*this);
    installCallOperations(*this);
    installMascotOperations(*this);
    installAgentOperations(*this);
}

TestBackend::~TestBackend()
{
    m_held.clear();
}

bool TestBackend::start()
{
    m_server.sslSetup(m_certificates.server, m_certificates.serverKey);
    m_port = m_server.listen(QHostAddress::LocalHost, 0);
    return m_port != 0;
}

QUrl TestBackend::url() const
{
    return QUrl(QStringLiteral("https://127.0.0.1:%1/").arg(m_port));
}

QString TestBackend::storageUrl(const QString &path) const
{
    return QStringLiteral("https://127.0.0.1:%1/%2").arg(m_port).arg(path);
}

QSslConfiguration TestBackend::clientConfiguration() const
{
    QSslConfiguration c = QSslConfiguration::defaultConfiguration();
    c.setCaCertificates({m_certificates.authority});
    c.setPeerVerifyMode(QSslSocket::VerifyPeer);
    return c;
}

QByteArray TestBackend::authorityPem() const
{
    return m_certificates.authority.toPem();
}

void TestBackend::handle(const QString &op, Access access, Handler handler)
{
    m_handlers[op] = {access, std::move(handler)};
}

void TestBackend::failNext(int status, int times, QJsonObject body)
{
    for (int i = 0; i < times; ++i)
        m_faults.push_back({Fault::Kind::Status, status, body});
}

void TestBackend::malformNext(int times)
{
    for (int i = 0; i < times; ++i)
        m_faults.push_back({Fault::Kind::Malformed});
}

void TestBackend::rawNext(int status, const QByteArray &body)
{
    m_faults.push_back({Fault::Kind::Raw, status, {}, body});
}

void TestBackend::hugeNext(int times)
{
    for (int i = 0; i < times; ++i)
        m_faults.push_back({Fault::Kind::Huge});
}

void TestBackend::holdNext(int times)
{
    for (int i = 0; i < times; ++i)
        m_faults.push_back({Fault::Kind::Hold});
}

void TestBackend::releaseHeld()
{
    for (auto &responder : m_held)
        answer(*responder, 200, "{}");
    m_held.clear();
}

int TestBackend::count(const QString &op) const
{
    return int(std::count_if(received.begin(), received.end(), [&](const ReceivedRequest &r) { return r.op == op; }));
}

const ReceivedRequest *TestBackend::last(const QString &op) const
{
    for (auto it = received.rbegin(); it != received.rend(); ++it)
        if (it->op == op)
            return &*it;
    return nullptr;
}

TestBackend::Account *TestBackend::accountOf(const QString &id)
{
    const auto it = accounts.find(id);
    return it == accounts.end() ? nullptr : &it->second;
}

QString TestBackend::accountForKey(const QByteArray &key) const
{
    for (const auto &[id, account] : accounts)
        if (account.hasDevice(key))
            return id;
    return {};
}

void TestBackend::route(const QHttpServerRequest &request, QHttpServerResponder &&responder)
{
    if (request.url().path() == QLatin1String("/"))
        envelope(request, std::move(responder));
    else
        storage(request, std::move(responder));
}

void TestBackend::record(const ReceivedRequest &seen)
{
    received.append(seen);
    if (onReceived)
        onReceived(seen);
}

void TestBackend::envelope(const QHttpServerRequest &request, QHttpServerResponder &&responder)
{
    ReceivedRequest seen;
    seen.body = request.body();
    for (const auto &[name, value] : request.headers())
        seen.headers.insert(name.toLower(), value);
    const QJsonDocument doc = QJsonDocument::fromJson(seen.body);
    seen.op = doc.object().value(QLatin1String("op")).toString();

    if (!m_faults.empty()) {
        const Fault fault = m_faults.front();
        m_faults.pop_front();
        switch (fault.kind) {
        case Fault::Kind::Status:
            seen.status = fault.status;
            record(seen);
            answer(responder, fault.status, QJsonDocument(fault.body).toJson(QJsonDocument::Compact));
            return;
        case Fault::Kind::Malformed:
            seen.status = 200;
            record(seen);
            answer(responder, 200, "{\"account\": tru", "text/plain");
            return;
        case Fault::Kind::Huge:
            seen.status = 200;
            record(seen);
            answer(responder, 200, "{\"pad\":\"" + QByteArray(16 << 20, 'x') + "\"}");
            return;
        case Fault::Kind::Raw:
            seen.status = fault.status;
            record(seen);
            answer(responder, fault.status, fault.raw);
            return;
        case Fault::Kind::Hold:
            record(seen);
            m_held.push_back(std::make_unique<QHttpServerResponder>(std::move(responder)));
            return;
        }
    }
    const BackendReply reply = verifyAndDispatch(request, seen);
    seen.status = reply.status;
    record(seen);
    const QByteArray body = QJsonDocument(reply.body).toJson(QJsonDocument::Compact);
    if (const int delayMs = slowOps.value(seen.op); delayMs > 0) {
        auto later = std::make_shared<QHttpServerResponder>(std::move(responder));
        QTimer::singleShot(delayMs, this, [later, status = reply.status, body] { answer(*later, status, body); });
        return;
    }
    answer(responder, reply.status, body);
}

BackendReply TestBackend::verifyAndDispatch(const QHttpServerRequest &request, ReceivedRequest &seen)
{
    if (request.method() != QHttpServerRequest::Method::Post)
        return BackendReply::error(405, QStringLiteral("method"), QStringLiteral("Только POST"));
    if (seen.body.size() > maxBodyBytes)
        return BackendReply::error(413, QStringLiteral("too_large"), QStringLiteral("Слишком большой запрос"));
    if (seen.headers.value("content-type") != "application/json")
        return BackendReply::error(415, QStringLiteral("type"), QStringLiteral("Нужен JSON"));
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(seen.body, &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject())
        return BackendReply::error(400, QStringLiteral("bad_json"), QStringLiteral("Запрос не читается"));
    BackendCall call;
    call.body = doc.object();
    const QJsonValue op = call.body.value(QLatin1String("op"));
    if (!op.isString())
        return BackendReply::error(400, QStringLiteral("no_op"), QStringLiteral("Нет операции"));
    call.op = op.toString();

    const QByteArray keyText = seen.headers.value("x-dunmar-key");
    const QByteArray ts = seen.headers.value("x-dunmar-ts");
    const QByteArray sigText = seen.headers.value("x-dunmar-sig");
    const QByteArray accountText = seen.headers.value("x-dunmar-account");
    const bool signedRequest = !keyText.isEmpty() || !ts.isEmpty() || !sigText.isEmpty();
    if (signedRequest) {
        const auto key = strictBase64(keyText, 32);
        const auto sig = strictBase64(sigText, 64);
        bool tsOk = false;
        const qint64 stamp = ts.toLongLong(&tsOk);
        if (!key || !sig || !tsOk || QByteArray::number(stamp) != ts)
            return BackendReply::error(401, QStringLiteral("bad_signature"), QStringLiteral("Подпись не читается"));
        const qint64 now = Clock::instance().now().toMSecsSinceEpoch() + clockOffsetMs;
        if (std::abs(now - stamp) > clockSkewMs)
            return BackendReply::error(401, QStringLiteral("stale"), QStringLiteral("Устаревшая подпись"));
        const QByteArray message = ts + '.' + crypto::sha256(seen.body).toHex();
        if (!crypto::ed25519::verify(*key, message, *sig))
            return BackendReply::error(401, QStringLiteral("bad_signature"), QStringLiteral("Подпись неверна"));
        if (m_seenSignatures.contains(*sig))
            return BackendReply::error(401, QStringLiteral("replay"), QStringLiteral("Повтор запроса"));
        m_seenSignatures.insert(*sig);
        call.deviceKey = *key;
        if (!accountText.isEmpty()) {
            const Account *account = accountOf(QString::fromUtf8(accountText));
            if (!account || !account->hasDevice(*key))
                return BackendReply::error(401, QStringLiteral("unknown_device"), QStringLiteral("Устройство не узнано"));
            call.account = QString::fromUtf8(accountText);
            accounts[call.account].lastSeenMs = now;
        }
    } else if (!accountText.isEmpty()) {
        return BackendReply::error(401, QStringLiteral("unsigned"), QStringLiteral("Нет подписи"));
    }

    const auto handler = m_handlers.find(call.op);
    if (handler == m_handlers.end())
        return BackendReply::error(404, QStringLiteral("unknown_op"), QStringLiteral("Неизвестная операция"));
    const Access access = handler->second.first;
    if (access == Access::Device && call.deviceKey.isEmpty())
        return BackendReply::error(401, QStringLiteral("unsigned"), QStringLiteral("Нет подписи"));
    if (access == Access::Account && call.account.isEmpty())
        return BackendReply::error(401, QStringLiteral("no_account"), QStringLiteral("Нужен аккаунт"));
    return handler->second.second(call);
}

void TestBackend::brokenDownload(QHttpServerResponder &responder, const QByteArray &body)
{
    const auto announce = [&](qint64 length) {
        responder.writeStatusLine(Status::Ok);
        responder.writeHeader("Content-Type", "application/octet-stream");
        responder.writeHeader("Content-Length", QByteArray::number(length));
    };
    if (downloadFault == QLatin1String("cut")) {
        announce(body.size());
        responder.writeBody(body.left(body.size() / 2));
        responder.socket()->disconnectFromHost();
    } else if (downloadFault == QLatin1String("wrongSize")) {
        const QByteArray shorter = body.chopped(body.isEmpty() ? 0 : 1);
        announce(shorter.size());
        responder.writeBody(shorter);
    } else {
        announce(overCapBytes);
        const QByteArray block(1 << 20, 'x');
        for (qint64 sent = 0; sent < overCapBytes && responder.socket()->state() == QAbstractSocket::ConnectedState;) {
            const qint64 n = std::min<qint64>(block.size(), overCapBytes - sent);
            responder.writeBody(block.constData(), n);
            sent += n;
        }
    }
}

void TestBackend::storage(const QHttpServerRequest &request, QHttpServerResponder &&responder)
{
    ReceivedRequest seen;
    seen.body = request.body();
    for (const auto &[name, value] : request.headers())
        seen.headers.insert(name.toLower(), value);
    seen.op = request.url().path();
    const QString path = request.url().path();
    int status = 404;
    QByteArray body;
    if (path.startsWith(QLatin1String("/put/")) && request.method() == QHttpServerRequest::Method::Put) {
        const QString key = QString::fromUtf8(QByteArray::fromHex(path.mid(5).toLatin1()));
        if (storageStatus == 200 && !key.isEmpty())
            files.insert(key, seen.body);
        status = storageStatus;
    } else if (path.startsWith(QLatin1String("/get/")) && request.method() == QHttpServerRequest::Method::Get) {
        const QString key = QString::fromUtf8(QByteArray::fromHex(path.mid(5).toLatin1()));
        if (files.contains(key)) {
            status = storageStatus;
            body = files.value(key);
        }
        if (status == 200 && !downloadFault.isEmpty()) {
            seen.status = status;
            storageRequests.append(seen);
            brokenDownload(responder, body);
            return;
        }
    }
    seen.status = status;
    storageRequests.append(seen);
    answer(responder, status, status == 200 ? body : QByteArray(), "application/octet-stream");
}

} // namespace dunmar::test
