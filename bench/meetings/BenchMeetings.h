#pragma once

#include "meetings/Meeting.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTimeZone>

namespace dunmar::bench {

// Meeting n of a series an hour apart from 1 January 2026, 09:00 UTC: a remark
// every 6 s, alternating between the user and a second speaker, and one stage
// of ten open tasks titled by `task(i)`.
template<typename TaskTitle>
Meeting remarksMeeting(int n, const QString &title, int remarks, const QString &second, const QString &remark,
                       TaskTitle task)
{
    Meeting m;
    m.title = title;
    m.createdAt = QDateTime(QDate(2026, 1, 1), QTime(9, 0), QTimeZone::utc()).addSecs(qint64(n) * 3600);
    m.duration = remarks * 6;
    m.status = Meeting::Status::Ready;
    m.speakers = {{0, QStringLiteral("Я"), 0}, {1, second, 1}};
    for (int i = 0; i < remarks; ++i)
        m.turns << Turn{i, i % 2, i * 6.0, i * 6.0 + 5.5, remark.arg(i), std::nullopt};
    PlanStage s;
    s.title = QStringLiteral("Срочное");
    for (int i = 0; i < 10; ++i)
        s.tasks << task(i);
    m.stages = {s};
    return m;
}

} // namespace dunmar::bench
