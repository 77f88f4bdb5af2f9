#include "plans/PlanScreenModel.h"

#include "kit/UiText.h"
#include "meetings/ClipPlayer.h"
#include "meetings/MeetingStore.h"
#include "meetings/MinutesPdf.h"
#include "meetings/PlanReminders.h"
#include "plans/MeetingDisplay.h"
#include "plans/PlanLines.h"
#include "platform/Clock.h"
#include "platform/Retarget.h"
#include "reminders/RemindersStore.h"
#include "team/TeamStore.h"
#include "voiceflow/VoiceFlow.h"

#include <QClipboard>
#include <QCoro/QCoroTask>
#include <QFileInfo>
#include <QGuiApplication>

#include <cmath>
#include <utility>

namespace dunmar {

namespace md = meetingDisplay;

namespace {

QString idText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces);
}

QString audioPath(const MeetingStore &store, const QUuid &id)
{
    return store.audioURL(id);
}

} // namespace

PlanScreenModel::PlanScreenModel(QObject *parent)
    : QObject(parent), m_transcript(new KeyedListModel(this)),
      m_planRows(new KeyedListModel(this))
{
}

PlanScreenModel::~PlanScreenModel()
{
    // The screen goes: its selection ends with it, and so does its recording.
    if (m_player && m_player->playing() == m_id)
        m_player->stop();
}

void PlanScreenModel::setHost(PlanHost *host)
{
    if (m_host == host)
        return;
    m_host = host;
    Q_EMIT storesChanged();
}

void PlanScreenModel::setNav(Navigation *nav)
{
    if (!retarget(this, m_nav, nav))
        return;
    if (nav) {
        connect(nav, &Navigation::planTabChanged, this, &PlanScreenModel::layoutChanged);
        // A screen kept while another meeting's plan opens follows that meeting.
        connect(nav, &Navigation::screenChanged, this, [this] {
            const AppScreen screen = m_nav->screen();
            if (screen.kind == AppScreen::Kind::Plan && !screen.meeting.isNull() && screen.meeting != m_id)
                setMeetingId(screen.meeting.toString(QUuid::WithoutBraces));
        });
    }
    Q_EMIT storesChanged();
    Q_EMIT layoutChanged();
}

void PlanScreenModel::setMeetings(MeetingStore *meetings)
{
    if (!retarget(this, m_meetings, meetings))
        return;
    if (meetings) {
        connect(meetings, &MeetingStore::meetingsChanged, this, &PlanScreenModel::storeChanged);
        connect(meetings, &MeetingStore::loadedChanged, this, &PlanScreenModel::rebuild);
    }
    rebuild();
    Q_EMIT storesChanged();
}

void PlanScreenModel::setTeam(TeamStore *team)
{
    if (!retarget(this, m_team, team))
        return;
    if (team)
        connect(team, &TeamStore::itemsChanged, this, &PlanScreenModel::rebuild);
    rebuild();
    Q_EMIT storesChanged();
}

void PlanScreenModel::setReminders(RemindersStore *reminders)
{
    if (!retarget(this, m_reminders, reminders))
        return;
    Q_EMIT storesChanged();
}

void PlanScreenModel::setTasks(TaskStore *tasks)
{
    if (m_tasks == tasks)
        return;
    m_tasks = tasks;
    Q_EMIT storesChanged();
}

void PlanScreenModel::setVoice(VoiceFlow *voice)
{
    if (!retarget(this, m_voice, voice))
        return;
    if (voice) {
        connect(voice, &VoiceFlow::phaseChanged, this, &PlanScreenModel::rebuild);
        connect(voice, &VoiceFlow::meetingIDChanged, this, &PlanScreenModel::rebuild);
    }
    rebuild();
    Q_EMIT storesChanged();
}

void PlanScreenModel::setPlayer(ClipPlayer *player)
{
    if (m_player)
        disconnect(m_player, nullptr, this, nullptr);
    m_player = player;
    if (m_player)
        connect(m_player, &ClipPlayer::playingChanged, this, &PlanScreenModel::rebuild);
    rebuild();
}

ClipPlayer &PlanScreenModel::player() const
{
    if (!m_player)
        const_cast<PlanScreenModel *>(this)->setPlayer(&ClipPlayer::shared());
    return *m_player;
}

QString PlanScreenModel::meetingId() const
{
    return m_id.isNull() ? QString() : idText(m_id);
}

