#include "platform/hub/ModelHub.h"

#include "platform/Clock.h"
#include "platform/JsonNumber.h"
#include "platform/Log.h"
#include "platform/Timer.h"
#include "platform/crypto/Crypto.h"

#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QFutureWatcher>
#include <QPromise>
#include <QThreadPool>

#include <qcorosignal.h>

#include <algorithm>
#include <atomic>
#include <limits>
#include <memory>

namespace dunmar {

namespace {

std::atomic<bool> loopbackHttp{false};
constexpr int kMaxRedirects = 5;
constexpr qint64 kMaxListingBytes = 8 * 1024 * 1024;

bool keptSuffix(const QString &path)
{
    return path.endsWith(QLatin1String(".safetensors")) || path.endsWith(QLatin1String(".json"))
        || path.endsWith(QLatin1String(".model")) || path.endsWith(QLatin1String(".txt"));
}

// Byte counts add up without overflow: the sum stops at the largest qint64.
qint64 addBytes(qint64 total, qint64 bytes)
{
    bytes = std::max<qint64>(bytes, 0);
    return bytes > std::numeric_limits<qint64>::max() - total ? std::numeric_limits<qint64>::max() : total + bytes;
}

// A listed digest: exactly `length` lowercase hex digits, else none.
QByteArray listedHex(const QJsonValue &value, int length)
{
    const QByteArray hex = value.toString().toLatin1();
    if (hex.size() != length)
        return {};
    for (const char c : hex)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return {};
    return hex;
}

// A final answer that carries no file: not 200 or 206, nor informational, nor a redirect.
bool isErrorStatus(int status)
{
    return status >= 200 && status != 200 && status != 206 && !(status >= 300 && status < 400);
}

constexpr qint64 kReadBufferBytes = 1 << 20;

bool isLoopback(const QUrl &url)
{
    if (url.host() == QLatin1String("localhost"))
        return true;
    const QHostAddress address(url.host());
    return !address.isNull() && address.isLoopback();
}

} // namespace

namespace hub {

bool isSafeRelativePath(const QString &path)
{
    if (path.isEmpty() || path.size() > 1024 || path.startsWith(QLatin1Char('/')))
        return false;
    for (const QChar c : path)
        if (c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    const QStringList parts = path.split(QLatin1Char('/'));
    for (const QString &part : parts)
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
    // "C:" and the like mean nothing here, but are never names of model files.
    return !parts.first().contains(QLatin1Char(':'));
}

HubListing parseListing(const QByteArray &body)
{
    HubListing result;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return result;
    const QJsonArray array = document.array();
    for (const QJsonValue &value : array)
        if (!value.isObject())
            return result;

    for (const QJsonValue &value : array) {
        const QJsonObject entry = value.toObject();
        const QString type = entry.value(QLatin1String("type")).toString();
        const QJsonValue pathValue = entry.value(QLatin1String("path"));
        const QString path = pathValue.toString();
        const bool isLink = type != QLatin1String("file") && type != QLatin1String("directory")
            && type != QLatin1String("dir") && !type.isEmpty();
        if (isLink) {
            result.outcome = HubListing::Outcome::Refused;
            result.error = QStringLiteral("В списке файлов модели ссылка: %1").arg(path.left(200));
            result.files.clear();
            return result;
        }
        if (type != QLatin1String("file") || !pathValue.isString() || !keptSuffix(path))
            continue;
        if (!isSafeRelativePath(path)) {
            result.outcome = HubListing::Outcome::Refused;
            result.error = QStringLiteral("В списке файлов модели недопустимый путь: %1").arg(path.left(200));
            result.files.clear();
            return result;
        }
        const QJsonValue size = entry.value(QLatin1String("size"));
        const auto bytes = size.isDouble() ? json::toInteger(size.toDouble(), 0, maxFileBytes) : std::nullopt;
        HubEntry file{path, bytes.value_or(0), {}, {}};
        const QJsonObject lfs = entry.value(QLatin1String("lfs")).toObject();
        if (!lfs.isEmpty())
            file.sha256 = listedHex(lfs.value(QLatin1String("oid")), 64);
        else
            file.blobId = listedHex(entry.value(QLatin1String("oid")), 40);
        result.files.append(file);
    }
    result.outcome = HubListing::Outcome::Listed;
    return result;
}

bool matchesListing(const QString &path, const HubEntry &entry)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() != entry.size)
        return false;
    if (entry.sha256.isEmpty() && entry.blobId.isEmpty())
        return true;
    const bool blob = entry.sha256.isEmpty();
    crypto::Digest digest(blob ? crypto::Digest::Kind::sha1 : crypto::Digest::Kind::sha256);
    if (blob)
        digest.update("blob " + QByteArray::number(entry.size) + '\0');
    QByteArray block(1 << 20, Qt::Uninitialized);
    qint64 read = 0;
    while (read < entry.size) {
        const qint64 n = file.read(block.data(), block.size());
        if (n <= 0)
            return false;
        digest.update(QByteArrayView(block.constData(), n));
        read += n;
    }
    return digest.finish().toHex() == (blob ? entry.blobId : entry.sha256);
}

QUrl fileUrl(const QUrl &base, const QString &repository, const QString &path)
{
    QString encoded;
    const auto encodeParts = [&](const QString &text) {
        for (const QString &part : text.split(QLatin1Char('/'))) {
            encoded += QLatin1Char('/');
            encoded += QString::fromLatin1(QUrl::toPercentEncoding(part));
        }
    };
    encodeParts(repository);
    encoded += QLatin1String("/resolve/main");
    encodeParts(path);
    QString root = base.toString(QUrl::FullyEncoded);
    while (root.endsWith(QLatin1Char('/')))
        root.chop(1);
    return QUrl(root + encoded, QUrl::StrictMode);
}

QString transportFailure(QNetworkReply::NetworkError error)
{
    using E = QNetworkReply::NetworkError;
    switch (error) {
    case E::NoError:
        return {};
    case E::ConnectionRefusedError:
        return QStringLiteral("Связь с сервером модели не установлена: сервер не принимает соединение");
    case E::RemoteHostClosedError:
        return QStringLiteral("Связь с сервером модели прервалась: сервер закрыл соединение");
    case E::HostNotFoundError:
        return QStringLiteral("Связь с сервером модели не установлена: сервер не найден");
    case E::TimeoutError:
        return QStringLiteral("Сервер с моделью не отвечает");
    case E::OperationCanceledError:
        return QStringLiteral("Загрузка модели прервана");
    case E::SslHandshakeFailedError:
        return QStringLiteral("Не удалось установить защищённое соединение с сервером модели");
    case E::TemporaryNetworkFailureError:
    case E::NetworkSessionFailedError:
    case E::BackgroundRequestNotAllowedError:
        return QStringLiteral("Связь с сервером модели прервалась: нет сети");
    case E::TooManyRedirectsError:
        return QStringLiteral("Сервер с моделью: слишком много перенаправлений");
    case E::InsecureRedirectError:
        return QStringLiteral("Сервер с моделью перенаправил на недопустимый адрес");
    case E::ProxyConnectionRefusedError:
    case E::ProxyConnectionClosedError:
    case E::ProxyNotFoundError:
    case E::ProxyTimeoutError:
    case E::ProxyAuthenticationRequiredError:
    case E::UnknownProxyError:
        return QStringLiteral("Прокси-сервер не пропустил загрузку модели");
    case E::ContentAccessDenied:
    case E::ContentOperationNotPermittedError:
    case E::AuthenticationRequiredError:
        return QStringLiteral("Сервер с моделью не дал доступа к файлу");
    case E::ContentNotFoundError:
    case E::ContentGoneError:
        return QStringLiteral("На сервере нет файла модели");
    case E::ContentReSendError:
    case E::ContentConflictError:
    case E::UnknownContentError:
        return QStringLiteral("Сервер с моделью не отдал файл");
    case E::ProtocolUnknownError:
    case E::ProtocolInvalidOperationError:
    case E::ProtocolFailure:
        return QStringLiteral("Сервер с моделью ответил не по протоколу");
    case E::InternalServerError:
    case E::OperationNotImplementedError:
    case E::ServiceUnavailableError:
    case E::UnknownServerError:
        return QStringLiteral("Сервер с моделью не смог ответить");
    case E::UnknownNetworkError:
        break;
    }
    return QStringLiteral("Связь с сервером модели прервалась");
}

QString errorMessage(const QByteArray &body)
{
    const QByteArray kept = body.left(errorBodyBytes);
    QString text;
    const QJsonDocument document = QJsonDocument::fromJson(kept);
    if (document.isObject()) {
        const QJsonObject object = document.object();
        text = object.value(QLatin1String("error")).toString(object.value(QLatin1String("message")).toString());
    }
    if (text.isEmpty() && !document.isObject())
        text = QString::fromUtf8(kept);
    for (QChar &c : text)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            c = QLatin1Char(' ');
    text = text.simplified();
    if (text.size() > 200) {
        text.truncate(text.at(199).isHighSurrogate() ? 199 : 200);
        text += QChar(0x2026);
    }
    return text;
}

bool isAllowedUrl(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty())
        return false;
    if (url.scheme() == QLatin1String("https"))
        return true;
    return url.scheme() == QLatin1String("http") && loopbackHttp.load() && isLoopback(url);
}

