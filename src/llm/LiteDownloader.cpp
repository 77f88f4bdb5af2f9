#include "llm/LiteDownloader.h"

#include "kit/UiText.h"
#include "platform/SettingsSuite.h"

#include "platform/Log.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QSslCertificate>
#include <QFileInfo>
#include <QVariantMap>

namespace dunmar {

LiteDownloader::LiteDownloader(SettingsSuite *settings, ModelHub *hub, QObject *parent)
    : QObject(parent), m_settings(settings), m_hub(hub)
{
}

LiteDownloader::~LiteDownloader()
{
    stop();
}

QUrl LiteDownloader::hubRoot()
{
    return QUrl(QStringLiteral("https://huggingface.co"));
}

QUrl LiteDownloader::mirrorRoot()
{
    return QUrl(QStringLiteral("https://hf-mirror.com"));
}

QList<QUrl> LiteDownloader::hosts() const
{
    const QString host = m_settings->stringValue(QLatin1String(lite::kHostKey)).value_or(QString()).trimmed();
    if (!host.isEmpty())
        return {QUrl(host)};
    return {hubRoot(), mirrorRoot()};
}

bool LiteDownloader::trustTestAuthority(ModelHub &hub, const QList<QUrl> &hosts)
{
    const QString path = qEnvironmentVariable("DUNMAR_HUB_CA");
    if (path.isEmpty() || hosts.isEmpty())
        return false;
    for (const QUrl &host : hosts) {
        const QHostAddress address(host.host());
        if (host.scheme() != QLatin1String("https") || address.isNull() || !address.isLoopback())
            return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const auto authorities = QSslCertificate::fromData(file.readAll(), QSsl::Pem);
    if (authorities.isEmpty())
        return false;
    QSslConfiguration configuration = hub.sslConfiguration();
    configuration.addCaCertificates(authorities);
    configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
    hub.setSslConfiguration(configuration);
    platform::log(QStringLiteral("Лайт: доверяю центру сертификации тестового сервера моделей"));
    return true;
}

void LiteDownloader::begin(LiteVariant variant)
{
    stop();
    m_variant = variant;
    m_running = true;
    m_settings->setValue(QLatin1String(lite::kPendingKey), lite::rawValue(variant));
    start(variant, ++m_run);
}

void LiteDownloader::stop()
{
    ++m_run;
    m_running = false;
    if (m_job) {
        m_job->pause();
        m_job->deleteLater();
        m_job = nullptr;
    }
}

void LiteDownloader::fail(const QString &text)
{
    stop();
    Q_EMIT failed(text);
}

QCoro::Task<> LiteDownloader::start(LiteVariant variant, quint64 run)
{
    QPointer<LiteDownloader> self(this);
    HubListing listing;
    QUrl answered;
    if (m_hub)
        trustTestAuthority(*m_hub, hosts());
    for (const QUrl &host : hosts()) {
        if (!m_hub)
            co_return;
        listing = co_await m_hub->listFiles(host, lite::repository(variant));
        if (!self || m_run != run)
            co_return;
        if (listing.outcome != HubListing::Outcome::Unanswered) {
            answered = host;
            break;
        }
    }
    if (listing.outcome == HubListing::Outcome::Unanswered) {
        fail(uiText("Сервер с моделью не отвечает — проверьте интернет"));
        co_return;
    }
    if (listing.outcome == HubListing::Outcome::Refused) {
        fail(listing.error);
        co_return;
    }
    m_settings->setValue(QLatin1String(lite::kHostKey), answered.toString());

    const QString folder = lite::folder(variant);
    if (!QDir().mkpath(folder)) {
        fail(uiText("Не удалось создать папку модели"));
        co_return;
    }

    QVariantMap files;
    for (const HubEntry &entry : listing.files)
        files.insert(entry.path, entry.size);
    m_settings->setValue(lite::filesKey(variant), files);

    m_job = new HubDownload(m_hub, answered, lite::repository(variant), folder, listing.files, this);
    connect(m_job, &HubDownload::progress, this, &LiteDownloader::progress);
    connect(m_job, &HubDownload::failed, this, [this](const QString &text) { fail(text); });
    connect(m_job, &HubDownload::finished, this, [this, variant] { finish(variant); });
    m_job->start();
    // A first report once the transfers are under way, unless all was in place.
    if (m_job && m_job->isRunning())
        Q_EMIT progress(m_job->fraction());
}

void LiteDownloader::finish(LiteVariant variant)
{
    stop();
    // Only a list whose every file has its size makes the variant complete.
    const auto files = m_settings->mapValue(lite::filesKey(variant));
    if (files && !files->isEmpty() && !lite::filesComplete(variant, *m_settings)) {
        Q_EMIT failed(uiText("Файлы модели скачались не полностью"));
        return;
    }
    m_settings->setValue(lite::completeKey(variant), true);
    m_settings->remove(QLatin1String(lite::kPendingKey));
    Q_EMIT finished();
}

} // namespace dunmar
