#pragma once

#include "briefings/day/BriefingHost.h"
#include "briefings/day/DayBriefing.h"
#include "kit/MomentWatch.h"
#include "kit/Navigation.h"
#include "reminders/CalendarStore.h"
#include "tasks/TaskStore.h"
#include "team/TeamStore.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace dunmar {

// The day briefing page's state: the greeting, the date line, the start
// items and the agenda follow the stores; the story is asked for once per
// showing (`begin`) and kept until the page goes.
class DayBriefingModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("mascot/MascotStage.h")
    Q_PROPERTY(dunmar::BriefingHost *host READ host WRITE setHost NOTIFY storesChanged)
    Q_PROPERTY(dunmar::Navigation *nav READ nav WRITE setNav NOTIFY storesChanged)
    Q_PROPERTY(dunmar::TaskStore *tasks READ tasks WRITE setTasks NOTIFY storesChanged)
    Q_PROPERTY(dunmar::TeamStore *team READ team WRITE setTeam NOTIFY storesChanged)
    Q_PROPERTY(dunmar::CalendarStore *calendar READ calendar WRITE setCalendar NOTIFY storesChanged)
    Q_PROPERTY(QString greeting READ greeting NOTIFY contentChanged)
    Q_PROPERTY(QString dateLine READ dateLine NOTIFY contentChanged)
    // Maps with "icon", "text" and "tint".
    Q_PROPERTY(QVariantList startItems READ startItemList NOTIFY contentChanged)
    Q_PROPERTY(QString agendaText READ agendaText NOTIFY contentChanged)
    Q_PROPERTY(QString story READ story NOTIFY storyChanged)
    Q_PROPERTY(bool telling READ telling NOTIFY storyChanged)
    // The mascot: night, shown at all, and the shared stage's line for the briefing's speaker.
    Q_PROPERTY(bool night READ night NOTIFY contentChanged)
    Q_PROPERTY(bool mascotShown READ mascotShown CONSTANT)
    Q_PROPERTY(QString sideLine READ sideLine NOTIFY sideLineChanged)
public:
    static constexpr int stageSpeaker = 3;

    explicit DayBriefingModel(QObject *parent = nullptr);

    BriefingHost *host() const { return m_host; }
    void setHost(BriefingHost *host);
    Navigation *nav() const { return m_nav; }
    void setNav(Navigation *nav);
    TaskStore *tasks() const { return m_tasks; }
    void setTasks(TaskStore *tasks);
    TeamStore *team() const { return m_team; }
    void setTeam(TeamStore *team);
    CalendarStore *calendar() const { return m_calendar; }
    void setCalendar(CalendarStore *calendar);

    QString greeting() const { return m_greeting; }
    QString dateLine() const { return m_dateLine; }
    QVariantList startItemList() const;
    QString agendaText() const { return m_agenda; }
    QString story() const { return m_story; }
    bool telling() const { return m_telling; }
    bool night() const;
    static bool mascotShown();
    QString sideLine() const;

    // The page came on screen: the story is asked for with the agenda as it stands.
    Q_INVOKABLE void begin();
    // The buttons: the application screen with the "assistant" or "tab" pane.
    Q_INVOKABLE void openDesk(const QString &pane);

Q_SIGNALS:
    void storesChanged();
    void contentChanged();
    void storyChanged();
    void sideLineChanged();

private:
    void rebuild();
    QCoro::Task<> tellStory(QString agenda, int generation);
    QString currentAgenda() const;

    QPointer<BriefingHost> m_host;
    QPointer<Navigation> m_nav;
    QPointer<TaskStore> m_tasks;
    QPointer<TeamStore> m_team;
    QPointer<CalendarStore> m_calendar;
    MomentWatch *m_watch;
    QString m_greeting, m_dateLine, m_agenda, m_story;
    QList<dayBriefing::StartItem> m_items;
    bool m_telling = true;
    bool m_begun = false;
    int m_generation = 0;
};

} // namespace dunmar