void setLoopbackHttpAllowed(bool allowed)
{
    loopbackHttp.store(allowed);
}

QString destinationPath(const QString &folder, const QString &path)
{
    if (!isSafeRelativePath(path))
        return {};
    const QString root = QDir::cleanPath(QDir(folder).absolutePath());
    QString current = root;
    const QStringList parts = path.split(QLatin1Char('/'));
    for (const QString &part : parts) {
        current += QLatin1Char('/') + part;
        if (QFileInfo(current).isSymLink())
            return {};
    }
    const QString clean = QDir::cleanPath(current);
    if (!clean.startsWith(root + QLatin1Char('/')))
        return {};
    return clean;
}

} // namespace hub

ModelHub::ModelHub(QObject *parent) : QObject(parent), m_network(new QNetworkAccessManager(this))
{
    m_network->setRedirectPolicy(QNetworkRequest::UserVerifiedRedirectPolicy);
}

ModelHub::~ModelHub() = default;

QNetworkReply *ModelHub::get(const QUrl &url, const QList<QPair<QByteArray, QByteArray>> &headers)
{
    if (!hub::isAllowedUrl(url))
        return nullptr;
    QNetworkRequest request(url);
    request.setSslConfiguration(m_ssl);
    // Hops are counted here: Qt ends a loop as a bare 100 of no error.
    request.setMaximumRedirectsAllowed(kMaxRedirects + 1);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    QNetworkReply *reply = m_network->get(request);
    reply->setProperty("dunmarVisited", QStringList{url.toString(QUrl::FullyEncoded)});
    connect(reply, &QNetworkReply::redirected, reply, [reply](const QUrl &to) {
        // A hop back to an address already asked is a loop.
        QStringList visited = reply->property("dunmarVisited").toStringList();
        const QString address = to.toString(QUrl::FullyEncoded);
        const bool loop = visited.contains(address);
        visited.append(address);
        reply->setProperty("dunmarVisited", visited);
        if (loop || visited.size() > kMaxRedirects + 1) {
            reply->setProperty("dunmarTooManyRedirects", true);
            reply->abort();
        } else if (hub::isAllowedUrl(to)) {
            Q_EMIT reply->redirectAllowed();
        } else {
            reply->setProperty("dunmarRedirectRefused", true);
            platform::log(QStringLiteral("хаб: перенаправление отклонено"));
            reply->abort();
        }
    });
    return reply;
}