void PlanScreenModel::setMeetingId(const QString &id)
{
    const QUuid parsed(id);
    if (parsed == m_id)
        return;
    m_id = parsed;
    m_leaving = false;
    m_selection.reset();
    m_unfolded.clear();
    m_confirmDelete = false;
    share({}, {});
    rebuild();
    Q_EMIT storesChanged();
    Q_EMIT selectionChanged();
    Q_EMIT confirmDeleteChanged();
}

void PlanScreenModel::setWidth(double width)
{
    if (width == m_width)
        return;
    const bool was = wide();
    m_width = width;
    if (was != wide())
        Q_EMIT layoutChanged();
}

const Meeting *PlanScreenModel::meeting() const
{
    return m_meetings && !m_id.isNull() ? m_meetings->find(m_id) : nullptr;
}

bool PlanScreenModel::found() const
{
    return meeting() != nullptr;
}

bool PlanScreenModel::analysed() const
{
    const Meeting *m = meeting();
    return m && md::isAnalysed(*m);
}

QVariantList PlanScreenModel::segments() const
{
    const PlanTab::Value tab = m_nav ? m_nav->planTab() : PlanTab::Value::Plan;
    const auto segment = [&](const QString &name, const char *label, bool selected) {
        return QVariantMap{{QStringLiteral("tab"), name}, {QStringLiteral("label"), uiText(label)},
                           {QStringLiteral("selected"), selected}};
    };
    QVariantList out;
    if (wide()) {
        out << segment(QStringLiteral("plan"), "План", tab != PlanTab::Value::Text)
            << segment(QStringLiteral("text"), "Расшифровка", tab == PlanTab::Value::Text);
    } else {
        out << segment(QStringLiteral("plan"), "План", tab == PlanTab::Value::Plan)
            << segment(QStringLiteral("summary"), "Выжимка", tab == PlanTab::Value::Summary)
            << segment(QStringLiteral("text"), "Расшифровка", tab == PlanTab::Value::Text);
    }
    return out;
}

QString PlanScreenModel::content() const
{
    const PlanTab::Value tab = m_nav ? m_nav->planTab() : PlanTab::Value::Plan;
    if (tab == PlanTab::Value::Text)
        return QStringLiteral("text");
    if (tab == PlanTab::Value::Summary && !wide())
        return QStringLiteral("summary");
    return QStringLiteral("plan");
}

void PlanScreenModel::chooseTab(const QString &tab)
{
    if (!m_nav)
        return;
    if (tab == QLatin1String("summary"))
        m_nav->setPlanTab(PlanTab::Value::Summary);
    else if (tab == QLatin1String("text"))
        m_nav->setPlanTab(PlanTab::Value::Text);
    else
        m_nav->setPlanTab(PlanTab::Value::Plan);
}

void PlanScreenModel::back()
{
    m_selection.reset();
    Q_EMIT selectionChanged();
    if (m_player && m_player->playing() == m_id)
        m_player->stop();
    if (m_nav)
        m_nav->showScreen(AppScreen::Kind::App);
}

QVariantMap PlanScreenModel::taskRow(const PlanTask &t, const Meeting &m) const
{
    const std::optional<Delegation> d = m_team ? m_team->delegationForPlanTask(t.id) : std::nullopt;
    const std::optional<Speaker> owner = t.owner ? m.speaker(*t.owner) : std::nullopt;
    const bool urgent = t.priority == TaskItem::Priority::Urgent;
    QVariantMap row{
        {QStringLiteral("id"), idText(t.id)},
        {QStringLiteral("title"), t.title},
        {QStringLiteral("done"), t.done},
        {QStringLiteral("urgent"), urgent},
        {QStringLiteral("badge"), urgent && !t.done},
        {QStringLiteral("sent"), t.sent},
        {QStringLiteral("selected"), m_selection && m_selection->contains(t.id)},
        {QStringLiteral("ownerColor"), owner ? QVariant(owner->color) : QVariant()},
        {QStringLiteral("line"), d ? planLines::assignmentLine(*d) : planLines::ownerLine(t, m)},
        {QStringLiteral("assigned"), bool(d)},
        {QStringLiteral("assignedDone"), d && d->done},
        {QStringLiteral("assignLetter"), d && !d->person.isEmpty() ? d->person.left(1).toUpper() : QString()},
        {QStringLiteral("assignLabel"), d ? uiText("Поручено: %1").arg(d->person) : uiText("Поручить")},
        {QStringLiteral("bellLabel"), t.sent ? uiText("Убрать из Напоминаний") : uiText("В Напоминания")},
    };
    return row;
}

