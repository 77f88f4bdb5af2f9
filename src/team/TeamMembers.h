#pragma once

#include "cloud/CloudRecords.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <qcorotask.h>

namespace dunmar {

class DunmarCloud;

// The members of the user's team as the back end last gave them. Loads may
// overlap; only the one started last applies its result, so an older answer
// arriving late never brings back a member that is gone.
class TeamMembers : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the app model")
    Q_PROPERTY(int count READ count NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    // The members as {"id", "name", "owner", "me"} maps.
    Q_PROPERTY(QVariantList list READ list NOTIFY changed)
public:
    explicit TeamMembers(DunmarCloud *cloud, QObject *parent = nullptr);

    const QList<cloud::Member> &members() const { return m_members; }
    int count() const { return int(m_members.size()); }
    QVariantList list() const;
    bool loading() const { return m_loading > 0; }
    // The first member other than the user whose name is `name` ignoring case.
    std::optional<cloud::Member> matching(const QString &name) const;

    // "https://dunmar.app/j/<code>" for a team with a code; none otherwise.
    static std::optional<QUrl> inviteURL(const std::optional<cloud::Team> &team);
    Q_INVOKABLE QString inviteLink() const;

    // Asks the back end; without a team the list empties without asking.
    QCoro::Task<> load();
    Q_INVOKABLE void refresh();
    // Takes a list as the latest (a removal answered, tests).
    void set(QList<cloud::Member> members);

Q_SIGNALS:
    void changed();
    void loadingChanged();

private:
    QPointer<DunmarCloud> m_cloud;
    QList<cloud::Member> m_members;
    quint64 m_started = 0; // the number of the latest load
    int m_loading = 0;
};

} // namespace dunmar