QCoro::Task<HubListing> ModelHub::listFiles(QUrl base, QString repository, qint64 timeoutMs)
{
    QString root = base.toString(QUrl::FullyEncoded);
    while (root.endsWith(QLatin1Char('/')))
        root.chop(1);
    QString encodedRepository;
    for (const QString &part : repository.split(QLatin1Char('/')))
        encodedRepository += QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(part));
    const QUrl url(root + QLatin1String("/api/models") + encodedRepository + QLatin1String("/tree/main"),
                   QUrl::StrictMode);
    QPointer<QNetworkReply> reply = get(url);
    if (!reply)
        co_return HubListing{};

    Timer limit;
    limit.setSingleShot(true);
    connect(&limit, &Timer::timeout, reply, [reply] {
        if (reply)
            reply->abort();
    });
    limit.start(timeoutMs);
    // The body is taken as it comes: a list up to its cap, an error answer's
    // message up to its cap (then the answer is ended), nothing of any other.
    reply->setReadBufferSize(kReadBufferBytes);
    const auto body = std::make_shared<QByteArray>();
    const auto take = [reply, body] {
        if (!reply)
            return;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status == 200) {
            body->append(reply->readAll());
            if (body->size() > kMaxListingBytes)
                reply->abort();
        } else if (isErrorStatus(status)) {
            body->append(reply->read(hub::errorBodyBytes - body->size()));
            reply->skip(reply->bytesAvailable());
            if (body->size() >= hub::errorBodyBytes)
                reply->abort();
        } else {
            reply->skip(reply->bytesAvailable());
        }
    };
    connect(reply, &QNetworkReply::readyRead, reply, take);

    if (!reply->isFinished())
        co_await qCoro(reply.data(), &QNetworkReply::finished);
    HubListing result;
    if (reply) {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() == QNetworkReply::NoError)
            take();
        if (reply->error() == QNetworkReply::NoError && status == 200) {
            result = hub::parseListing(*body);
        } else if (isErrorStatus(status)) {
            result.error = QStringLiteral("HTTP %1 %2").arg(status).arg(hub::errorMessage(*body));
        } else {
            result.error = hub::transportFailure(reply->property("dunmarTooManyRedirects").toBool()
                                                     ? QNetworkReply::TooManyRedirectsError
                                                     : reply->error());
        }
        reply->deleteLater();
    }
    co_return result;
}