void PlanScreenModel::storeChanged()
{
    const Meeting *m = meeting();
    if (m && m_shown && *m == *m_shown)
        return;
    rebuild();
}

void PlanScreenModel::refreshTranscript(const Meeting &m)
{
    // The turns and the speakers alone decide these rows: a tick leaves them.
    if (m_transcriptOf && m_transcriptOf->turns == m.turns && m_transcriptOf->speakers == m.speakers)
        return;
    TranscriptOf made{m.turns, m.speakers, {}};
    for (const Speaker &s : m.speakers) {
        const double share = md::speakerShare(m, s.id);
        made.speakerRows << QVariantMap{{QStringLiteral("id"), s.id},
                                        {QStringLiteral("name"), s.name},
                                        {QStringLiteral("color"), s.color},
                                        {QStringLiteral("share"), share},
                                        {QStringLiteral("percent"), QStringLiteral("%1%").arg(std::llround(share * 100))}};
    }
    QList<QVariantMap> rows;
    QStringList keys;
    rows.reserve(m.turns.size());
    keys.reserve(m.turns.size());
    for (const Turn &t : m.turns) {
        const std::optional<Speaker> s = m.speaker(t.speaker);
        keys << QString::number(t.id);
        rows << QVariantMap{{QStringLiteral("id"), keys.last()},
                            {QStringLiteral("name"), s ? s->name : uiText("Голос")},
                            {QStringLiteral("color"), s ? s->color : t.speaker},
                            {QStringLiteral("time"), t.timeText()},
                            {QStringLiteral("text"), t.text},
                            {QStringLiteral("marked"), t.marked.value_or(false)}};
    }
    m_transcriptOf = std::move(made);
    m_transcript->setRows(std::move(rows), std::move(keys));
}

