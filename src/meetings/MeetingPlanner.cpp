#include "meetings/MeetingPlanner.h"

#include "kit/Formatters.h"
#include "kit/UiText.h"
#include "llm/TextModel.h"
#include "meetings/MeetingPlan.h"
#include "meetings/Prompts.h"
#include "platform/Clock.h"
#include "tasks/TaskRules.h"
#include "tasks/WorkSchedule.h"

#include <QHash>
#include <QSet>

namespace dunmar::MeetingPlanner {

namespace {

QString englishPriorityWord(TaskItem::Priority p)
{
    switch (p) {
    case TaskItem::Priority::Urgent: return QStringLiteral("urgent");
    case TaskItem::Priority::Important: return QStringLiteral("important");
    case TaskItem::Priority::Later: return QStringLiteral("later");
    }
    return {};
}

QString tidyUserText(const QString &summary, const QStringList &decisions, const QStringList &questions, bool english)
{
    auto lines = [](const QStringList &list) {
        QStringList out;
        for (const QString &entry : uniqueLines(list))
            out << QStringLiteral("— ") + entry;
        return out.join(u'\n');
    };
    return (english ? QStringLiteral("Summary") : QStringLiteral("Выжимка")) + QStringLiteral(": ") + summary
           + QStringLiteral("\n\n") + (english ? QStringLiteral("Decided") : QStringLiteral("Решили"))
           + QStringLiteral(":\n") + lines(decisions) + QStringLiteral("\n\n")
           + (english ? QStringLiteral("Still to decide") : QStringLiteral("Осталось решить")) + QStringLiteral(":\n")
           + lines(questions);
}

} // namespace

QStringList uniqueLines(const QStringList &lines)
{
    QStringList out;
    QSet<QString> seen;
    for (const QString &line : lines) {
        const QString t = line.trimmed();
        if (t.isEmpty())
            continue;
        const QString key = t.toLower();
        if (seen.contains(key))
            continue;
        seen.insert(key);
        out << t;
    }
    return out;
}

QList<PlanTask> mergeDuplicates(const QList<PlanTask> &tasks, const QList<QList<int>> &groups)
{
    QHash<int, QList<int>> byFirst;
    for (const QList<int> &g : groups)
        if (!g.isEmpty() && !byFirst.contains(g.first()))
            byFirst.insert(g.first(), g);
    QSet<int> used;
    QList<PlanTask> out;
    for (int i = 0; i < tasks.size(); ++i) {
        if (used.contains(i))
            continue;
        const auto it = byFirst.constFind(i);
        if (it == byFirst.constEnd()) {
            out << tasks[i];
            continue;
        }
        QList<PlanTask> members;
        for (int index : *it)
            if (index >= 0 && index < tasks.size())
                members << tasks[index];
        PlanTask merged = tasks[i];
        QStringList detailParts;
        for (qsizetype m = 1; m < members.size(); ++m)
            detailParts << members[m].title;
        detailParts = uniqueLines(detailParts);
        for (const PlanTask &m : members) {
            if (moreUrgent(m.priority, merged.priority))
                merged.priority = m.priority;
            if (m.due && (!merged.due || *m.due < *merged.due))
                merged.due = m.due;
            if (!merged.owner && m.owner)
                merged.owner = m.owner;
            if (!merged.quote && m.quote)
                merged.quote = m.quote;
            if (m.detail)
                detailParts << *m.detail;
        }
        merged.detail = detailParts.isEmpty() ? std::nullopt : std::optional(detailParts.join(QStringLiteral("; ")));
        out << merged;
        for (int index : *it)
            used.insert(index);
    }
    return out;
}

QString numberedTaskList(const QList<PlanTask> &tasks)
{
    const bool english = appLanguageIsEnglish();
    QStringList lines;
    for (qsizetype i = 0; i < tasks.size(); ++i) {
        const PlanTask &t = tasks[i];
        QString line = QString::number(i + 1) + QStringLiteral(". [")
                       + (english ? englishPriorityWord(t.priority) : priorityWord(t.priority)) + QStringLiteral("] ")
                       + t.title;
        if (t.detail)
            line += QStringLiteral(" — ") + *t.detail;
        lines << line;
    }
    return lines.join(u'\n');
}

QCoro::Task<std::optional<Result>> plan(QList<Turn> turns, int voices, TextModel &model, int wordLimit,
                                        Progress progress, Cancelled cancelled)
{
    auto report = [&](int index, const QString &detail) {
        if (progress)
            progress(index, detail);
    };
    const QStringList pieces = MeetingPlan::transcriptChunks(turns, wordLimit);
    if (pieces.isEmpty())
        co_return std::nullopt;
    const bool english = appLanguageIsEnglish();
    const QString dateLine = promptDateLine(Clock::instance().now(), english);
    const QString piecePrompt = meetingPiecePrompt(dateLine, voices, english);

    QStringList summaries, topics, decisions, questions;
    QList<PlanTask> tasks;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (cancelled && cancelled())
            co_return std::nullopt;
        report(0, pieces.size() == 1 ? QString()
                                     : uiText("часть %1 из %2").arg(i + 1).arg(pieces.size()));
        std::optional<MeetingPlan::Chunk> chunk;
        for (float temperature : {0.2f, 0.0f}) {
            const auto answer = co_await model.complete(piecePrompt, pieces[i], 3000, temperature);
            if (answer)
                chunk = MeetingPlan::decodeReply<MeetingPlan::Chunk>(*answer);
            if (chunk)
                break;
        }
        if (!chunk) {
            qInfo("Дунмар: кусок совещания %lld модель не разобрала", qlonglong(i + 1));
            continue;
        }
        summaries << chunk->summary;
        if (chunk->topic)
            topics << *chunk->topic;
        decisions += chunk->decisions.value_or(QStringList());
        questions += chunk->questions.value_or(QStringList());
        QList<PlanTask> pieceTasks;
        const QDateTime now = Clock::instance().now();
        for (const MeetingPlan::Row &row : chunk->tasks)
            if (auto t = row.planTask(pieces[i], now))
                pieceTasks << *t;
        pieceTasks += MeetingPlan::extraTasks(chunk->decisions.value_or(QStringList()), pieceTasks);
        tasks += pieceTasks;
    }
    if (summaries.isEmpty())
        co_return std::nullopt;

