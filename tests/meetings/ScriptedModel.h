#pragma once

#include "llm/TextModel.h"
#include "platform/Clock.h"
#include "platform/Timer.h"

#include <QCoreApplication>
#include <QList>
#include <qcorotask.h>

namespace dunmar::test {

// A text model that plays back answers in order: text, none (no reply), and
// an optional delay on the clock before each. Past the script it gives none.
class ScriptedModel : public TextModel
{
public:
    struct Answer {
        std::optional<QString> text;
        qint64 delayMs = 0;
    };
    struct Call {
        QString system;
        QString user;
        qint64 maxTokens;
        float temperature;
    };

    QList<Answer> script;
    QList<Call> calls;

    ScriptedModel &then(std::optional<QString> text, qint64 delayMs = 0)
    {
        script << Answer{std::move(text), delayMs};
        return *this;
    }

    QCoro::Task<std::optional<QString>> complete(QString system, QString user, qint64 maxTokens,
                                                 float temperature) override
    {
        calls << Call{system, user, maxTokens, temperature};
        const qsizetype index = calls.size() - 1;
        if (index >= script.size())
            co_return std::nullopt;
        const Answer answer = script[index];
        if (answer.delayMs > 0)
            co_await sleepFor(answer.delayMs);
        co_return answer.text;
    }
};

// Runs a task to its end, moving the virtual clock on while it waits.
template<typename T>
T runOnClock(VirtualClock &clock, QCoro::Task<T> task)
{
    std::optional<T> result;
    auto runner = [&]() -> QCoro::Task<> { result = co_await std::move(task); };
    auto running = runner();
    for (int i = 0; i < 10000 && !result; ++i) {
        QCoreApplication::processEvents();
        if (!result)
            clock.advance(1000);
    }
    return std::move(*result);
}

} // namespace dunmar::test
