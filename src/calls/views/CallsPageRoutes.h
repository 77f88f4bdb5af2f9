#pragma once

#include "kit/Navigation.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace dunmar::calls {

// Where the call history page sends the user: a call's analysis (the plan
// screen of its meeting), a chat (the messenger on the room) and a person's
// card, which opens once the row menu has gone.
class CallsPageRoutes : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(dunmar::Navigation *nav READ nav WRITE setNav NOTIFY navChanged)
    // The person whose card shows; empty while none does.
    Q_PROPERTY(QString personAccount READ personAccount NOTIFY personChanged)
    Q_PROPERTY(QString personName READ personName NOTIFY personChanged)
public:
    // How long after the menu's button the person's card opens.
    static constexpr qint64 personDelayMs = 350;

    explicit CallsPageRoutes(QObject *parent = nullptr);

    Navigation *nav() const { return m_nav; }
    void setNav(Navigation *nav);
    QString personAccount() const { return m_personAccount; }
    QString personName() const { return m_personName; }

    // The plan page of the meeting's plan screen; nothing for an id that is not one.
    Q_INVOKABLE void openAnalysis(const QString &meetingID);
    // The messenger, opened on the room.
    Q_INVOKABLE void openChat(const QString &roomID);
    // The card of the account, 0.35 s from now on the clock.
    Q_INVOKABLE void showPersonLater(const QString &account, const QString &name);
    // The card at once (the quick calls' contact).
    Q_INVOKABLE void showPerson(const QString &account, const QString &name);
    Q_INVOKABLE void closePerson();

Q_SIGNALS:
    void navChanged();
    void personChanged();

private:
    QPointer<Navigation> m_nav;
    QString m_personAccount;
    QString m_personName;
};

} // namespace dunmar::calls
