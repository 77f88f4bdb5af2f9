#pragma once

// The long meeting the plans benchmarks work on.
#include "meetings/Meeting.h"

#include <QDateTime>
#include <QStringList>

#include <optional>

namespace dunmar::bench {

// A three-hour meeting: 3 000 turns of two speakers (every fiftieth marked),
// 80 tasks in 8 stages, each task's words spoken in one of the turns.
inline Meeting threeHourMeeting()
{
    const QStringList words{"договор", "бюджет", "пятница", "отчёт", "клиент", "поставка", "счёт", "оплата",
                            "макет", "сайт", "реклама", "склад", "налог", "юрист", "команда", "запуск"};
    Meeting m;
    m.title = QStringLiteral("Стратегическая сессия");
    m.createdAt = QDateTime::currentDateTimeUtc().addSecs(-4 * 3600);
    m.duration = 3 * 3600;
    m.status = Meeting::Status::Ready;
    m.speakers = {{0, QStringLiteral("Я"), 0}, {1, QStringLiteral("Марина"), 1}};
    for (int i = 0; i < 3000; ++i) {
        QStringList said;
        for (int w = 0; w < 14; ++w)
            said << words[(i * 7 + w * 3) % words.size()] + QString::number((i + w) % 23);
        m.turns << Turn{i, i % 2, i * 3.6, i * 3.6 + 3.4, said.join(u' ') + u'.',
                        i % 50 == 0 ? std::optional<bool>(true) : std::nullopt};
    }
    for (int s = 0; s < 8; ++s) {
        PlanStage stage;
        stage.title = QStringLiteral("Этап %1").arg(s + 1);
        for (int t = 0; t < 10; ++t) {
            const int turn = (s * 10 + t) * 37;
            PlanTask task;
            task.title = m.turns[turn].text.section(u' ', 0, 3);
            task.owner = 1;
            task.due = m.createdAt.addDays(s + 1);
            task.detail = QStringLiteral("Подробности задачи %1").arg(t);
            stage.tasks << task;
        }
        m.stages << stage;
    }
    m.summary = QStringLiteral("Обсудили стратегию на год.");
    m.decisions = {QStringLiteral("Запуск в апреле"), QStringLiteral("Бюджет утверждён")};
    m.questions = {QStringLiteral("Кто ведёт рекламу?")};
    return m;
}

} // namespace dunmar::bench
