#include "team/TeamMembers.h"

#include "cloud/DunmarCloud.h"

#include <QVariantMap>

namespace dunmar {

TeamMembers::TeamMembers(DunmarCloud *cloud, QObject *parent) : QObject(parent), m_cloud(cloud) {}

std::optional<cloud::Member> TeamMembers::matching(const QString &name) const
{
    const QString wanted = name.toLower();
    for (const cloud::Member &m : m_members)
        if (!m.me && m.name.toLower() == wanted)
            return m;
    return std::nullopt;
}

std::optional<QUrl> TeamMembers::inviteURL(const std::optional<cloud::Team> &team)
{
    if (!team || !team->code || team->code->isEmpty())
        return std::nullopt;
    QUrl url(QStringLiteral("https://dunmar.app/j/") + *team->code, QUrl::StrictMode);
    if (!url.isValid() || url.path() != QStringLiteral("/j/") + *team->code)
        return std::nullopt;
    return url;
}

QString TeamMembers::inviteLink() const
{
    const auto url = m_cloud ? inviteURL(m_cloud->team()) : std::nullopt;
    return url ? url->toString() : QString();
}

void TeamMembers::set(QList<cloud::Member> members)
{
    ++m_started; // a load still running is older than this list
    if (members == m_members)
        return;
    m_members = std::move(members);
    Q_EMIT changed();
}

QCoro::Task<> TeamMembers::load()
{
    if (!m_cloud || !m_cloud->team()) {
        set({});
        co_return;
    }
    const quint64 ticket = ++m_started;
    ++m_loading;
    Q_EMIT loadingChanged();
    QPointer<TeamMembers> self(this);
    QList<cloud::Member> list = co_await m_cloud->teamMembers();
    if (!self)
        co_return;
    --m_loading;
    Q_EMIT loadingChanged();
    // A team always has the user in it: an empty answer is a failed one and keeps the list.
    if (ticket != m_started || list.isEmpty())
        co_return;
    if (list != m_members) {
        m_members = std::move(list);
        Q_EMIT changed();
    }
}

QVariantList TeamMembers::list() const
{
    QVariantList out;
    for (const cloud::Member &m : m_members)
        out.append(QVariantMap{{QStringLiteral("id"), m.id}, {QStringLiteral("name"), m.name},
                               {QStringLiteral("owner"), m.owner}, {QStringLiteral("me"), m.me}});
    return out;
}

void TeamMembers::refresh()
{
    QCoro::connect(load(), this, [] {});
}

} // namespace dunmar
