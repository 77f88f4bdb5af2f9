#include "VoiceFlowFixture.h"

#include "kit/Navigation.h"
#include "platform/media/WavFile.h"
#include "voiceflow/VoiceSheetModel.h"

#include <QCoreApplication>
#include <QFileInfo>

using namespace dunmar;
using namespace dunmar::test;

TEST_F(VoiceFlowTest, ANewFlowIsIdle)
{
    EXPECT_EQ(flow.phase(), VoicePhase::idle());
    EXPECT_FALSE(flow.isBusy());
    EXPECT_EQ(flow.kind(), VoiceKind::Note);
    EXPECT_EQ(flow.markers(), 0);
    EXPECT_EQ(flow.transcript().tokens.size(), 0);
    EXPECT_EQ(flow.level(), 0.0f);
}

TEST_F(VoiceFlowTest, StartRecordsAndWritesTheMarker)
{
    run(flow.start(VoiceKind::Note));
    EXPECT_EQ(flow.phase(), VoicePhase::recording());
    EXPECT_TRUE(flow.isBusy());
    const auto marker = settings.mapValue(QStringLiteral("activeRecording"));
    ASSERT_TRUE(marker);
    EXPECT_EQ(marker->value(QStringLiteral("id")).toString(), flow.recordingID().toString(QUuid::WithoutBraces).toUpper());
    EXPECT_EQ(marker->value(QStringLiteral("kind")).toString(), QStringLiteral("note"));
    EXPECT_DOUBLE_EQ(marker->value(QStringLiteral("start")).toDouble(), double(clock->now().toSecsSinceEpoch()));
    EXPECT_EQ(flow.recordingURL(), VoiceFlow::recordingFileURL(flow.recordingID()));
    EXPECT_EQ(fileMode(QFileInfo(*flow.recordingURL()).absolutePath()), 0700);
    EXPECT_EQ(fileMode(*flow.recordingURL()), 0600);

    // Another kind while recording: the microphone is busy, nothing changes.
    run(flow.start(VoiceKind::Meeting));
    EXPECT_EQ(flow.kind(), VoiceKind::Note);
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_EQ(toasts[0].title, QStringLiteral("Микрофон занят"));
}

TEST_F(VoiceFlowTest, AFailedCaptureLeavesNoMarker)
{
    recorder->failure = QStringLiteral("Нет микрофона");
    run(flow.start(VoiceKind::Meeting));
    EXPECT_EQ(flow.phase(), VoicePhase::idle());
    EXPECT_FALSE(settings.mapValue(QStringLiteral("activeRecording")));
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_EQ(toasts[0].title, QStringLiteral("Запись не началась"));
    EXPECT_EQ(toasts[0].detail, QStringLiteral("Нет микрофона"));
}

TEST_F(VoiceFlowTest, PauseKeepsTheClock)
{
    run(flow.start(VoiceKind::Note));
    clock->advance(5000);
    flow.togglePause();
    EXPECT_TRUE(flow.paused());
    clock->advance(10000);
    EXPECT_DOUBLE_EQ(flow.elapsed(), 5.0);
    flow.mark();
    EXPECT_EQ(flow.markerTimes(), QList<double>{5.0});
    flow.togglePause();
    clock->advance(2000);
    EXPECT_DOUBLE_EQ(flow.elapsed(), 7.0);
    flow.mark();
    flow.mark();
    EXPECT_EQ(flow.markers(), 3);
    EXPECT_EQ(flow.markerTimes(), (QList<double>{5.0, 7.0, 7.0}));
    EXPECT_EQ(flow.markerWords(), (QList<int>{0, 0, 0}));
}

TEST_F(VoiceFlowTest, CancelDeletesTheNote)
{
    run(flow.start(VoiceKind::Note));
    const QString file = *flow.recordingURL();
    ASSERT_TRUE(QFileInfo::exists(file));
    run(flow.stopWithoutAnalysis()); // a note: the same as cancel
    EXPECT_EQ(flow.phase(), VoicePhase::idle());
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_FALSE(settings.mapValue(QStringLiteral("activeRecording")));
}

