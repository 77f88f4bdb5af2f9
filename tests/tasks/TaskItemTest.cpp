#include "TaskTestSupport.h"

#include "platform/JsonCoding.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace dunmar;
using test::local;

namespace {

QJsonObject minimalTask()
{
    return {{"id", "6f1c2b8e-0d3a-4c5b-9e7f-a1b2c3d4e5f6"},
            {"title", "Позвонить"},
            {"source", "voice"},
            {"sourceLabel", ""},
            {"due", "Завтра"},
            {"priority", 2},
            {"done", false},
            {"createdAt", 100.5},
            {"isFresh", true},
            {"dueSuggested", false}};
}

} // namespace

TEST(TaskItem, JsonKeepsEveryFieldAndLeavesAbsentOptionalsOut)
{
    ScopedVirtualClock clock;
    TaskItem t = test::makeTask("Отправить отчёт", TaskItem::Priority::Urgent, "Пт");
    t.pinned = false;
    t.dueDate = local(2026, 12, 18);
    t.repeatRule = RepeatRule{RepeatRule::Unit::Week, 2};
    t.meetingID = QUuid::createUuid();
    t.shareState = "working";
    const QJsonObject o = t.toJson();
    EXPECT_EQ(o.value("id").toString(), json::fromUuid(t.id));
    EXPECT_EQ(o.value("id").toString(), o.value("id").toString().toUpper());
    EXPECT_EQ(o.value("priority").toInt(), 1);
    EXPECT_EQ(o.value("source").toString(), "voice");
    EXPECT_DOUBLE_EQ(o.value("createdAt").toDouble(), json::fromDate(t.createdAt));
    EXPECT_FALSE(o.contains("doneAt"));
    EXPECT_FALSE(o.contains("note"));
    EXPECT_TRUE(o.contains("pinned"));
    EXPECT_EQ(TaskItem::fromJson(o), t);

    const auto minimal = TaskItem::fromJson(minimalTask());
    ASSERT_TRUE(minimal);
    EXPECT_FALSE(minimal->pinned.has_value());
    EXPECT_FALSE(minimal->toJson().contains("pinned"));
    EXPECT_EQ(minimal->id, QUuid::fromString(QStringLiteral("{6F1C2B8E-0D3A-4C5B-9E7F-A1B2C3D4E5F6}")));
}

TEST(TaskItem, UndecodableObjects)
{
    struct Case {
        const char *what;
        std::function<void(QJsonObject &)> change;
    };
    const std::vector<Case> cases = {
        {"no isFresh", [](QJsonObject &o) { o.remove("isFresh"); }},
        {"priority 0", [](QJsonObject &o) { o["priority"] = 0; }},
        {"priority 4", [](QJsonObject &o) { o["priority"] = 4; }},
        {"priority as text", [](QJsonObject &o) { o["priority"] = "2"; }},
        {"unknown source", [](QJsonObject &o) { o["source"] = "email"; }},
        {"done as number", [](QJsonObject &o) { o["done"] = 1; }},
        {"note of another type", [](QJsonObject &o) { o["note"] = 5; }},
        {"repeat rule without interval", [](QJsonObject &o) { o["repeatRule"] = QJsonObject{{"unit", "day"}}; }},
        {"priority 1e19", [](QJsonObject &o) { o["priority"] = 1e19; }},
        {"priority 2.5", [](QJsonObject &o) { o["priority"] = 2.5; }},
        {"created 1e300 s after 2001", [](QJsonObject &o) { o["createdAt"] = 1e300; }},
        {"created 1e11 + 1 s after 2001", [](QJsonObject &o) { o["createdAt"] = 1e11 + 1; }},
        {"due date 1e19", [](QJsonObject &o) { o["dueDate"] = 1e19; }},
    };
    for (const Case &c : cases) {
        QJsonObject o = minimalTask();
        c.change(o);
        EXPECT_FALSE(TaskItem::fromJson(o)) << c.what;
    }
    QJsonObject withNull = minimalTask();
    withNull["note"] = QJsonValue::Null;
    EXPECT_TRUE(TaskItem::fromJson(withNull));
    // One bad element spoils the whole array.
    QJsonObject bad = minimalTask();
    bad.remove("title");
    EXPECT_FALSE(tasksFromJson(QJsonArray{minimalTask(), bad}));
}

TEST(TaskItem, VoiceNoteRequiresEveryKey)
{
    VoiceNote n;
    n.title = "Заметка";
    n.createdAt = QDateTime(QDate(2026, 1, 2), QTime(3, 4), QTimeZone::utc());
    n.duration = 12.5;
    n.rawText = "сырой";
    n.cleanText = "чистый";
    n.taskCount = 2;
    QJsonObject o = n.toJson();
    EXPECT_EQ(VoiceNote::fromJson(o), n);
    for (const double count : {1e19, 0.5, 9007199254740992.0}) {
        o["taskCount"] = count;
        EXPECT_FALSE(VoiceNote::fromJson(o)) << count;
    }
    o["taskCount"] = 9007199254740991.0;
    EXPECT_EQ(VoiceNote::fromJson(o)->taskCount, 9007199254740991);
    o.remove("taskCount");
    EXPECT_FALSE(VoiceNote::fromJson(o));
}

TEST(TaskItem, ResolvedDueDate)
{
    ScopedVirtualClock clock;
    clock->setNow(local(2026, 12, 17, 15)); // a Thursday
    const QDateTime now = clock->now();
    struct Case {
        QString due;
        std::optional<QDateTime> expected;
    };
    const std::vector<Case> cases = {
        {"На неделе", std::nullopt},
        {"на неделе", now.addDays(5)},
        {"Без срока", std::nullopt},
        {"", std::nullopt},
        {"Сегодня", now},
        {"Завтра", now.addDays(1)},
        {"day after tomorrow", now.addDays(2)},
        {"friday", local(2026, 12, 18)},
        {"Чт", local(2026, 12, 24)}, // today is Thursday: a week ahead
        {"Пт", local(2026, 12, 18)},
        {"вторник", local(2026, 12, 22)},
        {"пятница", std::nullopt},
        {"Thu", local(2026, 12, 24)},
        {"непонятно", std::nullopt},
    };
    for (const Case &c : cases) {
        TaskItem t = test::makeTask("x", TaskItem::Priority::Later, c.due);
        EXPECT_EQ(t.resolvedDueDate(), c.expected) << c.due.toStdString();
    }
    TaskItem dated = test::makeTask("x", TaskItem::Priority::Later, "Без срока");
    dated.dueDate = local(2027, 1, 5);
    EXPECT_EQ(dated.resolvedDueDate(), local(2027, 1, 5));
}
