#include "sync/SyncEngine.h"

#include "kit/UiText.h"
#include "cloud/DataVault.h"
#include "cloud/DunmarCloud.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/SettingsSuite.h"
#include "platform/Timer.h"

#include <QJsonObject>

#include <algorithm>

namespace dunmar::sync {

const QStringList &SyncEngine::order()
{
    static const QStringList names{QStringLiteral("tasks"), QStringLiteral("projects"), QStringLiteral("people"),
                                   QStringLiteral("team"),  QStringLiteral("meetings"), QStringLiteral("notes"),
                                   QStringLiteral("life")};
    return names;
}

SyncEngine::SyncEngine(DunmarCloud &cloud, DataVault &vault, SettingsSuite *settings, QString folder, QObject *parent)
    : QObject(parent), m_cloud(cloud), m_vault(vault), m_settings(settings ? settings : SettingsSuite::standard()),
      m_folder(folder.isEmpty() ? Paths::supportDir() + QStringLiteral("/sync") : std::move(folder)),
      m_transfers(new Transfers(cloud, this)), m_due(new Timer(this)), m_tick(new Timer(this))
{
    if (const QVariant last = m_settings->value(lastKey); last.typeId() == QMetaType::QString) {
        const QDateTime at = QDateTime::fromString(last.toString(), Qt::ISODateWithMs);
        if (at.isValid())
            m_lastSync = at;
    }
    m_due->setSingleShot(true);
    connect(m_due, &Timer::timeout, this, &SyncEngine::startPass);
    m_tick->setInterval(tickMs);
    connect(m_tick, &Timer::timeout, this, [this] { schedule(0); });
    connect(m_settings, &SettingsSuite::valueChanged, this, [this](const QString &key) {
        if (key == devicesKey)
            Q_EMIT devicesEnabledChanged();
    });
}

SyncEngine::~SyncEngine() = default;

bool SyncEngine::addCollection(std::unique_ptr<SyncCollection> collection)
{
    if (m_setUp || !collection)
        return false;
    const int rank = int(order().indexOf(collection->name()));
    if (rank < 0)
        return false;
    for (const auto &c : m_collections) {
        if (c->name() == collection->name())
            return false;
    }
    auto at = m_collections.begin();
    while (at != m_collections.end() && order().indexOf((*at)->name()) < rank)
        ++at;
    SyncCollection &added = **m_collections.insert(at, std::move(collection));
    if (m_observing)
        added.watch(this, [this] { localChange(); });
    return true;
}

void SyncEngine::setup()
{
    if (m_setUp)
        return;
    m_setUp = true;
    m_lastAccount = m_cloud.accountText();
    connect(&m_cloud, &DunmarCloud::accountChanged, this, [this] {
        if (m_cloud.accountText() == m_lastAccount)
            return;
        m_lastAccount = m_cloud.accountText();
        schedule(accountDelayMs / 1000.0);
    });
    observe();
    m_tick->start();
    schedule(setupDelayMs / 1000.0);
}

void SyncEngine::observe()
{
    if (m_observing)
        return;
    m_observing = true;
    for (const auto &c : m_collections)
        c->watch(this, [this] { localChange(); });
}

void SyncEngine::localChange()
{
    if (m_applying)
        return;
    ++m_changes;
    m_localDirty = true;
    schedule(changeDelayMs / 1000.0);
}

void SyncEngine::schedule(double seconds)
{
    m_due->stop();
    m_due->start(qint64(std::max(0.0, seconds) * 1000.0 + 0.5));
}

void SyncEngine::startPass()
{
    if (m_syncing) {
        m_again = true; // runs when the pass under way ends
        return;
    }
    QCoro::connect(runPass(), this, [] {});
}

bool SyncEngine::devicesEnabled() const
{
    return m_settings->boolValue(devicesKey).value_or(true);
}

void SyncEngine::setDevicesEnabled(bool on)
{
    m_settings->setValue(devicesKey, on);
}

void SyncEngine::setSyncing(bool on)
{
    if (m_syncing == on)
        return;
    m_syncing = on;
    Q_EMIT syncingChanged();
}

void SyncEngine::setError(const QString &text)
{
    if (m_error == text)
        return;
    m_error = text;
    Q_EMIT errorChanged();
}

void SyncEngine::diag(const QString &line) const
{
    platform::log(line);
}

QCoro::Task<bool> SyncEngine::waitReady()
{
    QPointer<SyncEngine> self(this);
    for (;;) {
        bool all = true;
        for (const auto &c : m_collections)
            all = all && c->ready();
        if (all)
            co_return true;
        co_await sleepFor(readyPollMs);
        if (!self)
            co_return false;
    }
}

QCoro::Task<> SyncEngine::runPass()
{
    if (!devicesEnabled() || m_syncing || !m_cloud.account())
        co_return;
    QPointer<SyncEngine> self(this);
    setSyncing(true);
    ++m_passes;
    const auto end = [self] {
        if (!self)
            return;
        self->setSyncing(false);
        Q_EMIT self->passFinished();
        if (self->m_again) {
            self->m_again = false;
            self->schedule(0);
        }
    };
    const bool ready = co_await waitReady();
    if (!ready)
        co_return;
    co_await m_vault.refresh(m_cloud);
    if (!self)
        co_return;
    if (m_vault.state() != DataVault::State::Ready) {
        const bool needKey = m_vault.state() == DataVault::State::NeedKey;
        setError(needKey ? uiText("Нужен ключ шифрования с другого устройства") : QString());
        if (needKey)
            diag(QStringLiteral("синхронизация: нужен ключ шифрования"));
        end();
        co_return;
    }
    const QString stateOp = QStringLiteral("syncState");
    const DunmarCloud::CallResult state = co_await m_cloud.call(stateOp, QJsonObject());
    if (!self)
        co_return;
    if (!state.reply || !state.reply->value(QLatin1String("versions")).isObject()) {
        setError(state.status == 503 ? uiText("Синхронизация пока не настроена") : QString());
        end();
        co_return;
    }
    setError(QString());
    const QJsonObject versions = state.reply->value(QLatin1String("versions")).toObject();
    const qint64 nowMs = Clock::instance().monotonicMs();
    bool full = false;
    if (m_localDirty) {
        m_localDirty = false;
        full = true;
    } else {
        full = !m_lastFullPassMs || nowMs - *m_lastFullPassMs > fullPassGapMs;
    }
    if (full)
        m_lastFullPassMs = nowMs;
    for (std::size_t i = 0; i < m_collections.size(); ++i) {
        SyncCollection &c = *m_collections[i];
        const QJsonValue v = versions.value(c.name());
        const qint64 remote = versionOf(v).value_or(0);
        co_await exchange(c, remote, true, full);
        if (!self)
            co_return;
    }
    m_lastSync = Clock::instance().now();
    m_settings->setValue(lastKey, m_lastSync.toString(Qt::ISODateWithMs));
    Q_EMIT lastSyncChanged();
    end();
}

} // namespace dunmar::sync
