#include "desktop/InspectorModel.h"

#include "kit/UiText.h"
#include "desktop/TodayPanes.h"
#include "platform/Clock.h"

#include <QColor>

namespace dunmar {

InspectorModel::InspectorModel(QObject *parent) : QObject(parent) {}

namespace {

template<typename Store, typename... Signals>
void follow(InspectorModel *self, Store *store, QList<QMetaObject::Connection> &connections, Signals... signals_)
{
    for (const auto &c : std::as_const(connections))
        QObject::disconnect(c);
    connections.clear();
    if (store)
        (connections << ... << QObject::connect(store, signals_, self, &InspectorModel::changed));
}

} // namespace

void InspectorModel::setCalendar(CalendarStore *store)
{
    if (store == m_calendar)
        return;
    m_calendar = store;
    follow(this, store, m_calendarWatch, &CalendarStore::accessChanged, &CalendarStore::upcomingChanged);
    Q_EMIT storesChanged();
    Q_EMIT changed();
}

void InspectorModel::setTasks(TaskStore *store)
{
    if (store == m_tasks)
        return;
    m_tasks = store;
    follow(this, store, m_taskWatch, &TaskStore::tasksChanged);
    Q_EMIT storesChanged();
    Q_EMIT changed();
}

void InspectorModel::setReminders(RemindersStore *store)
{
    if (store == m_reminders)
        return;
    m_reminders = store;
    follow(this, store, m_reminderWatch, &RemindersStore::accessChanged, &RemindersStore::itemsChanged);
    Q_EMIT storesChanged();
    Q_EMIT changed();
}

TeamStore *InspectorModel::team() const
{
    return m_team;
}

void InspectorModel::setTeam(TeamStore *store)
{
    if (store == m_team)
        return;
    m_team = store;
    follow(this, store, m_teamWatch, &TeamStore::itemsChanged);
    Q_EMIT storesChanged();
    Q_EMIT changed();
}

QString InspectorModel::heading() const { return uiText("Сегодня"); }

QString InspectorModel::dateLine() const { return TodayPanes::dateLine(Clock::instance().localNow()); }

QVariantList InspectorModel::panes() const
{
    const QDateTime now = Clock::instance().localNow();
    auto pane = [](const char *key, const char *title, const char *symbol) {
        return QVariantMap{{"key", key}, {"title", uiText(title).toUpper()}, {"symbol", symbol}, {"empty", QString()},
                           {"connect", QString()}, {"rows", QVariantList()}};
    };
    QVariantList out;

    QVariantMap meetings = pane("meetings", "Встречи", "calendar");
    if (!m_calendar || !m_calendar->access()) {
        meetings["connect"] = uiText("Подключить Календарь");
    } else {
        QVariantList rows;
        for (const TodayPanes::Meeting &m : TodayPanes::meetings(m_calendar->upcoming(), now))
            rows << QVariantMap{{"id", m.id}, {"time", m.time}, {"title", m.title}, {"people", m.people},
                                {"underway", m.underway}};
        meetings["rows"] = rows;
        meetings["empty"] = uiText("Сегодня встреч нет");
    }
    out << meetings;

    QVariantMap burning = pane("burning", "Горит", "flame");
    QVariantList burningRows;
    if (m_tasks)
        for (const TodayPanes::Burning &t : TodayPanes::burning(m_tasks->openTasks(), now))
            burningRows << QVariantMap{{"id", t.id.toString(QUuid::WithoutBraces)}, {"title", t.title},
                                       {"urgent", t.urgent}, {"overdue", t.overdue ? uiText("просрочено") : QString()}};
    burning["rows"] = burningRows;
    burning["empty"] = uiText("Сроков на сегодня нет");
    out << burning;

    QVariantList reminderRows;
    if (m_reminders)
        for (const TodayPanes::Reminder &r : TodayPanes::reminders(m_reminders->openItems(), now))
            reminderRows << QVariantMap{{"id", r.id}, {"title", r.title}, {"color", QColor(QRgb(r.color))}, {"time", r.time}};
    if (!reminderRows.isEmpty()) {
        QVariantMap reminders = pane("reminders", "Напоминания", "bell");
        reminders["rows"] = reminderRows;
        out << reminders;
    }

    QVariantList waitingRows;
    if (m_team)
        for (const TodayPanes::Waiting &w : TodayPanes::waiting(m_team->openItems(), now))
            waitingRows << QVariantMap{{"id", w.id.toString(QUuid::WithoutBraces)}, {"person", w.person},
                                       {"title", w.title}, {"overdue", w.overdue}};
    if (!waitingRows.isEmpty()) {
        QVariantMap waiting = pane("waiting", "Ждут вас", "hand.raised");
        waiting["rows"] = waitingRows;
        out << waiting;
    }
    return out;
}

void InspectorModel::connectCalendar()
{
    if (m_calendar)
        m_calendar->requestAccess();
}

void InspectorModel::removeMeeting(const QString &id)
{
    if (m_calendar)
        m_calendar->removeEvent(id);
}

void InspectorModel::tickTask(const QString &id)
{
    if (m_tasks && m_tasks->task(QUuid(id)))
        m_tasks->toggle(QUuid(id));
}

void InspectorModel::tickReminder(const QString &id)
{
    if (!m_reminders)
        return;
    for (const ReminderItem &r : m_reminders->openItems())
        if (r.id == id) {
            m_reminders->toggle(r);
            return;
        }
}

} // namespace dunmar
