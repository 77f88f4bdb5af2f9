#include "people/ProfileCache.h"

#include "cloud/DunmarCloud.h"

#include <QQmlEngine>

namespace dunmar {

ProfileCache::ProfileCache(QObject *parent)
    : QObject(parent)
{
}

ProfileCache::~ProfileCache()
{
    if (m_flush != 0 && Clock::alive(m_flushClock))
        m_flushClock->cancel(m_flush);
}

ProfileCache *ProfileCache::shared()
{
    static ProfileCache *instance = new ProfileCache;
    return instance;
}

ProfileCache *ProfileCache::create(QQmlEngine *, QJSEngine *)
{
    QQmlEngine::setObjectOwnership(shared(), QQmlEngine::CppOwnership);
    return shared();
}

void ProfileCache::setCloud(DunmarCloud *cloud)
{
    m_cloud = cloud;
}

std::optional<ProfileCache::Profile> ProfileCache::card(const QString &account) const
{
    const auto it = m_cards.constFind(account);
    if (it == m_cards.constEnd())
        return std::nullopt;
    return *it;
}

std::optional<QDateTime> ProfileCache::askedAt(const QString &account) const
{
    const auto it = m_asked.constFind(account);
    if (it == m_asked.constEnd())
        return std::nullopt;
    return *it;
}

void ProfileCache::request(const QStringList &accounts)
{
    const QDateTime now = Clock::instance().now();
    bool added = false;
    for (const QString &account : accounts) {
        if (account.isEmpty() || m_inFlight.contains(account) || m_pendingSet.contains(account))
            continue;
        // A date in the future counts as recent too.
        if (const auto it = m_asked.constFind(account); it != m_asked.constEnd() && it->msecsTo(now) < reaskMs)
            continue;
        m_pending.append(account);
        m_pendingSet.insert(account);
        added = true;
    }
    if (added && m_flush == 0)
        schedule();
}

void ProfileCache::schedule()
{
    QPointer<ProfileCache> self(this);
    m_flushClock = &Clock::instance();
    m_flush = m_flushClock->schedule(batchDelayMs, [self] {
        if (!self)
            return;
        [](QPointer<ProfileCache> cache) -> QCoro::Task<> {
            if (cache)
                co_await cache->fetchPending();
        }(self);
    });
}

QCoro::Task<> ProfileCache::fetchPending()
{
    if (m_flush != 0 && Clock::alive(m_flushClock))
        m_flushClock->cancel(m_flush);
    m_flush = 0;

    QStringList batch;
    for (const QString &account : std::as_const(m_pending))
        if (!m_inFlight.contains(account))
            batch.append(account);
    m_pending.clear();
    m_pendingSet.clear();
    if (batch.isEmpty())
        co_return;
    // Without an account nothing is asked nor marked: the next request asks again.
    if (!m_cloud || !m_cloud->account())
        co_return;

    for (const QString &account : std::as_const(batch))
        m_inFlight.insert(account);
    QPointer<ProfileCache> self(this);
    QPointer<DunmarCloud> cloud(m_cloud);
    for (qsizetype from = 0; from < batch.size(); from += chunkSize) {
        const QStringList chunk = batch.mid(from, chunkSize);
        QMap<QString, Profile> answer;
        if (cloud) {
            QMap<QString, Profile> got = co_await cloud->profiles(chunk);
            answer = std::move(got);
        }
        if (!self)
            co_return;
        const QDateTime now = Clock::instance().now();
        bool changed = false;
        for (const QString &account : chunk) {
            m_asked.insert(account, now);
            const auto it = answer.constFind(account);
            if (it == answer.constEnd())
                continue;
            const auto old = m_cards.constFind(account);
            if (old != m_cards.constEnd() && *old == *it)
                continue;
            m_cards.insert(account, *it);
            changed = true;
            Q_EMIT cardChanged(account);
        }
        if (changed) {
            ++m_revision;
            Q_EMIT cardsChanged();
        }
    }
    for (const QString &account : std::as_const(batch))
        m_inFlight.remove(account);
}

QCoro::Task<std::optional<ProfileCache::Profile>> ProfileCache::refresh(QString account)
{
    m_asked.remove(account);
    if (!m_pendingSet.contains(account)) {
        m_pending.append(account);
        m_pendingSet.insert(account);
    }
    QPointer<ProfileCache> self(this);
    co_await fetchPending();
    if (!self)
        co_return std::nullopt;
    co_return card(account);
}

void ProfileCache::store(const Profile &card)
{
    if (card.account.isEmpty())
        return;
    m_asked.insert(card.account, Clock::instance().now());
    m_cards.insert(card.account, card);
    ++m_revision;
    Q_EMIT cardChanged(card.account);
    Q_EMIT cardsChanged();
}

void ProfileCache::reset()
{
    m_cards.clear();
    m_asked.clear();
    m_pending.clear();
    m_pendingSet.clear();
    ++m_revision;
    Q_EMIT cardsChanged();
}

} // namespace dunmar
