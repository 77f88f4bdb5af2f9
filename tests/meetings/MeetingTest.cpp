#include "MeetingTestSupport.h"

#include "meetings/MeetingStore.h"
#include "platform/JsonCoding.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

#include <functional>
#include <variant>

using namespace dunmar;

TEST(MeetingRecord, RoundTripsAndLeavesAbsentOptionalsOut)
{
    const Meeting m = test::sampleMeeting();
    const QJsonObject o = m.toJson();
    for (const char *key : {"failure", "source", "contact", "pinned", "fixedTitle"})
        EXPECT_FALSE(o.contains(QLatin1StringView(key))) << key;
    EXPECT_EQ(o.value("id").toString(), m.id.toString(QUuid::WithoutBraces).toUpper());
    EXPECT_EQ(o.value("status").toString(), "ready");
    const auto back = Meeting::fromJson(QJsonDocument::fromJson(m.toFileBytes()).object());
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, m);
    EXPECT_FALSE(back->toJson().contains("pinned"));
}

TEST(MeetingRecord, RejectsWhatTheFormatDoesNotAllow)
{
    const QJsonObject valid = test::sampleMeeting().toJson();
    auto withTask = [&](const char *key, const QJsonValue &value) {
        QJsonObject o = valid;
        QJsonArray stages = o["stages"].toArray();
        QJsonObject stage = stages[0].toObject();
        QJsonArray tasks = stage["tasks"].toArray();
        QJsonObject task = tasks[0].toObject();
        task[QLatin1StringView(key)] = value;
        tasks[0] = task;
        stage["tasks"] = tasks;
        stages[0] = stage;
        o["stages"] = stages;
        return o;
    };
    QJsonObject archived = valid;
    archived["status"] = "archived";
    QJsonObject noTurns = valid;
    noTurns.remove("turns");
    QJsonObject braces = valid;
    braces["id"] = "{" + valid["id"].toString() + "}";
    QJsonObject negative = valid;
    negative["duration"] = -1;
    QJsonObject stringTitle = valid;
    stringTitle["title"] = 5;
    const QList<std::pair<const char *, QJsonObject>> cases = {
        {"status archived", archived},
        {"priority 0", withTask("priority", 0)},
        {"priority 4", withTask("priority", 4)},
        {"priority as text", withTask("priority", "1")},
        {"owner as text", withTask("owner", "1")},
        {"no turns", noTurns},
        {"id in braces", braces},
        {"negative duration", negative},
        {"title a number", stringTitle},
    };
    for (const auto &[name, o] : cases)
        EXPECT_FALSE(Meeting::fromJson(o)) << name;
}

