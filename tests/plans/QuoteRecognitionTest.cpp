#include "plans/QuoteRecognition.h"
#include "plans/PlansTestSupport.h"

#include "FixtureWhisper.h"
#include "kit/Navigation.h"
#include "meetings/MeetingStore.h"
#include "platform/Paths.h"
#include "platform/nn/whisper/WhisperEngine.h"
#include "platform/SettingsSuite.h"
#include "speech/SpeechModels.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPromise>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <qcorofuture.h>

#include <memory>

using namespace dunmar;
namespace ql = quoteLocator;

namespace {

const QString kQuote = QStringLiteral("подготовлю отчёт к пятнице");

// A plan whose one task was said in one turn, over a recording of a quiet
// tone (speech to the voice activity detector), with the speech models of
// the test's home. The fixture model, when installed, writes its sentence
// once over the whole excerpt: its first word starts at the excerpt's start
// and its last ends at the excerpt's end.
class QuoteRecognitionTest : public ::testing::Test
{
protected:
    test::ScopedHome home;
    Navigation nav;
    std::unique_ptr<MeetingStore> meetings;
    QList<QByteArray> played;
    ClipPlayer player{std::make_unique<test::RecordedOutput>(&played)};
    std::unique_ptr<SettingsSuite> suite;
    std::unique_ptr<SpeechModels> models;
    Meeting m;
    PlanTask task;

    void TearDown() override
    {
        QThreadPool::globalInstance()->waitForDone();
        TaskSourceModel::setRecogniserSource({});
    }

    void installModel(const std::string &sentence)
    {
        const QString folder = SpeechModels::whisperModelFolder();
        ASSERT_TRUE(QDir().mkpath(folder));
        nn::test::writeFixtureWhisper(folder.toStdString(), sentence);
        test::writeFile(folder + QLatin1Char('/') + QLatin1String(SpeechModels::kMarker), {});
    }

    void seed(double turnStart, double turnEnd, double recordingSeconds)
    {
        meetings = std::make_unique<MeetingStore>(home.path() + "/meetings");
        ASSERT_TRUE(test::waitFor([&] { return meetings->isLoaded(); }));
        m.title = "Планёрка";
        m.createdAt = QDateTime::currentDateTimeUtc();
        m.status = Meeting::Status::Ready;
        m.speakers = {{0, "Я", 0}};
        m.turns = {{0, 0, turnStart, turnEnd, "Я подготовлю отчёт к пятнице обязательно.", {}}};
        task.title = "Подготовить отчёт";
        task.quote = kQuote;
        m.stages = {test::planStage("Этап", {task})};
        meetings->put(m);
        test::writeRecording(meetings->audioURL(m.id), recordingSeconds);
        suite = std::make_unique<SettingsSuite>(QStringLiteral("quote-test"), home.path() + "/quote-test.json");
        models = std::make_unique<SpeechModels>(suite.get(), nullptr, nullptr);
        TaskSourceModel::setRecogniserSource(quoteRecogniserSource(models.get(), [] { return false; }));
    }

    std::unique_ptr<TaskSourceModel> block() { return test::sourceBlock(&nav, meetings.get(), &player, m, task); }

    QStringList excerptsLeft() const
    {
        return QDir(Paths::scratchDir()).entryList({QStringLiteral("quote-*")}, QDir::Files);
    }
};

} // namespace