    QString summary = summaries.first();
    if (summaries.size() > 1) {
        report(0, uiText("свожу выжимку"));
        QStringList numbered;
        for (qsizetype i = 0; i < summaries.size(); ++i)
            numbered << QString::number(i + 1) + QStringLiteral(". ") + summaries[i];
        const auto merged = co_await model.complete(noteMergePrompt(english), numbered.join(u'\n'), 900, 0.2f);
        summary = merged && merged->size() <= maxReplyBytes ? *merged : summaries.join(u' ');
    }

    if (!decisions.isEmpty() || !questions.isEmpty()) {
        const auto answer = co_await model.complete(meetingTidyPrompt(english),
                                                    tidyUserText(summary, decisions, questions, english), 900, 0.0f);
        if (const auto outcome = answer ? MeetingPlan::decodeReply<MeetingPlan::Outcome>(*answer) : std::nullopt) {
            if (outcome->decisions)
                decisions = *outcome->decisions;
            if (outcome->questions)
                questions = *outcome->questions;
        }
    }

    if (tasks.size() >= 2) {
        report(1, uiText("ищу повторы"));
        QStringList numbered;
        for (qsizetype i = 0; i < tasks.size(); ++i)
            numbered << QString::number(i + 1) + QStringLiteral(". ") + tasks[i].title
                            + (tasks[i].detail ? QStringLiteral(" — ") + *tasks[i].detail : QString());
        const auto answer = co_await model.complete(taskDuplicatePrompt(english), numbered.join(u'\n'), 400, 0.0f);
        if (answer && answer->size() <= maxReplyBytes)
            tasks = mergeDuplicates(tasks, parseDuplicateGroups(*answer, int(tasks.size())));
    }
    report(2, tasks.isEmpty() ? QString() : QString::number(tasks.size()) + u' ' + pluralTasks(tasks.size()));

    const QString fallbackTitle = topics.isEmpty() ? uiText("Совещание") : topics.first();
    Result result;
    result.summary = summary;
    result.decisions = uniqueLines(decisions);
    result.questions = uniqueLines(questions);
    if (tasks.isEmpty()) {
        result.title = tidySentence(fallbackTitle);
        co_return result;
    }
    const auto answer = co_await model.complete(meetingStagePrompt(english), numberedTaskList(tasks), 900, 0.0f);
    const auto staging = answer ? MeetingPlan::decodeReply<MeetingPlan::Stages>(*answer) : std::nullopt;
    result.stages = MeetingPlan::Stages::planStages(staging, tasks);
    result.title = tidySentence(staging && staging->title ? *staging->title : fallbackTitle);
    co_return result;
}

} // namespace dunmar::MeetingPlanner
