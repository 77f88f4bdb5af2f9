#include "plans/TaskSourceModel.h"
#include "plans/PlansTestSupport.h"

#include "kit/Navigation.h"
#include "meetings/MeetingStore.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QCoreApplication>
#include <QFile>
#include <QSemaphore>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>

using namespace dunmar;
namespace ql = quoteLocator;

namespace {

class SourceFixture : public ::testing::Test
{
protected:
    test::ScopedHome home;
    Navigation nav;
    std::unique_ptr<MeetingStore> meetings;
    QList<QByteArray> played;
    ClipPlayer player{std::make_unique<test::RecordedOutput>(&played)};
    Meeting m;
    PlanTask task;

    void SetUp() override
    {
        meetings = std::make_unique<MeetingStore>(home.path() + "/meetings");
        ASSERT_TRUE(test::waitFor([&] { return meetings->isLoaded(); }));
        m.title = "Планёрка";
        m.createdAt = QDateTime::currentDateTimeUtc();
        m.status = Meeting::Status::Ready;
        m.speakers = {{0, "Я", 0}};
        m.turns = {{0, 0, 0, 4, "Здравствуйте все.", {}},
                   {1, 2, 10, 14, "Я подготовлю отчёт к пятнице обязательно.", {}}};
        task.title = "Подготовить отчёт";
        task.quote = "подготовлю отчёт к пятнице";
        m.stages = {test::planStage("Этап", {task})};
        meetings->put(m);
        test::writeRecording(meetings->audioURL(m.id), 20);
    }
    void TearDown() override { TaskSourceModel::setRecogniser({}); }

    std::unique_ptr<TaskSourceModel> block() { return test::sourceBlock(&nav, meetings.get(), &player, m, task); }
};

} // namespace

TEST_F(SourceFixture, TheQuoteCardAndTheEstimatedPlace)
{
    auto b = block();
    ASSERT_TRUE(b->hasTurn());
    EXPECT_EQ(b->speakerName(), "Голос 3") << "speaker 2 is not in the meeting";
    EXPECT_FALSE(b->speakerColor().isValid());
    EXPECT_EQ(b->time(), "0:10");
    EXPECT_EQ(b->quote(), "подготовлю отчёт к пятнице");
    EXPECT_TRUE(b->canListen());
    EXPECT_FALSE(b->noteShown());
    // Quote at character 2 of 41 over 4 s; 40 characters spoken.
    const ql::Window w = b->window();
    EXPECT_NEAR(w.start, 10 + 4.0 * 2 / 41, 1e-9);
    EXPECT_NEAR(w.end, 15, 1e-9) << "one second past the turn at most";
    EXPECT_EQ(b->listenText(), "Послушать это место · 5 с");

    // Without a recognised excerpt the estimate plays, from a second early.
    b->listen();
    EXPECT_EQ(b->listenText(), "Ищу место…");
    ASSERT_TRUE(test::waitFor([&] { return !b->finding(); }));
    EXPECT_EQ(player.playing(), task.id);
    EXPECT_EQ(b->listenText(), "Остановить");
    b->listen();
    EXPECT_FALSE(player.playing());
}

TEST_F(SourceFixture, NoTurnGivesTheNoteOrTheDetail)
{
    meetings->update(m.id, [](Meeting &x) { x.turns.clear(); });
    auto b = block();
    EXPECT_FALSE(b->hasTurn());
    EXPECT_TRUE(b->noteShown());
    EXPECT_FALSE(b->canListen());
    meetings->update(m.id, [](Meeting &x) { x.stages[0].tasks[0].detail = "к пятнице"; });
    EXPECT_FALSE(b->noteShown());
    EXPECT_EQ(b->detail(), "к пятнице");
}

// Taps while the place is searched are ignored: one search, one playback,
// and it is not toggled off.
TEST_F(SourceFixture, TapsDuringASearchAreIgnored)
{
    QSemaphore release;
    std::atomic<int> searches = 0;
    QString seenPath;
    int seenMode = -1;
    TaskSourceModel::setRecogniser([&](const QString &path) -> std::optional<QList<ql::Segment>> {
        ++searches;
        seenPath = path;
        seenMode = test::fileMode(path);
        release.acquire();
        return QList<ql::Segment>{{"подготовлю", 2.5, 3.1}, {"отчёт", 3.2, 3.8}, {"к", 3.8, 3.9}, {"пятнице", 4.0, 4.6}};
    });
    auto b = block();
    b->listen();
    ASSERT_TRUE(b->finding());
    b->listen();
    b->listen();
    release.release(3); // enough for every search that may have started
    ASSERT_TRUE(test::waitFor([&] { return !b->finding(); }));
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(searches.load(), 1);
    EXPECT_EQ(played.size(), 1);
    EXPECT_EQ(player.playing(), task.id);
    // Excerpt from 8 s: the words from 10.5 to 12.6 s, and 0.6 s after.
    ASSERT_TRUE(b->exact());
    EXPECT_NEAR(b->exact()->start, 10.5, 1e-9);
    EXPECT_NEAR(b->exact()->end, 13.2, 1e-9);
    // The excerpt was private and is gone.
    EXPECT_TRUE(seenPath.startsWith(Paths::scratchDir() + "/quote-")) << seenPath.toStdString();
    EXPECT_EQ(seenMode, 0600);
    EXPECT_FALSE(QFile::exists(seenPath));
    // A stored place plays at once, without a new search.
    b->listen();
    b->listen();
    EXPECT_EQ(searches.load(), 1);
    EXPECT_EQ(player.playing(), task.id);
}

TEST_F(SourceFixture, ASearchEndingAfterItsBlockPlaysNothing)
{
    QSemaphore release, entered;
    TaskSourceModel::setRecogniser([&](const QString &) -> std::optional<QList<ql::Segment>> {
        entered.release();
        release.acquire();
        return std::nullopt;
    });
    auto b = block();
    b->listen();
    entered.acquire();
    b.reset();
    release.release();
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_FALSE(player.playing());
    EXPECT_TRUE(played.isEmpty());
}

TEST_F(SourceFixture, ARecordingThatDoesNotPlaySaysSo)
{
    QList<QByteArray> none;
    ClipPlayer failing(std::make_unique<test::RecordedOutput>(&none, true));
    auto b = block();
    b->setPlayer(&failing);
    b->listen();
    ASSERT_TRUE(test::waitFor([&] { return !b->finding(); }));
    EXPECT_EQ(nav.notice().text, "Запись не играет");
    EXPECT_EQ(b->listenText(), "Послушать это место · 5 с");
}
