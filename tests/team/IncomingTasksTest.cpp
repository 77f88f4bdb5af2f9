#include "TeamTestSupport.h"

#include "CloudTestSupport.h"
#include "kit/Navigation.h"
#include "platform/Log.h"
#include "platform/events/EventStore.h"
#include "tasks/TaskStore.h"
#include "team/IncomingTasks.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace dunmar;

// The assignee's side: the client here is the assignee; shared tasks are put
// on the back end as the sender's upload leaves them.
class IncomingTasksTest : public test::CloudFixture
{
protected:
    void SetUp() override
    {
        CloudFixture::SetUp();
        clock->setTimeZone(QTimeZone("Europe/Moscow"));
        clock->setNow(test::moscow(17, 9));
        events = std::make_shared<events::EventStore>(QDir(home.path()).filePath("calendars"));
        tasks = std::make_unique<TaskStore>(home.path(), events);
        incoming = std::make_unique<IncomingTasks>(tasks.get(), cloud.get(), &nav, settings());
        QObject::connect(&nav, &Navigation::noticeChanged, [this] {
            if (!nav.notice().text.isEmpty())
                notices << nav.notice().text;
        });
    }
    QString lastNotice() const { return notices.isEmpty() ? QString() : notices.last(); }
    void put(const QString &code, const QString &from, const QString &state, const QString &to = {})
    {
        backend.sharedTasks.insert(code, QJsonObject{{"title", "Отчёт " + code.left(1)}, {"person", "Dazi"},
                                                     {"from", from}, {"note", ""}, {"state", state},
                                                     {"remind", true}, {"to", to}});
    }
    int withCode(const QString &code) const
    {
        int n = 0;
        for (const TaskItem &t : tasks->tasks())
            n += t.shareCode == code;
        return n;
    }

    Navigation nav;
    std::shared_ptr<events::EventStore> events;
    std::unique_ptr<TaskStore> tasks;
    std::unique_ptr<IncomingTasks> incoming;
    QStringList notices;
};

TEST_F(IncomingTasksTest, LinkTwiceGivesOneTask)
{
    registered();
    put("AAAAAAAAAAAA", "Мария", "sent");
    nav.setTab(AppTab::Value::Team);
    settle(incoming->openShared("AAAAAAAAAAAA"));
    EXPECT_EQ(nav.tab(), AppTab::Value::Tasks);
    EXPECT_EQ(withCode("AAAAAAAAAAAA"), 1);
    EXPECT_EQ(lastNotice(), "Задача от Марии — в «Задачах»");
    EXPECT_EQ(backend.sharedTasks.value("AAAAAAAAAAAA").value("state").toString(), "accepted");
    const TaskItem &t = tasks->tasks().first();
    EXPECT_EQ(t.sourceLabel, "от Марии");
    EXPECT_EQ(t.due, "Без срока");
    EXPECT_EQ(t.source, TaskItem::Source::Delegated);

    nav.setTab(AppTab::Value::Team);
    settle(incoming->openShared("AAAAAAAAAAAA"));
    EXPECT_EQ(nav.tab(), AppTab::Value::Tasks);
    EXPECT_EQ(lastNotice(), "Это поручение уже в задачах");
    EXPECT_EQ(withCode("AAAAAAAAAAAA"), 1);

    settle(incoming->openShared("ZZZZZZZZZZZZ"));
    EXPECT_EQ(lastNotice(), "Поручение не открылось — нет связи или ссылка устарела");
}

TEST_F(IncomingTasksTest, InboxImportsOnceAndSkipsDone)
{
    const QString me = registered();
    backend.teams.insert("TEAM00000001", QJsonObject{{"name", "Отдел"}, {"owner", "someone"}});
    backend.accounts[me].team = "TEAM00000001";
    settle(cloud->refreshAccount());
    ASSERT_TRUE(cloud->team());
    put("BBBBBBBBBBBB", "", "sent", me);
    put("CCCCCCCCCCCC", "Мария", "done", me);
    put("DDDDDDDDDDDD", "Мария", "working", "other");
    settle(incoming->fetchInbox());
    EXPECT_EQ(withCode("BBBBBBBBBBBB"), 1);
    EXPECT_EQ(withCode("CCCCCCCCCCCC"), 0);
    EXPECT_EQ(withCode("DDDDDDDDDDDD"), 0);
    EXPECT_EQ(lastNotice(), "Поручение: Отчёт B");
    EXPECT_EQ(tasks->tasks().first().sourceLabel, "Поручение");
    const int reports = backend.count("taskState");
    settle(incoming->fetchInbox());
    EXPECT_EQ(withCode("BBBBBBBBBBBB"), 1);
    EXPECT_EQ(backend.count("taskState"), reports); // skipped without a report

    // The sender closes it: ticked off once, then nothing.
    backend.sharedTasks["BBBBBBBBBBBB"].insert("state", "done");
    settle(incoming->checkClosed());
    EXPECT_TRUE(tasks->tasks().first().done);
    EXPECT_EQ(lastNotice(), "Закрыто: Отчёт B");
    const int shown = int(notices.size());
    settle(incoming->checkClosed());
    EXPECT_EQ(notices.size(), shown);
}

// An account in no team gets what was handed to it all the same.
TEST_F(IncomingTasksTest, TheInboxComesWithoutATeam)
{
    const QString me = registered();
    ASSERT_FALSE(cloud->team());
    put("EEEEEEEEEEEE", "Анна", "sent", me);
    settle(incoming->fetchInbox());
    EXPECT_EQ(withCode("EEEEEEEEEEEE"), 1);
    EXPECT_EQ(lastNotice(), "Поручение от Анны: Отчёт E");
}

// The sender's name after "от" and "у" takes the genitive where its form is
// known; elsewhere the text stands the name alone.
TEST_F(IncomingTasksTest, SenderNamesTakeTheirCase)
{
    const QString me = registered();
    backend.teams.insert("TEAM00000001", QJsonObject{{"name", "Отдел"}, {"owner", "someone"}});
    backend.accounts[me].team = "TEAM00000001";
    settle(cloud->refreshAccount());
    ASSERT_TRUE(cloud->team());
    const struct {
        const char *code;
        const char *from;
        const char *label;
        const char *arrived;
        const char *closed;
    } cases[] = {
        {"EEEEEEEEEEEE", "Марина", "от Марины", "Поручение от Марины: Отчёт E", "Закрыто у Марины: Отчёт E"},
        {"FFFFFFFFFFFF", "John", "Отправитель: John", "Поручение: Отчёт F — отправитель: John", "Закрыто: Отчёт F — John"},
    };
    for (const auto &c : cases) {
        put(c.code, QString::fromUtf8(c.from), "sent", me);
        settle(incoming->fetchInbox());
        ASSERT_EQ(withCode(c.code), 1) << c.from;
        EXPECT_EQ(tasks->tasks().first().sourceLabel, QString::fromUtf8(c.label));
        EXPECT_EQ(lastNotice(), QString::fromUtf8(c.arrived));
        backend.sharedTasks[c.code].insert("state", "done");
        settle(incoming->checkClosed());
        EXPECT_EQ(lastNotice(), QString::fromUtf8(c.closed));
    }
    // A link from someone whose form is not known.
    put("GGGGGGGGGGGG", "Нелли", "sent");
    settle(incoming->openShared("GGGGGGGGGGGG"));
    EXPECT_EQ(lastNotice(), QString::fromUtf8("Задача в «Задачах» — отправитель: Нелли"));
}
