#include "calls/views/CallsPageRoutes.h"

#include "kit/Navigation.h"
#include "platform/Timer.h"

#include <QUuid>

namespace dunmar::calls {

CallsPageRoutes::CallsPageRoutes(QObject *parent) : QObject(parent) {}

void CallsPageRoutes::setNav(Navigation *nav)
{
    if (m_nav == nav)
        return;
    m_nav = nav;
    Q_EMIT navChanged();
}

void CallsPageRoutes::openAnalysis(const QString &meetingID)
{
    const QUuid meeting = QUuid::fromString(meetingID);
    if (meeting.isNull() || !m_nav)
        return;
    m_nav->setPlanTab(PlanTab::Value::Plan);
    m_nav->openMeetingPlan(meeting);
}

void CallsPageRoutes::openChat(const QString &roomID)
{
    if (roomID.isEmpty() || !m_nav)
        return;
    m_nav->chatRoomToOpen = roomID;
    m_nav->setChatOpen(true);
}

void CallsPageRoutes::showPersonLater(const QString &account, const QString &name)
{
    if (account.isEmpty())
        return;
    QPointer<CallsPageRoutes> self(this);
    Timer::singleShot(personDelayMs, this, [self, account, name] {
        if (self)
            self->showPerson(account, name);
    });
}

void CallsPageRoutes::showPerson(const QString &account, const QString &name)
{
    if (account.isEmpty() || (account == m_personAccount && name == m_personName))
        return;
    m_personAccount = account;
    m_personName = name;
    Q_EMIT personChanged();
}

void CallsPageRoutes::closePerson()
{
    if (m_personAccount.isEmpty())
        return;
    m_personAccount.clear();
    m_personName.clear();
    Q_EMIT personChanged();
}

} // namespace dunmar::calls
