#include "settings/SyncCardModel.h"

#include "cloud/DunmarCloud.h"
#include "kit/DateFormat.h"
#include "kit/UiText.h"
#include "platform/Clock.h"
#include "sync/SyncEngine.h"

namespace dunmar {

QString SyncCardModel::statusText(const Status &s)
{
    if (!s.signedIn)
        return uiText("Войдите на всех своих устройствах — данные станут общими");
    if (!s.devicesEnabled)
        return uiText("Выключено — каждое устройство само по себе");
    if (s.syncing)
        return uiText("Обновляю…");
    if (!s.error.isEmpty())
        return s.error;
    if (s.lastSync.isValid())
        return uiText("Обновлено в %1 · задачи, проекты, планы, люди")
            .arg(timeFormatter().format(s.lastSync, Clock::instance().timeZone()));
    return uiText("Задачи, проекты, планы, люди и поручения");
}

SyncCardModel::SyncCardModel(QObject *parent) : QObject(parent) {}

void SyncCardModel::setEngine(sync::SyncEngine *engine)
{
    if (engine == m_engine)
        return;
    m_engine = engine;
    watch();
}

void SyncCardModel::setCloud(DunmarCloud *cloud)
{
    if (cloud == m_cloud)
        return;
    m_cloud = cloud;
    watch();
}

void SyncCardModel::watch()
{
    for (const auto &c : std::as_const(m_watch))
        disconnect(c);
    m_watch.clear();
    if (m_engine)
        for (auto signal : {&sync::SyncEngine::syncingChanged, &sync::SyncEngine::errorChanged,
                            &sync::SyncEngine::lastSyncChanged, &sync::SyncEngine::devicesEnabledChanged})
            m_watch << connect(m_engine, signal, this, &SyncCardModel::changed);
    if (m_cloud)
        m_watch << connect(m_cloud, &DunmarCloud::accountStateChanged, this, &SyncCardModel::changed);
    Q_EMIT changed();
}

QString SyncCardModel::title() const
{
    return uiText("Все устройства — одно целое");
}

bool SyncCardModel::signedIn() const
{
    return m_cloud && m_cloud->signedIn();
}

bool SyncCardModel::devicesEnabled() const
{
    return !m_engine || m_engine->devicesEnabled();
}

bool SyncCardModel::syncing() const
{
    return m_engine && m_engine->syncing();
}

SyncCardModel::Status SyncCardModel::status() const
{
    Status s;
    s.signedIn = signedIn();
    s.devicesEnabled = devicesEnabled();
    if (m_engine) {
        s.syncing = m_engine->syncing();
        s.error = m_engine->error();
        s.lastSync = m_engine->lastSync();
    }
    return s;
}

void SyncCardModel::setDevicesEnabled(bool on)
{
    if (!m_engine || !signedIn())
        return;
    m_engine->setDevicesEnabled(on);
    Q_EMIT changed();
    if (on)
        ask(0.5);
}

void SyncCardModel::syncNow()
{
    if (signedIn())
        ask(0);
}

void SyncCardModel::ask(double seconds)
{
    if (schedule)
        schedule(seconds);
    else if (m_engine)
        m_engine->schedule(seconds);
}

} // namespace dunmar