void PlanScreenModel::rebuild()
{
    const Meeting *m = meeting();
    m_shown = m ? std::optional<Meeting>(*m) : std::nullopt;
    QVariantMap view;
    QList<QVariantMap> stageRows;
    QList<QVariantMap> planRows;
    QStringList planKeys;
    if (m) {
        const std::optional<QUuid> flowMeeting = m_voice ? m_voice->meetingID() : std::nullopt;
        const bool busy = m_voice && m_voice->isBusy();
        const bool analysingThis = m_voice && m_voice->phase().kind == VoicePhase::Kind::Processing && flowMeeting == m->id;
        const qint64 done = md::doneTaskCount(*m), total = md::taskCount(*m);
        view.insert(QStringLiteral("kindIcon"), planLines::kindIcon(*m));
        view.insert(QStringLiteral("kicker"),
                    m->fallbackTitle() + QStringLiteral(" · ") + md::dateLabel(*m) + QStringLiteral(" · ") + m->durationText());
        view.insert(QStringLiteral("title"), m->title);
        view.insert(QStringLiteral("analysingThis"), analysingThis);
        view.insert(QStringLiteral("progressShown"), total > 0);
        view.insert(QStringLiteral("progress"), total > 0 ? double(done) / double(total) : 0.0);
        view.insert(QStringLiteral("progressText"), uiText("%1 из %2").arg(done).arg(total));
        view.insert(QStringLiteral("summary"), m->summary);
        view.insert(QStringLiteral("decisions"), m->decisions);
        view.insert(QStringLiteral("questions"), m->questions);
        view.insert(QStringLiteral("summaryCard"), !m->summary.isEmpty() || !m->decisions.isEmpty() || !m->questions.isEmpty());
        refreshTranscript(*m);
        view.insert(QStringLiteral("speakers"), m_transcriptOf->speakerRows);
        view.insert(QStringLiteral("hasStages"), !m->stages.isEmpty());
        view.insert(QStringLiteral("noStagesText"), m->summary.isEmpty() ? uiText("Задач в разговоре не нашлось.") : m->summary);
        QList<PlanTask> open;
        for (const PlanTask &t : m->allTasks())
            if (!t.done)
                open << t;
        const bool planInReminders = !open.isEmpty() && std::all_of(open.begin(), open.end(), [](const PlanTask &t) { return t.sent; });
        view.insert(QStringLiteral("wholePlanLabel"),
                    planInReminders ? uiText("Убрать план из Напоминаний") : uiText("Весь план в Напоминания"));
        view.insert(QStringLiteral("wholePlanIcon"),
                    planInReminders ? QStringLiteral("bell.slash") : QStringLiteral("bell.and.waves.left.and.right.fill"));
        view.insert(QStringLiteral("busy"), busy);
        // The recorded-only card.
        const bool audio = m_meetings && QFileInfo::exists(audioPath(*m_meetings, m->id));
        const bool playing = m_player && m_player->playing() == m->id;
        view.insert(QStringLiteral("audioExists"), audio);
        view.insert(QStringLiteral("recordedTitle"),
                    audio ? uiText("Запись сохранена · %1").arg(m->durationText()) : uiText("Звука нет"));
        view.insert(QStringLiteral("recordedSubtitle"),
                    m->failure.value_or(uiText("Разбора ещё не было — сделаю план, выжимку и задачи")));
        view.insert(QStringLiteral("busyNote"), busy && flowMeeting != m->id);
        view.insert(QStringLiteral("canAnalyze"), m_voice && !busy);
        // The re-analysis button: enabled while nothing records or processes.
        view.insert(QStringLiteral("canReanalyse"), m_voice && !busy);
        view.insert(QStringLiteral("listenLabel"), playing ? uiText("Стоп") : uiText("Послушать"));
        view.insert(QStringLiteral("listenIcon"), playing ? QStringLiteral("stop.fill") : QStringLiteral("play.fill"));

        const std::optional<int> current = md::currentStage(*m);
        planKeys << QStringLiteral("top");
        planRows << QVariantMap{{QStringLiteral("id"), planKeys.last()}, {QStringLiteral("kind"), QStringLiteral("top")}};
        const qsizetype stagesAt = planRows.size();
        QList<QList<QVariantMap>> flatTasks;
        for (int i = 0; i < m->stages.size(); ++i) {
            const PlanStage &s = m->stages[i];
            const QString id = idText(s.id);
            QList<QVariantMap> &flat = flatTasks.emplace_back();
            flat.reserve(s.tasks.size());
            const bool stageDone = planLines::stageDone(s);
            const bool stageLast = i + 1 == m->stages.size();
            for (int j = 0; j < s.tasks.size(); ++j) {
                QVariantMap row = taskRow(s.tasks[j], *m);
                row.insert(QStringLiteral("last"), j + 1 == s.tasks.size());
                row.insert(QStringLiteral("kind"), QStringLiteral("task"));
                row.insert(QStringLiteral("stage"), id);
                row.insert(QStringLiteral("first"), j == 0);
                row.insert(QStringLiteral("stageDone"), stageDone);
                row.insert(QStringLiteral("stageLast"), stageLast);
                row.insert(QStringLiteral("open"), m_unfolded.contains(s.tasks[j].id));
                flat << row;
            }
            const bool inReminders = planLines::stageInReminders(s);
            stageRows << QVariantMap{{QStringLiteral("id"), idText(s.id)},
                                     {QStringLiteral("index"), i},
                                     {QStringLiteral("number"), i + 1},
                                     {QStringLiteral("header"), planLines::stageHeader(s, i)},
                                     {QStringLiteral("title"), s.title},
                                     {QStringLiteral("goal"), s.goal},
                                     {QStringLiteral("done"), planLines::stageDone(s)},
                                     {QStringLiteral("urgent"), planLines::stageUrgent(s)},
                                     {QStringLiteral("current"), current == i},
                                     {QStringLiteral("last"), i + 1 == m->stages.size()},
                                     {QStringLiteral("inReminders"), inReminders},
                                     {QStringLiteral("bellLabel"),
                                      inReminders ? uiText("Убрать этап из Напоминаний") : uiText("Этап в Напоминания")}};
        }
        // The flat list: each stage's row, then its tasks'.
        for (qsizetype i = 0; i < stageRows.size(); ++i) {
            QVariantMap stage = stageRows[i];
            stage.insert(QStringLiteral("kind"), QStringLiteral("stage"));
            stage.insert(QStringLiteral("tasks"), flatTasks[i].size());
            planKeys << QStringLiteral("s:") + stage.value(QStringLiteral("id")).toString();
            planRows << stage;
            for (const QVariantMap &task : std::as_const(flatTasks[i])) {
                planKeys << QStringLiteral("t:") + task.value(QStringLiteral("id")).toString();
                planRows << task;
            }
        }
        if (planRows.size() > stagesAt) {
            planKeys << QStringLiteral("end");
            planRows << QVariantMap{{QStringLiteral("id"), planKeys.last()}, {QStringLiteral("kind"), QStringLiteral("end")}};
        }
    } else {
        m_transcriptOf.reset();
        m_transcript->setRows({});
    }
    m_view = view;
    m_planRows->setRows(std::move(planRows), std::move(planKeys));
    Q_EMIT meetingChanged();
    Q_EMIT selectionChanged();
    if (!m && !m_id.isNull() && m_meetings && m_meetings->isLoaded() && m_nav && !m_leaving
        && m_nav->screen() == AppScreen::plan(m_id)) {
        m_leaving = true;
        m_nav->showScreen(AppScreen::Kind::App);
    }
}

