#pragma once

#include "kit/CommandRecogniser.h"

#include <QCoreApplication>
#include <QList>

#include <QFuture>
#include <QPromise>
#include <qcorofuture.h>
#include <qcorotask.h>

#include <map>
#include <memory>

namespace dunmar::test {

// A recogniser a test drives: it records every start and stop, answers a
// start at once (or holds it until release()), and hands results and levels
// to the run of a token as the test says.
class ScriptedRecogniser final : public CommandRecogniser
{
public:
    struct Start {
        quint64 token = 0;
        QString locale;
        QStringList hints;
    };
    struct Stop {
        quint64 token = 0;
        bool deactivate = false;
        friend bool operator==(const Stop &, const Stop &) = default;
    };

    bool isAvailable = true;
    bool holdStarts = false;                   // starts wait for release()
    std::optional<Failure> failWith;           // the answer of the next starts
    QList<Start> starts;
    QList<Stop> stops;
    quint64 capturing = 0;                     // the token whose capture runs, 0 for none
    bool modelLoading = false;                 // the running capture waits for its model
    std::optional<SpeechModelOffer> missing;   // what missingModel() answers
    int fetches = 0;                           // fetchModel() calls

    bool available(const QString &) const override { return isAvailable; }

    QCoro::Task<std::optional<Failure>> start(quint64 token, QString locale, QStringList hints, LevelSink level,
                                              ResultSink result) override
    {
        starts.append({token, locale, hints});
        // Capture begins at the call, as the program's does; a held start only answers later.
        if (!failWith) {
            capturing = token;
            m_runs[token] = {level, result};
        }
        if (holdStarts && !m_released.contains(token)) {
            // release() finishes the gate's promise, which resumes this start.
            auto gate = std::make_shared<QPromise<void>>();
            gate->start();
            m_gates[token] = gate;
            QFuture<void> opened = gate->future();
            co_await opened;
        }
        co_return failWith;
    }

    bool loading(quint64 token) const override { return modelLoading && token == capturing; }
    std::optional<SpeechModelOffer> missingModel() const override { return missing; }
    void fetchModel() override { ++fetches; }

    bool settles = false;   // settle() promises a final result (the test sends it)
    QList<quint64> settled; // the tokens asked to settle
    bool settle(quint64 token) override
    {
        settled.append(token);
        return settles && token == capturing;
    }

    void stop(quint64 token, bool deactivate) override
    {
        stops.append({token, deactivate});
        if (token == capturing)
            capturing = 0;
    }

    void release(quint64 token)
    {
        m_released.append(token);
        if (auto it = m_gates.find(token); it != m_gates.end()) {
            const std::shared_ptr<QPromise<void>> gate = it->second;
            m_gates.erase(it);
            gate->finish();
        }
        // The start resumes from the event loop.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    // Results reach a run even after its stop, as late ones do.
    void partial(quint64 token, const QString &text) { send(token, {text, false, false}); }
    void finalResult(quint64 token, const QString &text) { send(token, {text, true, false}); }
    void error(quint64 token) { send(token, {std::nullopt, false, true}); }
    void send(quint64 token, const Result &r)
    {
        if (auto it = m_runs.find(token); it != m_runs.end() && it->second.result)
            it->second.result(r);
    }
    void level(quint64 token, float value)
    {
        if (auto it = m_runs.find(token); it != m_runs.end() && it->second.level)
            it->second.level(value);
    }

private:
    struct Run {
        LevelSink level;
        ResultSink result;
    };
    std::map<quint64, Run> m_runs;
    QList<quint64> m_released;
    std::map<quint64, std::shared_ptr<QPromise<void>>> m_gates;
};

} // namespace dunmar::test
