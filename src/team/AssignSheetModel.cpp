#include "team/AssignSheetModel.h"

#include "kit/DateFormat.h"
#include "kit/Formatters.h"
#include "kit/Navigation.h"
#include "kit/UiText.h"
#include "meetings/MeetingPlan.h"
#include "meetings/MeetingStore.h"
#include "people/NameRules.h"
#include "people/Phone.h"
#include "people/ProfileCache.h"
#include "platform/Clock.h"
#include "platform/Timer.h"
#include "tasks/DueLabels.h"
#include "tasks/TaskStore.h"
#include "tasks/WorkSchedule.h"
#include "team/DelegationFlow.h"
#include "team/TaskStatus.h"
#include "team/TeamMembers.h"
#include "team/TeamStore.h"

#include <QSet>
#include <QTextBoundaryFinder>

namespace dunmar {

namespace {

constexpr int maxChips = 10;
constexpr int quoteLimit = 220; // user-perceived characters

// The first `limit` graphemes of a text, or none when it is not longer.
std::optional<QString> cutGraphemes(const QString &text, int limit)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    qsizetype at = 0;
    while (count < limit) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0)
            return std::nullopt;
        at = next;
        ++count;
    }
    if (at >= text.size())
        return std::nullopt;
    return text.left(at);
}


} // namespace

AssignSheetModel::AssignSheetModel(QObject *parent) : QObject(parent) {}

AssignSheetModel::~AssignSheetModel() = default;

void AssignSheetModel::setMeetings(MeetingStore *meetings)
{
    if (m_meetings)
        disconnect(m_meetings, nullptr, this, nullptr);
    m_meetings = meetings;
    if (m_meetings)
        connect(m_meetings, &MeetingStore::meetingsChanged, this, &AssignSheetModel::changed);
    Q_EMIT changed();
}

void AssignSheetModel::setTeam(TeamStore *team)
{
    if (m_team)
        disconnect(m_team, nullptr, this, nullptr);
    m_team = team;
    if (m_team)
        connect(m_team, &TeamStore::itemsChanged, this, &AssignSheetModel::changed);
    Q_EMIT changed();
}

void AssignSheetModel::setMembers(TeamMembers *members)
{
    if (m_members)
        disconnect(m_members, nullptr, this, nullptr);
    m_members = members;
    if (m_members)
        connect(m_members, &TeamMembers::changed, this, &AssignSheetModel::changed);
    Q_EMIT changed();
}

void AssignSheetModel::open(const QString &meetingId, const QString &taskId, const QStringList &more)
{
    AssignTarget t{QUuid::fromString(meetingId), QUuid::fromString(taskId), {}};
    for (const QString &id : more)
        t.more.append(QUuid::fromString(id));
    open(t);
}

void AssignSheetModel::open(const AssignTarget &target)
{
    m_target = target;
    m_recipient.reset();
    m_due.reset();
    m_month = Clock::instance().localNow();
    m_mine = false;
    m_ownDues = true;
    m_calendarOpen = false;
    m_large = false;

    // The cards of the members, for the work-hours note.
    if (m_members) {
        QStringList accounts;
        for (const cloud::Member &m : m_members->members())
            if (!m.me)
                accounts << m.id;
        if (!accounts.isEmpty() && ProfileCache::shared())
            ProfileCache::shared()->request(accounts);
    }
    if (ProfileCache::shared())
        connect(ProfileCache::shared(), &ProfileCache::cardsChanged, this, &AssignSheetModel::changed,
                Qt::UniqueConnection);

    const auto m = meeting();
    const auto t = task();
    if (m && t) {
        m_due = t->due;
        if (t->owner)
            if (const auto speaker = m->speaker(*t->owner); speaker && isNamedSpeaker(speaker->name)) {
                setWho(speaker->name);
                return; // setWho told the view
            }
    }
    Q_EMIT changed();
}

std::optional<Meeting> AssignSheetModel::meeting() const
{
    if (!m_meetings)
        return std::nullopt;
    return m_meetings->meeting(m_target.meetingID);
}