// ---- HubDownload ----------------------------------------------------------

HubDownload::HubDownload(ModelHub *hub, QUrl base, QString repository, QString folder, QList<HubEntry> files,
                         QObject *parent)
    : QObject(parent), m_hub(hub), m_base(std::move(base)), m_repository(std::move(repository)),
      m_folder(std::move(folder)), m_files(std::move(files)), m_stall(new Timer(this)), m_deadline(new Timer(this))
{
    for (const HubEntry &entry : m_files)
        m_total = addBytes(m_total, entry.size);
    m_stall->setSingleShot(true);
    connect(m_stall, &Timer::timeout, this, [this] {
        m_stalled = true;
        if (m_reply)
            m_reply->abort();
    });
    m_deadline->setSingleShot(true);
    connect(m_deadline, &Timer::timeout, this, [this] {
        m_overdue = true;
        if (m_reply)
            m_reply->abort();
    });
}

qint64 HubDownload::deadlineMs(qint64 missingBytes)
{
    const qint64 most = std::numeric_limits<qint64>::max() / 1000;
    const qint64 bytes = std::clamp<qint64>(missingBytes, 0, most);
    return kDeadlineBaseMs + bytes / kSlowestBytesPerSecond * 1000 + bytes % kSlowestBytesPerSecond * 1000 / kSlowestBytesPerSecond;
}

HubDownload::~HubDownload()
{
    stopReply();
}

qint64 HubDownload::done() const
{
    return addBytes(m_doneBytes, m_reply ? m_partBytes : 0);
}

double HubDownload::fraction() const
{
    if (m_total < 1)
        return 0;
    return std::min(1.0, double(done()) / double(m_total));
}

void HubDownload::start()
{
    if (m_reply || m_checking) {
        m_pausedInCheck = false; // started again before the check ended: go on after it
        return;
    }
    if (!m_started) {
        m_started = true;
        m_index = 0;
        m_doneBytes = 0;
    }
    next();
}

void HubDownload::pause()
{
    stopReply();
    m_pausedInCheck = m_checking; // the checked file is still placed, the next one waits for start()
}

