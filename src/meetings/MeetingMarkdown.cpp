#include "meetings/MeetingStore.h"

#include "kit/UiText.h"
#include "tasks/DueLabels.h"

namespace dunmar {

namespace {

QString priorityWord(TaskItem::Priority p)
{
    switch (p) {
    case TaskItem::Priority::Urgent: return uiText("срочно");
    case TaskItem::Priority::Important: return uiText("важно");
    case TaskItem::Priority::Later: return uiText("потом");
    }
    return {};
}

} // namespace

QString MeetingStore::markdown(const Meeting &m)
{
    QStringList lines;
    lines << QStringLiteral("# ") + m.title;
    lines << m.dateText() + QStringLiteral(" · ") + m.durationText();
    lines << QString();
    if (!m.summary.isEmpty())
        lines << uiText("## Выжимка") << m.summary << QString();
    if (!m.decisions.isEmpty()) {
        lines << uiText("## Решения");
        for (const QString &d : m.decisions)
            lines << QStringLiteral("- ") + d;
        lines << QString();
    }
    if (!m.stages.isEmpty()) {
        lines << uiText("## План");
        for (qsizetype i = 0; i < m.stages.size(); ++i) {
            const PlanStage &stage = m.stages[i];
            lines << uiText("### Этап %1. %2").arg(i + 1).arg(stage.title);
            if (!stage.goal.isEmpty())
                lines << stage.goal;
            for (const PlanTask &t : stage.tasks) {
                QStringList notes{priorityWord(t.priority)};
                if (t.owner)
                    if (const auto who = m.speaker(*t.owner))
                        notes << who->name;
                if (t.due)
                    notes << dueLabel(*t.due);
                lines << QStringLiteral("- [") + (t.done ? u'x' : u' ') + QStringLiteral("] ") + t.title
                             + QStringLiteral(" — ") + notes.join(QStringLiteral(", "));
                if (t.detail)
                    lines << QStringLiteral("  ") + *t.detail;
            }
            lines << QString();
        }
    }
    if (!m.questions.isEmpty()) {
        lines << uiText("## Открытые вопросы");
        for (const QString &q : m.questions)
            lines << QStringLiteral("- ") + q;
        lines << QString();
    }
    if (!m.turns.isEmpty()) {
        lines << uiText("## Расшифровка");
        for (const Turn &t : m.turns) {
            const auto who = m.speaker(t.speaker);
            const QString name = who ? who->name : uiText("Голос");
            lines << QStringLiteral("**") + name + QStringLiteral(" · ") + t.timeText() + QStringLiteral("** ") + t.text;
        }
    }
    return lines.join(u'\n');
}

} // namespace dunmar
