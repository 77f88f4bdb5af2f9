#pragma once

#include "cloud/CloudRecords.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>

namespace dunmar {

class DunmarCloud;
class Navigation;

// The new group screen: a title, the known people to tick, and creating the
// group through the back end; the created room goes to `created`.
class NewChatGroupModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("cloud/DunmarCloud.h")
    Q_MOC_INCLUDE("kit/Navigation.h")
    Q_PROPERTY(dunmar::DunmarCloud *cloud READ cloud WRITE setCloud NOTIFY changed)
    Q_PROPERTY(dunmar::Navigation *nav READ nav WRITE setNav NOTIFY changed)
    Q_PROPERTY(QVariantMap names READ namesMap WRITE setNamesMap NOTIFY changed)
    Q_PROPERTY(QString me READ me WRITE setMe NOTIFY changed)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY changed)
    // {"account", "name", "letter", "picked"} per candidate, by name.
    Q_PROPERTY(QVariantList candidates READ candidateRows NOTIFY changed)
    Q_PROPERTY(QString caption READ caption NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    Q_PROPERTY(bool ready READ ready NOTIFY changed)
    Q_PROPERTY(bool canCreate READ canCreate NOTIFY changed)
    Q_PROPERTY(QString createLabel READ createLabel NOTIFY changed)
public:
    explicit NewChatGroupModel(QObject *parent = nullptr);

    DunmarCloud *cloud() const;
    void setCloud(DunmarCloud *cloud);
    Navigation *nav() const;
    void setNav(Navigation *nav);
    QVariantMap namesMap() const;
    void setNamesMap(const QVariantMap &names);
    void setNames(const QMap<QString, QString> &names);
    QString me() const { return m_me; }
    void setMe(const QString &me);
    QString title() const { return m_title; }
    void setTitle(const QString &title);

    struct Candidate {
        QString account, name;
    };
    // Everyone but the own account, by name in plain code-point order.
    QList<Candidate> candidates() const;
    QVariantList candidateRows() const;
    // The title without spaces and tabs at its ends (line breaks stay).
    static QString trimmedTitle(const QString &title);
    static QString avatarLetter(const QString &name);
    const QSet<QString> &picked() const { return m_picked; }
    QString caption() const;
    bool saving() const { return m_saving; }
    bool ready() const { return !trimmedTitle(m_title).isEmpty() && !m_picked.isEmpty(); }
    bool canCreate() const { return ready() && !m_saving; }
    QString createLabel() const;

    Q_INVOKABLE void toggle(const QString &account);
    Q_INVOKABLE void create();
    QCoro::Task<> createNow();

Q_SIGNALS:
    void changed();
    void created(const QVariantMap &room);
    void createdRoom(const cloud::ChatRoom &room);

private:
    QPointer<DunmarCloud> m_cloud;
    QPointer<Navigation> m_nav;
    QMap<QString, QString> m_names;
    QString m_me;
    QString m_title;
    QSet<QString> m_picked;
    bool m_saving = false;
};

} // namespace dunmar
