#include "voiceflow/VoiceSheetModel.h"

#include "kit/Formatters.h"
#include "kit/Navigation.h"
#include "kit/SpeechModelOffer.h"
#include "kit/UiText.h"
#include "meetings/MeetingStore.h"
#include "platform/Clock.h"
#include "tasks/TaskStore.h"
#include "tasks/WorkSchedule.h"
#include "voiceflow/VoiceFlow.h"

#include <QCoreApplication>
#include <QMap>
#include <QTimeZone>

#include <qcorotask.h>

namespace dunmar {

namespace {

QString countForm(int n, const char *one, const char *few, const char *many, bool english)
{
    return pluralForm(n, one, few, many, english);
}

} // namespace

VoiceSheetModel::VoiceSheetModel(QObject *parent) : QObject(parent) {}

QObject *VoiceSheetModel::flowObject() const
{
    return m_flow;
}

void VoiceSheetModel::setFlowObject(QObject *flow)
{
    if (m_flow)
        disconnect(m_flow, nullptr, this, nullptr);
    m_flow = qobject_cast<VoiceFlow *>(flow);
    rewire();
}

QObject *VoiceSheetModel::navObject() const
{
    return m_nav;
}

void VoiceSheetModel::setNavObject(QObject *nav)
{
    m_nav = qobject_cast<Navigation *>(nav);
    Q_EMIT changed();
}

void VoiceSheetModel::rewire()
{
    if (m_flow) {
        for (auto signal : {&VoiceFlow::phaseChanged, &VoiceFlow::kindChanged, &VoiceFlow::pausedChanged, &VoiceFlow::markersChanged,
                            &VoiceFlow::transcriptChanged, &VoiceFlow::noteResultChanged, &VoiceFlow::durationChanged,
                            &VoiceFlow::liveAvailableChanged, &VoiceFlow::meetingIDChanged})
            connect(m_flow, signal, this, &VoiceSheetModel::changed);
        if (MeetingStore *store = m_flow->meetings())
            connect(store, &MeetingStore::meetingsChanged, this, &VoiceSheetModel::changed);
    }
    Q_EMIT changed();
}

QString VoiceSheetModel::pane() const
{
    if (!m_flow)
        return {};
    switch (m_flow->phase().kind) {
    case VoicePhase::Kind::Idle:
        return {};
    case VoicePhase::Kind::Recording:
        return QStringLiteral("recording");
    case VoicePhase::Kind::Processing:
        return QStringLiteral("processing");
    case VoicePhase::Kind::Result:
        return m_flow->kind() == VoiceKind::Note ? QStringLiteral("noteResult") : QStringLiteral("planResult");
    case VoicePhase::Kind::Failed:
        return QStringLiteral("failed");
    }
    return {};
}

QString VoiceSheetModel::statusTitle() const
{
    if (!m_flow)
        return {};
    if (m_flow->paused())
        return uiText("Пауза");
    switch (m_flow->kind()) {
    case VoiceKind::Note:
        return uiText("Заметка → задачи");
    case VoiceKind::Meeting:
        return uiText("Совещание → план");
    case VoiceKind::Call:
        return uiText("Разговор → план");
    }
    return {};
}

QStringList VoiceSheetModel::counters() const
{
    if (!m_flow)
        return {};
    QStringList out;
    // No word count while live recognition is unavailable: it would read 0
    // however much is said.
    if (m_flow->liveAvailable())
        out << uiText("Слов ") + QString::number(m_flow->liveWords());
    // The marks count only once there is one: «Отметки 0» tells nothing.
    if (m_flow->markers() > 0)
        out << uiText("Отметки ") + QString::number(m_flow->markers());
    return out;
}

QString VoiceSheetModel::processingTitle() const
{
    if (!m_flow)
        return {};
    switch (m_flow->kind()) {
    case VoiceKind::Note:
        return uiText("Разбираю заметку");
    case VoiceKind::Meeting:
        return uiText("Разбираю совещание");
    case VoiceKind::Call:
        return uiText("Разбираю разговор");
    }
    return {};
}

QString VoiceSheetModel::subtitleFor(double duration, bool ownServer)
{
    return durationText(duration) + (ownServer ? uiText(" записи · расшифровка на своём сервере") : uiText(" записи · расшифровка на этом компьютере"));
}

QString VoiceSheetModel::processingSubtitle() const
{
    if (!m_flow)
        return {};
    const bool server = m_flow->hooks.preferences && m_flow->hooks.preferences().ownServer;
    return subtitleFor(m_flow->duration(), server);
}

QString VoiceSheetModel::stopLabel() const
{
    return m_flow && m_flow->kind() == VoiceKind::Note ? uiText("Остановить и удалить заметку") : uiText("Остановить");
}

QString VoiceSheetModel::stopMessage() const
{
    return m_flow && m_flow->kind() == VoiceKind::Note ? uiText("Заметка не сохранится.")
                                                        : uiText("Запись останется в «Планах» — её можно разобрать заново.");
}

QString VoiceSheetModel::summary() const
{
    return m_flow && m_flow->noteResult() ? m_flow->noteResult()->summary : QString();
}

QVariantList VoiceSheetModel::taskGroups() const
{
    QVariantList out;
    if (!m_flow || !m_flow->noteResult())
        return out;
    QMap<QDate, QVariantList> days;
    QVariantList undated;
    const QTimeZone zone = Clock::instance().timeZone();
    // A copy: the flow hands its result out by value.
    const std::optional<NoteResult> result = m_flow->noteResult();
    for (const TaskItem &t : result->tasks) {
        const QVariantMap row = taskRow(t);
        if (t.dueDate)
            days[t.dueDate->toTimeZone(zone).date()].append(row);
        else
            undated.append(row);
    }
    const auto group = [&out](const QString &heading, QVariantList rows) {
        const int g = int(out.size());
        for (int r = 0; r < rows.size(); ++r) {
            QVariantMap row = rows[r].toMap();
            row.insert(QStringLiteral("delay"), rowDelay(r, g));
            rows[r] = row;
        }
        out.append(QVariantMap{{QStringLiteral("heading"), heading}, {QStringLiteral("tasks"), QVariant(rows)}});
    };
    for (auto it = days.begin(); it != days.end(); ++it)
        group(TaskStore::dayHeading(it.key().startOfDay(zone)), it.value());
    if (!undated.isEmpty())
        group(uiText("Без срока"), undated);
    return out;
}

double VoiceSheetModel::rowDelay(int row, int group)
{
    return 0.25 + 0.08 * (row + 2 * group);
}

QVariantMap VoiceSheetModel::taskRow(const TaskItem &task)
{
    const auto priority = [&] {
        switch (task.priority) {
        case TaskItem::Priority::Urgent: return QStringLiteral("urgent");
        case TaskItem::Priority::Important: return QStringLiteral("important");
        case TaskItem::Priority::Later: break;
        }
        return QStringLiteral("later");
    }();
    return {{QStringLiteral("id"), task.id.toString(QUuid::WithoutBraces)},
            {QStringLiteral("title"), task.title},
            {QStringLiteral("note"), task.note.value_or(QString())},
            {QStringLiteral("suggested"), task.dueSuggested ? uiText("срок предложен") : QString()},
            {QStringLiteral("repeat"), task.repeatRule ? task.repeatRule->label() : QString()},
            {QStringLiteral("priority"), priority}};
}

QString VoiceSheetModel::emptyTasksText() const
{
    const bool none = !m_flow || !m_flow->noteResult() || m_flow->noteResult()->tasks.isEmpty();
    return none ? uiText("Дел в записи не нашлось — резюме сохранится в заметках.") : QString();
}

QString VoiceSheetModel::taskCaption() const
{
    const int n = m_flow && m_flow->noteResult() ? int(m_flow->noteResult()->tasks.size()) : 0;
    return uiText("Задачи · %1 · по дням").arg(n);
}

QString VoiceSheetModel::fillerWord(int n, bool english)
{
    return countForm(n, "слово-паразит", "слова-паразита", "слов-паразитов", english);
}

QString VoiceSheetModel::statsLine() const
{
    if (!m_flow)
        return {};
    const auto result = m_flow->noteResult();
    QString line = durationText(result ? result->duration : m_flow->duration());
    const int fillers = result ? result->fillersRemoved : 0;
    if (fillers > 0)
        line += QStringLiteral(" · ") + uiText("убрано ") + QString::number(fillers) + u' ' + fillerWord(fillers, appLanguageIsEnglish());
    return line;
}

QString VoiceSheetModel::addLabelFor(int tasks, bool english)
{
    if (tasks == 0)
        return uiText("Готово");
    return uiText("Добавить ") + QString::number(tasks) + u' ' + countForm(tasks, "задачу", "задачи", "задач", english);
}

QString VoiceSheetModel::addLabel() const
{
    return addLabelFor(m_flow && m_flow->noteResult() ? int(m_flow->noteResult()->tasks.size()) : 0, appLanguageIsEnglish());
}

QString VoiceSheetModel::clockText() const
{
    return m_flow ? durationText(m_flow->elapsed()) : QString();
}

void VoiceSheetModel::collapse()
{
    if (m_nav)
        m_nav->closeSheet();
}

void VoiceSheetModel::finish()
{
    if (!m_flow)
        return;
    QPointer<Navigation> nav = m_nav;
    QCoro::connect(m_flow->stop(), this, [nav] {
        if (nav)
            nav->setSheet(AppSheet::of(AppSheet::Kind::Voice));
    });
}

void VoiceSheetModel::togglePause()
{
    if (m_flow)
        m_flow->togglePause();
}

void VoiceSheetModel::mark()
{
    if (m_flow)
        m_flow->mark();
}

QString VoiceSheetModel::planSubtitle(const Meeting &meeting, bool english)
{
    const int voices = int(meeting.speakers.size());
    const int tasks = int(meeting.allTasks().size());
    const int stages = int(meeting.stages.size());
    return QStringList{meeting.fallbackTitle(), durationText(meeting.duration),
                       QString::number(voices) + u' ' + countForm(voices, "голос", "голоса", "голосов", english),
                       QString::number(tasks) + u' ' + pluralTasks(tasks)}
               .join(QStringLiteral(" · "))
           + uiText(" в ") + QString::number(stages) + u' ' + countForm(stages, "этапе", "этапах", "этапах", english);
}

QVariantMap VoiceSheetModel::plan() const
{
    if (!m_flow || !m_flow->meetingID() || !m_flow->meetings())
        return {};
    const Meeting *meeting = m_flow->meetings()->find(*m_flow->meetingID());
    if (!meeting)
        return {};
    QVariantList stages;
    for (qsizetype i = 0; i < meeting->stages.size(); ++i) {
        const PlanStage &stage = meeting->stages[i];
        const bool urgent = !stage.tasks.isEmpty() && stage.topPriority() == TaskItem::Priority::Urgent;
        const int n = int(stage.tasks.size());
        stages << QVariantMap{{QStringLiteral("number"), int(i + 1)},
                              {QStringLiteral("title"), stage.title},
                              {QStringLiteral("goal"), stage.goal},
                              {QStringLiteral("tasks"), QString::number(n) + u' ' + pluralTasks(n)
                                                            + (urgent ? uiText(" · есть срочные") : QString())},
                              {QStringLiteral("urgent"), urgent},
                              {QStringLiteral("connector"), i + 1 < meeting->stages.size()}};
    }
    return {{QStringLiteral("subtitle"), planSubtitle(*meeting, appLanguageIsEnglish())},
            {QStringLiteral("title"), meeting->title},
            {QStringLiteral("summary"), meeting->summary},
            {QStringLiteral("stagesCaption"), uiText("Этапы · ") + QString::number(meeting->stages.size())},
            {QStringLiteral("stages"), stages}};
}

void VoiceSheetModel::stopAnalysis()
{
    if (!m_flow)
        return;
    const VoiceKind kind = m_flow->kind();
    m_flow->cancel();
    if (!m_nav)
        return;
    m_nav->setSheet(AppSheet::of(AppSheet::Kind::None));
    m_nav->showNotice(QStringLiteral("stop.circle"),
                      kind == VoiceKind::Note ? uiText("Разбор остановлен") : uiText("Разбор остановлен — запись в «Планах»"));
}

QString VoiceSheetModel::failureAction() const
{
    if (!m_flow || !m_flow->failureOffersSpeechModel())
        return {};
    return speechModelOffer({}, m_flow->speechModelBytes()).action;
}

void VoiceSheetModel::runFailureAction()
{
    if (!m_flow || !m_flow->failureOffersSpeechModel())
        return;
    m_flow->downloadSpeechModel();
    m_flow->cancel();
    // The download shows on the speech model's page; the recording waits for it.
    if (m_nav)
        m_nav->openSpeechModelPage();
}

void VoiceSheetModel::cancelAndClose()
{
    if (m_flow)
        m_flow->cancel();
    if (m_nav)
        m_nav->setSheet(AppSheet::of(AppSheet::Kind::None));
}

} // namespace dunmar