TEST_F(VoiceFlowTest, StopWithoutAnalysisKeepsAMeeting)
{
    run(flow.start(VoiceKind::Meeting));
    clock->advance(6000);
    run(flow.stopWithoutAnalysis());
    EXPECT_EQ(flow.phase(), VoicePhase::idle());
    const Meeting *m = meetings.find(flow.recordingID());
    ASSERT_TRUE(m);
    EXPECT_EQ(m->status, Meeting::Status::Recorded);
    EXPECT_EQ(m->title, QStringLiteral("Совещание"));
    EXPECT_TRUE(QFileInfo::exists(meetings.audioURL(m->id)));
}

// A second stop while the first waits for the last live pass is ignored:
// one run, not two.
TEST_F(VoiceFlowTest, ARepeatedStopRunsOnce)
{
    // The transcription never ends: the run stays in processing.
    const auto never = std::make_shared<Pending<bool>>();
    flow.hooks.speechState = [] { return SpeechModelState::ready(); };
    flow.hooks.transcribe = [never](QString, double, QStringList, std::function<void(int)>) -> QCoro::Task<FileTranscript> {
        co_await *never;
        co_return FileTranscript{};
    };
    run(flow.start(VoiceKind::Meeting));
    ASSERT_TRUE(live);
    live->held = true;
    bool first = false;
    bool second = false;
    QCoro::connect(flow.stop(), &flow, [&] { first = true; });
    QCoro::connect(flow.stop(), &flow, [&] { second = true; });
    ASSERT_TRUE(waitFor([&] { return second; }));
    EXPECT_FALSE(first);
    EXPECT_EQ(recorder->stops, 1);
    live->release->resolve(true);
    ASSERT_TRUE(waitFor([&] { return first; }));
    EXPECT_EQ(flow.phase().kind, VoicePhase::Kind::Processing);
    EXPECT_EQ(meetings.count(), 1);
    flow.cancel();
    EXPECT_EQ(meetings.find(flow.recordingID())->status, Meeting::Status::Recorded);
}

TEST_F(VoiceFlowTest, ANoteFromLiveTextGivesTasksByRules)
{
    run(flow.start(VoiceKind::Note));
    ASSERT_TRUE(live);
    live->say(QStringLiteral("ну позвонить Ивану завтра. купить хлеб в пятницу.").split(u' '));
    flow.mark();
    run(flow.stop());
    settle();
    ASSERT_EQ(flow.phase(), VoicePhase::result());
    const QStringList details = stepDetails();
    // Seven live words and the phrase of the mark after the last sentence.
    EXPECT_EQ(details[0], QStringLiteral("10 слов"));
    EXPECT_EQ(details[1], QStringLiteral("без облака, по правилам"));
    for (const VoiceStep &s : flow.steps())
        EXPECT_EQ(s.state, VoiceStep::State::Done);
    ASSERT_TRUE(flow.noteResult());
    EXPECT_EQ(flow.noteResult()->fillersRemoved, 1);
    EXPECT_TRUE(flow.noteResult()->summary.contains(QStringLiteral("Это важно, срочно.")));
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished[0].kind, VoiceKind::Note);

    const qsizetype taken = flow.noteResult()->tasks.size();
    const QString file = *flow.recordingURL();
    flow.addResultTasks();
    EXPECT_EQ(tasks.tasks().size(), taken);
    for (const TaskItem &t : tasks.tasks())
        EXPECT_TRUE(t.isFresh);
    ASSERT_EQ(tasks.notes().size(), 1);
    EXPECT_EQ(tasks.notes()[0].rawText, QStringLiteral("позвонить Ивану завтра. купить хлеб в пятницу."));
    EXPECT_LE(tasks.notes()[0].title.size(), 60);
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_EQ(flow.phase(), VoicePhase::idle());
}

// No live text and no speech model on a metered network: the note waits for
// Wi-Fi, kept as a stored recording that closing does not delete.
TEST_F(VoiceFlowTest, ANoteWithoutTranscriptIsKept)
{
    liveOn = false;
    flow.hooks.speechState = [] { return SpeechModelState::missing(); };
    flow.hooks.unmetered = [] { return false; };
    run(flow.start(VoiceKind::Note));
    const QUuid id = flow.recordingID();
    const QString file = *flow.recordingURL();
    run(flow.stop());
    settle();
    EXPECT_EQ(flow.phase(), VoicePhase::failed(voiceFailure::needsWiFi()));
    EXPECT_EQ(flow.steps()[0].detail, QStringLiteral("модель речи скачается по Wi‑Fi"));
    const Meeting *m = meetings.find(id);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->title, QStringLiteral("Заметка"));
    EXPECT_EQ(m->status, Meeting::Status::Recorded);
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_TRUE(QFileInfo::exists(meetings.audioURL(id)));
    flow.cancel(); // «Закрыть»
    EXPECT_TRUE(QFileInfo::exists(meetings.audioURL(id)));
    ASSERT_FALSE(toasts.isEmpty());
    EXPECT_EQ(toasts.back().title, QStringLiteral("Не разобрал"));
}

