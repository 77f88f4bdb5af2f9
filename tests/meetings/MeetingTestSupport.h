#pragma once

#include "meetings/Meeting.h"
#include "platform/Clock.h"

namespace dunmar::test {

// A ready meeting with two speakers, three turns and one stage of two tasks.
inline Meeting sampleMeeting()
{
    Meeting m;
    m.title = QStringLiteral("Планёрка");
    m.createdAt = QDateTime(QDate(2026, 3, 3), QTime(9, 30), QTimeZone::utc());
    m.duration = 5400;
    m.status = Meeting::Status::Ready;
    m.speakers = {{0, QStringLiteral("Я"), 0}, {1, QStringLiteral("Анна"), 1}};
    m.turns = {{0, 0, 0, 4.5, QStringLiteral("Начинаем."), std::nullopt},
               {1, 1, 7.2, 12, QStringLiteral("Я подготовлю отчёт к пятнице."), true},
               {2, 5, 3725, 3730, QStringLiteral("Всё."), std::nullopt}};
    m.summary = QStringLiteral("Договорились об отчёте.");
    m.decisions = {QStringLiteral("Отчёт к пятнице")};
    m.questions = {QStringLiteral("Кто проверит?")};
    PlanStage stage;
    stage.title = QStringLiteral("Срочное");
    stage.goal = QStringLiteral("Сдать отчёт");
    PlanTask report;
    report.title = QStringLiteral("Подготовить отчёт");
    report.owner = 1;
    report.priority = TaskItem::Priority::Urgent;
    report.done = true;
    report.quote = QStringLiteral("Я подготовлю отчёт");
    PlanTask check;
    check.title = QStringLiteral("Проверить цифры");
    check.detail = QStringLiteral("по второму кварталу");
    check.owner = 7;
    check.priority = TaskItem::Priority::Later;
    stage.tasks = {report, check};
    m.stages = {stage};
    return m;
}

} // namespace dunmar::test