void HubDownload::stopReply()
{
    m_stall->stop();
    m_deadline->stop();
    if (m_reply) {
        QNetworkReply *reply = m_reply;
        m_reply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    if (m_part.isOpen())
        m_part.close();
}

void HubDownload::fail(const QString &reason)
{
    stopReply();
    Q_EMIT failed(reason);
}

void HubDownload::next()
{
    // Files already in place with their listed size count as done.
    while (m_index < m_files.size()) {
        const HubEntry &entry = m_files.at(m_index);
        const QString target = hub::destinationPath(m_folder, entry.path);
        if (target.isEmpty()) {
            fail(QStringLiteral("Недопустимый путь файла модели: %1").arg(entry.path.left(200)));
            return;
        }
        const QFileInfo info(target);
        if (info.exists() && !info.isFile()) {
            fail(QStringLiteral("На месте файла модели лежит не файл: %1").arg(entry.path));
            return;
        }
        if (info.isFile() && info.size() == entry.size) {
            m_doneBytes = addBytes(m_doneBytes, entry.size);
            ++m_index;
            continue;
        }
        requestCurrent();
        return;
    }
    Q_EMIT finished();
}

void HubDownload::requestCurrent()
{
    const HubEntry &entry = m_files.at(m_index);
    const QString target = hub::destinationPath(m_folder, entry.path);
    const QString partPath = target + QLatin1String(".part");
    if (!QDir().mkpath(QFileInfo(target).absolutePath()) || QFileInfo(partPath).isSymLink()) {
        fail(QStringLiteral("Не удалось создать папку модели"));
        return;
    }
    m_part.setFileName(partPath);
    if (!m_part.open(QIODevice::ReadWrite)) {
        fail(QStringLiteral("Не удалось записать файл модели: %1").arg(m_part.errorString()));
        return;
    }
    m_partBytes = m_part.size();
    if (m_partBytes > entry.size) { // longer than listed: not this file
        m_part.resize(0);
        m_partBytes = 0;
    }
    m_part.seek(m_partBytes);
    m_oversize = m_redirectRefused = m_stalled = m_overdue = false;
    m_errorBody.clear();

    QList<QPair<QByteArray, QByteArray>> headers;
    if (m_partBytes > 0)
        headers.append({QByteArrayLiteral("Range"), "bytes=" + QByteArray::number(m_partBytes) + '-'});
    QNetworkReply *reply = m_hub ? m_hub->get(hub::fileUrl(m_base, m_repository, entry.path), headers) : nullptr;
    if (!reply) {
        m_part.close();
        fail(QStringLiteral("Адрес сервера с моделью не разрешён"));
        return;
    }
    m_reply = reply;
    reply->setReadBufferSize(kReadBufferBytes); // Qt reads no further ahead of what is written
    connect(reply, &QNetworkReply::readyRead, this, &HubDownload::onData);
    connect(reply, &QNetworkReply::finished, this, &HubDownload::onFinished);
    m_stall->start(kStallMs);
    m_deadline->start(deadlineMs(entry.size - m_partBytes));
}

void HubDownload::onData()
{
    if (!m_reply)
        return;
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (!isErrorStatus(status) && status != 200 && status != 206) { // an answer before the final one
        m_reply->skip(m_reply->bytesAvailable());
        return;
    }
    if (isErrorStatus(status)) {
        // The message is kept; the rest is dropped, and the answer ends once the kept part is full.
        const QByteArray kept = m_reply->read(hub::errorBodyBytes - m_errorBody.size());
        m_reply->skip(m_reply->bytesAvailable());
        if (!kept.isEmpty()) {
            m_errorBody += kept;
            m_stall->start(kStallMs);
        }
        if (m_errorBody.size() >= hub::errorBodyBytes)
            m_reply->abort();
        return;
    }
    if (!m_reply->property("dunmarFresh").toBool()) {
        m_reply->setProperty("dunmarFresh", true);
        if (status == 200 && m_partBytes > 0) {
            // The server ignored the range: start the part again.
            m_part.resize(0);
            m_part.seek(0);
            m_partBytes = 0;
        } else if (status == 206) {
            const QByteArray range = m_reply->rawHeader("Content-Range");
            if (!range.startsWith("bytes " + QByteArray::number(m_partBytes) + '-')) {
                fail(QStringLiteral("Сервер с моделью прислал не ту часть файла"));
                return;
            }
        }
    }
    const qint64 listed = m_files.at(m_index).size;
    const QByteArray data = m_reply->readAll();
    const qint64 room = listed - m_partBytes;
    const qint64 take = std::min<qint64>(room, data.size());
    if (take > 0) {
        if (m_part.write(data.constData(), take) != take) {
            fail(QStringLiteral("Не удалось записать файл модели: %1").arg(m_part.errorString()));
            return;
        }
        m_partBytes += take;
        m_stall->start(kStallMs);
    }
    if (data.size() > take) {
        m_oversize = true;
        m_reply->abort();
        return;
    }
    emitProgress(true);
}

void HubDownload::onFinished()
{
    if (!m_reply)
        return;
    QNetworkReply *reply = m_reply;
    if (!m_oversize && reply->error() == QNetworkReply::NoError)
        onData();
    if (!m_reply)
        return; // failed while writing
    m_stall->stop();
    m_deadline->stop();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool redirectRefused = reply->property("dunmarRedirectRefused").toBool();
    const QNetworkReply::NetworkError error =
        reply->property("dunmarTooManyRedirects").toBool() ? QNetworkReply::TooManyRedirectsError : reply->error();
    m_reply = nullptr;
    reply->deleteLater();
    m_part.flush();
    const HubEntry entry = m_files.at(m_index);

    if (m_oversize) {
        m_part.close();
        m_part.remove();
        Q_EMIT failed(QStringLiteral("Файл модели больше, чем в списке: %1").arg(entry.path));
        return;
    }
    if (redirectRefused) {
        m_part.close();
        Q_EMIT failed(QStringLiteral("Сервер с моделью перенаправил на недопустимый адрес"));
        return;
    }
    if (isErrorStatus(status)) {
        m_part.close();
        const QString message = hub::errorMessage(m_errorBody);
        m_errorBody.clear();
        Q_EMIT failed(message.isEmpty() ? QStringLiteral("Сервер с моделью ответил ошибкой %1").arg(status)
                                        : QStringLiteral("Сервер с моделью ответил ошибкой %1: %2").arg(status).arg(message));
        return;
    }
    if (m_stalled) {
        m_part.close();
        Q_EMIT failed(QStringLiteral("Сервер с моделью перестал отвечать"));
        return;
    }
    if (m_overdue) {
        m_part.close();
        Q_EMIT failed(QStringLiteral("Файл модели скачивается слишком медленно: %1").arg(entry.path));
        return;
    }
    if (error != QNetworkReply::NoError || (status != 200 && status != 206)) {
        m_part.close();
        Q_EMIT failed(hub::transportFailure(error == QNetworkReply::NoError ? QNetworkReply::ProtocolFailure : error));
        return;
    }
    if (m_partBytes != entry.size) {
        m_part.close();
        Q_EMIT failed(QStringLiteral("Файл модели скачался не полностью: %1").arg(entry.path));
        return;
    }
    m_part.close();
    // The digest of a large file takes seconds to read.
    m_checking = true;
    const auto promise = std::make_shared<QPromise<bool>>();
    auto *watcher = new QFutureWatcher<bool>(this); // gone with this download, and with it the answer
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, entry] {
        watcher->deleteLater();
        place(entry, watcher->future().resultCount() > 0 && watcher->result());
    });
    watcher->setFuture(promise->future());
    QThreadPool::globalInstance()->start([promise, path = m_part.fileName(), entry] {
        promise->start();
        promise->addResult(hub::matchesListing(path, entry));
        promise->finish();
    });
}