// Each number is checked against its field's range before it becomes an
// integer or a date, by the record reader and the file reader alike.
TEST(MeetingRecord, NumbersOutsideTheirFieldsFailTheRecordInBothReaders)
{
    const QJsonObject valid = test::sampleMeeting().toJson();
    using Path = QList<std::variant<const char *, int>>;
    // Sets one value deep in the record: keys and array indices.
    std::function<QJsonValue(const QJsonValue &, const Path &, const QJsonValue &)> put =
        [&](const QJsonValue &at, const Path &path, const QJsonValue &value) -> QJsonValue {
        if (path.isEmpty())
            return value;
        const Path rest = path.mid(1);
        if (const auto *key = std::get_if<const char *>(&path[0])) {
            QJsonObject o = at.toObject();
            o[QLatin1StringView(*key)] = put(o[QLatin1StringView(*key)], rest, value);
            return o;
        }
        QJsonArray a = at.toArray();
        const int i = std::get<int>(path[0]);
        a[i] = put(a[i], rest, value);
        return a;
    };
    const Path priority{"stages", 0, "tasks", 0, "priority"};
    const Path owner{"stages", 0, "tasks", 1, "owner"};
    const Path due{"stages", 0, "tasks", 1, "due"};
    const Path speakerId{"speakers", 1, "id"};
    const Path turnSpeaker{"turns", 0, "speaker"};
    const Path createdAt{"createdAt"};
    struct Case {
        const char *name;
        Path path;
        double value;
        bool kept;
    };
    const Case cases[] = {
        {"priority 1", priority, 1, true},
        {"priority 3", priority, 3, true},
        {"priority 0", priority, 0, false},
        {"priority 4", priority, 4, false},
        {"priority 2.5", priority, 2.5, false},
        {"priority 1e19", priority, 1e19, false},
        {"priority -1e19", priority, -1e19, false},
        {"priority 2^63", priority, 9223372036854775808.0, false},
        {"priority 1e300", priority, 1e300, false},
        {"speaker id just under 9e15", speakerId, 8999999999999999.0, true},
        {"speaker id -(9e15 - 1)", speakerId, -8999999999999999.0, true},
        {"speaker id 9e15", speakerId, 9e15, false},
        {"turn speaker 1e19", turnSpeaker, 1e19, false},
        {"owner 5", owner, 5, true},
        {"owner 1e19", owner, 1e19, false},
        {"owner 0.5", owner, 0.5, false},
        {"created 1e11 s after 2001", createdAt, 1e11, true},
        {"created 1e11 + 1 s after 2001", createdAt, 1e11 + 1, false},
        {"created 1e300", createdAt, 1e300, false},
        {"due at the reference moment", due, 0, true},
        {"due -1e11 - 1", due, -1e11 - 1, false},
        {"due 1e300", due, 1e300, false},
    };
    for (const Case &c : cases) {
        const QJsonObject o = put(valid, c.path, c.value).toObject();
        const auto record = Meeting::fromJson(o);
        const auto file = Meeting::fromFileBytes(QJsonDocument(o).toJson());
        EXPECT_EQ(record.has_value(), c.kept) << c.name;
        EXPECT_EQ(file, record) << c.name;
    }
    const auto kept = Meeting::fromJson(put(valid, speakerId, 8999999999999999.0).toObject());
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->speakers[1].id, 8999999999999999);
}

TEST(MeetingRecord, ReadsOptionalsAndExtraKeys)
{
    QJsonObject o = test::sampleMeeting().toJson();
    o["failure"] = QJsonValue::Null;
    o["later"] = "a key of a later version";
    o["pinned"] = false;
    o["createdAt"] = 0;
    const auto m = Meeting::fromJson(o);
    ASSERT_TRUE(m);
    EXPECT_FALSE(m->failure);
    EXPECT_FALSE(m->pinned);
    EXPECT_EQ(m->createdAt, QDateTime(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc()));
    EXPECT_FALSE(m->toJson().contains("later"));
}

TEST(MeetingRecord, IdsFromOutsideMustBeUuids)
{
    EXPECT_TRUE(parseMeetingId(u"3F2504E0-4F89-11D3-9A0C-0305E82C3301"));
    EXPECT_TRUE(parseMeetingId(u"3f2504e0-4f89-11d3-9a0c-0305e82c3301"));
    for (const char16_t *bad : {u"", u"../../etc/passwd", u"{3F2504E0-4F89-11D3-9A0C-0305E82C3301}",
                                u" 3F2504E0-4F89-11D3-9A0C-0305E82C330", u"3F2504E0-4F89-11D3-9A0C-0305E82C33/1",
                                u"3F2504E0x4F89-11D3-9A0C-0305E82C3301", u"00000000-0000-0000-0000-000000000000"})
        EXPECT_FALSE(parseMeetingId(bad)) << QString::fromUtf16(bad).toStdString();
}

