#include "assistant/AskContext.h"

#include "kit/Formatters.h"
#include "kit/UiText.h"
#include "meetings/MeetingPlan.h"
#include "tasks/DueLabels.h"
#include "team/TaskStatus.h"

#include <QRegularExpression>

#include <algorithm>

namespace dunmar::AskContext {

Labels Labels::of(bool english)
{
    if (english)
        return {"TODAY", "Summary", "Decisions", "unassigned", "[done] ", "due", "Speaker", "TASKS (open)",
                "ASSIGNMENTS", "done", "sent", "not sent", "OVERDUE"};
    return {QString::fromUtf8("СЕГОДНЯ"), QString::fromUtf8("Выжимка"), QString::fromUtf8("Решения"),
            QString::fromUtf8("не назначено"), QString::fromUtf8("[сделано] "), QString::fromUtf8("до"),
            QString::fromUtf8("Голос"), QString::fromUtf8("ЗАДАЧИ (открытые)"), QString::fromUtf8("ПОРУЧЕНИЯ"),
            QString::fromUtf8("сделано"), QString::fromUtf8("отправлено"), QString::fromUtf8("не отправлено"),
            QString::fromUtf8("ПРОСРОЧЕНО")};
}

namespace {

QString meetingText(const Meeting &m)
{
    QStringList tasks;
    for (const PlanTask &t : m.allTasks())
        tasks.append(t.title + u' ' + t.detail.value_or(QString()));
    return m.title + u' ' + m.summary + u' ' + m.decisions.join(u' ') + u' ' + tasks.join(u' ');
}

int shared(const QSet<QString> &a, const QSet<QString> &b)
{
    int n = 0;
    for (const QString &w : a)
        n += b.contains(w) ? 1 : 0;
    return n;
}

bool isOverdue(const Assignment &a, const QDateTime &now)
{
    return !a.done && a.due && a.due->toTimeZone(now.timeZone()).date() < now.toTimeZone(now.timeZone()).date();
}

} // namespace

double meetingScore(const Meeting &meeting, int position, const QSet<QString> &questionWords)
{
    return shared(questionWords, keywordSet(meetingText(meeting))) + 0.4 * std::max(0, 3 - position);
}

QString delegationLine(const Assignment &a, const Labels &labels, const QDateTime &now)
{
    const QString due = a.due ? dueLabel(*a.due) : uiText("без срока");
    QString state;
    if (a.done)
        state = labels.doneState;
    else if (const auto status = a.state ? taskStatusFromRaw(*a.state) : std::nullopt)
        state = taskStatusPhrase(*status);
    else
        state = a.sentAt ? labels.sent : labels.notSent;
    QString line = QStringLiteral("- ") + a.person + QStringLiteral(": ") + a.title + QStringLiteral(" (") + due
                   + QStringLiteral(", ") + state;
    if (isOverdue(a, now))
        line += QStringLiteral(", ") + labels.overdue;
    return line + u')';
}

Built build(const QString &question, const QList<Meeting> &meetings, const QList<TaskItem> &tasks,
            const QList<Assignment> &assignments, const QDateTime &now)
{
    const QSet<QString> q = keywordSet(question);
    const bool english = appLanguageIsEnglish();
    const Labels labels = Labels::of(english);
    const QString locale = english ? QStringLiteral("en_US") : QStringLiteral("ru_RU");
    const auto &formatter = cachedDateFormatter(QStringLiteral("d MMMM yyyy, EEEE"), locale, false);
    const QTimeZone zone = now.timeZone();
    auto date = [&](const QDateTime &d) { return formatter.format(d, zone); };

    struct Scored {
        const Meeting *meeting;
        double score;
    };
    QList<Scored> candidates;
    int position = 0;
    for (const Meeting &m : meetings) {
        if (m.status != Meeting::Status::Ready)
            continue;
        candidates.append({&m, meetingScore(m, position++, q)});
    }
    std::stable_sort(candidates.begin(), candidates.end(), [](const Scored &a, const Scored &b) { return a.score > b.score; });

    Built out;
    for (const Scored &s : candidates.mid(0, 6))
        out.sources.append(*s.meeting);

    QString text = labels.today + QStringLiteral(": ") + date(now) + u'\n';
    for (qsizetype n = 0; n < out.sources.size(); ++n) {
        if (text.size() > 14000)
            break;
        const Meeting &m = out.sources[n];
        const QString kind = m.source == QStringLiteral("call") ? uiText("Звонок") : uiText("Совещание");
        text += QStringLiteral("\n[%1] ").arg(n + 1) + kind + QStringLiteral(" «") + m.title + QStringLiteral("», ")
                + date(m.createdAt) + u'\n';
        if (!m.summary.isEmpty())
            text += labels.summary + QStringLiteral(": ") + m.summary + u'\n';
        if (!m.decisions.isEmpty())
            text += labels.decisions + QStringLiteral(": ") + m.decisions.join(QStringLiteral("; ")) + u'\n';
        const QList<PlanTask> planTasks = m.allTasks();
        for (const PlanTask &t : planTasks.mid(0, 20)) {
            QString owner = labels.unassigned;
            if (t.owner) {
                if (const auto speaker = m.speaker(*t.owner))
                    owner = speaker->name;
            }
            text += QStringLiteral("- ") + (t.done ? labels.done : QString()) + t.title;
            if (t.detail)
                text += QStringLiteral(" — ") + *t.detail;
            text += QStringLiteral(" (") + owner;
            if (t.due)
                text += QStringLiteral(", ") + labels.due + u' ' + date(*t.due);
            text += QStringLiteral(")\n");
        }
        int quotes = 0;
        for (const Turn &turn : m.turns) {
            if (quotes == 4)
                break;
            if (shared(q, keywordSet(turn.text)) == 0)
                continue;
            ++quotes;
            const auto speaker = m.speaker(turn.speaker);
            const QString name = speaker ? speaker->name : labels.voice + u' ' + QString::number(turn.speaker + 1);
            text += QStringLiteral("  «") + name + QStringLiteral(", ") + turn.timeText() + QStringLiteral(": ")
                    + turn.text.left(300) + QStringLiteral("»\n");
        }
    }

    QStringList open;
    for (const TaskItem &t : tasks) {
        if (!t.done)
            open.append(QStringLiteral("- ") + t.title + QStringLiteral(" (") + (t.dueDate ? dueLabel(*t.dueDate) : t.due) + u')');
    }
    if (!open.isEmpty())
        text += u'\n' + labels.openTasks + QStringLiteral(":\n") + open.mid(0, 30).join(u'\n') + u'\n';
    if (!assignments.isEmpty()) {
        QStringList lines;
        for (const Assignment &a : assignments.mid(0, 30))
            lines.append(delegationLine(a, labels, now));
        text += u'\n' + labels.delegations + QStringLiteral(":\n") + lines.join(u'\n') + u'\n';
    }
    out.text = text;
    return out;
}

Answer parseAnswer(const QString &answer, const QList<Meeting> &sources)
{
    const QString trimmed = answer.trimmed();
    qsizetype at = trimmed.lastIndexOf(QString::fromUtf8("ИСТОЧНИКИ:"), -1, Qt::CaseInsensitive);
    qsizetype markerLength = QString::fromUtf8("ИСТОЧНИКИ:").size();
    if (at < 0) {
        at = trimmed.lastIndexOf(QStringLiteral("SOURCES:"), -1, Qt::CaseInsensitive);
        markerLength = 8;
    }
    Answer out;
    QString text = trimmed;
    if (at >= 0) {
        const QString after = trimmed.mid(at + markerLength);
        QString run;
        auto take = [&] {
            bool ok = false;
            const qint64 n = run.toLongLong(&ok);
            run.clear();
            if (!ok || n < 1 || n > sources.size())
                return;
            const Meeting &m = sources[n - 1];
            if (std::none_of(out.cited.cbegin(), out.cited.cend(), [&](const Meeting &c) { return c.id == m.id; }))
                out.cited.append(m);
        };
        for (const QChar c : after) {
            if (c.isDigit())
                run += c;
            else if (!run.isEmpty())
                take();
        }
        if (!run.isEmpty())
            take();
        text = trimmed.left(at).trimmed();
    }
    static const QRegularExpression inline_(QStringLiteral("\\s?\\[\\d+(,\\s?\\d+)*\\]"));
    text.remove(inline_);
    out.text = text;
    return out;
}

} // namespace dunmar::AskContext