void PlanScreenModel::toggleDone(const QString &taskId)
{
    const Meeting *m = meeting();
    const QUuid id(taskId);
    if (!m || !m_meetings)
        return;
    std::optional<PlanTask> task;
    for (const PlanTask &t : m->allTasks())
        if (t.id == id)
            task = t;
    if (!task)
        return;
    const bool done = !task->done;
    if (done && m_host && m_host->hooks.celebrateDone)
        m_host->hooks.celebrateDone();
    m_meetings->toggleTaskDone(id, m_id);
    // The assignment made from the task takes the same state.
    // (Collected first: an update can free the list being walked.)
    if (m_team) {
        QList<Delegation> follow;
        for (const Delegation &d : m_team->items())
            if (d.planTaskID == id && d.done != done)
                follow << d;
        for (Delegation &d : follow) {
            d.done = done;
            d.doneAt = done ? std::optional<QDateTime>(Clock::instance().now()) : std::nullopt;
            m_team->update(d);
        }
    }
    // So do the tasks of the task list made from it or sharing its reminder.
    if (m_tasks) {
        QList<QUuid> follow;
        for (const TaskItem &t : m_tasks->tasks())
            if (t.done != done && (t.planTaskID == id || (task->reminderID && t.reminderID == task->reminderID)))
                follow << t.id;
        for (const QUuid &t : std::as_const(follow))
            m_tasks->toggle(t);
    }
    if (task->reminderID && m_reminders)
        if (const auto r = m_reminders->item(*task->reminderID); r && r->completed != done)
            m_reminders->toggle(*r);
}

std::optional<qint64> PlanScreenModel::remindMinutes() const
{
    return m_host && m_host->hooks.remindMinutes ? m_host->hooks.remindMinutes() : std::nullopt;
}

void PlanScreenModel::toggleTaskReminder(const QString &taskId)
{
    const Meeting *m = meeting();
    if (!m || !m_reminders || !m_meetings || !m_nav)
        return;
    const QUuid id(taskId);
    for (const PlanTask &t : m->allTasks())
        if (t.id == id) {
            PlanReminders(*m_reminders, *m_meetings, *m_nav).togglePlanTaskReminders({t}, *m, remindMinutes());
            return;
        }
}

void PlanScreenModel::toggleStageReminders(const QString &stageId)
{
    const Meeting *m = meeting();
    if (!m || !m_reminders || !m_meetings || !m_nav)
        return;
    const QUuid id(stageId);
    for (const PlanStage &s : m->stages)
        if (s.id == id) {
            const Meeting copy = *m;
            PlanReminders(*m_reminders, *m_meetings, *m_nav).togglePlanTaskReminders(s.tasks, copy, remindMinutes());
            return;
        }
}

void PlanScreenModel::toggleWholePlan()
{
    const Meeting *m = meeting();
    if (!m || !m_reminders || !m_meetings || !m_nav)
        return;
    const Meeting copy = *m;
    PlanReminders(*m_reminders, *m_meetings, *m_nav).togglePlanTaskReminders(copy.allTasks(), copy, remindMinutes());
}

void PlanScreenModel::deleteTask(const QString &taskId)
{
    const Meeting *m = meeting();
    if (!m || !m_reminders || !m_meetings || !m_nav)
        return;
    const QUuid id(taskId);
    for (const PlanTask &t : m->allTasks())
        if (t.id == id) {
            const PlanTask copy = t;
            PlanReminders(*m_reminders, *m_meetings, *m_nav).deletePlanTask(copy, m_id);
            return;
        }
}

