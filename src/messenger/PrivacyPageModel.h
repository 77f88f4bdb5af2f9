#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <qcorotask.h>

namespace dunmar {

class BlockList;
class DunmarCloud;
class Navigation;

// The blocked people on the privacy page: fetched each time the page is
// shown, unblocked one at a time.
class PrivacyPageModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("cloud/DunmarCloud.h")
    Q_MOC_INCLUDE("kit/Navigation.h")
    Q_PROPERTY(dunmar::DunmarCloud *cloud READ cloud WRITE setCloud NOTIFY changed)
    Q_PROPERTY(dunmar::Navigation *nav READ nav WRITE setNav NOTIFY changed)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(QString unblocking READ unblocking NOTIFY changed)
    Q_PROPERTY(QString emptyText READ emptyText CONSTANT)
public:
    explicit PrivacyPageModel(QObject *parent = nullptr);

    DunmarCloud *cloud() const;
    void setCloud(DunmarCloud *cloud);
    Navigation *nav() const;
    void setNav(Navigation *nav);
    void setList(BlockList *list);

    // One map per blocked person: "id", "account", "name" (or "Собеседник"),
    // "last", and "button" ("Снимаю…" for the one being unblocked).
    QVariantList rows() const;
    QString unblocking() const { return m_unblocking; }
    static QString emptyText();

    // Asks the back end whatever the last answer's age.
    Q_INVOKABLE void load();
    QCoro::Task<> fetch();
    // Refused while another unblock is under way.
    Q_INVOKABLE void unblock(const QString &account, const QString &name);
    QCoro::Task<bool> unblockNow(QString account, QString name);

Q_SIGNALS:
    void changed();

private:
    BlockList *list() const;
    QPointer<DunmarCloud> m_cloud;
    QPointer<Navigation> m_nav;
    QPointer<BlockList> m_list;
    QString m_unblocking;
};

} // namespace dunmar
