#include "model/AppModel.h"

#include "assistant/StoreSummary.h"
#include "cloud/DunmarCloud.h"
#include "mascot/MascotJokeWriter.h"
#include "mascot/MascotLife.h"
#include "model/UserSettings.h"
#include "people/ContactReminder.h"
#include "people/PeopleStore.h"
#include "people/ProfileCache.h"
#include "team/TeamMembers.h"
#include "projects/ProjectStore.h"
#include "tasks/WorkSchedule.h"
#include "platform/Timer.h"

#include <QPointer>

namespace dunmar {

QStringList AppModel::knownNames() const
{
    return assistant::knownNamesOf(m_people, m_members, m_team);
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

void AppModel::wireProfile()
{
    MascotLife::shared()->setCloud(m_cloud);
    MascotJokeWriter::shared()->setCloud(m_cloud);
    QPointer<AppModel> model(this);
    MascotJokeWriter::shared()->setAccountStep([model]() -> QCoro::Task<> {
        if (model)
            co_await model->ensureCloudAccount();
    });
    WorkScheduleStore *schedule = WorkScheduleStore::shared();
    QPointer<DunmarCloud> cloud(m_cloud);
    schedule->account = [cloud] { return cloud ? cloud->accountText() : QString(); };
    // The hours travel alone: the rest of the card is the profile page's.
    schedule->pushHours = [cloud](const QJsonObject &hours, std::function<void(std::optional<QJsonObject>)> done) {
        [](QPointer<DunmarCloud> cloud, QJsonObject hours,
           std::function<void(std::optional<QJsonObject>)> done) -> QCoro::Task<> {
            DunmarCloud::ProfileEdit edit;
            edit.schedule = DunmarCloud::Hours::fromJson(hours);
            if (!cloud || !edit.schedule) {
                done(std::nullopt);
                co_return;
            }
            const auto card = co_await cloud->setProfile(edit);
            if (!card) {
                done(std::nullopt);
                co_return;
            }
            ProfileCache::shared()->store(*card);
            done(QJsonObject{{QStringLiteral("schedule"), hours}});
        }(cloud, hours, std::move(done));
    };
}

void AppModel::openNickFind(const QString &nick, const QString &person)
{
    m_nickFind = {{QStringLiteral("id"), QUuid::createUuid().toString(QUuid::WithoutBraces)},
                  {QStringLiteral("nick"), nick},
                  {QStringLiteral("person"), person}};
    Q_EMIT nickFindChanged();
}

void AppModel::closeNickFind()
{
    if (m_nickFind.isEmpty())
        return;
    m_nickFind.clear();
    Q_EMIT nickFindChanged();
}

void AppModel::refreshTeamMembers()
{
    m_members->refresh();
}

void AppModel::scheduleContactReminder(const QUuid &personId, int days)
{
    dunmar::scheduleContactReminder(m_people, m_reminders, m_nav, personId, days,
                                    UserSettings::remindHourValue(m_settings->remindHour()).value_or(10));
}

} // namespace dunmar