std::optional<PlanTask> AssignSheetModel::task() const
{
    const auto m = meeting();
    if (!m)
        return std::nullopt;
    for (const PlanTask &t : m->allTasks())
        if (t.id == m_target.taskID)
            return t;
    return std::nullopt;
}

QList<PlanTask> AssignSheetModel::batch() const
{
    if (m_target.more.isEmpty())
        return {};
    const auto m = meeting();
    if (!m)
        return {};
    QSet<QUuid> wanted(m_target.more.cbegin(), m_target.more.cend());
    wanted.insert(m_target.taskID);
    QList<PlanTask> out;
    for (const PlanTask &t : m->allTasks())
        if (wanted.remove(t.id))
            out.append(t);
    return out;
}

std::optional<Delegation> AssignSheetModel::assignment() const
{
    if (!m_team)
        return std::nullopt;
    return m_team->delegationForPlanTask(m_target.taskID);
}

bool AssignSheetModel::assigned() const
{
    return hasTask() && !isBatch() && assignment().has_value();
}

QString AssignSheetModel::batchWord(qint64 n, bool english)
{
    return pluralForm(n, "ЗАДАЧУ", "ЗАДАЧИ", "ЗАДАЧ", english);
}

QString AssignSheetModel::label() const
{
    if (!isBatch())
        return uiText("ПОРУЧИТЬ");
    const qint64 n = batch().size();
    return uiText("ПОРУЧИТЬ") + QLatin1Char(' ') + QString::number(n) + QLatin1Char(' ')
           + batchWord(n, appLanguageIsEnglish());
}

QString AssignSheetModel::title() const
{
    const auto t = task();
    return t ? t->title : QString();
}

QStringList AssignSheetModel::batchTitles() const
{
    QStringList out;
    for (const PlanTask &t : batch())
        out << QStringLiteral("• ") + t.title;
    return out;
}

QString AssignSheetModel::meetingLine() const
{
    const auto m = meeting();
    if (!m)
        return {};
    return m->fallbackTitle() + QStringLiteral(" «") + m->title + QStringLiteral("»");
}

void AssignSheetModel::setWho(const QString &who)
{
    if (!m_recipient.setWho(who, m_team))
        return;
    Q_EMIT changed();
}

QString AssignSheetModel::phoneText() const
{
    return phone() ? formatPhone(*phone()) : QString();
}

bool AssignSheetModel::canAssign() const
{
    return !trimHorizontal(m_recipient.who()).isEmpty();
}

QStringList AssignSheetModel::suggestions() const
{
    const auto m = meeting();
    const auto t = task();
    QStringList all;
    if (!m || !t) {
        all = m_team ? m_team->frequentNames() : QStringList();
    } else {
        if (m_members)
            for (const cloud::Member &member : m_members->members())
                if (!member.me)
                    all << member.name;
        if (t->owner)
            if (const auto s = m->speaker(*t->owner); s && isNamedSpeaker(s->name))
                all << s->name;
        for (const Speaker &s : m->speakers)
            if (isNamedSpeaker(s.name))
                all << s.name;
        if (m_team)
            all += m_team->frequentNames();
    }
    QStringList out;
    QSet<QString> seen;
    for (const QString &name : std::as_const(all)) {
        if (out.size() == maxChips)
            break;
        const QString key = name.toLower();
        if (seen.contains(key))
            continue;
        seen.insert(key);
        out << name;
    }
    return out;
}

std::optional<cloud::Member> AssignSheetModel::matchingMember() const
{
    return m_members ? m_members->matching(m_recipient.who()) : std::nullopt;
}

QString AssignSheetModel::channelText() const
{
    if (matchingMember())
        return uiText("%1 в вашей команде — поручение придёт ему прямо в Дунмар, без мессенджеров.")
            .arg(m_recipient.who());
    if (m_recipient.phone())
        return uiText("Откроется чат %1 в Telegram, WhatsApp или СМС — на выбор. У кого стоит Дунмар, задача сама упадёт в «Задачи».")
            .arg(m_recipient.who());
    return uiText("Уйдёт ссылкой: у кого стоит Дунмар, задача сама упадёт в «Задачи». Выберите человека из контактов — откроется сразу его чат.");
}

