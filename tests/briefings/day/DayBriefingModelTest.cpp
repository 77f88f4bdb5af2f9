#include "briefings/day/DayBriefingModel.h"

#include "meetings/ScriptedModel.h"
#include "platform/Clock.h"
#include "support/RandomInput.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace dunmar;

namespace {

const QString russianStorySystem = QStringLiteral(
    "Ты — помощник в приложении Дунмар. Скажи человеку 2–4 тёплых, но деловых предложения по-русски: что сегодня "
    "главное, с чего начать и о чём не забыть. Обращайся к человеку на «вы». Опирайся только на список. Без "
    "приветствия, без списков и эмодзи.");
const QString freeDay = QStringLiteral("Сегодня ни встреч, ни сроков — хороший день, чтобы спокойно заняться главным.");

struct StoryBench {
    ScopedVirtualClock clock;
    BriefingHost host;
    test::ScriptedModel model;
    bool offerModel = true;
    int agendaAsks = 0;
    QList<std::pair<QDateTime, QDateTime>> spans;

    StoryBench()
    {
        clock->setTimeZone(QTimeZone("Europe/Moscow"));
        clock->setNow(QDateTime(QDate(2026, 12, 15), QTime(9, 30), QTimeZone("Europe/Moscow")));
        host.hooks.agenda = [this](const QDateTime &from, const QDateTime &to) {
            ++agendaAsks;
            spans << std::pair{from, to};
            return QStringLiteral("Сегодня\n\nДела:\nОтчёт %1").arg(agendaAsks);
        };
        host.hooks.textModel = [this]() -> QCoro::Task<TextModel *> { co_return offerModel ? &model : nullptr; };
    }

    // Lets the story task run; the clock moves only when asked.
    void settle()
    {
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
    }
};

TEST(DayBriefingModel, AsksTheModelWithTheAgendaAndShowsItsReplyAsItCame)
{
    StoryBench bench;
    bench.model.then(QStringLiteral("  Начните с отчёта.\n"));
    DayBriefingModel briefing;
    briefing.setHost(&bench.host);
    EXPECT_TRUE(briefing.telling());
    briefing.begin();
    bench.settle();
    ASSERT_EQ(bench.model.calls.size(), 1);
    const auto &call = bench.model.calls.first();
    EXPECT_EQ(call.system, russianStorySystem);
    EXPECT_EQ(call.user, briefing.agendaText());
    EXPECT_EQ(call.maxTokens, 220);
    EXPECT_FLOAT_EQ(call.temperature, 0.4f);
    EXPECT_FALSE(briefing.telling());
    EXPECT_EQ(briefing.story(), QStringLiteral("  Начните с отчёта.\n"));
    // The agenda's span: today's midnight to tomorrow's, in the user's zone.
    const QTimeZone zone("Europe/Moscow");
    ASSERT_FALSE(bench.spans.isEmpty());
    EXPECT_EQ(bench.spans.last().first, QDateTime(QDate(2026, 12, 15), QTime(0, 0), zone));
    EXPECT_EQ(bench.spans.last().second, QDateTime(QDate(2026, 12, 16), QTime(0, 0), zone));
}

TEST(DayBriefingModel, ShowingAgainAsksAgainFromTheWaitingText)
{
    StoryBench bench;
    // The second reply takes a second, so the waiting text shows meanwhile.
    bench.model.then(QStringLiteral("Первый рассказ.")).then(QStringLiteral("Второй рассказ."), 1000);
    DayBriefingModel briefing;
    briefing.setHost(&bench.host);
    briefing.begin();
    bench.settle();
    EXPECT_EQ(briefing.story(), QStringLiteral("Первый рассказ."));
    briefing.begin();
    EXPECT_TRUE(briefing.telling());
    EXPECT_TRUE(briefing.story().isEmpty());
    EXPECT_EQ(bench.model.calls.size(), 2);
    bench.clock->advance(1000);
    bench.settle();
    EXPECT_EQ(briefing.story(), QStringLiteral("Второй рассказ."));
}

TEST(DayBriefingModel, WithoutAModelTheLocalStoryComesHalfASecondLater)
{
    StoryBench bench;
    bench.offerModel = false;
    DayBriefingModel briefing;
    briefing.setHost(&bench.host);
    briefing.begin();
    bench.settle();
    EXPECT_TRUE(briefing.telling());
    bench.clock->advance(499);
    bench.settle();
    EXPECT_TRUE(briefing.telling());
    bench.clock->advance(1);
    bench.settle();
    EXPECT_FALSE(briefing.telling());
    EXPECT_EQ(briefing.story(), freeDay);
}

TEST(DayBriefingModel, NoTextFromTheModelGivesTheLocalStory)
{
    StoryBench bench;
    bench.model.then(std::nullopt);
    DayBriefingModel briefing;
    briefing.setHost(&bench.host);
    briefing.begin();
    bench.settle();
    EXPECT_FALSE(briefing.telling());
    EXPECT_EQ(briefing.story(), freeDay);
}

TEST(DayBriefingModel, TheButtonsMoveToTheApplicationPanes)
{
    Navigation nav;
    nav.setScreen(AppScreen::of(AppScreen::Kind::Settings));
    DayBriefingModel briefing;
    briefing.setNav(&nav);
    briefing.openDesk(QStringLiteral("assistant"));
    EXPECT_EQ(nav.screen().kind, AppScreen::Kind::App);
    EXPECT_EQ(nav.desk().kind, AppDesk::Kind::Assistant);
    briefing.openDesk(QStringLiteral("tab"));
    EXPECT_EQ(nav.desk().kind, AppDesk::Kind::Tab);
}

// Replies of every shape reach the story unchanged: no trimming, no markup read.
TEST(DayBriefingModel, SeededRepliesReachTheStoryUnchanged)
{
    StoryBench bench;
    test::Mutator mutator(5127);
    test::ReachCount reach;
    DayBriefingModel briefing;
    briefing.setHost(&bench.host);
    for (int round = 0; round < 200; ++round) {
        QString reply = mutator.chance(30) ? mutator.hostileString() : mutator.randomString(200);
        if (mutator.chance(20))
            reply = QStringLiteral("<b>") + reply + QStringLiteral("</b>\n");
        if (reply.isEmpty())
            reply = QStringLiteral(" ");
        bench.model.then(reply);
        briefing.begin();
        bench.settle();
        const bool told = !briefing.telling() && briefing.story() == reply;
        EXPECT_TRUE(told) << round;
        reach.count(told);
    }
    EXPECT_EQ(reach.tried, 200);
    EXPECT_EQ(reach.reached, 200);
    EXPECT_EQ(bench.model.calls.size(), 200);
}

} // namespace
