#pragma once

#include "briefings/report/WeekReportHost.h"
#include "briefings/week/WeekData.h"
#include "llm/TextModel.h"

#include <QList>
#include <QObject>
#include <QStringList>

#include <optional>

#include <qcorotask.h>
#include <QCoro/QCoroSignal>

namespace dunmar::test {

// Opens the held replies of a HeldReplyModel.
class ReplyGate : public QObject
{
    Q_OBJECT
public:
    bool shut = false;
    void open()
    {
        shut = false;
        Q_EMIT opened();
    }
Q_SIGNALS:
    void opened();
};

// A model that answers from its list in order (none past its end), each
// answer held back while the gate is shut.
class HeldReplyModel : public TextModel
{
public:
    QList<std::optional<QString>> replies;
    QStringList users;
    QList<qint64> maxTokens;
    QList<float> temperatures;
    int answered = 0;   // replies handed back so far
    ReplyGate gate;

    QCoro::Task<std::optional<QString>> complete(QString, QString user, qint64 tokens, float temperature) override
    {
        users << user;
        maxTokens << tokens;
        temperatures << temperature;
        const qsizetype index = users.size() - 1;
        if (gate.shut)
            co_await qCoro(&gate, &ReplyGate::opened);
        ++answered;
        co_return index < replies.size() ? replies[index] : std::nullopt;
    }
};

// A Tuesday with a little done and two people.
inline WeekData reportSampleWeek()
{
    WeekData w;
    w.key = QStringLiteral("2026-12-14");
    w.range = QStringLiteral("14 декабря — 15 декабря");
    w.today = 1;
    w.tasks = {1, 2, 0, 0, 0, 0, 0};
    w.meetings = {0, 1, 0, 0, 0, 0, 0};
    w.assignments = {1, 0, 0, 0, 0, 0, 0};
    w.active = {true, true, false, false, false, false, false};
    w.prevSpan = {1, 1, 0, 1};
    w.streak = 4;
    w.doneTitles = {QStringLiteral("Отчёт")};
    w.people = {{QStringLiteral("Олег"), 1, 2, 1, {QStringLiteral("Смета")}, {QStringLiteral("Договор (пн)")}},
                {QStringLiteral("Анна"), 0, 1, 0, {}, {}}};
    return w;
}

} // namespace dunmar::test