QVariantMap AssignSheetModel::workNote() const
{
    if (m_mine)
        return {};
    const auto member = matchingMember();
    if (!member || !ProfileCache::shared())
        return {};
    const auto card = ProfileCache::shared()->card(member->id);
    if (!card)
        return {};
    const QDateTime now = Clock::instance().now();
    if (card->awayUntil && *card->awayUntil > now)
        return {{QStringLiteral("symbol"), QStringLiteral("cup.and.saucer")},
                {QStringLiteral("text"), uiText("%1: на перерыве до %2")
                                             .arg(member->name, timeFormatter().format(*card->awayUntil,
                                                                                       Clock::instance().timeZone()))}};
    if (card->schedule) {
        WorkSchedule s;
        s.days = QSet<int>(card->schedule->days.cbegin(), card->schedule->days.cend());
        s.start = card->schedule->start;
        s.end = card->schedule->end;
        s.timeZone = card->schedule->timeZone;
        if (!s.isWorkDay(now))
            return {{QStringLiteral("symbol"), QStringLiteral("beach.umbrella")},
                    {QStringLiteral("text"), uiText("%1: сегодня выходной").arg(member->name)}};
    }
    return {};
}

bool AssignSheetModel::sameDay(const std::optional<QDateTime> &a, const std::optional<QDateTime> &b)
{
    if (!a || !b)
        return !a && !b;
    const QTimeZone zone = Clock::instance().timeZone();
    return a->toTimeZone(zone).date() == b->toTimeZone(zone).date();
}

QList<AssignSheetModel::DueOption> AssignSheetModel::dueOptionsFor(const std::optional<QDateTime> &planDue,
                                                                   const QDateTime &now)
{
    const QTimeZone zone = Clock::instance().timeZone();
    const QDate today = now.toTimeZone(zone).date();
    QList<DueOption> out;
    if (planDue)
        out.append({dueLabel(*planDue), planDue});
    const std::pair<QString, int> candidates[] = {{uiText("Завтра"), 1}, {uiText("Через неделю"), 7}};
    for (const auto &[label, days] : candidates) {
        const QDateTime date = today.addDays(days).startOfDay(zone);
        bool taken = false;
        for (const DueOption &o : out)
            taken = taken || sameDay(o.date, date);
        if (!taken)
            out.append({label, date});
    }
    out.append({uiText("Без срока"), std::nullopt});
    return out;
}

QVariantList AssignSheetModel::dueOptions() const
{
    const auto t = task();
    QVariantList out;
    const bool noneOn = isBatch() && m_ownDues;
    for (const DueOption &o : dueOptionsFor(t ? t->due : std::nullopt, Clock::instance().now()))
        out.append(QVariantMap{{QStringLiteral("label"), o.label}, {QStringLiteral("on"), !noneOn && sameDay(m_due, o.date)}});
    return out;
}

bool AssignSheetModel::calendarOn() const
{
    if (!m_due)
        return m_calendarOpen;
    const auto t = task();
    for (const DueOption &o : dueOptionsFor(t ? t->due : std::nullopt, Clock::instance().now()))
        if (sameDay(m_due, o.date))
            return m_calendarOpen;
    return true;
}

QString AssignSheetModel::calendarLabel() const
{
    if (m_due) {
        const auto t = task();
        bool other = true;
        for (const DueOption &o : dueOptionsFor(t ? t->due : std::nullopt, Clock::instance().now()))
            other = other && !sameDay(m_due, o.date);
        if (other)
            return dueLabel(*m_due);
    }
    return uiText("Другой день");
}

void AssignSheetModel::toggleMine()
{
    m_mine = !m_mine;
    if (m_mine)
        setWho(QString());
    Q_EMIT changed();
}

