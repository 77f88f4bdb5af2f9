#include "model/AppModel.h"

#include "cloud/DunmarCloud.h"
#include "kit/Formatters.h"
#include "kit/Navigation.h"
#include "mascot/MascotLife.h"
#include "people/ProfileCache.h"
#include "platform/Clock.h"
#include "platform/Timer.h"
#include "reminders/CalendarStore.h"
#include "tasks/TaskStore.h"
#include "tasks/WorkSchedule.h"
#include "voiceflow/VoiceFlow.h"

#include <QHash>
#include <QPointer>

namespace dunmar {

namespace {

// After an activation the mascot greets once the screen has settled.
constexpr qint64 greetDelayMs = 2500;

} // namespace

void AppModel::wireMascot()
{
    QPointer<AppModel> self(this);
    LifeHooks hooks;
    hooks.overdueTasks = [self](const QDateTime &today) {
        int count = 0;
        if (!self)
            return count;
        for (const TaskItem &task : self->m_tasks->tasks()) {
            const auto due = task.done ? std::nullopt : task.resolvedDueDate();
            if (due && *due < today)
                ++count;
        }
        return count;
    };
    hooks.upcomingEvents = [self] {
        QList<LifeEvent> events;
        if (!self)
            return events;
        for (const CalendarEvent &e : self->m_calendar->upcoming())
            events.append(LifeEvent{e.id, e.title, e.start, e.isAllDay});
        return events;
    };
    hooks.workDay = [](const QDateTime &now) {
        const WorkSchedule &schedule = WorkScheduleStore::shared()->schedule();
        LifeWorkDay day;
        day.workDay = schedule.isWorkDay(now);
        day.minute = WorkSchedule::minuteOfDay(now, schedule.timeZone);
        day.start = schedule.start;
        day.end = schedule.end;
        day.endText = WorkSchedule::clockText(schedule.end, appLanguageIsEnglish());
        return day;
    };
    hooks.recordMeeting = [self] {
        [](QPointer<AppModel> self) -> QCoro::Task<> {
            if (!self)
                co_return;
            co_await self->m_voice->start(VoiceKind::Meeting);
            if (self && self->m_voice->isRecording())
                self->m_nav->setSheet(AppSheet::of(AppSheet::Kind::Voice));
        }(self);
    };
    hooks.openBriefing = [self] {
        if (self)
            self->m_nav->showDesk(AppDesk::of(AppDesk::Kind::Briefing));
    };
    hooks.openTasks = [self] {
        if (!self)
            return;
        self->m_nav->showDesk(AppDesk::of(AppDesk::Kind::Tab));
        self->m_nav->setTab(AppTab::Value::Tasks);
        self->m_nav->setShowReminders(false);
    };
    hooks.openDesk = [self](const QString &desk) {
        if (!self)
            return;
        static const QHash<QString, AppDesk::Kind> kinds{{QStringLiteral("tab"), AppDesk::Kind::Tab},
                                                         {QStringLiteral("messages"), AppDesk::Kind::Messages},
                                                         {QStringLiteral("assistant"), AppDesk::Kind::Assistant},
                                                         {QStringLiteral("briefing"), AppDesk::Kind::Briefing}};
        if (const auto kind = kinds.constFind(desk); kind != kinds.cend())
            self->m_nav->showDesk(AppDesk::of(*kind));
    };
    hooks.openPlans = [self] {
        if (!self)
            return;
        self->m_nav->showDesk(AppDesk::of(AppDesk::Kind::Tab));
        self->m_nav->setTab(AppTab::Value::Plans);
    };
    hooks.refreshOwnCard = [self] {
        if (!self || !self->m_cloud->account())
            return;
        [](QString account) -> QCoro::Task<> {
            co_await ProfileCache::shared()->refresh(account);
        }(*self->m_cloud->account());
    };
    MascotLife::shared()->setHooks(std::move(hooks));
    // Opening the messages while the second cup is on offer walks it over.
    connect(m_nav, &Navigation::deskChanged, this, [self] {
        MascotLife *life = MascotLife::shared();
        if (!self || self->m_nav->desk().kind != AppDesk::Kind::Messages || !life->offering() || !life->isShown())
            return;
        life->setOffering(false);
        life->walkCupOver();
    });
    // Back on the main screen (from the settings, a plan or the first start)
    // the mascot may have a remark, once the change has gone through.
    connect(m_nav, &Navigation::screenChanged, this, [self] {
        if (self && self->m_nav->screen().kind == AppScreen::Kind::App)
            MascotLife::shared()->greetIfIdle();
    }, Qt::QueuedConnection);
}

void AppModel::mascotOnActivation()
{
    MascotLife::shared()->start();
    Timer::singleShot(greetDelayMs, this, [] { MascotLife::shared()->greetIfIdle(); });
}

} // namespace dunmar