void PlanScreenModel::renameSpeaker(qint64 speaker, const QString &name)
{
    if (m_meetings && meeting())
        m_meetings->renameSpeaker(speaker, m_id, name);
}

QList<QUuid> PlanScreenModel::selectedIds() const
{
    QList<QUuid> out;
    const Meeting *m = meeting();
    if (!m || !m_selection)
        return out;
    for (const PlanTask &t : m->allTasks())
        if (m_selection->contains(t.id))
            out << t.id;
    return out;
}

QString PlanScreenModel::selectionText() const
{
    const int n = selectedCount();
    return n == 0 ? uiText("Отметьте задачи") : uiText("Выбрано: %1").arg(n);
}

QString PlanScreenModel::delegateText() const
{
    const int n = selectedCount();
    return n < 2 ? uiText("Поручить") : uiText("Поручить %1").arg(n);
}

void PlanScreenModel::toggleSelectionMode()
{
    if (m_selection)
        m_selection.reset();
    else
        m_selection = QSet<QUuid>();
    rebuild();
}

void PlanScreenModel::toggleUnfolded(const QString &taskId)
{
    const QUuid id(taskId);
    if (!m_unfolded.remove(id))
        m_unfolded.insert(id);
    rebuild();
}

void PlanScreenModel::toggleSelected(const QString &taskId)
{
    if (!m_selection)
        return;
    const QUuid id(taskId);
    if (m_selection->contains(id))
        m_selection->remove(id);
    else
        m_selection->insert(id);
    rebuild();
}

void PlanScreenModel::setAssign(const QUuid &first, const QList<QUuid> &more)
{
    QVariantList rest;
    for (const QUuid &id : more)
        rest << idText(id);
    // The team area's sheet takes these as its properties.
    m_assignTarget = {{QStringLiteral("meetingId"), idText(m_id)},
                      {QStringLiteral("taskId"), idText(first)},
                      {QStringLiteral("more"), rest}};
    Q_EMIT assignTargetChanged();
}

void PlanScreenModel::delegateSelection()
{
    const QList<QUuid> ids = selectedIds();
    if (ids.isEmpty())
        return;
    setAssign(ids.first(), ids.mid(1));
}

void PlanScreenModel::assign(const QString &taskId)
{
    const QUuid id(taskId);
    if (!id.isNull() && meeting())
        setAssign(id, {});
}

void PlanScreenModel::endSelection()
{
    if (!m_selection)
        return;
    m_selection.reset();
    rebuild();
}

void PlanScreenModel::closeAssign()
{
    if (m_assignTarget.isEmpty())
        return;
    m_assignTarget.clear();
    Q_EMIT assignTargetChanged();
}

void PlanScreenModel::analyze()
{
    if (!m_voice || m_voice->isBusy() || !meeting())
        return;
    m_voice->analyze(m_id);
    if (m_nav)
        m_nav->openSheet(AppSheet::Kind::Voice);
}

void PlanScreenModel::continueRecording()
{
    if (!m_voice || m_voice->isBusy() || !meeting())
        return;
    [](QPointer<VoiceFlow> voice, QPointer<Navigation> nav, QUuid id) -> QCoro::Task<> {
        co_await voice->continueMeeting(id);
        if (voice && nav && voice->phase().kind == VoicePhase::Kind::Recording) {
            nav->showScreen(AppScreen::Kind::App);
            nav->openSheet(AppSheet::Kind::Voice);
        }
    }(m_voice, m_nav, m_id);
}

void PlanScreenModel::listenRecording()
{
    const Meeting *m = meeting();
    if (!m || !m_meetings)
        return;
    if (!player().play(m_id, audioPath(*m_meetings, m_id), 0) && m_nav)
        m_nav->showNotice(QStringLiteral("speaker.slash"), uiText("Запись не играет"));
}

void PlanScreenModel::stopRecording()
{
    if (m_player && m_player->playing() == m_id)
        m_player->stop();
}

QString PlanScreenModel::deleteTitleFor(const QString &title)
{
    return uiText("Удалить запись «%1»?").arg(title);
}

