#include "people/UserAvatarModel.h"

#include "kit/Theme.h"
#include "people/ProfileCache.h"
#include "platform/Clock.h"
#include "platform/Timer.h"

namespace dunmar {

AvatarCycle *AvatarCycle::shared()
{
    static AvatarCycle *instance = new AvatarCycle;
    return instance;
}

AvatarCycle::AvatarCycle(QObject *parent)
    : QObject(parent)
    , m_timer(new Timer(this))
{
    m_timer->setInterval(periodMs);
    connect(m_timer, &Timer::timeout, this, &AvatarCycle::tick);
}

ProfileCache *AvatarCycle::cache() const
{
    return m_cache ? m_cache.data() : ProfileCache::shared();
}

bool AvatarCycle::running() const
{
    return m_timer->isActive();
}

void AvatarCycle::add(const QString &account)
{
    if (account.isEmpty())
        return;
    if (m_counts[account]++ == 0)
        cache()->request({account});
    if (!m_timer->isActive())
        m_timer->start();
}

void AvatarCycle::remove(const QString &account)
{
    const auto it = m_counts.find(account);
    if (it == m_counts.end())
        return;
    if (--*it <= 0)
        m_counts.erase(it);
    if (m_counts.isEmpty())
        m_timer->stop();
}

void AvatarCycle::tick()
{
    cache()->request(m_counts.keys());
    Q_EMIT ticked();
}

UserAvatarModel::UserAvatarModel(QObject *parent)
    : QObject(parent)
{
    setCycle(AvatarCycle::shared());
}

UserAvatarModel::~UserAvatarModel()
{
    follow(false);
}

void UserAvatarModel::setCycle(AvatarCycle *cycle)
{
    const bool was = m_following;
    follow(false);
    if (m_cycle)
        disconnect(m_cycle, nullptr, this, nullptr);
    m_cycle = cycle;
    if (m_cycle) {
        connect(m_cycle, &AvatarCycle::ticked, this, &UserAvatarModel::lookChanged);
        connect(m_cycle->cache(), &ProfileCache::cardChanged, this, [this](const QString &account) {
            if (account == m_account)
                Q_EMIT lookChanged();
        });
        connect(m_cycle->cache(), &ProfileCache::cardsChanged, this, &UserAvatarModel::lookChanged);
    }
    follow(was || (m_active && !m_account.isEmpty()));
}

void UserAvatarModel::follow(bool on)
{
    if (on == m_following || !m_cycle)
        return;
    m_following = on;
    if (on)
        m_cycle->add(m_account);
    else
        m_cycle->remove(m_account);
}

void UserAvatarModel::setAccount(const QString &account)
{
    if (account == m_account)
        return;
    follow(false);
    m_account = account;
    follow(m_active && !m_account.isEmpty());
    Q_EMIT inputChanged();
    Q_EMIT lookChanged();
}

void UserAvatarModel::setActive(bool on)
{
    if (on == m_active)
        return;
    m_active = on;
    follow(m_active && !m_account.isEmpty());
    Q_EMIT inputChanged();
}

void UserAvatarModel::setName(const QString &name)
{
    if (name == m_name)
        return;
    m_name = name;
    Q_EMIT inputChanged();
    Q_EMIT lookChanged();
}

void UserAvatarModel::setSize(double size)
{
    if (size == m_size)
        return;
    m_size = size;
    Q_EMIT inputChanged();
    Q_EMIT lookChanged();
}

void UserAvatarModel::setShowsPresence(bool on)
{
    if (on == m_showsPresence)
        return;
    m_showsPresence = on;
    Q_EMIT inputChanged();
    Q_EMIT lookChanged();
}

void UserAvatarModel::setPreviewColor(const QVariant &color)
{
    std::optional<QString> next;
    if (color.isValid() && !color.isNull())
        next = color.toString();
    if (next == m_preview)
        return;
    m_preview = next;
    Q_EMIT inputChanged();
    Q_EMIT lookChanged();
}

std::optional<cloud::Profile> UserAvatarModel::card() const
{
    if (!m_cycle || m_account.isEmpty())
        return std::nullopt;
    return m_cycle->cache()->card(m_account);
}

QString UserAvatarModel::displayName() const
{
    const auto c = card();
    if (c && !c->name.isEmpty())
        return c->name;
    return m_name;
}

QColor UserAvatarModel::color() const
{
    const auto c = card();
    const QString text = m_preview ? *m_preview : (c ? c->color : QString());
    return profile::avatarColor(text, m_account);
}

profile::Badge UserAvatarModel::badge() const
{
    if (!m_showsPresence)
        return profile::Badge::None;
    return profile::avatarBadge(card(), Clock::instance().now());
}

QString UserAvatarModel::badgeName() const
{
    switch (badge()) {
    case profile::Badge::Break:
        return QStringLiteral("break");
    case profile::Badge::DayOff:
        return QStringLiteral("dayOff");
    case profile::Badge::Online:
        return QStringLiteral("online");
    case profile::Badge::None:
        break;
    }
    return {};
}

QString UserAvatarModel::label() const
{
    QStringList parts{displayName()};
    parts += profile::presenceWords(card(), Clock::instance().now());
    return parts.join(QStringLiteral(", "));
}

namespace {
QColor pick(int r, int g, int b, int pr, int pg, int pb)
{
    return plainLook() ? QColor(pr, pg, pb) : QColor(r, g, b);
}
} // namespace

QColor UserAvatarModel::letterColor() const { return pick(22, 24, 38, 255, 255, 255); }
QColor UserAvatarModel::ringColor() const { return pick(22, 24, 38, 14, 20, 33); }
QColor UserAvatarModel::breakTop() const { return pick(145, 132, 217, 92, 134, 216); }
QColor UserAvatarModel::breakBottom() const { return pick(121, 108, 191, 67, 109, 192); }
QColor UserAvatarModel::dayOffDisc() const { return pick(43, 39, 65, 24, 36, 65); }
QColor UserAvatarModel::dayOffSymbol() const { return pick(210, 206, 253, 185, 204, 244); }
QColor UserAvatarModel::onlineDot() const { return pick(143, 209, 164, 127, 199, 155); }

} // namespace dunmar