void AssignSheetModel::chooseName(const QString &name)
{
    m_mine = false;
    setWho(name);
    Q_EMIT changed();
}

void AssignSheetModel::contactPicked(const QString &name, const QString &phone)
{
    m_recipient.pickPhone(phone);
    if (who() == name) {
        Q_EMIT changed();
        return;
    }
    setWho(name);
}

void AssignSheetModel::chooseAsInPlan()
{
    m_ownDues = true;
    Q_EMIT changed();
}

void AssignSheetModel::chooseOption(int index)
{
    const auto t = task();
    const auto options = dueOptionsFor(t ? t->due : std::nullopt, Clock::instance().now());
    if (index < 0 || index >= options.size())
        return;
    m_ownDues = false;
    m_due = options[index].date;
    m_calendarOpen = false;
    Q_EMIT changed();
}

void AssignSheetModel::toggleCalendar()
{
    m_calendarOpen = !m_calendarOpen;
    if (m_calendarOpen) {
        m_large = true;
        m_month = m_due.value_or(Clock::instance().localNow());
    }
    Q_EMIT changed();
}

void AssignSheetModel::pickDay(const QDateTime &day)
{
    if (!day.isValid())
        return;
    m_ownDues = false;
    m_due = day;
    m_calendarOpen = false;
    m_large = false;
    Q_EMIT changed();
}

std::optional<QDateTime> AssignSheetModel::effectiveDue(const PlanTask &task) const
{
    return isBatch() && m_ownDues ? task.due : m_due;
}

std::optional<QString> AssignSheetModel::taskNote(const PlanTask &task, const Meeting &meeting)
{
    QStringList lines;
    if (task.detail)
        lines << *task.detail;
    if (const auto index = sourceTurnIndex(task, meeting.turns)) {
        const QString text = meeting.turns[*index].text;
        const auto cut = cutGraphemes(text, quoteLimit);
        lines << uiText("Из разговора: «") + (cut ? *cut + QChar(0x2026) : text) + QStringLiteral("»");
    }
    if (lines.isEmpty())
        return std::nullopt;
    return lines.join(QLatin1Char('\n'));
}

void AssignSheetModel::close()
{
    Q_EMIT closed();
}

void AssignSheetModel::takeMyself()
{
    const auto shown = task();
    if (!shown)
        return;
    QList<PlanTask> list = batch();
    if (list.isEmpty())
        list = {*shown};
    const auto m = meeting();
    for (const PlanTask &t : std::as_const(list)) {
        bool open = false;
        if (m_tasks)
            for (const TaskItem &existing : m_tasks->tasks())
                open = open || (!existing.done && existing.title == t.title);
        if (open || !m_tasks)
            continue;
        const auto due = effectiveDue(t);
        TaskItem item;
        item.title = t.title;
        item.source = TaskItem::Source::Manual;
        item.sourceLabel = m ? uiText("План «") + m->title + QStringLiteral("»") : uiText("План");
        item.due = due ? dueLabel(*due) : uiText("Без срока");
        item.priority = t.priority;
        item.createdAt = Clock::instance().now();
        item.isFresh = true;
        item.note = t.detail;
        item.dueDate = due;
        if (m)
            item.meetingID = m->id;
        item.planTaskID = t.id;
        m_tasks->add({item});
    }
    Q_EMIT selectionEnded();
    if (m_nav)
        m_nav->showNotice(QStringLiteral("checkmark.circle.fill"),
                          uiText("В ваших задачах") + (m_due ? QStringLiteral(" · ") + dueLabel(*m_due).toLower() : QString()));
    close();
}

