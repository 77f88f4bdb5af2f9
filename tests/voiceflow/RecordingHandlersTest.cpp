#include "VoiceFlowFixture.h"

#include <QSignalSpy>

using namespace dunmar;
using namespace dunmar::test;

TEST_F(VoiceFlowTest, RecognitionWordsAreTrimmedAndEachOnce)
{
    struct Case { QStringList vocabulary, extra, words; };
    QStringList many;
    for (int i = 0; i < 150; ++i)
        many << QStringLiteral("слово%1").arg(i);
    const Case cases[] = {
        {{QStringLiteral("Сергей"), QStringLiteral("сергей "), QString(), QStringLiteral("  ")},
         {QStringLiteral("СЕРГЕЙ"), QStringLiteral(" Анна")},
         {QStringLiteral("Сергей"), QStringLiteral("Анна")}},
        {{}, {QStringLiteral("Ёлка"), QStringLiteral("ёлка")}, {QStringLiteral("Ёлка")}},
        {many.mid(0, 90), many.mid(90), many.mid(0, 100)},
        {{}, {}, {}},
    };
    for (const Case &c : cases) {
        flow.hooks.preferences = [&] { return VoicePreferences{russianFillers(), true, false, {}, c.vocabulary}; };
        flow.hooks.extraWords = [&] { return c.extra; };
        EXPECT_EQ(flow.recognitionWords(), c.words) << c.vocabulary.join(u',').toStdString();
    }
}

