#include "people/ProfileNameModel.h"

#include "kit/Navigation.h"
#include "kit/UiText.h"
#include "cloud/DunmarCloud.h"
#include "people/NameRules.h"
#include "people/ProfileCache.h"
#include "platform/SettingsSuite.h"
#include "platform/Retarget.h"

namespace dunmar {

ProfileNameModel::ProfileNameModel(QObject *parent) : QObject(parent) {}

DunmarCloud *ProfileNameModel::cloud() const
{
    return m_cloud;
}

void ProfileNameModel::setCloud(DunmarCloud *cloud)
{
    if (!retarget(this, m_cloud, cloud))
        return;
    if (m_cloud)
        connect(m_cloud, &DunmarCloud::accountStateChanged, this, &ProfileNameModel::changed);
    Q_EMIT changed();
}

Navigation *ProfileNameModel::nav() const
{
    return m_nav;
}

void ProfileNameModel::setNav(Navigation *nav)
{
    if (m_nav == nav)
        return;
    m_nav = nav;
    Q_EMIT changed();
}

void ProfileNameModel::setParts(SettingsSuite *settings, ProfileCache *cache)
{
    m_settings = settings;
    m_cache = cache;
    Q_EMIT changed();
}

SettingsSuite *ProfileNameModel::settings() const
{
    return m_settings ? m_settings : SettingsSuite::standard();
}

ProfileCache *ProfileNameModel::cache() const
{
    return m_cache ? m_cache.data() : ProfileCache::shared();
}

void ProfileNameModel::setName(const QString &v)
{
    if (m_name == v)
        return;
    m_name = v;
    Q_EMIT changed();
}

QString ProfileNameModel::saved() const
{
    return settings()->stringValue(nameKey).value_or(QString());
}

bool ProfileNameModel::canSave() const
{
    return trimHorizontal(m_name) != saved();
}

void ProfileNameModel::load()
{
    const QString stored = saved();
    setName(!stored.isEmpty() || !m_cloud ? stored : m_cloud->profileName());
}

void ProfileNameModel::save()
{
    const QString name = trimHorizontal(m_name);
    if (name.isEmpty())
        return;
    settings()->setValue(nameKey, name);
    Q_EMIT changed();
    Q_EMIT nameSaved();
    publish(name);
    if (m_nav)
        m_nav->showNotice(QStringLiteral("checkmark.circle.fill"), uiText("Сохранено"));
}

QCoro::Task<> ProfileNameModel::publish(QString name)
{
    QPointer<DunmarCloud> cloud = m_cloud;
    QPointer<ProfileCache> cache = this->cache();
    if (!cloud)
        co_return;
    co_await cloud->setProfileName(name);
    if (cloud && cache && cloud->account())
        co_await cache->refresh(*cloud->account());
}

} // namespace dunmar