QString PlanScreenModel::deleteTitle() const
{
    const Meeting *m = meeting();
    return deleteTitleFor(m ? m->title : QString());
}

QStringList PlanScreenModel::nextMeetingPeople(const QList<Speaker> &speakers)
{
    QStringList out;
    for (const Speaker &s : speakers) {
        if (isNamedSpeaker(s.name))
            out << s.name;
    }
    return out;
}

QString PlanScreenModel::nextMeetingTitle(const QString &title)
{
    return uiText("Следующая встреча: %1").arg(title);
}

void PlanScreenModel::share(const QVariantList &items, const QString &subject)
{
    if (items == m_shareItems && subject == m_shareSubject)
        return;
    m_shareItems = items;
    m_shareSubject = subject;
    Q_EMIT shareChanged();
}

void PlanScreenModel::shareFinished()
{
    share({}, {});
}

void PlanScreenModel::notice(const QString &icon, const QString &text)
{
    if (m_nav)
        m_nav->showNotice(icon, text);
}

void PlanScreenModel::shareSummary()
{
    const Meeting *m = meeting();
    if (!m || !m_host || !m_host->hooks.summaryText)
        return;
    share({m_host->hooks.summaryText(*m)}, m->title);
}

void PlanScreenModel::writeLetter()
{
    const Meeting *m = meeting();
    if (!m)
        return;
    notice(QStringLiteral("sparkles"), uiText("Пишу письмо…"));
    [](QPointer<PlanScreenModel> self, QPointer<PlanHost> host, QPointer<Navigation> nav,
       Meeting meeting) -> QCoro::Task<> {
        std::optional<QString> letter;
        if (host && host->hooks.writeFollowUpEmail)
            letter = co_await host->hooks.writeFollowUpEmail(meeting);
        // A blank answer is no letter either.
        const bool none = !letter || letter->trimmed().isEmpty();
        if (self) {
            if (none)
                self->notice(QStringLiteral("exclamationmark.triangle"), uiText("Облако не ответило — отправьте итоги текстом"));
            else
                self->share({*letter}, meeting.title);
        } else if (nav && none) {
            nav->showNotice(QStringLiteral("exclamationmark.triangle"), uiText("Облако не ответило — отправьте итоги текстом"));
        } else if (host && !none) {
            // The screen closed meanwhile: the letter comes up over what is shown now.
            host->offerShare({*letter}, meeting.title);
        }
    }(this, m_host, m_nav, *m);
}

void PlanScreenModel::sharePDF()
{
    const Meeting *m = meeting();
    if (!m)
        return;
    const std::optional<QString> path = minutesPDF(*m);
    if (!path) {
        notice(QStringLiteral("exclamationmark.triangle"), uiText("Протокол не сохранился"));
        return;
    }
    share({*path}, m->title);
}

void PlanScreenModel::scheduleNextMeeting()
{
    const Meeting *m = meeting();
    if (!m || !m_nav)
        return;
    ScheduleDraft draft;
    draft.id = QUuid::createUuid();
    draft.people = nextMeetingPeople(m->speakers);
    draft.title = nextMeetingTitle(m->title);
    m_nav->setScheduleDraft(draft);
}

void PlanScreenModel::copyPlan()
{
    const Meeting *m = meeting();
    if (!m)
        return;
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(MeetingStore::markdown(*m));
    notice(QStringLiteral("doc.on.doc.fill"), uiText("Скопировано") + QStringLiteral(" · ") + uiText("план целиком"));
}

void PlanScreenModel::reanalyse()
{
    if (!m_voice || m_voice->isBusy() || !meeting())
        return;
    m_voice->analyze(m_id);
}

void PlanScreenModel::askDelete()
{
    if (!meeting() || m_confirmDelete)
        return;
    m_confirmDelete = true;
    Q_EMIT confirmDeleteChanged();
}

void PlanScreenModel::cancelDelete()
{
    if (!m_confirmDelete)
        return;
    m_confirmDelete = false;
    Q_EMIT confirmDeleteChanged();
}

void PlanScreenModel::deleteConfirmed()
{
    cancelDelete();
    if (!meeting())
        return;
    if (m_player && m_player->playing() == m_id)
        m_player->stop();
    m_leaving = true;
    if (m_nav)
        m_nav->showScreen(AppScreen::Kind::App);
    if (m_host)
        m_host->deleteSoon(m_id);
}

} // namespace dunmar
