// The mascot's nudges: the check after each activation over the stores, the
// user's switch and the preparation brief they open.
#include "model/AppModel.h"

#include "nudges/NudgeCenter.h"
#include "people/PeopleStore.h"
#include "platform/Timer.h"
#include "reminders/CalendarStore.h"
#include "reminders/RemindersStore.h"
#include "team/TeamStore.h"

#include <QPointer>

namespace dunmar {

void AppModel::makeNudges()
{
    m_nudges = new NudgeCenter(m_nav, standardSuite(), this);
    QPointer<AppModel> self(this);
    m_nudges->enabled = [self] { return self && self->m_settings->nudges(); };
    m_nudges->sources = [self] {
        if (!self)
            return NudgeSources{};
        return NudgeSources::read(self->m_calendar, self->m_tasks, self->m_team, self->m_reminders, self->m_people,
                                  self->standardSuite());
    };
    m_nudges->openBrief = [self](const QString &eventId) {
        if (!self)
            return;
        for (const CalendarEvent &event : self->m_calendar->upcoming())
            if (event.id == eventId) {
                self->setBriefEvent(event);
                return;
            }
    };
    connect(m_nudges, &NudgeCenter::nudgeChanged, this, &AppModel::nudgeChanged);
}

MascotNudge AppModel::nudge() const
{
    return m_nudges->nudge();
}

void AppModel::checkNudge()
{
    m_nudges->check();
}

void AppModel::presentNudge(const MascotNudge &nudge)
{
    m_nudges->present(nudge);
}

void AppModel::performNudge(const MascotNudge &nudge)
{
    m_nudges->perform(nudge);
}

void AppModel::scheduleNudgeCheck()
{
    QPointer<AppModel> self(this);
    Timer::singleShot(nudgeCheckDelayMs, this, [self] {
        if (self)
            self->checkNudge();
    });
}

} // namespace dunmar
