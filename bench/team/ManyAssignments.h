#pragma once

// A store's worth of assignments for the team benchmarks: eight names over
// 150 people each, every fourth done, some pinned, due, shared or from a plan.
#include "platform/Clock.h"
#include "team/Delegation.h"

#include <QList>
#include <QStringList>

namespace dunmar::bench {

inline QList<Delegation> manyAssignments(int n)
{
    static const QStringList names = {"Анна", "Иван", "Пётр", "Мария", "Dazi", "Дмитрий", "Ольга", "Сергей"};
    QList<Delegation> out;
    out.reserve(n);
    const QDateTime now = Clock::instance().now();
    for (int i = 0; i < n; ++i) {
        Delegation d;
        d.id = QUuid::createUuid();
        d.title = QStringLiteral("Поручение номер %1 по проекту").arg(i);
        d.person = QStringLiteral("%1 %2").arg(names[i % names.size()]).arg(i % 150);
        d.createdAt = now.addSecs(-i * 60);
        if (i % 3 == 0)
            d.phone = QStringLiteral("7916%1").arg(i, 7, 10, QLatin1Char('0'));
        if (i % 2 == 0)
            d.due = now.addDays(i % 30 - 10);
        d.done = i % 4 == 0;
        if (d.done)
            d.doneAt = now.addSecs(-i * 30);
        if (i % 25 == 0)
            d.pinned = true;
        if (i % 5 == 0)
            d.planTaskID = QUuid::createUuid();
        if (i % 6 == 0) {
            d.shareCode = QStringLiteral("CODE%1").arg(i, 8, 10, QLatin1Char('0'));
            d.state = QStringLiteral("working");
        }
        out << d;
    }
    return out;
}

} // namespace dunmar::bench
