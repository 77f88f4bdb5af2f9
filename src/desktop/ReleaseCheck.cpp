#include "desktop/ReleaseCheck.h"

#include "kit/Formatters.h"
#include "kit/ProcessRunner.h"
#include "kit/UiText.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/SettingsSuite.h"
#include "platform/Timer.h"

#include <QFile>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QQmlEngine>
#include <QSslCertificate>
#include <QVariantMap>

#include <qcorocore.h>

#ifndef DUNMAR_UPDATE_HOST
#define DUNMAR_UPDATE_HOST "dunmar.app"
#endif
#ifndef DUNMAR_UPDATE_PATH
#define DUNMAR_UPDATE_PATH "/linux/latest.json"
#endif
#ifndef DUNMAR_VERSION
#define DUNMAR_VERSION "0"
#endif
#ifndef DUNMAR_BUILD_NUMBER
#define DUNMAR_BUILD_NUMBER ""
#endif
#ifndef DUNMAR_PACKAGED
#define DUNMAR_PACKAGED 0
#endif
#ifndef DUNMAR_UPDATE_CHECK
#define DUNMAR_UPDATE_CHECK 1
#endif

namespace dunmar {

namespace {

bool isLoopbackFeed(const QUrl &url)
{
    const QHostAddress address(url.host());
    return url.host() == QLatin1String("localhost") || (!address.isNull() && address.isLoopback());
}

} // namespace

std::optional<QDateTime> storedMoment(const QVariant &value)
{
    if (value.metaType().id() != QMetaType::QString)
        return std::nullopt;
    const QDateTime moment = QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
    if (!moment.isValid())
        return std::nullopt;
    return moment.toUTC();
}

QString momentText(const QDateTime &moment)
{
    return moment.toUTC().toString(Qt::ISODateWithMs);
}

ReleaseCheck::Build ReleaseCheck::thisBuild()
{
    Build build;
    build.feed = QUrl(QStringLiteral("https://" DUNMAR_UPDATE_HOST DUNMAR_UPDATE_PATH), QUrl::StrictMode);
    const QUrl given(qEnvironmentVariable("DUNMAR_UPDATE_FEED"), QUrl::StrictMode);
    if (given.isValid() && given.scheme() == QLatin1String("https") && isLoopbackFeed(given))
        build.feed = given;
    build.version = QStringLiteral(DUNMAR_VERSION);
    build.build = readBuildNumber(QStringLiteral(DUNMAR_BUILD_NUMBER)).value_or(0);
    build.packaged = DUNMAR_PACKAGED != 0;
    build.checks = DUNMAR_UPDATE_CHECK != 0;
    return build;
}

ReleaseCheck::ReleaseCheck(SettingsSuite *settings, Build build, QObject *parent)
    : QObject(parent), m_settings(settings), m_build(std::move(build)), m_network(new QNetworkAccessManager(this)),
      m_cycle(new Timer(this))
{
    // A redirect is not followed: the feed answers from its own address.
    m_network->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    m_cycle->setSingleShot(true);
    connect(m_cycle, &Timer::timeout, this, [this] { runCycle(); });
}

ReleaseCheck::~ReleaseCheck() = default;

ReleaseCheck *ReleaseCheck::shared()
{
    static ReleaseCheck *checker = new ReleaseCheck(SettingsSuite::standard(), thisBuild());
    return checker;
}

ReleaseCheck *ReleaseCheck::create(QQmlEngine *, QJSEngine *)
{
    ReleaseCheck *checker = shared();
    QQmlEngine::setObjectOwnership(checker, QQmlEngine::CppOwnership);
    return checker;
}

void ReleaseCheck::start()
{
    if (m_started || !m_build.checks)
        return;
    m_started = true;
    runCycle();
}

QCoro::Task<> ReleaseCheck::runCycle()
{
    QPointer<ReleaseCheck> self(this);
    co_await checkIfDue();
    if (!self)
        co_return;
    // The next check an hour after this one ended.
    m_cycle->start(cycleMs);
    Q_EMIT cycleEnded();
}

QCoro::Task<> ReleaseCheck::checkIfDue()
{
    if (m_available) {
        const QDateTime last = storedMoment(m_settings->value(checkedKey)).value_or(QDateTime());
        const QDateTime now = Clock::instance().now();
        if (last.isValid() && last.msecsTo(now) < dayMs)
            co_return;
    }
    co_await check();
}

QSslConfiguration ReleaseCheck::transportSsl() const
{
    // The test authority only ever for a feed on this machine.
    const QByteArray caPath = qgetenv("DUNMAR_CLOUD_CA");
    if (caPath.isEmpty() || !isLoopbackFeed(m_build.feed))
        return m_ssl;
    QFile file(QString::fromLocal8Bit(caPath));
    if (!file.open(QIODevice::ReadOnly))
        return m_ssl;
    QSslConfiguration configuration = m_ssl;
    configuration.addCaCertificates(QSslCertificate::fromData(file.readAll(), QSsl::Pem));
    return configuration;
}

QCoro::Task<> ReleaseCheck::check()
{
    if (!m_build.feed.isValid() || m_build.feed.scheme() != QLatin1String("https"))
        co_return;
    ++m_checks;
    QNetworkRequest request(m_build.feed);
    request.setSslConfiguration(transportSsl());
    request.setRawHeader("Accept", "application/json");
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    QPointer<QNetworkReply> reply = m_network->get(request);
    QPointer<ReleaseCheck> self(this);

    Timer limit;
    limit.setSingleShot(true);
    connect(&limit, &Timer::timeout, reply, [reply] {
        if (reply)
            reply->abort();
    });
    limit.start(requestTimeoutMs);
    connect(reply, &QNetworkReply::readyRead, reply, [reply] {
        if (reply && reply->bytesAvailable() > maxReplyBytes)
            reply->abort();
    });
    if (!reply->isFinished())
        co_await qCoro(reply.data(), &QNetworkReply::finished);
    if (!reply)
        co_return;
    reply->deleteLater();
    if (!self)
        co_return;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status != 200) {
        platform::log(QStringLiteral("проверка выпуска: лента не ответила — %1")
                          .arg(status != 0 ? QStringLiteral("HTTP %1").arg(status) : reply->errorString()));
        co_return;
    }
    const std::optional<ReleaseRecord> release = ReleaseRecord::fromBody(reply->readAll());
    if (!release) {
        platform::log(QStringLiteral("проверка выпуска: запись ленты отклонена"));
        co_return;
    }
    m_settings->setValue(checkedKey, momentText(Clock::instance().now()));

