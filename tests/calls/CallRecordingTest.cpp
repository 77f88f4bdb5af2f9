// Recording a call for analysis through the engine: the control, the peers'
// "recording" signals, and the recording's hand-off when the call ends.
#include "CallMeshFixture.h"

#include "calls/CallRecorder.h"
#include "platform/Paths.h"
#include "platform/SettingsSuite.h"
#include "platform/media/WavFile.h"
#include "support/RandomInput.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>

#include <gtest/gtest.h>

namespace dunmar::calls {
namespace {

using namespace test;
using dunmar::test::fileMode;
using dunmar::test::waitFor;
using K = CallPhase::Kind;

// alice calls bob and they connect; `tweak` shapes both engines' environments.
struct RecordedCall {
    ScopedVirtualClock clock;
    Mesh net;
    Node *a = nullptr;
    Node *b = nullptr;

    explicit RecordedCall(const QString &call = QStringLiteral("c1"),
                          std::function<void(CallManager::Env &)> tweak = {})
    {
        net.tweakEnv = std::move(tweak);
        a = &net.add("alice", "dev-a");
        b = &net.add("bob", "dev-b");
        net.place(*a, call, {"alice", "bob"});
        b->m->accept();
        net.deliver();
        net.allConnect();
        net.deliver();
    }
    // What alice sent bob as "recording", in order.
    QList<bool> recordingSignals() const
    {
        QList<bool> out;
        for (const auto &[to, data] : net.payloads("alice", "recording")) {
            EXPECT_EQ(to, "bob");
            EXPECT_EQ(data.value("to").toString(), "dev-b");
            EXPECT_EQ(data.value("device").toString(), "dev-a");
            out << data.value("on").toBool();
        }
        return out;
    }
    // Both directions, `seconds` long at 16 kHz, through the device's recorder
    // slot, waiting for the drain to take each second.
    void speak(int seconds)
    {
        auto recorder = a->audio->recorder;
        ASSERT_TRUE(recorder);
        auto *r = static_cast<CallRecorder *>(recorder.get());
        const std::vector<qint16> voice(16000, 4000);
        const qint64 before = QFileInfo(r->micPath()).size() / 4;
        for (int s = 1; s <= seconds; ++s) {
            recorder->pushMic(voice.data(), int(voice.size()), 16000);
            recorder->pushRemote(voice.data(), int(voice.size()), 16000);
            const qint64 want = before + s * 16000;
            ASSERT_TRUE(waitFor([&] {
                return QFileInfo(r->micPath()).size() / 4 == want && QFileInfo(r->remotePath()).size() / 4 == want;
            }, 20000));
        }
    }
};

// What the scratch folder holds of the recording: spools and finished files.
QStringList recordingFilesInScratch()
{
    return QDir(Paths::scratchDir()).entryList({"call-*.raw", "*.wav"}, QDir::Files);
}

TEST(CallRecording, OnOffOnIsOneRecordingAndTellsThePeerEachTime)
{
    RecordedCall call;
    ASSERT_EQ(call.a->kind(), K::Active);
    call.a->m->toggleRecording();
    CallRecorder *first = call.a->m->recorder();
    ASSERT_TRUE(first);
    EXPECT_EQ(call.a->audio->recorder.get(), first); // attached to the audio device
    EXPECT_TRUE(call.a->m->recording());
    EXPECT_FALSE(first->paused());
    call.net.deliver();
    EXPECT_TRUE(call.b->peer("alice")->recording());

    call.a->m->toggleRecording();
    EXPECT_FALSE(call.a->m->recording());
    EXPECT_TRUE(first->paused());
    call.net.deliver();
    EXPECT_FALSE(call.b->peer("alice")->recording());

    call.a->m->toggleRecording();
    EXPECT_EQ(call.a->m->recorder(), first); // the same recording goes on
    EXPECT_FALSE(first->paused());
    call.net.deliver();
    EXPECT_TRUE(call.b->peer("alice")->recording());
    EXPECT_EQ(call.recordingSignals(), (QList<bool>{true, false, true}));
    EXPECT_TRUE(call.a->m->isRecorded());
    EXPECT_TRUE(call.b->m->isRecorded());
}

TEST(CallRecording, TheMicrophoneMuteFollowsIntoTheRecording)
{
    RecordedCall call;
    call.a->m->setMuted(true);
    call.a->m->startRecording(); // started muted
    ASSERT_TRUE(call.a->m->recorder());
    EXPECT_TRUE(call.a->m->recorder()->micMuted());
    call.a->m->setMuted(false);
    EXPECT_FALSE(call.a->m->recorder()->micMuted());
    call.a->m->setMuted(true);
    EXPECT_TRUE(call.a->m->recorder()->micMuted());
}

TEST(CallRecording, NothingIsRecordedOutsideACall)
{
    ScopedVirtualClock clock;
    Mesh net;
    Node &a = net.add("alice", "dev-a");
    a.m->toggleRecording();
    EXPECT_FALSE(a.m->recorder());
    EXPECT_FALSE(a.m->recording());
    EXPECT_TRUE(net.sent.isEmpty());
}

TEST(CallRecording, AJoiningPeerLearnsOfTheRecording)
{
    ScopedVirtualClock clock;
    Mesh net;
    Node &a = net.add("alice", "dev-a");
    Node &b = net.add("bob", "dev-b");
    net.place(a, "c1", {"alice", "bob"});
    a.m->startRecording(); // while bob still rings: nobody to tell yet
    EXPECT_TRUE(net.payloads("alice", "recording").isEmpty());
    b.m->accept();
    net.deliver();
    net.allConnect();
    net.deliver();
    const auto sent = net.payloads("alice", "recording");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_TRUE(sent[0].second.value("on").toBool());
    EXPECT_TRUE(b.peer("alice")->recording());
}

TEST(CallRecording, AutomaticAnalysisStartsAtTheFirstConnection)
{
    struct Case {
        const char *name;
        bool autoAnalyze;
        bool alreadyRecording;
        QList<bool> sent;
        int notices;
    };
    const std::vector<Case> cases = {
        {"switched off", false, false, {}, 0},
        {"switched on", true, false, {true}, 1},
        {"on, already recording while connecting", true, true, {}, 0},
    };
    int n = 0;
    for (const Case &c : cases) {
        SettingsSuite::standard()->setValue(QStringLiteral("callAutoAnalyze"), c.autoAnalyze);
        ScopedVirtualClock clock;
        Mesh net;
        net.tweakEnv = [](CallManager::Env &env) { env.systemUI = true; };
        Node &a = net.add("alice", "dev-a");
        Node &b = net.add("bob", "dev-b");
        QStringList notices;
        a.m->showNotice = [&notices](const QString &icon, const QString &text) { notices << icon + ' ' + text; };
        net.place(a, QStringLiteral("auto-%1").arg(++n), {"alice", "bob"});
        b.m->accept();
        net.deliver();
        if (c.alreadyRecording) {
            a.m->startRecording();
            notices.clear();
        }
        const auto before = net.payloads("alice", "recording").size();
        net.allConnect();
        net.deliver();
        ASSERT_EQ(a.kind(), K::Active) << c.name;
        EXPECT_EQ(a.m->recording(), c.autoAnalyze) << c.name;
        QList<bool> sent; // at the connection
        for (const auto &[to, data] : net.payloads("alice", "recording").mid(before))
            sent << data.value("on").toBool();
        EXPECT_EQ(sent, c.sent) << c.name;
        EXPECT_EQ(notices.count(QStringLiteral("waveform Звонок записывается для разбора — собеседник видит отметку")),
                  c.notices)
            << c.name;
        a.m->hangUp();
        net.deliver();
        ASSERT_TRUE(waitFor([] { return recordingFilesInScratch().isEmpty(); }, 30000)) << c.name;
    }
    SettingsSuite::standard()->remove(QStringLiteral("callAutoAnalyze"));
}

TEST(CallRecording, TheEndHandsOnALongEnoughRecordingUnderANameOfItsOwn)
{
    struct Case {
        const char *name;
        int seconds;
        bool handed;
    };
    const QRegularExpression uuidName(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\.wav$"));
    int n = 0;
    for (const Case &c : {Case{"two seconds", 2, false}, Case{"three seconds", 3, true}}) {
        QList<std::pair<QString, double>> handed;
        RecordedCall call(QStringLiteral("hand-%1").arg(++n), [&handed](CallManager::Env &env) {
            env.onRecording = [&handed](const QString &path, double seconds) { handed.append({path, seconds}); };
        });
        // A title no file name could carry: separators, "..", over 255 bytes.
        call.a->m->setTitle(QStringLiteral("../Боб/..\\") + QString(200, QChar(0x0436)));
        call.a->m->toggleRecording();
        call.speak(c.seconds);
        call.a->m->hangUp();
        EXPECT_FALSE(call.a->audio->recorder) << c.name; // detached at the end
        EXPECT_FALSE(call.a->m->recorder()) << c.name;
        if (c.handed) {
            ASSERT_TRUE(waitFor([&] { return !handed.isEmpty(); }, 30000)) << c.name;
            ASSERT_EQ(handed.size(), 1) << c.name;
            const auto &[path, seconds] = handed[0];
            EXPECT_DOUBLE_EQ(seconds, 3.0) << c.name;
            const QFileInfo file(path);
            EXPECT_EQ(file.canonicalPath(), QFileInfo(Paths::scratchDir()).canonicalFilePath()) << c.name;
            EXPECT_TRUE(uuidName.match(file.fileName()).hasMatch()) << file.fileName().toStdString();
            EXPECT_EQ(fileMode(path), 0600) << c.name;
            const auto info = readWavInfo(path);
            ASSERT_TRUE(info) << c.name;
            EXPECT_TRUE(info->isRecordingFormat()) << c.name;
            EXPECT_EQ(info->frames, 48000) << c.name;
            EXPECT_EQ(recordingFilesInScratch(), QStringList{file.fileName()}) << c.name; // the spools are gone
            QFile::remove(path);
        } else {
            // The short one is deleted with its spools, and never handed on.
            ASSERT_TRUE(waitFor([] { return recordingFilesInScratch().isEmpty(); }, 30000))
                << recordingFilesInScratch().join(' ').toStdString();
            EXPECT_TRUE(handed.isEmpty()) << c.name;
        }
    }
}

TEST(CallRecording, FinishingAnHourLongCallLeavesTheMainThreadFree)
{
    std::optional<double> seconds;
    RecordedCall call(QStringLiteral("hour"), [&seconds](CallManager::Env &env) {
        env.onRecording = [&seconds](const QString &path, double s) {
            seconds = s;
            QFile::remove(path);
        };
    });
    call.a->m->toggleRecording();
    auto *r = call.a->m->recorder();
    ASSERT_TRUE(r);
    // An hour of both tracks spooled (sparse files of silence).
    const qint64 hourBytes = qint64(3600) * CallRecorder::rate * 4;
    ASSERT_TRUE(QFile::resize(r->micPath(), hourBytes));
    ASSERT_TRUE(QFile::resize(r->remotePath(), hourBytes));
    int turns = 0;
    QTimer loop;
    loop.setInterval(0);
    QObject::connect(&loop, &QTimer::timeout, [&turns] { ++turns; });
    loop.start();
    call.a->m->hangUp();
    EXPECT_FALSE(seconds); // not finished inside the hang-up
    ASSERT_TRUE(waitFor([&] { return seconds.has_value(); }, 240000));
    EXPECT_DOUBLE_EQ(*seconds, 3600.0);
    // The main thread went round its loop while the hour was summed.
    EXPECT_GT(turns, 10);
    EXPECT_TRUE(recordingFilesInScratch().isEmpty());
}

TEST(CallRecording, TheAnalysedCallIsLinkedToItsHistoryEntry)
{
    struct Case {
        const char *name;
        bool madeMeeting;
        QString source;
        QString contact; // "" stands for the call's title
        bool linked;
    };
    const std::vector<Case> cases = {
        {"the call's meeting", true, "call", "", true},
        {"another contact", true, "call", "Кто-то другой", false},
        {"not from a call", true, "meeting", "", false},
        {"the flow refused it", false, "", "", false},
    };
    int n = 0;
    for (const Case &c : cases) {
        const QString id = QStringLiteral("analysed-%1").arg(++n);
        const QUuid meetingID = QUuid::createUuid();
        QList<std::pair<QString, QString>> given; // (file, title)
        bool fileWasWhole = false;
        RecordedCall call(id, [](CallManager::Env &env) { env.systemUI = true; });
        call.a->m->analyzeCall = [&](QString file, QString title) -> QCoro::Task<std::optional<QUuid>> {
            given.append({file, title});
            const auto info = readWavInfo(file);
            fileWasWhole = info && info->frames == 48000;
            co_return c.madeMeeting ? std::optional<QUuid>(meetingID) : std::nullopt;
        };
        call.a->m->meetingFor = [&](const QUuid &wanted) -> std::optional<Meeting> {
            if (wanted != meetingID)
                return std::nullopt;
            Meeting m;
            m.id = meetingID;
            m.source = c.source;
            m.contact = c.contact.isEmpty() ? call.a->m->title() : c.contact;
            return m;
        };
        const QString title = call.a->m->title();
        call.a->m->toggleRecording();
        call.speak(3);
        call.a->m->hangUp();
        ASSERT_TRUE(waitFor([&] { return !given.isEmpty() && recordingFilesInScratch().isEmpty(); }, 30000)) << c.name;
        ASSERT_EQ(given.size(), 1) << c.name;
        EXPECT_EQ(given[0].second, title) << c.name;
        EXPECT_TRUE(fileWasWhole) << c.name;
        EXPECT_FALSE(QFileInfo::exists(given[0].first)) << c.name; // deleted once handed over
        std::optional<CallLog::Entry> entry;
        for (const auto &e : CallLog::shared()->entries())
            if (e.callID == id)
                entry = e;
        ASSERT_TRUE(entry) << c.name;
        EXPECT_TRUE(entry->recorded) << c.name;
        EXPECT_EQ(entry->recordedMeetingID, c.linked ? std::optional<QUuid>(meetingID) : std::nullopt) << c.name;
    }
}

// Seeded damage to the "recording" signal of a live call: bob's flag for
// alice is on exactly when a well-formed payload from her device says "on": true.
TEST(CallRecording, RandomRecordingSignalsSetOnlyWhatTheySay)
{
    RecordedCall call;
    const QList<QJsonObject> valid{
        {{"type", "recording"}, {"device", "dev-a"}, {"to", "dev-b"}, {"on", true}},
        {{"type", "recording"}, {"device", "dev-a"}, {"to", "dev-b"}, {"on", false}},
    };
    dunmar::test::Mutator mutator(2026122149);
    dunmar::test::ReachCount reach;
    for (int i = 0; i < 600; ++i) {
        const QJsonObject data = mutator.mutate(valid[mutator.below(int(valid.size()))], 2).toObject();
        CallPeer *alice = call.b->peer("alice");
        ASSERT_TRUE(alice) << i;
        const bool before = alice->recording();
        const QString type = data.value("type").toString();
        call.b->m->handleSignal(data, "alice");
        call.net.wire.clear();
        ASSERT_EQ(call.b->kind(), K::Active) << i;
        alice = call.b->peer("alice");
        ASSERT_TRUE(alice) << i;
        // The flag is on only when "on" is there and true, whatever else the payload holds.
        const bool isRecording = type == CallSignalPayload::recording;
        if (isRecording) {
            EXPECT_EQ(alice->recording(), data.value("on") == QJsonValue(true)) << i;
        } else if (type != CallSignalPayload::join && type != CallSignalPayload::offer) {
            EXPECT_EQ(alice->recording(), before) << i;
        }
        reach.count(isRecording);
        // Keep the pair as it was for the next input.
        if (alice->device() != "dev-a") {
            call.b->m->handleMessage({{"type", "signal"}, {"call", "c1"}, {"from", "alice"},
                                      {"data", QJsonObject{{"type", "join"}, {"device", "dev-a"}}}});
            call.net.wire.clear();
        }
    }
    EXPECT_EQ(reach.tried, 600);
    EXPECT_TRUE(reach.atLeast(50)) << reach.reached << " of " << reach.tried;
    EXPECT_LT(reach.reached, reach.tried);
}

} // namespace
} // namespace dunmar::calls