TEST_F(VoiceFlowTest, ALiveUpdateShowsFillersForAMomentThenRedraws)
{
    run(flow.start(VoiceKind::Note));
    ASSERT_TRUE(live);
    QSignalSpy redraws(&flow, &VoiceFlow::transcriptChanged);
    live->say({QStringLiteral("ну"), QStringLiteral("завтра")});
    EXPECT_EQ(flow.liveShownText(), QStringLiteral("ну завтра"));
    EXPECT_EQ(flow.liveWords(), 1);
    EXPECT_TRUE(flow.fillerSweepPending());
    live->say({QStringLiteral("ну"), QStringLiteral("завтра"), QStringLiteral("созвон")});
    EXPECT_EQ(redraws.count(), 2);
    clock->advance(VoiceFlow::fillerSweepMs - 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(redraws.count(), 2);
    clock->advance(1);
    ASSERT_TRUE(waitFor([&] { return redraws.count() == 3; }));
    EXPECT_FALSE(flow.fillerSweepPending());
    EXPECT_EQ(flow.liveShownText(), QStringLiteral("завтра созвон"));
    clock->advance(10 * VoiceFlow::fillerSweepMs);
    QCoreApplication::processEvents();
    EXPECT_EQ(redraws.count(), 3); // one sweep only
}

TEST_F(VoiceFlowTest, WithoutFillerRemovalNoSweepStarts)
{
    flow.hooks.preferences = [] { return VoicePreferences{russianFillers(), false, false, {}, {}}; };
    run(flow.start(VoiceKind::Note));
    ASSERT_TRUE(live);
    live->say({QStringLiteral("ну"), QStringLiteral("завтра")});
    EXPECT_FALSE(flow.fillerSweepPending());
    EXPECT_EQ(flow.liveShownText(), QStringLiteral("ну завтра"));
    EXPECT_EQ(flow.liveWords(), 2);
}

TEST_F(VoiceFlowTest, AnInterruptionPausesAndItsEndResumes)
{
    run(flow.start(VoiceKind::Note));
    clock->advance(3000);
    recorder->onInterrupted(true);
    ASSERT_TRUE(waitFor([&] { return flow.paused(); }));
    EXPECT_TRUE(flow.pausedByInterruption());
    EXPECT_FALSE(recorder->writing);
    clock->advance(20000);
    recorder->onInterrupted(false);
    ASSERT_TRUE(waitFor([&] { return !flow.pausedByInterruption(); }));
    EXPECT_TRUE(flow.paused()); // resumes after a short wait
    clock->advance(VoiceFlow::interruptionResumeMs);
    ASSERT_TRUE(waitFor([&] { return !flow.paused(); }));
    EXPECT_TRUE(recorder->writing);
    EXPECT_DOUBLE_EQ(flow.elapsed(), 3.0);
}

TEST_F(VoiceFlowTest, APauseOfTheUserOutlastsAnInterruption)
{
    run(flow.start(VoiceKind::Note));
    flow.togglePause();
    recorder->onInterrupted(true);
    QCoreApplication::processEvents();
    EXPECT_FALSE(flow.pausedByInterruption());
    recorder->onInterrupted(false);
    QCoreApplication::processEvents();
    clock->advance(5000);
    QCoreApplication::processEvents();
    EXPECT_TRUE(flow.paused());

    // An interruption ending after the recording stopped does nothing.
    flow.togglePause();
    recorder->onInterrupted(true);
    ASSERT_TRUE(waitFor([&] { return flow.paused(); }));
    flow.cancel();
    recorder->onInterrupted(false);
    clock->advance(5000);
    QCoreApplication::processEvents();
    EXPECT_EQ(flow.phase(), VoicePhase::idle());
    EXPECT_FALSE(flow.pausedByInterruption());
}

TEST_F(VoiceFlowTest, AStoppedEngineRestartsOnlyWhileRecording)
{
    struct Case { const char *what; bool pause; bool stop; int restarts; };
    const Case cases[] = {{"recording", false, false, 1}, {"paused", true, false, 0}, {"cancelled", false, true, 0}};
    for (const Case &c : cases) {
        recorder->restarts = 0;
        run(flow.start(VoiceKind::Note));
        if (c.pause)
            flow.togglePause();
        recorder->onEngineStopped();
        QCoreApplication::processEvents();
        if (c.stop)
            flow.cancel();
        EXPECT_EQ(recorder->restarts, 0) << c.what; // not before 0.3 s
        clock->advance(VoiceFlow::engineRestartMs);
        QCoreApplication::processEvents();
        EXPECT_EQ(recorder->restarts, c.restarts) << c.what;
        flow.cancel();
    }
}

// A meeting records the call's system sound too; a mixed file is analysed
// from the file, not from the live words of the microphone alone.
TEST_F(VoiceFlowTest, AMeetingKeepsASecondTrackOfTheCall)
{
    struct Case { VoiceKind kind; bool mixed; int tracks; int transcriptions; };
    const Case cases[] = {{VoiceKind::Meeting, false, 1, 0}, {VoiceKind::Meeting, true, 1, 1}, {VoiceKind::Call, false, 0, 0}};
    for (const Case &c : cases) {
        QStringList calls;
        QUuid started;
        int transcriptions = 0;
        flow.hooks.callTrack.start = [&](const QUuid &id, VoiceCallTrack::Toast) {
            started = id;
            calls << QStringLiteral("start");
        };
        flow.hooks.callTrack.pause = [&] { calls << QStringLiteral("pause"); };
        flow.hooks.callTrack.resume = [&] { calls << QStringLiteral("resume"); };
        flow.hooks.callTrack.cancel = [&] { calls << QStringLiteral("cancel"); };
        flow.hooks.callTrack.finish = [&](QString file) -> QCoro::Task<bool> {
            calls << QStringLiteral("finish ") + QFileInfo(file).fileName();
            co_return c.mixed;
        };
        flow.hooks.speechState = [] { return SpeechModelState::ready(); };
        flow.hooks.transcribe = [&](QString, double, QStringList, std::function<void(int)>) -> QCoro::Task<FileTranscript> {
            ++transcriptions;
            co_return FileTranscript{{{QStringLiteral(" Начнём."), 0, 2, {}}}, std::nullopt};
        };
        flow.hooks.diarize = [](QString, double) -> QCoro::Task<DiarizeResult> {
            co_return DiarizeResult{DiarizeResult::Outcome::Separated, {{0, 4, 0}}, {}};
        };
        flow.hooks.cloudAvailable = [] { return false; };

        run(flow.start(c.kind));
        ASSERT_TRUE(live);
        live->say(QStringLiteral("раз два три четыре пять шесть семь восемь девять десять").split(u' '));
        flow.togglePause();
        flow.togglePause();
        run(flow.stop());
        settle();
        const QString file = flow.recordingID().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".wav");
        const QStringList expected = c.tracks ? QStringList{QStringLiteral("start"), QStringLiteral("pause"),
                                                            QStringLiteral("resume"), QStringLiteral("finish ") + file}
                                              : QStringList{};
        EXPECT_EQ(calls, expected) << int(c.kind) << c.mixed;
        EXPECT_EQ(started, c.tracks ? flow.recordingID() : QUuid());
        EXPECT_EQ(transcriptions, c.transcriptions) << int(c.kind) << c.mixed;
        EXPECT_EQ(flow.phase(), VoicePhase::result());
        flow.dismissResult();
    }

    // Cancelled, the track goes too.
    QStringList calls;
    flow.hooks.callTrack.cancel = [&] { calls << QStringLiteral("cancel"); };
    flow.hooks.callTrack.start = [&](const QUuid &, VoiceCallTrack::Toast) { calls << QStringLiteral("start"); };
    run(flow.start(VoiceKind::Meeting));
    flow.cancel();
    EXPECT_EQ(calls, (QStringList{QStringLiteral("start"), QStringLiteral("cancel")}));
}

// A cancel while the stop waits for the call's track ends it: no run starts.
TEST_F(VoiceFlowTest, ACancelWhileTheTrackIsMixedStartsNoRun)
{
    const auto mixing = std::make_shared<Pending<bool>>();
    flow.hooks.callTrack.start = [](const QUuid &, VoiceCallTrack::Toast) {};
    flow.hooks.callTrack.finish = [mixing](QString) -> QCoro::Task<bool> {
        const bool mixed = co_await *mixing;
        co_return mixed;
    };
    run(flow.start(VoiceKind::Meeting));
    const QString file = *flow.recordingURL();
    bool stopped = false;
    QCoro::connect(flow.stop(), &flow, [&] { stopped = true; });
    QCoreApplication::processEvents();
    EXPECT_FALSE(stopped);
    flow.cancel();
    mixing->resolve(true);
    ASSERT_TRUE(waitFor([&] { return stopped; }));
    EXPECT_EQ(flow.phase(), VoicePhase::idle());
    EXPECT_EQ(meetings.count(), 0);
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_FALSE(settings.mapValue(QStringLiteral("activeRecording")));
}