    switch (compareVersions(release->version, m_build.version)) {
    case VersionOrder::Ascending:
        setAvailable(std::nullopt, false);
        co_return;
    case VersionOrder::Same:
        if (m_build.build >= release->build) {
            setAvailable(std::nullopt, false);
            co_return;
        }
        break;
    case VersionOrder::Descending:
        break;
    }
    if (postponed(*release) || m_available == release)
        co_return;
    platform::log(QStringLiteral("проверка выпуска: доступна %1 (%2)").arg(release->version).arg(release->build));
    setAvailable(release, true);
}

bool ReleaseCheck::postponed(const ReleaseRecord &release) const
{
    const std::optional<QVariantMap> later = m_settings->mapValue(laterKey);
    if (!later)
        return false;
    const QVariant build = later->value(QStringLiteral("build"));
    const int type = build.metaType().id();
    if (type != QMetaType::LongLong && type != QMetaType::Int)
        return false;
    if (build.toLongLong() != release.build)
        return false;
    const std::optional<QDateTime> at = storedMoment(later->value(QStringLiteral("at")));
    if (!at)
        return false;
    return at->msecsTo(Clock::instance().now()) < dayMs;
}

void ReleaseCheck::setAvailable(std::optional<ReleaseRecord> release, bool animated)
{
    if (m_available == release)
        return;
    m_available = std::move(release);
    m_animated = animated;
    Q_EMIT availableChanged();
}

void ReleaseCheck::openDownload()
{
    if (!m_available)
        return;
    // An argument list, never a shell; the address was checked as it came.
    ProcessRunner::shared()->run(QStringLiteral("xdg-open"), {m_available->url.toString(QUrl::FullyEncoded)},
                                 [](int) {});
}

void ReleaseCheck::postpone()
{
    if (!m_available)
        return;
    m_settings->setValue(laterKey, QVariantMap{{QStringLiteral("build"), m_available->build},
                                               {QStringLiteral("at"), momentText(Clock::instance().now())}});
    setAvailable(std::nullopt, true);
}

QString ReleaseCheck::title() const { return uiText("Доступна новая версия Дунмара"); }

QString ReleaseCheck::versionLine() const
{
    return m_available ? uiText("Версия %1").arg(m_available->version) : QString();
}

QString ReleaseCheck::notesText() const
{
    return m_available ? m_available->notes(appLanguageIsEnglish()).value_or(QString()) : QString();
}

QString ReleaseCheck::packageLine() const
{
    return m_build.packaged ? uiText("Обновление придёт через менеджер пакетов") : QString();
}

QString ReleaseCheck::downloadLabel() const { return uiText("Скачать"); }
QString ReleaseCheck::laterLabel() const { return uiText("Позже"); }

} // namespace dunmar
