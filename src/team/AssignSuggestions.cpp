#include "team/AssignSuggestions.h"

#include <QHash>

namespace dunmar {

QList<AssignSuggestion> meetingAssignSuggestions(const QList<Meeting> &meetings, const QSet<QUuid> &delegated)
{
    QList<AssignSuggestion> out;
    for (const Meeting &m : meetings) {
        QHash<qint64, QString> named;
        for (const Speaker &s : m.speakers)
            if (!s.name.startsWith(QStringLiteral("Голос")) && !s.name.startsWith(QStringLiteral("Speaker ")))
                named.insert(s.id, s.name);
        if (named.isEmpty())
            continue;
        for (const PlanStage &stage : m.stages) {
            for (const PlanTask &t : stage.tasks) {
                if (t.done || !t.owner || *t.owner == 0 || delegated.contains(t.id))
                    continue;
                const auto it = named.constFind(*t.owner);
                if (it == named.cend())
                    continue;
                out.append({m.id, m.title, t, it.value()});
            }
        }
    }
    return out;
}

} // namespace dunmar
