#include "ChatRoomTestSupport.h"

#include "chatmedia/VoiceMic.h"
#include "platform/Paths.h"
#include "platform/SettingsSuite.h"
#include "platform/media/M4aWriter.h"

#include <QCoreApplication>
#include <cmath>
#include <vector>
#include <qcorosignal.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace dunmar::test {
namespace {

using chatmedia::PendingSend;
using chatmedia::VoiceTake;

// Opens when the test says so: a microphone that is still starting.
class Gate : public QObject
{
    Q_OBJECT
public:
    bool shut = false;
    void open() { Q_EMIT opened(); }
Q_SIGNALS:
    void opened();
};

// What the test microphone was asked and how it answers.
struct MicScript {
    bool deny = false;
    double segmentSeconds = 2.0; // each segment's length on stop
    std::shared_ptr<Gate> gate = std::make_shared<Gate>();
    int starts = 0, stops = 0, disarms = 0;
    QStringList files;
};

// A microphone that writes small real recordings (a quarter second of a
// quiet tone) into the scratch folder, so that segments really join.
class TestMic : public chatmedia::VoiceMic
{
public:
    explicit TestMic(std::shared_ptr<MicScript> script) : m_script(std::move(script)) {}
    void prewarm() override {}
    void dropWarm() override {}
    void arm(bool) override {}
    void disarm() override { ++m_script->disarms; }
    QCoro::Task<std::optional<QString>> startSegment() override
    {
        auto script = m_script;
        ++script->starts;
        if (script->gate->shut)
            co_await qCoro(script->gate.get(), &Gate::opened);
        if (script->deny)
            co_return std::nullopt;
        const QString path = Paths::createScratchFile(QString::fromLatin1("voice-"), QString::fromLatin1(".m4a"));
        {
            M4aWriter writer(path);
            std::vector<float> tone(M4aWriter::inputRate / 4);
            for (size_t i = 0; i < tone.size(); ++i)
                tone[i] = 0.1f * float(std::sin(double(i) * 0.2));
            writer.append(tone.data(), qsizetype(tone.size()));
            writer.finish();
        }
        script->files.append(path);
        co_return path;
    }
    double stopSegment() override
    {
        ++m_script->stops;
        return m_script->segmentSeconds;
    }
    void releaseSession() override {}

private:
    std::shared_ptr<MicScript> m_script;
};

const QString videoHint = QStringLiteral("Видео — удерживайте. Звук — нажмите.");
const QString voiceHint = QStringLiteral("Звук — удерживайте. Видео — нажмите.");
const QString micNotice = QStringLiteral("Нет доступа к микрофону");

// A room that may go plain on the test back end, its recorder over the test microphone.
class ChatVoiceRoomTest : public ChatRoomFixture
{
protected:
    void SetUp() override
    {
        ChatRoomFixture::SetUp();
        core.keys.kind = ChatRoomKeys::Kind::Missing; // bob runs a version without keys
        core.plainRooms.insert(roomId);
    }

    std::unique_ptr<ChatRoomModel> voiceModel(const std::optional<QString> &storedMode = {})
    {
        if (storedMode)
            SettingsSuite::standard()->setValue(QStringLiteral("chatRecordMode"), *storedMode);
        auto model = makeModel(makeRoom());
        model->recording()->useMic(std::make_unique<TestMic>(mic));
        return model;
    }

    // Runs what is queued without moving time.
    static void spin()
    {
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
    }

    // Press, then the hold timer: the recording starts (or, while the gate
    // is shut, the microphone is still starting).
    void hold(ChatRoomRecording &rec)
    {
        rec.recordTouchChanged(0, 0);
        clock->advance(ChatRoomRecording::holdMs);
        spin();
        if (!mic->gate->shut)
            until([&] { return !rec.arming(); });
    }

    // Held, slid up past the lock and let go: 2 s recorded hands-free.
    void lockHandsFree(ChatRoomRecording &rec)
    {
        hold(rec);
        rec.recordTouchChanged(0, -80);
        rec.recordTouchEnded();
        record(2.0);
    }

    // Time recorded, on the clock and in the microphone's segment alike.
    void record(double seconds)
    {
        mic->segmentSeconds = seconds;
        clock->advanceSeconds(seconds);
    }

    static QStringList scratchVoice()
    {
        return QDir(Paths::scratchDir()).entryList({QStringLiteral("voice-*")}, QDir::Files);
    }

