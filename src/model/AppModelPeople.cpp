#include "model/AppModel.h"

#include "model/PhoneSettings.h"
#include "people/ContactReminder.h"
#include "people/PeopleStore.h"
#include "projects/ProjectStore.h"
#include "cloud/DunmarCloud.h"
#include "platform/Timer.h"

#include <QPointer>

namespace dunmar {

QStringList AppModel::knownNames() const
{
    return m_people->names();
}

QStringList AppModel::trainingNames() const
{
    QStringList names = knownNames();
    names << m_settings->myName() << m_cloud->profileName();
    if (m_projects)
        for (const Project &p : m_projects->projects())
            names << p.name;
    names.removeAll(QString());
    return names;
}

void AppModel::openChat(const Person &person)
{
    const auto target = chatTargetFor(person);
    if (!target)
        return;
    m_chatTarget = target;
    m_nav->setScreen(AppScreen::of(AppScreen::Kind::App));
    // The messenger comes up a moment later and takes the target.
    QPointer<AppModel> self(this);
    Timer::singleShot(500, this, [self] {
        if (self)
            self->m_nav->setChatOpen(true);
    });
}

void AppModel::scheduleContactReminder(const QUuid &personId, int days)
{
    dunmar::scheduleContactReminder(m_people, m_reminders, m_nav, personId, days,
                                    PhoneSettings::remindHourValue(m_settings->remindHour()).value_or(10));
}

} // namespace dunmar
