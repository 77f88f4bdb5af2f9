#pragma once

#include "cloud/CloudRecords.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <qcorotask.h>

#include <optional>

class QQmlEngine;
class QJSEngine;

namespace dunmar {

class DunmarCloud;
class Navigation;
class SettingsSuite;

// The accounts the user blocked: kept under "blockedPeople" of the settings
// so they are known offline, replaced by every answer of the back end.
class BlockList : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QVariantList people READ peopleRows NOTIFY peopleChanged)
public:
    using Person = cloud::BlockedPerson;
    static inline const QString storeKey = QStringLiteral("blockedPeople");
    static constexpr qint64 freshSeconds = 600;

    explicit BlockList(SettingsSuite *settings, QObject *parent = nullptr);
    // The program's one list over the standard suite; its client is set by the app model.
    static BlockList *shared();
    static BlockList *create(QQmlEngine *, QJSEngine *);

    void setCloud(DunmarCloud *cloud);
    DunmarCloud *cloud() const;

    const QList<Person> &people() const { return m_people; }
    QVariantList peopleRows() const;
    Q_INVOKABLE bool isBlocked(const QString &account) const;

    // Asks the back end unless an answer came less than 600 s ago (or force).
    QCoro::Task<> refresh(bool force);
    // True when the back end answered; its list then replaces ours.
    QCoro::Task<bool> setBlocked(QString account, QString name, bool on);
    void apply(const QList<Person> &people);
    std::optional<QDateTime> checkedAt; // the last answer; memory only

    // For QML: fire and forget.
    Q_INVOKABLE void refreshFromView(bool force);
    Q_INVOKABLE void unblock(const QString &account, const QString &name);

Q_SIGNALS:
    void peopleChanged();
    void unblockFinished(const QString &account, bool ok);

private:
    void load();
    SettingsSuite *m_settings;
    QPointer<DunmarCloud> m_cloud;
    QList<Person> m_people;
};

// The confirmation before blocking someone: open while an account is asked.
class BlockDialogModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("kit/Navigation.h")
    Q_PROPERTY(bool open READ isOpen NOTIFY askChanged)
    Q_PROPERTY(QString account READ account NOTIFY askChanged)
    Q_PROPERTY(QString name READ name NOTIFY askChanged)
    Q_PROPERTY(QString title READ title NOTIFY askChanged)
    Q_PROPERTY(QString message READ message CONSTANT)
    Q_PROPERTY(dunmar::Navigation *nav READ nav WRITE setNav NOTIFY navChanged)
public:
    explicit BlockDialogModel(QObject *parent = nullptr);

    bool isOpen() const { return m_open; }
    QString account() const { return m_account; }
    QString name() const { return m_name; }
    QString title() const;
    static QString titleFor(const QString &name);
    static QString message();
    Navigation *nav() const;
    void setNav(Navigation *nav);
    void setList(BlockList *list);

    Q_INVOKABLE void ask(const QString &account, const QString &name);
    Q_INVOKABLE void cancel();
    // Closes at once; the block runs after, ending in a notice and done().
    Q_INVOKABLE void confirm();
    QCoro::Task<bool> block(QString account, QString name);

Q_SIGNALS:
    void askChanged();
    void navChanged();
    void done(bool ok);

private:
    BlockList *list() const;
    bool m_open = false;
    QString m_account, m_name;
    QPointer<Navigation> m_nav;
    QPointer<BlockList> m_list;
};

} // namespace dunmar
