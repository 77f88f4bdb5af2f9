#include "plans/BriefSheetModel.h"

#include "llm/Pending.h"
#include "plans/PlanHost.h"
#include "platform/Clock.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

using namespace dunmar;

namespace {

CalendarEvent briefMeeting()
{
    CalendarEvent e;
    e.id = "planning";
    e.title = "Планёрка";
    e.start = QDateTime(QDate(2026, 3, 16), QTime(10, 0), QTimeZone("Europe/Moscow"));
    e.end = e.start.addSecs(1800);
    e.people = {"Анна", "Борис"};
    return e;
}

class BriefSheetTest : public ::testing::Test
{
protected:
    ScopedVirtualClock clock;
    PlanHost host;
    std::shared_ptr<Pending<bool>> gate = std::make_shared<Pending<bool>>();
    std::optional<QString> answer;
    int asked = 0;
    QStringList factsFor;

    void SetUp() override
    {
        clock->setTimeZone(QTimeZone("Europe/Moscow"));
        host.hooks.briefFacts = [this](const QStringList &people, const QString &title) {
            return QStringList{title + ": " + people.join(", ")} + factsFor;
        };
        host.hooks.meetingBrief = [this](CalendarEvent) -> QCoro::Task<std::optional<QString>> {
            ++asked;
            auto waiting = gate;
            co_await *waiting;
            co_return answer;
        };
        host.setBriefEvent(briefMeeting());
    }
};

TEST_F(BriefSheetTest, WaitingThenTheModelsBriefAsItCame)
{
    BriefSheetModel sheet;
    sheet.setHost(&host);
    EXPECT_EQ(sheet.title(), "Планёрка");
    EXPECT_EQ(sheet.facts(), QStringList{"Планёрка: Анна, Борис"}) << "the facts are there before any answer";
    sheet.ask();
    sheet.ask();
    EXPECT_EQ(asked, 1) << "one request per opening";
    EXPECT_EQ(sheet.state(), "waiting");
    EXPECT_EQ(sheet.mood(), "thinking");

    // A store changed: the facts are read again while the request waits.
    factsFor = {"Прошлая встреча «Обзор», вчера: 0 задач не закрыто"};
    QSignalSpy facts(&sheet, &BriefSheetModel::factsChanged);
    Q_EMIT host.briefFactsChanged();
    EXPECT_EQ(facts.count(), 1);
    EXPECT_EQ(sheet.facts().last(), "Прошлая встреча «Обзор», вчера: 0 задач не закрыто");

    answer = QString("  1) <b>Бюджет</b>\n");
    gate->resolve(true);
    ASSERT_TRUE(test::waitFor([&] { return sheet.state() != "waiting"; }));
    EXPECT_EQ(sheet.state(), "answered");
    EXPECT_EQ(sheet.text(), "  1) <b>Бюджет</b>\n") << "untrimmed, unparsed";
    EXPECT_EQ(sheet.mood(), "happy");
}

TEST_F(BriefSheetTest, NoTextIsAFailureAndAnEmptyOneAnAnswer)
{
    BriefSheetModel failed;
    failed.setHost(&host);
    failed.ask();
    gate->resolve(true);
    ASSERT_TRUE(test::waitFor([&] { return failed.state() != "waiting"; }));
    EXPECT_EQ(failed.state(), "failed");
    EXPECT_EQ(failed.mood(), "happy");

    gate = std::make_shared<Pending<bool>>();
    answer = QString();
    BriefSheetModel empty;
    empty.setHost(&host);
    empty.ask();
    gate->resolve(true);
    ASSERT_TRUE(test::waitFor([&] { return empty.state() != "waiting"; }));
    EXPECT_EQ(empty.state(), "answered");
    EXPECT_TRUE(empty.text().isEmpty());

    // Without a way to ask a model there is only the failure line.
    host.hooks.meetingBrief = nullptr;
    BriefSheetModel none;
    none.setHost(&host);
    none.ask();
    EXPECT_EQ(none.state(), "failed");
}

TEST_F(BriefSheetTest, ALateAnswerAfterTheSheetClosedGoesNowhere)
{
    auto sheet = std::make_unique<BriefSheetModel>();
    sheet->setHost(&host);
    sheet->ask();
    sheet.reset();
    host.closeBrief();
    answer = QString("поздно");
    gate->resolve(true);
    QCoreApplication::processEvents();
    // A fresh sheet for the next opening asks again.
    gate = std::make_shared<Pending<bool>>();
    host.setBriefEvent(briefMeeting());
    BriefSheetModel again;
    again.setHost(&host);
    again.ask();
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(again.state(), "waiting") << "the earlier answer is not this sheet's";
}

} // namespace
