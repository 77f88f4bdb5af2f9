#include "briefings/day/DayBriefingModel.h"

#include "kit/Formatters.h"
#include "llm/TextModel.h"
#include "mascot/MascotLife.h"
#include "mascot/MascotStage.h"
#include "platform/Clock.h"
#include "platform/Retarget.h"
#include "platform/SettingsSuite.h"
#include "platform/Timer.h"

#include <QTimeZone>

namespace dunmar {

DayBriefingModel::DayBriefingModel(QObject *parent)
    : QObject(parent)
    , m_watch(new MomentWatch(this))
{
    connect(m_watch, &MomentWatch::reached, this, &DayBriefingModel::rebuild);
    connect(MascotStage::shared(), &MascotStage::talkChanged, this, &DayBriefingModel::sideLineChanged);
    connect(MascotLife::shared(), &MascotLife::forcedNightChanged, this, &DayBriefingModel::contentChanged);
    rebuild();
}

void DayBriefingModel::setHost(BriefingHost *host)
{
    if (m_host == host)
        return;
    m_host = host;
    Q_EMIT storesChanged();
    rebuild();
}

void DayBriefingModel::setNav(Navigation *nav)
{
    if (m_nav == nav)
        return;
    m_nav = nav;
    Q_EMIT storesChanged();
}

void DayBriefingModel::setTasks(TaskStore *tasks)
{
    if (!retarget(this, m_tasks, tasks))
        return;
    if (tasks)
        connect(tasks, &TaskStore::tasksChanged, this, &DayBriefingModel::rebuild);
    Q_EMIT storesChanged();
    rebuild();
}

void DayBriefingModel::setTeam(TeamStore *team)
{
    if (!retarget(this, m_team, team))
        return;
    if (team)
        connect(team, &TeamStore::itemsChanged, this, &DayBriefingModel::rebuild);
    Q_EMIT storesChanged();
    rebuild();
}

void DayBriefingModel::setCalendar(CalendarStore *calendar)
{
    if (!retarget(this, m_calendar, calendar))
        return;
    if (calendar)
        connect(calendar, &CalendarStore::upcomingChanged, this, &DayBriefingModel::rebuild);
    Q_EMIT storesChanged();
    rebuild();
}

QVariantList DayBriefingModel::startItemList() const
{
    QVariantList list;
    for (const dayBriefing::StartItem &item : m_items)
        list << item.toMap();
    return list;
}

bool DayBriefingModel::night() const
{
    return MascotLife::shared()->isNight();
}

bool DayBriefingModel::mascotShown()
{
    return SettingsSuite::standard()->stringValue(QStringLiteral("mascotStyle")) != QLatin1String("none");
}

QString DayBriefingModel::sideLine() const
{
    const MascotStage *stage = MascotStage::shared();
    return stage->talking() && stage->speaker() == stageSpeaker ? stage->lineText() : QString();
}

QString DayBriefingModel::currentAgenda() const
{
    if (!m_host || !m_host->hooks.agenda)
        return {};
    const QDateTime now = Clock::instance().localNow();
    const QTimeZone zone = now.timeZone();
    return m_host->hooks.agenda(now.date().startOfDay(zone), now.date().addDays(1).startOfDay(zone));
}

void DayBriefingModel::rebuild()
{
    const QDateTime now = Clock::instance().localNow();
    const QList<TaskItem> open = m_tasks ? m_tasks->openTasks() : QList<TaskItem>{};
    const QList<Delegation> assignments = m_team ? m_team->openItems() : QList<Delegation>{};
    const QList<CalendarEvent> upcoming = m_calendar ? m_calendar->upcoming() : QList<CalendarEvent>{};
    m_greeting = dayBriefing::greeting(now);
    m_dateLine = dayBriefing::dateLine(now);
    m_items = dayBriefing::startItems(open, assignments, upcoming, now);
    m_agenda = currentAgenda();

    // The greeting turns at noon and at six, the meeting line when its meeting starts.
    const QTimeZone zone = now.timeZone();
    QList<QDateTime> moments{now.date().startOfDay(zone).addSecs(12 * 3600), now.date().startOfDay(zone).addSecs(18 * 3600)};
    for (const CalendarEvent &e : upcoming)
        if (!e.isAllDay && e.start > now && e.start.toTimeZone(zone).date() == now.date())
            moments << e.start;
    m_watch->watch(moments);
    Q_EMIT contentChanged();
}

void DayBriefingModel::begin()
{
    // Each showing asks again, from the waiting text.
    const int generation = ++m_generation;
    if (!m_telling || !m_story.isEmpty()) {
        m_story.clear();
        m_telling = true;
        Q_EMIT storyChanged();
    }
    rebuild();
    QCoro::connect(tellStory(m_agenda, generation), this, [] {});
}

QCoro::Task<> DayBriefingModel::tellStory(QString agenda, int generation)
{
    QPointer<DayBriefingModel> self(this);
    TextModel *model = nullptr;
    if (m_host && m_host->hooks.textModel)
        model = co_await m_host->hooks.textModel();
    if (!self || self->m_generation != generation)
        co_return;
    std::optional<QString> reply;
    if (model) {
        reply = co_await model->complete(dayBriefing::storySystemText(appLanguageIsEnglish()), agenda,
                                         dayBriefing::storyMaxTokens, dayBriefing::storyTemperature);
    } else {
        co_await sleepFor(dayBriefing::localStoryDelayMs);
    }
    if (!self || self->m_generation != generation)
        co_return;
    if (reply) {
        m_story = *reply;
    } else {
        const QDateTime now = Clock::instance().localNow();
        m_story = dayBriefing::localStory(m_tasks ? m_tasks->openTasks() : QList<TaskItem>{},
                                          m_team ? m_team->openItems() : QList<Delegation>{},
                                          m_calendar ? m_calendar->upcoming() : QList<CalendarEvent>{}, now);
    }
    m_telling = false;
    Q_EMIT storyChanged();
}

void DayBriefingModel::openDesk(const QString &pane)
{
    if (!m_nav)
        return;
    m_nav->setScreen(AppScreen::of(AppScreen::Kind::App));
    m_nav->setDesk(AppDesk::of(pane == QLatin1String("assistant") ? AppDesk::Kind::Assistant : AppDesk::Kind::Tab));
}

} // namespace dunmar
