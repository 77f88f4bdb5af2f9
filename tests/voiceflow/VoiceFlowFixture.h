#pragma once

#include "support/TestSupport.h"
#include "meetings/MeetingStore.h"
#include "platform/media/WavFile.h"
#include "platform/Clock.h"
#include "platform/SettingsSuite.h"
#include "speech/TranscriptCleanup.h"
#include "tasks/TaskStore.h"
#include "voiceflow/VoiceFlow.h"
#include "llm/Pending.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>

#include <gtest/gtest.h>

#include <vector>

namespace dunmar::test {

// A microphone that records silence of a set length into the file.
class ScriptedRecorder : public VoiceRecorder
{
public:
    std::optional<QString> failure;
    double seconds = 4;
    QString path;
    int starts = 0;
    int stops = 0;
    int restarts = 0;
    bool writing = false;

    std::optional<QString> start(const QString &p) override
    {
        ++starts;
        if (failure)
            return failure;
        path = p;
        WavWriter writer(p);
        std::vector<float> silence(std::size_t(seconds * 16000), 0.0f);
        writer.append(silence.data(), qsizetype(silence.size()));
        writing = true;
        return std::nullopt;
    }
    void pause() override { writing = false; }
    std::optional<QString> resume() override
    {
        writing = true;
        return std::nullopt;
    }
    bool restartEngine() override
    {
        ++restarts;
        return true;
    }
    double stop() override
    {
        ++stops;
        writing = false;
        return seconds;
    }
};

// A live engine the test drives; finish() waits until released when held.
class ScriptedLive : public LiveEngine
{
public:
    bool held = false;
    std::shared_ptr<Pending<bool>> release = std::make_shared<Pending<bool>>();
    void start() override {}
    void feed(const float *, qsizetype) override {}
    QCoro::Task<> finish() override
    {
        if (held) {
            auto r = release;
            co_await *r;
        }
    }
    void cancel() override {}
    void say(const QStringList &words)
    {
        QList<LiveSegment> segments;
        double t = 0;
        for (const QString &w : words) {
            segments.append({t, t + 0.4, w});
            t += 0.5;
        }
        if (onUpdate)
            onUpdate(segments, {});
    }
};

class VoiceFlowTest : public ::testing::Test
{
protected:
    ScopedHome home;
    ScopedVirtualClock clock;
    SettingsSuite settings{QStringLiteral("test"), home.path() + QStringLiteral("/suite.json")};
    TaskStore tasks{home.path() + QStringLiteral("/data")};
    MeetingStore meetings{home.path() + QStringLiteral("/meetings")};
    ScriptedRecorder *recorder = new ScriptedRecorder;
    VoiceFlow flow{&settings, &tasks, &meetings, std::unique_ptr<VoiceRecorder>(recorder)};
    ScriptedLive *live = nullptr; // the engine of the running recording, when live text is on
    bool liveOn = true;
    struct Toast { QString symbol, title, detail; };
    QList<Toast> toasts;
    struct Finished { VoiceKind kind; QString text; std::optional<QUuid> meeting; };
    QList<Finished> finished;

    void SetUp() override
    {
        clock->setNow(QDateTime(QDate(2026, 3, 2), QTime(9, 0), QTimeZone::utc())); // a Monday
        ASSERT_TRUE(waitFor([&] { return meetings.isLoaded(); }));
        flow.hooks.preferences = [] { return VoicePreferences{russianFillers(), true, false, {}, {QStringLiteral("Дунмар")}}; };
        flow.hooks.toast = [this](const QString &s, const QString &t, const QString &d) { toasts.append({s, t, d}); };
        flow.hooks.finished = [this](VoiceKind k, const QString &t, const std::optional<QUuid> &m) { finished.append({k, t, m}); };
        flow.speech()->setFactory([this](QStringList) -> QCoro::Task<std::unique_ptr<LiveEngine>> {
            if (!liveOn)
                co_return std::unique_ptr<LiveEngine>();
            auto engine = std::make_unique<ScriptedLive>();
            live = engine.get();
            co_return engine;
        });
    }

    template<typename T> void run(QCoro::Task<T> task)
    {
        bool done = false;
        QCoro::connect(std::move(task), &flow, [&] { done = true; });
        ASSERT_TRUE(waitFor([&] { return done; }));
    }
    // Advances virtual time until the flow leaves processing.
    void settle()
    {
        ASSERT_TRUE(waitFor([&] {
            clock->advance(50);
            return flow.phase().kind != VoicePhase::Kind::Processing;
        }));
    }
    QStringList stepDetails() const
    {
        QStringList out;
        for (const VoiceStep &s : flow.steps())
            out << s.detail;
        return out;
    }
};

} // namespace dunmar::test