void HubDownload::place(const HubEntry &entry, bool matches)
{
    m_checking = false;
    if (!matches) {
        m_pausedInCheck = false;
        m_part.remove();
        Q_EMIT failed(QStringLiteral("Файл модели скачался с ошибкой, его нужно скачать заново: %1").arg(entry.path));
        return;
    }
    const QString target = hub::destinationPath(m_folder, entry.path);
    if (target.isEmpty()) {
        Q_EMIT failed(QStringLiteral("Недопустимый путь файла модели: %1").arg(entry.path));
        return;
    }
    QFile::remove(target);
    if (!QFile::rename(m_part.fileName(), target)) {
        Q_EMIT failed(QStringLiteral("Не удалось сохранить файл модели: %1").arg(entry.path));
        return;
    }
    m_doneBytes = addBytes(m_doneBytes, entry.size);
    m_partBytes = 0;
    ++m_index;
    Q_EMIT fileFinished(entry.path);
    emitProgress(false);
    if (m_pausedInCheck) {
        m_pausedInCheck = false;
        return;
    }
    next();
}

void HubDownload::emitProgress(bool throttled)
{
    const qint64 now = Clock::instance().monotonicMs();
    if (throttled && m_lastEmit >= 0 && now - m_lastEmit <= kProgressEveryMs)
        return;
    if (throttled)
        m_lastEmit = now;
    Q_EMIT progress(fraction());
}

} // namespace dunmar