bool AssignSheetModel::assign(bool send)
{
    const auto t = task();
    const auto m = meeting();
    if (!canAssign() || !t || !m || !m_flow)
        return false;
    const QString name = trimHorizontal(m_recipient.who());
    const QList<PlanTask> list = batch();
    const auto phone = m_recipient.phone();
    close();
    if (!list.isEmpty()) {
        QList<MeetingTaskEntry> entries;
        for (const PlanTask &p : list)
            entries.append({p.title, taskNote(p, *m), effectiveDue(p), p.id});
        Q_EMIT selectionEnded();
        m_flow->delegateMeetingTasks(entries, name, phone, m->id, m->title, send);
        return true;
    }
    // The single assignment comes after the sheet has begun to close.
    QPointer<DelegationFlow> flow = m_flow;
    const auto due = m_due;
    const auto note = taskNote(*t, *m);
    const PlanTask planTask = *t;
    const QUuid meetingID = m->id;
    Timer::singleShot(send ? sendDelayMs : 0, flow, [flow, planTask, name, phone, due, note, meetingID, send] {
        if (flow)
            flow->delegate(planTask.title, name, phone, std::nullopt, due, note, meetingID, planTask.id, send);
    });
    return true;
}

QString AssignSheetModel::assignedLine() const
{
    const auto d = assignment();
    return d ? uiText("Поручено: ") + d->person : QString();
}

QString AssignSheetModel::statusLine() const
{
    const auto d = assignment();
    if (!d)
        return {};
    const QString duePart = d->due ? dueLabel(*d->due) : uiText("без срока");
    QString progress;
    const auto status = d->state ? taskStatusFromRaw(*d->state) : std::nullopt;
    if (d->done)
        progress = uiText("сделано");
    else if (status)
        progress = taskStatusPhrase(*status);
    else if (d->deliveryFailed())
        progress = deliveryFailedPhrase();
    else if (d->sentAt)
        progress = uiText("отправлено");
    else
        progress = uiText("не отправлено");
    return duePart + QStringLiteral(" · ") + progress;
}

bool AssignSheetModel::statusHighlight() const
{
    const auto d = assignment();
    return d && (d->done || (d->state && *d->state != QLatin1String("sent")));
}

QString AssignSheetModel::assignedInitial() const
{
    const auto d = assignment();
    if (!d || d->person.isEmpty())
        return {};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, d->person);
    const qsizetype end = finder.toNextBoundary();
    return d->person.left(end < 0 ? 1 : end).toUpper();
}

bool AssignSheetModel::canSendAgain() const
{
    const auto d = assignment();
    return d && !d->done;
}

void AssignSheetModel::cancelAssignment()
{
    const auto d = assignment();
    if (!d)
        return;
    close();
    if (m_flow)
        m_flow->cancel(*d);
    if (m_nav)
        m_nav->showNotice(QStringLiteral("person.crop.circle.badge.xmark"), uiText("Поручение отменено"));
}

void AssignSheetModel::sendAgain()
{
    const auto d = assignment();
    if (!d)
        return;
    close();
    QPointer<DelegationFlow> flow = m_flow;
    QPointer<TeamStore> team = m_team;
    const QUuid id = d->id;
    if (!flow)
        return;
    Timer::singleShot(sendDelayMs, flow, [flow, team, id] {
        if (!flow || !team)
            return;
        if (const auto current = team->find(id))
            QCoro::connect(flow->share(*current), flow.data(), [] {});
    });
}

MeetingStore *AssignSheetModel::meetings() const
{
    return m_meetings;
}

TeamStore *AssignSheetModel::team() const
{
    return m_team;
}

TaskStore *AssignSheetModel::tasks() const
{
    return m_tasks;
}

DelegationFlow *AssignSheetModel::flow() const
{
    return m_flow;
}

Navigation *AssignSheetModel::nav() const
{
    return m_nav;
}

TeamMembers *AssignSheetModel::members() const
{
    return m_members;
}

void AssignSheetModel::setTasks(TaskStore *tasks)
{
    m_tasks = tasks;
    Q_EMIT changed();
}

void AssignSheetModel::setFlow(DelegationFlow *flow)
{
    m_flow = flow;
    Q_EMIT changed();
}

void AssignSheetModel::setNav(Navigation *nav)
{
    m_nav = nav;
    Q_EMIT changed();
}

} // namespace dunmar