    QString scratchFile(const QByteArray &bytes)
    {
        const QString path = Paths::createScratchFile(QStringLiteral("voice-"), QStringLiteral(".m4a"));
        writeFile(path, bytes);
        return path;
    }

    std::shared_ptr<MicScript> mic = std::make_shared<MicScript>();
};

TEST_F(ChatVoiceRoomTest, AQuickClickSwitchesTheModeAndShowsItsHint)
{
    const struct {
        std::optional<QString> stored;
        const char *mode;
        const QString &hint;
    } cases[] = {
        {std::nullopt, "circle", videoHint},
        {QStringLiteral("voice"), "circle", videoHint},
        {QStringLiteral("circle"), "voice", voiceHint},
        {QStringLiteral("fish"), "circle", videoHint},
    };
    for (const auto &c : cases) {
        SettingsSuite::standard()->remove(QStringLiteral("chatRecordMode"));
        auto model = voiceModel(c.stored);
        ChatRoomRecording &rec = *model->recording();
        rec.recordTouchChanged(0, 0);
        EXPECT_TRUE(rec.pressing());
        clock->advance(100);
        rec.recordTouchEnded();
        EXPECT_EQ(rec.recordMode(), QString::fromLatin1(c.mode));
        EXPECT_EQ(SettingsSuite::standard()->stringValue(QStringLiteral("chatRecordMode")),
                  QString::fromLatin1(c.mode));
        EXPECT_EQ(rec.recordHint(), c.hint);
        EXPECT_FALSE(rec.pressing());
        EXPECT_EQ(mic->disarms, 1) << "the armed microphone is let go";
        clock->advance(100);
        EXPECT_FALSE(rec.holdStarted()) << "the timer of a released touch does nothing";
        EXPECT_FALSE(rec.isRecording());
        clock->advance(ChatRoomRecording::hintMs - 101);
        EXPECT_EQ(rec.recordHint(), c.hint);
        clock->advance(1);
        EXPECT_TRUE(rec.recordHint().isEmpty());
        mic->disarms = 0;
    }
}

TEST_F(ChatVoiceRoomTest, ASecondHintIsNotClearedByTheFirstOnesTimer)
{
    auto model = voiceModel(QStringLiteral("voice"));
    ChatRoomRecording &rec = *model->recording();
    rec.recordTouchChanged(0, 0);
    rec.recordTouchEnded();
    EXPECT_EQ(rec.recordHint(), videoHint);
    clock->advance(1000);
    rec.recordTouchChanged(0, 0);
    rec.recordTouchEnded();
    EXPECT_EQ(rec.recordHint(), voiceHint);
    clock->advance(ChatRoomRecording::hintMs - 1000);
    EXPECT_EQ(rec.recordHint(), voiceHint) << "the first timer finds another text";
    clock->advance(1000);
    EXPECT_TRUE(rec.recordHint().isEmpty());
}

TEST_F(ChatVoiceRoomTest, OnlyTheLatestOfTwoQuickTouchesCanStart)
{
    auto model = voiceModel(QStringLiteral("circle"));
    ChatRoomRecording &rec = *model->recording();
    const QDateTime t0 = clock->now();
    rec.recordTouchChanged(0, 0);
    clock->advance(50);
    rec.recordTouchEnded(); // a tap: voice now
    clock->advance(50);
    rec.recordTouchChanged(0, 0);
    EXPECT_EQ(rec.pressToken(), 2);
    clock->advance(100);
    EXPECT_FALSE(rec.holdStarted()) << "the first touch's timer finds a newer touch";
    clock->advance(99);
    EXPECT_FALSE(rec.holdStarted());
    clock->advance(1);
    EXPECT_TRUE(rec.holdStarted());
    EXPECT_EQ(rec.armedAt(), t0.addMSecs(300));
}

TEST_F(ChatVoiceRoomTest, SlidesBeforeTheHoldOnlyMoveTheOffsets)
{
    auto model = voiceModel();
    ChatRoomRecording &rec = *model->recording();
    rec.recordTouchChanged(0, 0);
    clock->advance(100);
    rec.recordTouchChanged(-200, -150);
    EXPECT_EQ(rec.drag()->x(), -200);
    EXPECT_EQ(rec.drag()->y(), -150);
    EXPECT_FALSE(rec.locked());
    EXPECT_EQ(rec.recordGen(), 0);
    EXPECT_FALSE(rec.holdStarted());
    rec.recordTouchEnded();
    EXPECT_EQ(rec.drag()->x(), 0);
    EXPECT_EQ(rec.drag()->y(), 0);
}

TEST_F(ChatVoiceRoomTest, ADeniedMicrophoneShowsTheNoticeAndLeavesNothing)
{
    mic->deny = true;
    auto model = voiceModel();
    ChatRoomRecording &rec = *model->recording();
    hold(rec);
    EXPECT_FALSE(rec.arming());
    EXPECT_FALSE(rec.isRecording());
    EXPECT_EQ(nav.notice().text, micNotice);
    EXPECT_EQ(nav.notice().icon, QStringLiteral("mic.slash"));
    rec.recordTouchEnded();
    EXPECT_TRUE(model->pending().entries().isEmpty());
    EXPECT_TRUE(scratchVoice().isEmpty());
}

TEST_F(ChatVoiceRoomTest, AnInputThatStopsByItselfIsTold)
{
    auto model = voiceModel();
    Q_EMIT model->recording()->voice()->interrupted();
    EXPECT_EQ(nav.notice().text, QStringLiteral("Запись прервалась"));
    EXPECT_EQ(nav.notice().icon, QStringLiteral("mic.slash"));
}

TEST_F(ChatVoiceRoomTest, TheComposerSlotsAndTheTooltipFollowTheRoom)
{
    auto model = voiceModel();
    ChatRoomRecording &rec = *model->recording();
    EXPECT_EQ(rec.leadingSlot(), QStringLiteral("attach"));
    EXPECT_EQ(rec.middleSlot(), QStringLiteral("field"));
    EXPECT_EQ(rec.trailingSlot(), QStringLiteral("record"));
    model->textEdited(QString(), QStringLiteral("Привет"));
    EXPECT_EQ(rec.trailingSlot(), QStringLiteral("send"));
    EXPECT_EQ(rec.hintBottom(), 72);
    backend.roomMessages[roomId] = QJsonArray{message("a", 1, "bob", "Пришли смету")};
    settle(model->openRoom());
    model->setReplyTarget(QStringLiteral("a"));
    EXPECT_EQ(rec.hintBottom(), 120);
}

TEST_F(ChatVoiceRoomTest, AOneSegmentTakeGoesTheRoadAsAVoiceMessageWithItsReply)
{
    backend.roomMessages[roomId] = QJsonArray{message("a", 1, "bob", "Пришли смету")};
    auto model = voiceModel();
    settle(model->openRoom());
    model->setReplyTarget(QStringLiteral("a"));
    const QByteArray bytes(3000, 'v');
    const QString file = scratchFile(bytes);

    model->queueVoiceTake(VoiceTake{file, 3.0, {file}, {}});
    EXPECT_FALSE(model->replying()) << "queuing closes the reply bar";
    ASSERT_TRUE(until([&] { return model->pending().entries().isEmpty() || model->pending().entries().first().failed; }));
    ASSERT_TRUE(model->pending().entries().isEmpty()) << qPrintable(nav.notice().text);
    const cloud::ChatMessage sent = model->messages().last();
    ASSERT_TRUE(sent.attach);
    EXPECT_EQ(sent.attach->kind, QStringLiteral("voice"));
    EXPECT_EQ(sent.attach->name, QStringLiteral("Голосовое.m4a"));
    EXPECT_EQ(sent.attach->duration, 3.0);
    EXPECT_EQ(backend.files.value(sent.attach->key), bytes);
    EXPECT_EQ(sent.ref, QStringLiteral("re:a")) << "the reply it was queued with";
    EXPECT_FALSE(QFileInfo::exists(file)) << "the scratch file goes once sent";
}

TEST_F(ChatVoiceRoomTest, AFailedJoinFailsTheItemKeepsEverySegmentAndTheRetryJoinsAgain)
{
    auto model = voiceModel();
    const QString first = scratchFile("one"), second = scratchFile("two");
    auto joins = std::make_shared<int>(0);
    auto joined = std::make_shared<QString>();
    VoiceTake take{first, 4.5, {first, second}, {}};
    take.prepare = [this, joins, joined]() -> QCoro::Task<std::optional<QString>> {
        if (++*joins == 1)
            co_return std::nullopt;
        *joined = scratchFile("onetwo");
        co_return *joined;
    };
    model->queueVoiceTake(take);
    ASSERT_TRUE(until([&] { return model->pending().entries().value(0).failed; }));
    const PendingSend entry = model->pending().entries().first();
    EXPECT_EQ(entry.kind, QStringLiteral("voice"));
    EXPECT_EQ(model->pendingRows()->get(0).value("retryText").toString(), QStringLiteral("Повторить"));
    EXPECT_EQ(model->pendingRows()->get(0).value("label").toString(), QStringLiteral("Голосовое · 0:04"));
    EXPECT_TRUE(QFileInfo::exists(first) && QFileInfo::exists(second)) << "every segment stays";
    EXPECT_TRUE(backend.storageRequests.isEmpty()) << "nothing went out";

    model->retryPending(entry.id.toString(QUuid::WithoutBraces));
    ASSERT_TRUE(until([&] { return model->pending().entries().isEmpty(); }));
    EXPECT_EQ(*joins, 2);
    const cloud::ChatMessage sent = model->messages().last();
    ASSERT_TRUE(sent.attach);
    EXPECT_EQ(backend.files.value(sent.attach->key), QByteArray("onetwo")) << "the joined file went";
    EXPECT_EQ(sent.attach->duration, 4.5);
    for (const QString &f : {first, second, *joined})
        EXPECT_FALSE(QFileInfo::exists(f)) << qPrintable(f);
}

TEST_F(ChatVoiceRoomTest, AJoinedTakeWhoseSendFailsIsRetriedWithoutJoiningAgainOrDeleted)
{
    for (const bool retry : {true, false}) {
        auto model = voiceModel();
        const QString first = scratchFile("one"), second = scratchFile("two");
        auto joins = std::make_shared<int>(0);
        auto joined = std::make_shared<QString>();
        VoiceTake take{first, 2.0, {first, second}, {}};
        take.prepare = [this, joins, joined]() -> QCoro::Task<std::optional<QString>> {
            ++*joins;
            const QString file = scratchFile("onetwo");
            *joined = file;
            co_return file;
        };
        backend.failNext(503, 3); // every attempt of the upload
        model->queueVoiceTake(take);
        ASSERT_TRUE(until([&] { return model->pending().entries().value(0).failed; })) << retry;
        const QString id = model->pending().entries().first().id.toString(QUuid::WithoutBraces);
        EXPECT_EQ(model->pending().entries().first().path, *joined) << *joins;
        EXPECT_TRUE(QFileInfo::exists(first) && QFileInfo::exists(second));
        if (retry) {
            model->retryPending(id);
            ASSERT_TRUE(until([&] { return model->pending().entries().isEmpty(); }));
            EXPECT_EQ(backend.files.value(model->messages().last().attach->key), QByteArray("onetwo"));
        } else {
            model->deletePending(id);
            EXPECT_TRUE(model->pending().entries().isEmpty());
        }
        EXPECT_EQ(*joins, 1) << retry;
        for (const QString &f : {first, second, *joined})
            EXPECT_FALSE(QFileInfo::exists(f)) << retry << qPrintable(f);
    }
}

// The cases below need the recorder's own bodies in the tree.

TEST_F(ChatVoiceRoomTest, TheLockAndTheCancelTakeTheirLimitsStrictly)
{
    const struct {
        double x, y;
        bool locked, cancelled;
    } cases[] = {
        {0, -70, false, false},    {0, -70.5, true, false},   {-110, 0, false, false},
        {-110.5, 0, false, true},  {-150, -80, true, false},  {-111, -70, false, true},
    };
    for (const auto &c : cases) {
        auto model = voiceModel();
        ChatRoomRecording &rec = *model->recording();
        hold(rec);
        ASSERT_TRUE(rec.isRecording()) << c.x << c.y;
        rec.recordTouchChanged(c.x, c.y);
        EXPECT_EQ(rec.locked(), c.locked) << c.x << "," << c.y;
        EXPECT_EQ(rec.recordGen(), c.cancelled ? 1 : 0) << c.x << "," << c.y;
        EXPECT_EQ(rec.isRecording(), !c.cancelled) << c.x << "," << c.y;
        rec.finishRecording(false);
        rec.recordTouchEnded();
        EXPECT_EQ(rec.recordMode(), QStringLiteral("voice")) << "the release after a hold is no click";
    }
    EXPECT_TRUE(scratchVoice().isEmpty());
}

TEST_F(ChatVoiceRoomTest, ALockedRecordingGoesOnAndTheNextTouchSendsIt)
{
    auto model = voiceModel();
    ChatRoomRecording &rec = *model->recording();
    lockHandsFree(rec);
    EXPECT_TRUE(rec.locked());
    EXPECT_TRUE(rec.voice()->recording()) << "the release after the lock goes on";
    EXPECT_EQ(rec.middleSlot(), QStringLiteral("strip"));

    rec.recordTouchChanged(0, 0);
    rec.recordTouchChanged(-300, 0);
    EXPECT_EQ(rec.drag()->x(), 0) << "a touch on a locked recording moves nothing";
    clock->advance(ChatRoomRecording::holdMs);
    rec.recordTouchEnded();
    EXPECT_FALSE(rec.locked());
    EXPECT_FALSE(rec.isRecording());
    ASSERT_EQ(model->pending().entries().size(), 1);
    EXPECT_EQ(model->pending().entries().first().kind, QStringLiteral("voice"));
    ASSERT_TRUE(until([&] { return model->pending().entries().isEmpty(); }));
    EXPECT_EQ(model->messages().last().attach->kind, QStringLiteral("voice"));
    EXPECT_TRUE(scratchVoice().isEmpty());
}

TEST_F(ChatVoiceRoomTest, AReleaseWhileTheMicrophoneStartsThrowsTheRecordingAway)
{
    for (const bool release : {true, false}) {
        mic->gate->shut = true;
        auto model = voiceModel();
        ChatRoomRecording &rec = *model->recording();
        hold(rec);
        EXPECT_TRUE(rec.arming());
        EXPECT_TRUE(rec.isRecording());
        if (release)
            rec.recordTouchEnded();
        else
            rec.recordTouchChanged(-120, 0); // slid left: cancelled
        EXPECT_EQ(rec.recordGen(), 1);
        mic->gate->shut = false;
        mic->gate->open();
        spin();
        EXPECT_FALSE(rec.isRecording()) << release;
        EXPECT_TRUE(model->pending().entries().isEmpty()) << release;
        EXPECT_TRUE(nav.notice().text.isEmpty()) << release;
        EXPECT_TRUE(scratchVoice().isEmpty()) << release;
        if (!release)
            rec.recordTouchEnded(); // the finger that slid comes up: no click
        EXPECT_EQ(rec.recordMode(), QStringLiteral("voice"));
    }
}

TEST_F(ChatVoiceRoomTest, APausedDraftIsContinuedAndSentAsOneMessageOfBothSegments)
{
    auto model = voiceModel();
    ChatRoomRecording &rec = *model->recording();
    lockHandsFree(rec);
    rec.pauseRecording();
    ASSERT_TRUE(until([&] { return rec.voice()->paused(); }));
    EXPECT_EQ(rec.leadingSlot(), QStringLiteral("delete"));
    EXPECT_EQ(rec.middleSlot(), QStringLiteral("draft"));
    EXPECT_EQ(rec.trailingSlot(), QStringLiteral("draft"));

    const QDateTime continuedAt = clock->now();
    rec.continueVoiceDraft();
    ASSERT_TRUE(until([&] { return rec.voice()->recording(); }));
    EXPECT_GE(rec.armedAt(), continuedAt);
    record(1.5);
    EXPECT_NEAR(rec.elapsed(), 2.0 + double(rec.armedAt().msecsTo(clock->now())) / 1000.0, 1e-9)
        << "the timer counts on from the draft's length";
    rec.finishRecording(true);
    ASSERT_EQ(model->pending().entries().size(), 1);
    EXPECT_EQ(model->pending().entries().first().duration, 3.5) << "both segments";
    ASSERT_TRUE(until([&] { return model->pending().entries().isEmpty(); }));
    EXPECT_TRUE(scratchVoice().isEmpty());
}

TEST_F(ChatVoiceRoomTest, AFailedContinueKeepsTheDraftAndTheScreenGoingThrowsItAway)
{
    auto model = voiceModel();
    ChatRoomRecording &rec = *model->recording();
    lockHandsFree(rec);
    rec.pauseRecording();
    ASSERT_TRUE(until([&] { return rec.voice()->paused(); }));
    mic->deny = true;
    rec.continueVoiceDraft();
    ASSERT_TRUE(until([&] { return !nav.notice().text.isEmpty(); }));
    EXPECT_EQ(nav.notice().text, micNotice);
    EXPECT_TRUE(rec.voice()->paused()) << "the draft stays";
    EXPECT_EQ(rec.trailingSlot(), QStringLiteral("draft"));

    rec.roomClosed();
    EXPECT_FALSE(rec.isRecording());
    EXPECT_TRUE(model->pending().entries().isEmpty());
    EXPECT_TRUE(scratchVoice().isEmpty());
}

} // namespace
} // namespace dunmar::test

#include "ChatVoiceRoomTest.moc"