TEST(MeetingRecord, DurationAndTimeTexts)
{
    // Past 1e12 s the texts stay at 1e12 s: 277 777 777 h 46 min 40 s.
    const QList<std::pair<double, const char *>> durations = {
        {59.9, "59 с"}, {60, "1 мин"}, {3599, "59 мин"}, {3600, "1 ч 0 мин"}, {5400, "1 ч 30 мин"},
        {-5, "0 с"}, {1e12, "277777777 ч 46 мин"}, {1e300, "277777777 ч 46 мин"}};
    for (const auto &[seconds, text] : durations) {
        Meeting m;
        m.duration = seconds;
        EXPECT_EQ(m.durationText(), QString::fromUtf8(text)) << seconds;
    }
    const QList<std::pair<double, const char *>> times = {
        {7, "0:07"}, {765, "12:45"}, {3599.9, "59:59"}, {3600, "1:00:00"}, {3725, "1:02:05"},
        {-3, "0:00"}, {1e300, "277777777:46:40"}};
    for (const auto &[start, text] : times) {
        Turn t;
        t.start = start;
        EXPECT_EQ(t.timeText(), QString::fromUtf8(text)) << start;
    }
}

TEST(MeetingRecord, TasksAndStages)
{
    const Meeting m = test::sampleMeeting();
    EXPECT_EQ(m.allTasks().size(), 2);
    EXPECT_EQ(m.openTaskCount(), 1);
    EXPECT_EQ(m.stages[0].topPriority(), TaskItem::Priority::Urgent);
    EXPECT_EQ(PlanStage().topPriority(), TaskItem::Priority::Later);
    EXPECT_EQ(m.speaker(1)->name, "Анна");
    EXPECT_FALSE(m.speaker(5));
    EXPECT_TRUE(Meeting().allTasks().isEmpty());
    EXPECT_EQ(Meeting().openTaskCount(), 0);
}

TEST(MeetingRecord, DateText)
{
    ScopedVirtualClock clock;
    clock->setNow(QDateTime(QDate(2026, 3, 3), QTime(18, 0), QTimeZone::utc()));
    Meeting m;
    m.createdAt = QDateTime(QDate(2026, 3, 3), QTime(14, 5), QTimeZone::utc());
    EXPECT_EQ(m.dateText(), "Сегодня, 14:05");
    m.createdAt = QDateTime(QDate(2026, 3, 2), QTime(9, 30), QTimeZone::utc());
    EXPECT_EQ(m.dateText(), "2 марта, 09:30");
}

TEST(MeetingMarkdown, EmptyMeetingIsThreeLines)
{
    ScopedVirtualClock clock;
    clock->setNow(QDateTime(QDate(2026, 3, 10), QTime(9, 0), QTimeZone::utc()));
    Meeting m;
    m.title = "Пусто";
    m.createdAt = QDateTime(QDate(2026, 3, 3), QTime(9, 30), QTimeZone::utc());
    m.duration = 42;
    EXPECT_EQ(MeetingStore::markdown(m), "# Пусто\n3 марта, 09:30 · 42 с\n");
}

TEST(MeetingMarkdown, WholeMeeting)
{
    ScopedVirtualClock clock;
    clock->setNow(QDateTime(QDate(2026, 3, 10), QTime(9, 0), QTimeZone::utc()));
    Meeting m = test::sampleMeeting();
    PlanStage empty;
    empty.title = "Пустой";
    m.stages << empty;
    const QString expected = QStringLiteral(
        "# Планёрка\n"
        "3 марта, 09:30 · 1 ч 30 мин\n"
        "\n"
        "## Выжимка\n"
        "Договорились об отчёте.\n"
        "\n"
        "## Решения\n"
        "- Отчёт к пятнице\n"
        "\n"
        "## План\n"
        "### Этап 1. Срочное\n"
        "Сдать отчёт\n"
        "- [x] Подготовить отчёт — срочно, Анна\n"
        "- [ ] Проверить цифры — потом\n"
        "  по второму кварталу\n"
        "\n"
        "### Этап 2. Пустой\n"
        "\n"
        "## Открытые вопросы\n"
        "- Кто проверит?\n"
        "\n"
        "## Расшифровка\n"
        "**Я · 0:00** Начинаем.\n"
        "**Анна · 0:07** Я подготовлю отчёт к пятнице.\n"
        "**Голос · 1:02:05** Всё.");
    EXPECT_EQ(MeetingStore::markdown(m), expected);
}
