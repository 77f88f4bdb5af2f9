#pragma once

#include "cloud/CloudRecords.h"
#include "platform/Clock.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <qcorotask.h>

#include <optional>

class QQmlEngine;
class QJSEngine;

namespace dunmar {

class DunmarCloud;

// The public profile cards of other accounts for the whole program. Screens
// call request() when they show an account and read card() when they draw;
// requests within 150 ms go out together, in requests of at most 100
// accounts, and an account answered less than 60 s ago or still being
// fetched is not asked again. cardChanged tells which card arrived.
class ProfileCache : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int revision READ revision NOTIFY cardsChanged)
public:
    using Profile = cloud::Profile;
    static constexpr qint64 reaskMs = 60'000;
    static constexpr qint64 batchDelayMs = 150;
    static constexpr int chunkSize = 100;

    explicit ProfileCache(QObject *parent = nullptr);
    ~ProfileCache() override;
    // The program's one cache; the app model gives it its client.
    static ProfileCache *shared();
    static ProfileCache *create(QQmlEngine *, QJSEngine *);

    void setCloud(DunmarCloud *cloud);

    std::optional<Profile> card(const QString &account) const;
    const QHash<QString, Profile> &cards() const { return m_cards; }
    int revision() const { return m_revision; }

    void request(const QStringList &accounts);
    Q_INVOKABLE void requestAccount(const QString &account) { request({account}); }
    // Fetches the account now (with whatever else is pending) and gives its card.
    QCoro::Task<std::optional<Profile>> refresh(QString account);
    // One fetch of everything pending.
    QCoro::Task<> fetchPending();
    // A card the back end just returned for a save: stored and counted as fresh.
    void store(const Profile &card);
    // Forgets the cards and what was asked; a fetch under way still stores its answers.
    Q_INVOKABLE void reset();

    // What the tests look at.
    bool scheduled() const { return m_flush != 0; }
    std::optional<QDateTime> askedAt(const QString &account) const;
    bool isPending(const QString &account) const { return m_pendingSet.contains(account); }
    bool isInFlight(const QString &account) const { return m_inFlight.contains(account); }

Q_SIGNALS:
    void cardChanged(const QString &account);
    void cardsChanged();

private:
    void schedule();
    QPointer<DunmarCloud> m_cloud;
    QHash<QString, Profile> m_cards;
    QHash<QString, QDateTime> m_asked;
    QStringList m_pending; // in the order asked
    QSet<QString> m_pendingSet;
    QSet<QString> m_inFlight;
    Clock::TimerId m_flush = 0;
    Clock *m_flushClock = nullptr;
    int m_revision = 0;
};

} // namespace dunmar