TEST_F(QuoteRecognitionTest, TheRecognisedExcerptGivesTheStartOfPlayback)
{
    installModel("подготовлю отчёт к пятнице");
    struct Case { const char *name; double turnStart, turnEnd, recording; ql::Window exact; };
    // The excerpt runs from 2 s before the turn (never before 0) to 2 s after
    // it (never past the file); the quote's four words are the whole sentence,
    // so the place is the excerpt, with 0.6 s after it.
    const Case cases[] = {
        {"inside the file", 10, 14, 20, {8, 16.6}},
        {"cut by the file's end", 10, 14, 15, {8, 15.6}},
        {"near the start", 1.2, 5, 20, {0, 7.6}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        seed(c.turnStart, c.turnEnd, c.recording);
        ASSERT_EQ(models->whisper().kind, SpeechModelState::Kind::Ready);
        auto b = block();
        b->listen();
        EXPECT_EQ(b->listenText(), "Ищу место…");
        ASSERT_TRUE(test::waitFor([&] { return !b->finding(); }, 60000));
        ASSERT_TRUE(b->exact());
        EXPECT_NEAR(b->exact()->start, c.exact.start, 0.021) << "a state of the engine is 20 ms";
        EXPECT_NEAR(b->exact()->end, c.exact.end, 0.021);
        EXPECT_EQ(player.playing(), task.id);
        EXPECT_TRUE(excerptsLeft().isEmpty());
        b->listen(); // stops
        EXPECT_FALSE(player.playing());
    }
}

TEST_F(QuoteRecognitionTest, WithoutAModelOrAMatchTheEstimatePlays)
{
    struct Case { const char *name; std::optional<std::string> sentence; };
    const Case cases[] = {
        {"no speech model", std::nullopt},
        {"another sentence heard", "Напомни завтра в десять позвонить в банк"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.sentence)
            installModel(*c.sentence);
        seed(10, 14, 20);
        auto b = block();
        // Quote at character 2 of 41 over 4 s, 40 characters spoken: 10.2 s to 15 s.
        const ql::Window estimate = b->window();
        b->listen();
        ASSERT_TRUE(test::waitFor([&] { return !b->finding(); }, 60000));
        EXPECT_FALSE(b->exact());
        EXPECT_EQ(b->window(), estimate);
        EXPECT_EQ(b->listenText(), "Остановить");
        EXPECT_EQ(played.size(), 1);
        EXPECT_TRUE(excerptsLeft().isEmpty());
        b->listen();
        played.clear();
    }
}

// The model loads while "Ищу место…" shows: taps then are ignored, and a
// block gone before the load ends plays nothing.
TEST_F(QuoteRecognitionTest, TapsWhileTheModelLoadsAreIgnoredAndAGoneBlockPlaysNothing)
{
    seed(10, 14, 20);
    int asked = 0;
    std::shared_ptr<QPromise<ql::Recogniser>> held;
    TaskSourceModel::setRecogniserSource([&]() -> QCoro::Task<ql::Recogniser> {
        ++asked;
        held = std::make_shared<QPromise<ql::Recogniser>>();
        held->start();
        QFuture<ql::Recogniser> future = held->future();
        co_return co_await future;
    });
    const auto heard = [](const QString &) -> std::optional<QList<ql::Segment>> {
        return QList<ql::Segment>{{"подготовлю", 2.5, 3.1}, {"отчёт", 3.2, 3.8}, {"к", 3.8, 3.9}, {"пятнице", 4.0, 4.6}};
    };

    auto b = block();
    b->listen();
    b->listen();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(b->finding());
    held->addResult(heard);
    held->finish();
    ASSERT_TRUE(test::waitFor([&] { return !b->finding(); }));
    // Excerpt from 8 s: the words from 10.5 to 12.6 s, and 0.6 s after.
    ASSERT_TRUE(b->exact());
    EXPECT_NEAR(b->exact()->start, 10.5, 1e-9);
    EXPECT_NEAR(b->exact()->end, 13.2, 1e-9);
    EXPECT_EQ(played.size(), 1);
    b->listen();

    auto gone = block();
    gone->listen();
    gone.reset();
    held->addResult(heard);
    held->finish();
    QCoreApplication::processEvents();
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(played.size(), 1);
    EXPECT_FALSE(player.playing());
    EXPECT_TRUE(excerptsLeft().isEmpty());
}

TEST_F(QuoteRecognitionTest, TheRecogniserGivesTrimmedWordsOnTheFilesTimeLine)
{
    installModel("подготовлю отчёт к пятнице");
    const std::shared_ptr<nn::WhisperEngine> engine = nn::WhisperEngine::openFolder(SpeechModels::whisperModelFolder().toStdString());
    const ql::Recogniser recognise = whisperQuoteRecogniser(engine, false);
    const QString tone = home.path() + "/tone.wav", quiet = home.path() + "/quiet.wav", other = home.path() + "/other.wav";
    test::writeRecording(tone, 2);
    {
        WavWriter w(quiet);
        const std::vector<float> silence(3 * wav::sampleRate, 0.f);
        ASSERT_TRUE(w.append(silence.data(), qsizetype(silence.size())));
    }
    // A 44-byte header of 22 050 Hz mono 16-bit and one second of data.
    QByteArray header("RIFF\0\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x22\x56\0\0\x44\xac\0\0\x02\0\x10\0data", 40);
    const quint32 bytes = 44100;
    header.append(reinterpret_cast<const char *>(&bytes), 4);
    test::writeFile(other, header + QByteArray(bytes, '\x10'));

    const auto heard = recognise(tone);
    ASSERT_TRUE(heard);
    ASSERT_EQ(heard->size(), 4);
    QStringList texts;
    for (const ql::Segment &s : *heard)
        texts << s.text;
    EXPECT_EQ(texts, QStringList({"подготовлю", "отчёт", "к", "пятнице"})) << "without the engine's leading spaces";
    EXPECT_NEAR(heard->first().start, 0, 0.021);
    EXPECT_NEAR(heard->last().end, 2, 0.021);
    const auto nothing = recognise(quiet);
    ASSERT_TRUE(nothing) << "silence is heard as no words, not as a failure";
    EXPECT_TRUE(nothing->isEmpty());
    EXPECT_FALSE(recognise(other)) << "not a 16 kHz recording";
    EXPECT_FALSE(recognise(home.path() + "/missing.wav"));
}
