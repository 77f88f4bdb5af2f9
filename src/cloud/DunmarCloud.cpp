#include "cloud/DunmarCloud.h"

#include "kit/Formatters.h"
#include "kit/UiText.h"
#include "platform/Clock.h"
#include "platform/JsonNumber.h"
#include "platform/Keychain.h"
#include "platform/Log.h"
#include "platform/SettingsSuite.h"
#include "platform/Timer.h"
#include "platform/crypto/Crypto.h"

#include <QFile>
#include <QHostAddress>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include <qcorosignal.h>

namespace dunmar {

namespace {

const QString placeholder = QStringLiteral("DUNMAR_FUNCTION_ID");

QString lockedKeyText()
{
    return uiText("Ключ облака недоступен, пока связка ключей заблокирована");
}

QString missingKeyText()
{
    return uiText("Ключа этого устройства нет в связке ключей — облако ждёт его");
}

QString noLinkText()
{
    return uiText("Нет связи с облаком Дунмара");
}

// The transport errors that mean "no network here": not retried.
bool isNoNetwork(QNetworkReply::NetworkError e)
{
    switch (e) {
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::RemoteHostClosedError:
        return true;
    default:
        return false;
    }
}

// Settings keep no nulls: nested nulls are dropped before storing.
QJsonValue withoutNulls(const QJsonValue &v)
{
    if (v.isObject()) {
        QJsonObject out;
        const QJsonObject o = v.toObject();
        for (auto it = o.begin(); it != o.end(); ++it)
            if (!it.value().isNull() && !it.value().isUndefined())
                out.insert(it.key(), withoutNulls(it.value()));
        return out;
    }
    if (v.isArray()) {
        QJsonArray out;
        for (const QJsonValue &e : v.toArray())
            if (!e.isNull())
                out.append(withoutNulls(e));
        return out;
    }
    return v;
}

const char *const accountStateKeys[] = {"accountToken", "team", "profile", "features", "unlimited"};
// Kept in the keychain, not with the rest of the stored state.
const QString tokenStateKey = QStringLiteral("accountToken");

// What of one part of the account state is stored, each part by its own
// rule: the token a UUID, the features flags only, the team's seats and
// members (when numbers) whole from 0 to Team::maxSeats, of the profile
// only the name, nick and signed-in flag, each of its type. None, with the
// reason, for a part that breaks its rule.
std::optional<QJsonValue> storedPart(const QString &name, const QJsonValue &value, QString &why)
{
    if (name == QLatin1String("accountToken")) {
        if (value.isString() && !QUuid(value.toString()).isNull())
            return value;
        why = QStringLiteral("не UUID");
        return std::nullopt;
    }
    if (name == QLatin1String("features")) {
        if (!value.isObject()) {
            why = QStringLiteral("не объект");
            return std::nullopt;
        }
        const QJsonObject o = value.toObject();
        for (auto it = o.begin(); it != o.end(); ++it)
            if (!it.value().isBool()) {
                why = QStringLiteral("«%1» не флаг").arg(it.key());
                return std::nullopt;
            }
        return value;
    }
    if (name == QLatin1String("unlimited")) {
        if (value.isBool())
            return value;
        why = QStringLiteral("не флаг");
        return std::nullopt;
    }
    if (name == QLatin1String("team")) {
        const QJsonObject o = value.toObject();
        for (const char *key : {"seats", "members"}) {
            const QJsonValue n = o.value(QLatin1String(key));
            if (n.isDouble() && !json::toInteger(n.toDouble(), 0, cloud::Team::maxSeats)) {
                why = QStringLiteral("«%1» не от 0 до %2").arg(QLatin1String(key)).arg(cloud::Team::maxSeats);
                return std::nullopt;
            }
        }
        return withoutNulls(value); // a team without a text name stands for none
    }
    // "profile"
    if (!value.isObject()) {
        why = QStringLiteral("не объект");
        return std::nullopt;
    }
    const QJsonObject o = value.toObject();
    QJsonObject kept;
    for (const char *key : {"name", "nick"})
        if (o.value(QLatin1String(key)).isString())
            kept.insert(QLatin1String(key), o.value(QLatin1String(key)));
    if (o.value(QLatin1String("signedIn")).isBool())
        kept.insert(QLatin1String("signedIn"), o.value(QLatin1String("signedIn")));
    return kept;
}

} // namespace

struct DunmarCloud::Outcome {
    enum class Kind { Reply, Cancelled, NoNetwork, Transport, TooLarge } kind = Kind::Transport;
    int status = 0;
    QByteArray body;
};

DunmarCloud::DunmarCloud(SettingsSuite *settings, Keychain *keychain, QObject *parent)
    : QObject(parent),
      m_settings(settings ? settings : SettingsSuite::standard()),
      m_keychain(keychain),
      m_network(new QNetworkAccessManager(this)),
      m_ssl(QSslConfiguration::defaultConfiguration())
{
    m_network->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    if (const auto stored = m_settings->stringValue(accountKey); stored && !stored->isEmpty())
        m_account = *stored;
    if (const auto state = m_settings->mapValue(stateKey))
        publishAccountState(QJsonObject::fromVariantMap(*state));
}

DunmarCloud::~DunmarCloud() = default;

Keychain &DunmarCloud::keychain() const
{
    return m_keychain ? *m_keychain : Keychain::shared();
}

// --- Configuration ---

QUrl DunmarCloud::rootURL() const
{
    const QUrl url(m_settings->stringValue(rootUrlKey).value_or(QString()).trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
        return {};
    return url;
}

bool DunmarCloud::isConfigured() const
{
    const QString text = m_settings->stringValue(rootUrlKey).value_or(QString());
    return rootURL().isValid() && !text.contains(placeholder, Qt::CaseInsensitive);
}

const QSet<QString> &DunmarCloud::webHosts()
{
    static const QSet<QString> hosts{QStringLiteral("dunmar.app"), QStringLiteral("www.dunmar.app"),
                                     QStringLiteral("api.dunmar.app")};
    return hosts;
}

bool DunmarCloud::usesTestAuthority() const
{
    if (qgetenv("DUNMAR_CLOUD_CA").isEmpty())
        return false;
    const QString host = rootURL().host();
    const QHostAddress address(host);
    return host == QLatin1String("localhost") || (!address.isNull() && address.isLoopback());
}

QSslConfiguration DunmarCloud::transportSsl() const
{
    if (!usesTestAuthority())
        return m_ssl;
    const QByteArray caPath = qgetenv("DUNMAR_CLOUD_CA");
    const QString host = rootURL().host();
    static QList<QSslCertificate> extra;
    static bool loaded = false;
    if (!loaded) {
        loaded = true;
        QFile file(QString::fromLocal8Bit(caPath));
        if (file.open(QIODevice::ReadOnly))
            extra = QSslCertificate::fromData(file.readAll(), QSsl::Pem);
        platform::log(extra.isEmpty()
                          ? QStringLiteral("облако: DUNMAR_CLOUD_CA не читается, доверие не добавлено")
                          : QStringLiteral("облако: доверяю центру из DUNMAR_CLOUD_CA для %1").arg(host));
    }
    if (extra.isEmpty())
        return m_ssl;
    QSslConfiguration configuration = m_ssl;
    configuration.addCaCertificates(extra);
    return configuration;
}

QByteArray DunmarCloud::publicKey() const
{
    ensureDeviceKey();
    return crypto::ed25519::publicKey(m_key).value_or(QByteArray());
}

// --- Device key ---

void DunmarCloud::ensureDeviceKey() const
{
    if (m_keyLoaded)
        return;
    m_keyLoaded = true;
    loadDeviceKey();
}

void DunmarCloud::loadDeviceKey() const
{
    const bool tokenStored = loadAccountToken();
    QByteArray stored;
    const Keychain::Status status = keychain().read(keychainService, deviceKeyAccount, &stored);
    if (status == Keychain::Status::Ok) {
        const auto decoded = QByteArray::fromBase64Encoding(stored, QByteArray::AbortOnBase64DecodingErrors);
        if (decoded && decoded.decoded.size() == crypto::ed25519::keySize && crypto::ed25519::publicKey(*decoded)) {
            m_key = *decoded;
            if (!m_settings->boolValue(accessFixedKey).value_or(false)) {
                storeDeviceKey();
                m_settings->setValue(accessFixedKey, true);
            }
            return;
        }
    }
    m_key = crypto::ed25519::generate();
    if (status == Keychain::Status::NotFound && !m_account && !tokenStored) {
        storeDeviceKey();
        return;
    }
    // A stand-in the back end does not know; the stored item stays untouched.
    // With an account stored and no key, a new key would be a new account.
    m_keyLocked = true;
    setKeyMissing(status == Keychain::Status::NotFound);
}

void DunmarCloud::setKeyMissing(bool missing) const
{
    if (m_keyMissing == missing)
        return;
    m_keyMissing = missing;
    // Found out by the const readers that load the key; published all the same.
    Q_EMIT const_cast<DunmarCloud *>(this)->keyStateChanged();
}

bool DunmarCloud::loadAccountToken() const
{
    QVariantMap state = m_settings->mapValue(stateKey).value_or(QVariantMap());
    if (state.contains(tokenStateKey)) {
        // Published from the stored state at construction; moves once.
        const bool moved = !m_accountToken
                           || keychain().write(keychainService, accountTokenAccount,
                                               m_accountToken->toString(QUuid::WithoutBraces).toUtf8())
                                  == Keychain::Status::Ok;
        if (moved) {
            state.remove(tokenStateKey);
            m_settings->setValue(stateKey, state);
        }
        return m_accountToken.has_value();
    }
    QByteArray stored;
    const Keychain::Status status = keychain().read(keychainService, accountTokenAccount, &stored);
    if (status == Keychain::Status::Ok) {
        const QUuid id(QString::fromUtf8(stored));
        m_accountToken = id.isNull() ? std::nullopt : std::optional(id);
    }
    return status != Keychain::Status::NotFound;
}

void DunmarCloud::storeAccountToken(const std::optional<QUuid> &token)
{
    ensureDeviceKey(); // the stored token first, and the move of an older one
    if (token == m_accountToken)
        return;
    if (token)
        keychain().write(keychainService, accountTokenAccount, token->toString(QUuid::WithoutBraces).toUtf8());
    else
        keychain().remove(keychainService, accountTokenAccount);
}

void DunmarCloud::storeDeviceKey() const
{
    keychain().write(keychainService, deviceKeyAccount, m_key.toBase64());
}

bool DunmarCloud::recoverKey()
{
    QByteArray stored;
    if (keychain().read(keychainService, deviceKeyAccount, &stored) != Keychain::Status::Ok)
        return false;
    const auto decoded = QByteArray::fromBase64Encoding(stored, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != crypto::ed25519::keySize || !crypto::ed25519::publicKey(*decoded))
        return false;
    m_key = *decoded;
    m_keyLocked = false;
    setKeyMissing(false);
    storeDeviceKey();
    return true;
}

// --- Envelope ---

QString DunmarCloud::errorText(int status, const std::optional<QString> &serverError)
{
    switch (status) {
    case 401:
        return uiText("Облако не узнало это устройство — подключите заново");
    case 429:
        return uiText("Облако просит подождать");
    case 507:
        return uiText("Место для файлов в облаке закончилось — удалите старое");
    default:
        if (serverError)
            return *serverError;
        return uiText("Облако ответило ошибкой ") + QString::number(status);
    }
}

QString DunmarCloud::hexDigest(const QByteArray &digest)
{
    return QString::fromLatin1(digest.toHex());
}

void DunmarCloud::setLastError(const std::optional<QString> &text)
{
    if (m_lastError == text)
        return;
    m_lastError = text;
    Q_EMIT lastErrorChanged();
}

void DunmarCloud::setAccount(const std::optional<QString> &account)
{
    if (account)
        m_settings->setValue(accountKey, *account);
    else
        m_settings->remove(accountKey);
    if (m_account == account)
        return;
    m_account = account;
    Q_EMIT accountChanged();
}

QNetworkRequest DunmarCloud::jsonRequest() const
{
    QNetworkRequest request(rootURL());
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setSslConfiguration(transportSsl());
    return request;
}

QCoro::Task<DunmarCloud::Outcome> DunmarCloud::send(QNetworkRequest request, QByteArray body)
{
    QNetworkReply *reply = m_network->post(request, body);
    bool timedOut = false;
    bool tooLarge = false;
    QByteArray received;
    Timer timeout;
    timeout.setSingleShot(true);
    const auto onTimeout = connect(&timeout, &Timer::timeout, reply, [reply, &timedOut] {
        timedOut = true;
        reply->abort();
    });
    const auto onData = connect(reply, &QNetworkReply::readyRead, reply, [reply, &received, &tooLarge, this] {
        received += reply->readAll();
        if (received.size() > maxReplyBytes) {
            tooLarge = true;
            reply->abort();
        }
    });
    timeout.start(requestTimeoutMs);
    co_await qCoro(reply, &QNetworkReply::finished);
    disconnect(onTimeout);
    disconnect(onData);
    timeout.stop();
    reply->deleteLater();
    if (!tooLarge && reply->isOpen())
        received += reply->readAll();

    Outcome out;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (tooLarge) {
        out.kind = Outcome::Kind::TooLarge;
    } else if (timedOut) {
        out.kind = Outcome::Kind::NoNetwork;
    } else if (status.isValid()) {
        out.kind = Outcome::Kind::Reply;
        out.status = status.toInt();
        out.body = received;
    } else if (reply->error() == QNetworkReply::OperationCanceledError) {
        out.kind = Outcome::Kind::Cancelled;
    } else {
        out.kind = isNoNetwork(reply->error()) ? Outcome::Kind::NoNetwork : Outcome::Kind::Transport;
    }
    co_return out;
}

QCoro::Task<std::optional<QJsonObject>> DunmarCloud::request(QJsonObject body, bool withAccount, bool alwaysSign)
{
    if (!body.contains(QLatin1String("lang")))
        body.insert(QStringLiteral("lang"), appLanguageIsEnglish() ? QStringLiteral("en") : QStringLiteral("ru"));
    if (!isConfigured())
        co_return std::nullopt;
    const QByteArray bytes = QJsonDocument(body).toJson(QJsonDocument::Compact);
    if (bytes.isEmpty())
        co_return std::nullopt;
    ensureDeviceKey();
    if (m_keyLocked && (withAccount || body.contains(QLatin1String("publicKey"))) && !recoverKey()) {
        setLastError(m_keyMissing ? missingKeyText() : lockedKeyText());
        co_return std::nullopt;
    }
    const QByteArray digest = hexDigest(crypto::sha256(bytes)).toLatin1();
    QPointer<DunmarCloud> self(this);

    for (int attempt = 0; attempt < 3; ++attempt) {
        QNetworkRequest req = jsonRequest();
        if ((withAccount && m_account) || alwaysSign) {
            // Stamps never repeat, so two equal bodies never carry one signature.
            m_lastStamp = std::max(Clock::instance().now().toMSecsSinceEpoch(), m_lastStamp + 1);
            const QByteArray ts = QByteArray::number(m_lastStamp);
            const auto signature = crypto::ed25519::sign(m_key, ts + '.' + digest);
            if (!signature)
                co_return std::nullopt;
            if (withAccount && m_account)
                req.setRawHeader("X-Dunmar-Account", m_account->toUtf8());
            req.setRawHeader("X-Dunmar-Key", publicKey().toBase64());
            req.setRawHeader("X-Dunmar-Ts", ts);
            req.setRawHeader("X-Dunmar-Sig", signature->toBase64());
        }
        const Outcome outcome = co_await send(req, bytes);
        if (!self)
            co_return std::nullopt;

        bool retry = false;
        qint64 waitMs = 0;
        switch (outcome.kind) {
        case Outcome::Kind::Cancelled:
            co_return std::nullopt;
        case Outcome::Kind::NoNetwork:
        case Outcome::Kind::TooLarge:
            setLastError(noLinkText());
            co_return std::nullopt;
        case Outcome::Kind::Transport:
            setLastError(noLinkText());
            retry = true;
            waitMs = 2000;
            break;
        case Outcome::Kind::Reply: {
            const QJsonDocument doc = QJsonDocument::fromJson(outcome.body);
            const QJsonObject reply = doc.isObject() ? doc.object() : QJsonObject();
            m_lastStatus = outcome.status;
            if (outcome.status == 200) {
                m_lastCode.reset();
                setLastError(std::nullopt);
                co_return reply;
            }
            const QJsonValue code = reply.value(QLatin1String("code"));
            m_lastCode = code.isString() ? std::optional(code.toString()) : std::nullopt;
            const QJsonValue error = reply.value(QLatin1String("error"));
            setLastError(errorText(outcome.status, error.isString() ? std::optional(error.toString()) : std::nullopt));
            retry = outcome.status == 429 || (outcome.status >= 500 && outcome.status != 507);
            waitMs = (attempt + 1) * 2000;
            break;
        }
        }
        if (!retry || attempt == 2)
            co_return std::nullopt;
        co_await sleepFor(waitMs);
        if (!self)
            co_return std::nullopt;
    }
    co_return std::nullopt;
}

QCoro::Task<DunmarCloud::CallResult> DunmarCloud::call(QString op, QJsonObject body)
{
    if (!m_account)
        co_await registerDevice();
    if (!m_account)
        co_return CallResult{std::nullopt, 0};
    body.insert(QStringLiteral("op"), op);
    m_lastStatus = 0; // a failure without any reply then reads as 0
    auto reply = co_await request(body, true, false);
    if (reply)
        co_return CallResult{std::move(reply), 200};
    co_return CallResult{std::nullopt, m_lastStatus};
}

QCoro::Task<std::optional<QJsonObject>> DunmarCloud::accountRequest(QJsonObject body)
{
    if (!m_account)
        co_return std::nullopt;
    co_return co_await request(std::move(body), true, false);
}

// --- Device and account ---

QCoro::Task<> DunmarCloud::registerDevice()
{
    // The body names the key that signs it: a locked key is recovered first,
    // so that the two never differ. Unconfigured, nothing is sent.
    if (!isConfigured())
        co_return;
    if (keyLocked() && !recoverKey()) {
        setLastError(m_keyMissing ? missingKeyText() : lockedKeyText());
        co_return;
    }
    const QJsonObject body{{QStringLiteral("op"), QStringLiteral("register")},
                           {QStringLiteral("publicKey"), QString::fromLatin1(publicKey().toBase64())}};
    const auto reply = co_await request(body, false, true);
    if (!reply)
        co_return;
    applyAccountState(*reply);
    const QJsonValue account = reply->value(QLatin1String("account"));
    if (account.isString() && !account.toString().isEmpty())
        setAccount(account.toString());
}

QCoro::Task<> DunmarCloud::refreshAccount()
{
    if (!m_account)
        co_return;
    const QJsonObject body{{QStringLiteral("op"), QStringLiteral("balance")}};
    for (int round = 0; round < 2; ++round) {
        const auto reply = co_await request(body, true, false);
        if (reply) {
            applyAccountState(*reply);
            co_return;
        }
        if (m_lastStatus != 401)
            co_return;
    }
    if (keyLocked())
        co_return;
    setAccount(std::nullopt);
    co_await registerDevice();
}

void DunmarCloud::applyAccountState(const QJsonObject &reply)
{
    bool carries = false;
    for (const char *key : accountStateKeys)
        carries = carries || reply.contains(QLatin1String(key));
    if (!carries)
        return;
    // A part that breaks its rule is neither stored nor published: the last
    // good one stays. The token goes to the keychain, the rest to the settings.
    QJsonObject accepted;
    if (reply.contains(tokenStateKey)) {
        const QJsonValue token = reply.value(tokenStateKey);
        const QUuid id(token.toString());
        if (token.isNull()) {
            storeAccountToken(std::nullopt);
            accepted.insert(tokenStateKey, QJsonValue::Null);
        } else if (token.isString() && !id.isNull()) {
            storeAccountToken(id);
            accepted.insert(tokenStateKey, token);
        } else {
            platform::log(QStringLiteral("облако: «%1» из состояния учётной записи не принят — не UUID").arg(tokenStateKey));
        }
    }
    QJsonObject stored = QJsonObject::fromVariantMap(m_settings->mapValue(stateKey).value_or(QVariantMap()));
    for (const char *key : accountStateKeys) {
        const QString name = QLatin1String(key);
        if (!reply.contains(name) || name == tokenStateKey)
            continue;
        if (reply.value(name).isNull()) {
            stored.remove(name);
            accepted.insert(name, QJsonValue::Null);
            continue;
        }
        QString why;
        const std::optional<QJsonValue> part = storedPart(name, reply.value(name), why);
        if (!part) {
            platform::log(QStringLiteral("облако: «%1» из состояния учётной записи не принят — %2").arg(name, why));
            continue;
        }
        stored.insert(name, *part);
        accepted.insert(name, *part);
    }
    m_settings->setValue(stateKey, stored.toVariantMap());
    publishAccountState(accepted);
}

void DunmarCloud::publishAccountState(const QJsonObject &state)
{
    bool changed = false;
    const QJsonValue token = state.value(QLatin1String("accountToken"));
    if (token.isString()) {
        const QUuid id(token.toString());
        m_accountToken = id.isNull() ? std::nullopt : std::optional(id);
        changed = true;
    }
    const QJsonValue features = state.value(QLatin1String("features"));
    if (features.isObject()) {
        QMap<QString, bool> flags;
        bool allFlags = true;
        const QJsonObject o = features.toObject();
        for (auto it = o.begin(); it != o.end(); ++it) {
            allFlags = allFlags && it.value().isBool();
            flags.insert(it.key(), it.value().toBool());
        }
        if (allFlags) {
            m_serverFeatures = flags;
            changed = true;
        }
    }
    const QJsonValue profile = state.value(QLatin1String("profile"));
    if (profile.isObject()) {
        const QJsonObject p = profile.toObject();
        m_profileName = p.value(QLatin1String("name")).toString();
        m_signedIn = p.value(QLatin1String("signedIn")).toBool(false);
        if (p.value(QLatin1String("nick")).isString())
            m_nick = p.value(QLatin1String("nick")).toString();
        changed = true;
    }
    if (state.contains(QLatin1String("team"))) {
        m_team = Team::fromJson(state.value(QLatin1String("team")));
        changed = true;
    }
    if (state.contains(QLatin1String("unlimited"))) {
        m_unlimited = state.value(QLatin1String("unlimited")).toBool(false);
        changed = true;
    }
    if (changed)
        Q_EMIT accountStateChanged();
}

bool DunmarCloud::isAvailable() const
{
    return isConfigured() && m_account.has_value();
}

bool DunmarCloud::featureOff(const QString &name) const
{
    if (!m_serverFeatures)
        return false;
    return !m_serverFeatures->value(name, false);
}

QCoro::Task<bool> DunmarCloud::deleteAccount()
{
    if (!m_account)
        co_return false;
    const auto body = QJsonObject{{QStringLiteral("op"), QStringLiteral("deleteAccount")}};
    const auto reply = co_await request(body, true, false);
    if (!reply)
        co_return false;
    m_settings->remove(accountKey);
    m_settings->remove(stateKey);
    keychain().remove(keychainService, accountTokenAccount);
    m_keyLoaded = true;
    m_key = crypto::ed25519::generate();
    storeDeviceKey();
    m_team.reset();
    m_profileName.clear();
    m_signedIn = false;
    m_unlimited = false;
    m_accountToken.reset();
    setAccount(std::nullopt);
    Q_EMIT accountStateChanged();
    co_return true;
}

} // namespace dunmar