TEST_F(VoiceFlowTest, ANoteWhoseTranscriptionFailsIsKeptWithTheReason)
{
    liveOn = false;
    QStringList vocabulary;
    flow.hooks.speechState = [] { return SpeechModelState::ready(); };
    flow.hooks.extraWords = [] { return QStringList{QStringLiteral("Планёрка")}; };
    flow.hooks.transcribe = [&](QString, double, QStringList words, std::function<void(int)>) -> QCoro::Task<FileTranscript> {
        vocabulary = words;
        co_return FileTranscript{{}, QStringLiteral("модель не открылась")};
    };
    run(flow.start(VoiceKind::Note));
    const QUuid id = flow.recordingID();
    run(flow.stop());
    settle();
    EXPECT_EQ(flow.phase(), VoicePhase::failed(QStringLiteral("модель не открылась")));
    EXPECT_EQ(vocabulary, (QStringList{QStringLiteral("Дунмар"), QStringLiteral("Планёрка")}));
    ASSERT_TRUE(meetings.find(id));
    EXPECT_EQ(meetings.find(id)->failure, QStringLiteral("модель не открылась"));
}

TEST_F(VoiceFlowTest, ANoteFromTheFilePlacesMarksByTime)
{
    liveOn = false;
    recorder->seconds = 6;
    flow.hooks.speechState = [] { return SpeechModelState::ready(); };
    flow.hooks.transcribe = [](QString, double, QStringList, std::function<void(int)>) -> QCoro::Task<FileTranscript> {
        co_return FileTranscript{{{QStringLiteral(" Позвонить"), 0, 1, {}}, {QStringLiteral(" Ивану."), 1, 2, {}},
                                  {QStringLiteral(" Купить"), 4, 5, {}}, {QStringLiteral(" хлеб."), 5, 6, {}}},
                                 std::nullopt};
    };
    run(flow.start(VoiceKind::Note));
    clock->advance(4500); // after "Купить"
    flow.mark();
    run(flow.stop());
    settle();
    ASSERT_EQ(flow.phase(), VoicePhase::result());
    EXPECT_EQ(flow.noteResult()->summary, QStringLiteral("Позвонить Ивану. Купить хлеб. Это важно, срочно."));
}

TEST_F(VoiceFlowTest, AMeetingGetsTurnsSpeakersAndANotice)
{
    liveOn = false;
    recorder->seconds = 20;
    flow.hooks.speechState = [] { return SpeechModelState::ready(); };
    flow.hooks.transcribe = [](QString, double, QStringList, std::function<void(int)> progress) -> QCoro::Task<FileTranscript> {
        progress(100);
        co_return FileTranscript{{{QStringLiteral(" Начнём."), 0, 4, {}}, {QStringLiteral(" Да,"), 6, 8, {}},
                                  {QStringLiteral(" согласна."), 8, 11, {}}},
                                 std::nullopt};
    };
    flow.hooks.diarize = [](QString, double) -> QCoro::Task<DiarizeResult> {
        co_return DiarizeResult{DiarizeResult::Outcome::Separated, {{0, 5, 3}, {5.5, 12, 1}}, {}};
    };
    flow.hooks.cloudAvailable = [] { return false; };
    run(flow.start(VoiceKind::Meeting));
    clock->advance(7000);
    flow.mark();
    run(flow.stop());
    settle();
    ASSERT_EQ(flow.phase(), VoicePhase::result());
    const Meeting m = *meetings.find(flow.recordingID());
    EXPECT_EQ(m.status, Meeting::Status::Ready);
    ASSERT_EQ(m.turns.size(), 2);
    EXPECT_EQ(m.turns[0].speaker, 0);
    EXPECT_EQ(m.turns[0].text, QStringLiteral("Начнём."));
    EXPECT_EQ(m.turns[0].marked, true); // 7 s lies within 4 s after its end
    EXPECT_EQ(m.turns[1].text, QStringLiteral("Да, согласна."));
    EXPECT_EQ(m.speakers, (QList<Speaker>{{0, QStringLiteral("Я"), 0}, {1, QStringLiteral("Голос 2"), 1}}));
    EXPECT_TRUE(m.summary.startsWith(QStringLiteral("Облако Дунмара не подключено")));
    EXPECT_EQ(flow.steps()[1].detail, QStringLiteral("2 голоса"));
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished[0].text, QStringLiteral("План готов · 0 задач в 0 этапах"));
    EXPECT_EQ(finished[0].meeting, m.id);
}

