#include "plans/PlanLines.h"

#include "kit/UiText.h"
#include "plans/MeetingDisplay.h"
#include "tasks/DueLabels.h"
#include "team/TaskStatus.h"

#include <QVariantList>

#include <cmath>

namespace dunmar::planLines {

namespace md = meetingDisplay;

QString kindIcon(const Meeting &m)
{
    return m.source == QStringLiteral("call") ? QStringLiteral("phone") : QStringLiteral("person.3");
}

QString metaText(const Meeting &m)
{
    return m.fallbackTitle() + QStringLiteral(" · ") + m.durationText();
}

bool isFresh(const Meeting &m, const QDateTime &now)
{
    return m.createdAt.secsTo(now) < 600 && m.status == Meeting::Status::Ready && md::doneTaskCount(m) == 0;
}

QString processingLabel(const Meeting &m, const std::optional<QUuid> &flowMeeting)
{
    return flowMeeting == m.id ? uiText("Разбираю") : uiText("Ждёт разбора");
}

QString pinTitle(const Meeting &m)
{
    return md::isPinned(m) ? uiText("Открепить") : uiText("Закрепить");
}

QString pinIcon(const Meeting &m)
{
    return md::isPinned(m) ? QStringLiteral("pin.slash.fill") : QStringLiteral("pin.fill");
}

QString deleteQuestion(const Meeting &m)
{
    const QString title = m.title.trimmed();
    return uiText("Удалить «%1»?").arg(title.isEmpty() ? m.fallbackTitle() : title);
}

QVariantMap cardRow(const Meeting &m, const QDateTime &now, const std::optional<QUuid> &flowMeeting)
{
    QVariantMap row{
        {QStringLiteral("id"), m.id.toString(QUuid::WithoutBraces)},
        {QStringLiteral("title"), m.title},
        {QStringLiteral("kindIcon"), kindIcon(m)},
        {QStringLiteral("meta"), metaText(m)},
        {QStringLiteral("pinned"), md::isPinned(m)},
        {QStringLiteral("date"), md::dateLabel(m)},
        {QStringLiteral("fresh"), isFresh(m, now)},
        {QStringLiteral("pinTitle"), pinTitle(m)},
        {QStringLiteral("pinIcon"), pinIcon(m)},
        {QStringLiteral("deleteTitle"), deleteQuestion(m)},
    };
    QString state = QStringLiteral("none"), status;
    QVariantList segments;
    QString progress, nextTitle, nextDue;
    switch (m.status) {
    case Meeting::Status::Processing:
        state = QStringLiteral("processing");
        status = processingLabel(m, flowMeeting);
        break;
    case Meeting::Status::Ready:
        if (!m.stages.isEmpty()) {
            state = QStringLiteral("progress");
            for (int i = 0; i < m.stages.size(); ++i)
                segments << md::segmentFill(m, i);
            progress = QStringLiteral("%1/%2").arg(md::doneTaskCount(m)).arg(md::taskCount(m));
            const auto next = md::nextOpenTask(m);
            nextTitle = next ? next->title : uiText("Всё выполнено");
            if (next && next->due)
                nextDue = dueLabel(*next->due);
        } else if (!m.summary.isEmpty()) {
            state = QStringLiteral("summary");
            status = m.summary;
        }
        break;
    case Meeting::Status::Recorded:
    case Meeting::Status::Failed:
        state = QStringLiteral("warning");
        status = m.failure.value_or(uiText("Запись цела — разбор можно повторить"));
        break;
    }
    row.insert(QStringLiteral("state"), state);
    row.insert(QStringLiteral("statusText"), status);
    row.insert(QStringLiteral("segments"), segments);
    row.insert(QStringLiteral("progressText"), progress);
    row.insert(QStringLiteral("nextTitle"), nextTitle);
    row.insert(QStringLiteral("nextDue"), nextDue);
    QStringList spoken{m.title, row.value(QStringLiteral("meta")).toString(), row.value(QStringLiteral("date")).toString()};
    if (!progress.isEmpty())
        spoken << progress;
    if (!status.isEmpty())
        spoken << status;
    row.insert(QStringLiteral("accessibleName"), spoken.join(QStringLiteral(", ")));
    return row;
}

bool stageDone(const PlanStage &stage)
{
    return std::all_of(stage.tasks.begin(), stage.tasks.end(), [](const PlanTask &t) { return t.done; });
}

bool stageUrgent(const PlanStage &stage)
{
    return !stageDone(stage) && std::any_of(stage.tasks.begin(), stage.tasks.end(), [](const PlanTask &t) {
               return !t.done && t.priority == TaskItem::Priority::Urgent;
           });
}

bool stageInReminders(const PlanStage &stage)
{
    return std::all_of(stage.tasks.begin(), stage.tasks.end(), [](const PlanTask &t) { return t.sent || t.done; });
}

QString stageHeader(const PlanStage &stage, int index)
{
    qint64 done = 0;
    for (const PlanTask &t : stage.tasks)
        done += t.done ? 1 : 0;
    QString line = uiText("ЭТАП") + u' ' + QString::number(index + 1) + QStringLiteral(" · ");
    line += stageDone(stage) ? uiText("ГОТОВ")
                             : QString::number(done) + u' ' + uiText("ИЗ") + u' ' + QString::number(stage.tasks.size());
    if (stageUrgent(stage))
        line += QStringLiteral(" · ") + uiText("СРОЧНО");
    return line;
}

QString ownerLine(const PlanTask &task, const Meeting &m)
{
    const std::optional<Speaker> owner = task.owner ? m.speaker(*task.owner) : std::nullopt;
    const QString who = owner ? owner->name : uiText("Не назначено");
    const QString due = task.due ? dueLabel(*task.due) : uiText("без срока");
    return who + QStringLiteral(" · ") + due;
}

QString assignmentLine(const Delegation &d)
{
    QStringList parts{uiText("Поручено: %1").arg(d.person)};
    if (d.done)
        parts << uiText("сделано");
    else if (const auto status = d.state ? taskStatusFromRaw(*d.state) : std::nullopt)
        parts << taskStatusPhrase(*status);
    else if (d.deliveryFailed())
        parts << deliveryFailedPhrase();
    else if (d.sentAt)
        parts << uiText("отправлено");
    if (d.due)
        parts << dueLabel(*d.due);
    return parts.join(QStringLiteral(" · "));
}

QString speakerName(const Meeting &m, qint64 speaker)
{
    if (const auto s = m.speaker(speaker))
        return s->name;
    return uiText("Голос %1").arg(speaker + 1);
}

qint64 windowSeconds(double start, double end)
{
    return std::llround(end - start);
}

} // namespace dunmar::planLines
