#pragma once

#include "desktop/NavigationPort.h"
#include "cloud/DunmarCloud.h"
#include "settings/SupportThreadRows.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <qcorotask.h>

namespace dunmar {

// What the support owner's inbox shows and does: every user's thread as the
// back end lists it, the filter to those waiting for an answer, the counts
// and the thread opened. The back end alone says which threads wait.
class SupportInboxModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(dunmar::DunmarCloud *cloud READ cloud WRITE setCloud NOTIFY changed)
    Q_PROPERTY(dunmar::Navigation *navigation READ navigation WRITE setNavigation NOTIFY changed)
    Q_PROPERTY(bool onlyWaiting READ onlyWaiting WRITE setOnlyWaiting NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    // The shown threads, each: account, name, avatar, time, last, device,
    // waiting, separator (every row but the last).
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    // The rows for the lists, each as "row": every thread, and those waiting;
    // both made once a load, so the filter only picks which one shows.
    Q_PROPERTY(dunmar::SupportThreadRows *allRows READ allRows CONSTANT)
    Q_PROPERTY(dunmar::SupportThreadRows *waitingRows READ waitingRows CONSTANT)
    Q_PROPERTY(int shownCount READ shownCount NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(bool emptyShown READ emptyShown NOTIFY changed)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY changed)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)
    // The thread open over the inbox: account, name, device; empty for none.
    Q_PROPERTY(QVariantMap openThread READ openThread NOTIFY openChanged)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString allTitle READ allTitle CONSTANT)
    Q_PROPERTY(QString waitingTitle READ waitingTitle CONSTANT)
public:
    using Thread = cloud::SupportThread;

    explicit SupportInboxModel(QObject *parent = nullptr);

    DunmarCloud *cloud() const { return m_cloud; }
    void setCloud(DunmarCloud *cloud);
    Navigation *navigation() const { return m_nav.navigation(); }
    void setNavigation(Navigation *nav);

    bool onlyWaiting() const { return m_onlyWaiting; }
    void setOnlyWaiting(bool on);
    bool loading() const { return m_loading; }
    QList<Thread> threads() const { return m_threads; }
    // The list the back end returned, whole.
    void setThreads(const QList<Thread> &threads);
    static int waitingCount(const QList<Thread> &threads);
    // The first character of the name, upper-cased.
    static QString avatarLetter(const QString &name);

    QVariantList rows() const;
    SupportThreadRows *allRows() { return &m_allRows; }
    SupportThreadRows *waitingRows() { return &m_waitingRows; }
    int shownCount() const { return (m_onlyWaiting ? m_waitingRows : m_allRows).rowCount(); }
    QString subtitle() const;
    bool emptyShown() const { return !m_loading && shownCount() == 0; }
    QString emptyTitle() const;
    QString emptyText() const;
    QVariantMap openThread() const;
    QString title() const;
    QString allTitle() const;
    QString waitingTitle() const;

    // Shown, pulled down, or a thread closed over it.
    Q_INVOKABLE void load();
    QCoro::Task<> loadNow();
    Q_INVOKABLE void open(const QString &account);
    // The thread over the inbox went: a load follows.
    Q_INVOKABLE void closeThread();

Q_SIGNALS:
    void changed();
    void openChanged();

private:
    QPointer<DunmarCloud> m_cloud;
    QMetaObject::Connection m_watch;
    NavigationOf m_nav;
    QList<Thread> m_threads;
    SupportThreadRows m_allRows;
    SupportThreadRows m_waitingRows;
    int m_waiting = 0;
    bool m_loading = true;
    bool m_onlyWaiting = false;
    std::optional<Thread> m_open;
};

} // namespace dunmar