TEST_F(VoiceFlowTest, AMeetingWithoutWordsFails)
{
    liveOn = false;
    flow.hooks.speechState = [] { return SpeechModelState::ready(); };
    flow.hooks.transcribe = [](QString, double, QStringList, std::function<void(int)>) -> QCoro::Task<FileTranscript> {
        co_return FileTranscript{};
    };
    run(flow.start(VoiceKind::Call));
    run(flow.stop());
    settle();
    EXPECT_EQ(flow.phase(), VoicePhase::failed(voiceFailure::empty()));
    const Meeting *m = meetings.find(flow.recordingID());
    ASSERT_TRUE(m);
    EXPECT_EQ(m->status, Meeting::Status::Failed);
    EXPECT_EQ(m->failure, voiceFailure::empty());
    EXPECT_EQ(m->title, QStringLiteral("Звонок"));
}

TEST_F(VoiceFlowTest, ImportOfAFileThatIsNoAudioChangesNothing)
{
    const QString text = home.path() + QStringLiteral("/notes.txt");
    writeFile(text, "просто текст");
    run(flow.importCall(text, std::nullopt));
    EXPECT_EQ(flow.phase(), VoicePhase::idle());
    EXPECT_EQ(meetings.count(), 0);
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_EQ(toasts[0].title, QStringLiteral("Не открылась запись"));
    EXPECT_EQ(toasts[0].detail, QStringLiteral("нужен звук: m4a, mp3, wav"));
    EXPECT_TRUE(QFileInfo::exists(text));
}

// Without the speech model the result names the cause, offers the download
// and keeps the recording waiting for it; a recording that really holds no
// speech still says so.
TEST_F(VoiceFlowTest, AMissingSpeechModelIsNamedAndTheRecordingWaits)
{
    const QString kept = QStringLiteral(" Запись сохранена — разберу её, когда модель будет готова.");
    struct Case {
        const char *name;
        VoiceKind kind;
        bool unmetered;
        SpeechModelState before, after; // the model's state before and after the download
        QString text;
        bool waits;
    };
    const Case cases[] = {
        {"absent, the download got nowhere", VoiceKind::Note, true, SpeechModelState::missing(),
         SpeechModelState::missing(), QStringLiteral("Модель речи не скачана.") + kept, true},
        {"absent, no connection", VoiceKind::Note, true, SpeechModelState::missing(),
         SpeechModelState::failed(QStringLiteral("Нет интернета")),
         QStringLiteral("Модель речи не скачалась: нет интернета.") + kept, true},
        {"absent, the download failed", VoiceKind::Note, true, SpeechModelState::missing(),
         SpeechModelState::failed(QStringLiteral("Не скачалось")), QStringLiteral("Модель речи не скачалась.") + kept, true},
        {"half-downloaded", VoiceKind::Note, true, SpeechModelState::missing(),
         SpeechModelState::failed(QStringLiteral("Модель скачалась не полностью")),
         QStringLiteral("Модель речи не скачалась: модель скачалась не полностью.") + kept, true},
        {"absent, a meeting", VoiceKind::Meeting, true, SpeechModelState::missing(), SpeechModelState::missing(),
         QStringLiteral("Модель речи не скачана.") + kept, true},
        {"absent, metered network", VoiceKind::Note, false, SpeechModelState::missing(), SpeechModelState::missing(),
         voiceFailure::needsWiFi(), true},
        {"present, no speech in the call", VoiceKind::Call, true, SpeechModelState::ready(), SpeechModelState::ready(),
         QStringLiteral("В записи не нашлось речи"), false},
    };
    liveOn = false;
    for (const Case &c : cases) {
        SpeechModelState state = c.before;
        flow.hooks.speechState = [&] { return state; };
        flow.hooks.unmetered = [&] { return c.unmetered; };
        flow.hooks.downloadSpeech = [&]() -> QCoro::Task<> {
            state = c.after;
            co_return;
        };
        flow.hooks.transcribe = [](QString, double, QStringList, std::function<void(int)>) -> QCoro::Task<FileTranscript> {
            co_return FileTranscript{};
        };
        settings.setValue(QLatin1String(VoiceFlow::kSpeechWaitingKey), QStringList());
        run(flow.start(c.kind));
        const QUuid id = flow.recordingID();
        run(flow.stop());
        settle();
        EXPECT_EQ(flow.phase(), VoicePhase::failed(c.text)) << c.name << ": " << flow.failureMessage().toStdString();
        EXPECT_EQ(flow.failureOffersSpeechModel(), c.waits) << c.name;
        const Meeting *m = meetings.find(id);
        ASSERT_TRUE(m) << c.name;
        EXPECT_EQ(m->failure, c.text) << c.name;
        EXPECT_EQ(m->status, c.waits ? Meeting::Status::Recorded : Meeting::Status::Failed) << c.name;
        EXPECT_EQ(flow.speechWaiting(),
                  c.waits ? QStringList{id.toString(QUuid::WithoutBraces).toUpper()} : QStringList())
            << c.name;
        EXPECT_TRUE(QFileInfo::exists(meetings.audioURL(id))) << c.name;
        flow.hooks.speechState = [] { return SpeechModelState::missing(); }; // nothing analysed on closing
        flow.cancel();
        QCoreApplication::processEvents();
        EXPECT_EQ(flow.phase(), VoicePhase::idle()) << c.name;
    }
}

