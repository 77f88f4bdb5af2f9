#include "VoiceFlowFixture.h"

#include "voiceflow/VoiceShortcut.h"

using namespace dunmar;
using namespace dunmar::test;

namespace {

enum class Before { Idle, RecordingNote, RecordingMeeting, Processing, MicrophoneFails };

} // namespace

TEST_F(VoiceFlowTest, AShortcutStartFollowsWhatTheFlowIsDoing)
{
    // The run waits at its first step, so a stopped recording stays in processing.
    const auto never = std::make_shared<Pending<bool>>();
    flow.hooks.refreshCloud = [never]() -> QCoro::Task<> { co_await *never; };
    flow.hooks.speechState = [] { return SpeechModelState::ready(); };
    flow.hooks.transcribe = [](QString, double, QStringList, std::function<void(int)>) -> QCoro::Task<FileTranscript> {
        co_return FileTranscript{{{QStringLiteral(" Смету к пятнице."), 0, 3, {}}}, std::nullopt};
    };
    const struct {
        Before before;
        VoiceKind asked;
        bool answer;
        VoicePhase::Kind after;
        VoiceKind kindAfter;
        const char *toast; // the toast's title, "" for none
    } cases[] = {
        {Before::Idle, VoiceKind::Note, true, VoicePhase::Kind::Recording, VoiceKind::Note, ""},
        {Before::Idle, VoiceKind::Meeting, true, VoicePhase::Kind::Recording, VoiceKind::Meeting, ""},
        {Before::MicrophoneFails, VoiceKind::Note, false, VoicePhase::Kind::Idle, VoiceKind::Note, "Запись не началась"},
        // The same kind again ends the recording.
        {Before::RecordingMeeting, VoiceKind::Meeting, true, VoicePhase::Kind::Processing, VoiceKind::Meeting, ""},
        // A note asked during a meeting goes to the flow as the meeting: it ends too.
        {Before::RecordingMeeting, VoiceKind::Note, true, VoicePhase::Kind::Processing, VoiceKind::Meeting, ""},
        {Before::RecordingNote, VoiceKind::Note, true, VoicePhase::Kind::Processing, VoiceKind::Note, ""},
        // A meeting asked during a note: the microphone is taken.
        {Before::RecordingNote, VoiceKind::Meeting, true, VoicePhase::Kind::Recording, VoiceKind::Note, "Микрофон занят"},
        // Processing: nothing starts and nothing is said.
        {Before::Processing, VoiceKind::Note, true, VoicePhase::Kind::Processing, VoiceKind::Meeting, ""},
        {Before::Processing, VoiceKind::Meeting, true, VoicePhase::Kind::Processing, VoiceKind::Meeting, ""},
    };
    int checked = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << checked);
        flow.cancel();
        recorder->failure.reset();
        switch (c.before) {
        case Before::Idle:
            break;
        case Before::MicrophoneFails:
            recorder->failure = QStringLiteral("нет устройства");
            break;
        case Before::RecordingNote:
            run(flow.start(VoiceKind::Note));
            break;
        case Before::RecordingMeeting:
            run(flow.start(VoiceKind::Meeting));
            break;
        case Before::Processing:
            run(flow.start(VoiceKind::Meeting));
            run(flow.stop());
            break;
        }
        toasts.clear();
        bool answer = !c.answer;
        bool done = false;
        QCoro::connect(startFromShortcut(flow, c.asked), &flow, [&](bool a) {
            answer = a;
            done = true;
        });
        ASSERT_TRUE(waitFor([&] { return done; }));
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(flow.phase().kind, c.after);
        EXPECT_EQ(flow.kind(), c.kindAfter);
        if (*c.toast) {
            ASSERT_EQ(toasts.size(), 1);
            EXPECT_EQ(toasts[0].title, QString::fromUtf8(c.toast));
        } else {
            EXPECT_TRUE(toasts.isEmpty()) << toasts.value(0).title.toStdString();
        }
        ++checked;
    }
    EXPECT_EQ(checked, 9);
    flow.cancel();
}