// "Скачать модель речи" (with the size once known) starts the download and
// opens the model's page; once the model is ready the waiting note is
// analysed from its stored recording, and the list empties.
TEST_F(VoiceFlowTest, TheWaitingRecordingIsAnalysedOnceTheModelIsReady)
{
    liveOn = false;
    SpeechModelState state = SpeechModelState::missing();
    int downloads = 0;
    bool modelReady = false; // what the next download gives
    flow.hooks.speechState = [&] { return state; };
    flow.hooks.unmetered = [] { return true; };
    flow.hooks.downloadSpeech = [&]() -> QCoro::Task<> {
        ++downloads;
        state = modelReady ? SpeechModelState::ready() : SpeechModelState::failed(QStringLiteral("Нет интернета"));
        co_return;
    };
    QStringList transcribed;
    flow.hooks.transcribe = [&](QString path, double, QStringList, std::function<void(int)>) -> QCoro::Task<FileTranscript> {
        transcribed << path;
        co_return FileTranscript{{{QStringLiteral(" Позвонить"), 0, 1, {}}, {QStringLiteral(" в банк."), 1, 2, {}}},
                                 std::nullopt};
    };
    flow.hooks.cloudAvailable = [] { return false; };
    run(flow.start(VoiceKind::Note));
    const QUuid id = flow.recordingID();
    run(flow.stop());
    settle();
    ASSERT_TRUE(flow.failureOffersSpeechModel());
    EXPECT_EQ(downloads, 1);

    VoiceSheetModel sheet;
    sheet.setFlowObject(&flow);
    EXPECT_EQ(sheet.failureAction(), QStringLiteral("Скачать модель речи"));
    flow.hooks.speechBytes = [] { return std::optional<qint64>(1'617'000'000); };
    EXPECT_EQ(sheet.failureAction(), QStringLiteral("Скачать модель речи · 1,6 ГБ"));
    Navigation nav;
    nav.setSheet(AppSheet::of(AppSheet::Kind::Voice));
    sheet.setNavObject(&nav);
    modelReady = true;
    sheet.runFailureAction();
    EXPECT_EQ(downloads, 2);
    // The sheet gives way to the speech model's page.
    EXPECT_FALSE(nav.sheet().shown());
    EXPECT_EQ(nav.screen().kind, AppScreen::Kind::Settings);
    EXPECT_TRUE(nav.openRecognition());
    ASSERT_TRUE(waitFor([&] { return flow.phase().kind == VoicePhase::Kind::Processing; }));
    settle();
    EXPECT_EQ(transcribed, QStringList{meetings.audioURL(id)});
    const Meeting *m = meetings.find(id);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->status, Meeting::Status::Ready);
    ASSERT_EQ(m->turns.size(), 1);
    EXPECT_EQ(m->turns[0].text, QStringLiteral("Позвонить в банк."));
    EXPECT_TRUE(flow.speechWaiting().isEmpty());
    EXPECT_EQ(sheet.failureAction(), QString());
}
