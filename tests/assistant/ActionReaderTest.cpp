#include "assistant/ActionReader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace dunmar;
using C = VoiceCommand::Case;

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }
const QTimeZone moscow("Europe/Moscow");
QDateTime at(int m, int d, int h = 0, int min = 0, int y = 2026) { return QDateTime(QDate(y, m, d), QTime(h, min), moscow); }
// Wednesday 11 March 2026, 14:20.
const QDateTime now = at(3, 11, 14, 20);

QString answerOf(const QJsonArray &actions) { return QString::fromUtf8(QJsonDocument(QJsonObject{{"actions", actions}}).toJson()); }

std::optional<VoiceCommand> one(const QJsonObject &action, const char *request = "сделай", bool intent = false,
                                const QDateTime &when = now)
{
    return parseAction(action, u(request), when, intent);
}

TEST(ActionReader, ReplyShapes)
{
    EXPECT_TRUE(readModelAnswer(answerOf({}), false, "x", now, false).commands.isEmpty());
    const auto bare = readModelAnswer(u("Вот: {\"action\": \"task\", \"title\": \"Купить хлеб\"} готово"), false, "купи хлеб", now, false);
    EXPECT_EQ(bare.commands, (QList{VoiceCommand::task(u("Купить хлеб"), std::nullopt)}));
    EXPECT_FALSE(bare.refused);
    EXPECT_TRUE(readModelAnswer(u("[1, 2]"), false, "x", now, false).commands.isEmpty());
    EXPECT_TRUE(readModelAnswer(u("no json"), false, "x", now, false).commands.isEmpty());
    // "actions" with a non-object falls back to a bare action at the top.
    EXPECT_EQ(readModelAnswer(u(R"({"actions": [1], "action": "note"})"), false, "x", now, false).commands,
              (QList{VoiceCommand::bare(C::Note)}));

    QJsonArray twelve;
    for (int i = 1; i <= 12; ++i)
        twelve.append(QJsonObject{{"action", i == 3 ? "Task" : "task"}, {"title", QString("t%1").arg(i)}});
    const auto read = readModelAnswer(answerOf(twelve), false, "x", now, false);
    QStringList titles;
    for (const auto &c : read.commands)
        titles.append(c.title);
    EXPECT_EQ(titles, (QStringList{"t1", "t2", "t4", "t5", "t6", "t7", "t8", "t9", "t10"}));
}

TEST(ActionReader, NamesAreExact)
{
    EXPECT_FALSE(one({{"action", "Task"}, {"title", "x"}}));
    EXPECT_FALSE(one({{"action", " task"}, {"title", "x"}}));
    EXPECT_FALSE(one({{"action", "answer"}, {"answer", "x"}}));
    EXPECT_FALSE(one({{"action", "remind_before"}, {"minutes", 5}}));
    EXPECT_FALSE(one({{"title", "x"}}));
}

TEST(ActionReader, MeetingWithoutIntentIsAReminder)
{
    const QJsonObject lunch{{"action", "meeting"}, {"title", "Обед"}, {"date", "2026-03-12"}, {"time", "13:00"}};
    EXPECT_EQ(one(lunch, "обед"), VoiceCommand::withText(C::Reminder, u("Обед 12 марта в 13:00")));
    EXPECT_FALSE(one({{"action", "meeting"}, {"date", "2026-03-12"}}, "обед"));
}

TEST(ActionReader, MeetingDefaults)
{
    const QJsonObject m{{"action", "meeting"}, {"people", QJsonArray{"Anna", "", "Oleg"}}};
    EXPECT_EQ(one(m, "встреча", true), VoiceCommand::meeting(u("Встреча: Anna, Oleg"), {"Anna", "Oleg"}, at(3, 11, 10), 60));
    // No time said: ten o'clock; a time written that cannot be read: no meeting at all.
    EXPECT_EQ(one({{"action", "meeting"}, {"date", "2026-03-12"}, {"time", QJsonValue()}}, "встреча", true)->start,
              at(3, 12, 10));
    for (const char *badTime : {"24:00", "9", "9:05 pm"})
        EXPECT_FALSE(one({{"action", "meeting"}, {"date", "2026-03-12"}, {"time", badTime}}, "встреча", true)) << badTime;
    EXPECT_EQ(one({{"action", "meeting"}, {"minutes", "45"}}, "встреча", true)->minutes, 60);
    EXPECT_EQ(one({{"action", "meeting"}, {"minutes", 45.7}}, "встреча", true)->minutes, 45);
    EXPECT_EQ(one({{"action", "meeting"}, {"minutes", true}}, "встреча", true)->minutes, 1);
    const auto mixed = one({{"action", "meeting"}, {"people", QJsonArray{"Anna", 5}}}, "встреча", true);
    EXPECT_TRUE(mixed->people.isEmpty());
    EXPECT_EQ(mixed->title, u("Встреча"));
    EXPECT_EQ(one({{"action", "meeting"}, {"remind_before", 15}, {"title", "Sync"}}, "встреча", true)->remindBefore, 15);
}

TEST(ActionReader, WeekdaysOfTheRequest)
{
    const QDateTime friday = at(3, 13, 12);
    EXPECT_EQ(one({{"action", "task"}, {"title", "Отчёт"}}, "отчёт в пятницу", false, friday)->day, at(3, 20));
    EXPECT_EQ(one({{"action", "meeting"}, {"time", "15:00"}}, "созвон в пятницу", true, friday)->start, at(3, 13, 15));
    EXPECT_EQ(one({{"action", "meeting"}, {"time", "09:00"}}, "созвон в пятницу", true, friday)->start, at(3, 20, 9));
    EXPECT_EQ(one({{"action", "task"}, {"title", "Отчёт"}}, "отчёт", false, friday)->day, std::nullopt);
    EXPECT_EQ(one({{"action", "task"}, {"title", "Отчёт"}}, "report on monday", false, friday)->day, at(3, 16));
    EXPECT_EQ(one({{"action", "cancel_meeting"}, {"date", "2026-03-17"}}, "отмени", false, friday),
              VoiceCommand::cancelMeeting({}, at(3, 17)));
}

// A date or time the model wrote but that cannot be read is never guessed
// (as today, or as ten o'clock): the action is left out.
TEST(ActionReader, AnUnreadableDateOrTimeIsNotCarriedOut)
{
    const QJsonValue unreadable[] = {"послезавтра", "<пятница>", "13.03.2026", "2026-3-13", "2026-02-30", 20260313,
                                     QJsonArray{"2026-03-13"}};
    int checked = 0;
    for (const QJsonValue &date : unreadable) {
        for (const char *action : {"meeting", "reminder", "task", "cancel_meeting", "agenda"}) {
            const QJsonObject o{{"action", action}, {"title", "Встреча с Иваном"}, {"people", QJsonArray{"Иван"}},
                                {"date", date}, {"time", "12:00"}};
            EXPECT_FALSE(one(o, "встреча с Иваном послезавтра в 12", true)) << action << " " << date.toString().toStdString();
            ++checked;
        }
        EXPECT_FALSE(one({{"action", "agenda"}, {"from", date}}, "что у меня")) << date.toString().toStdString();
    }
    EXPECT_EQ(checked, 35);
    for (const char *time : {"полдень", "12", "12:00:00", "25:00"})
        EXPECT_FALSE(one({{"action", "reminder"}, {"title", "Полить цветы"}, {"date", "2026-03-12"}, {"time", time}}, "напомни"))
            << time;
    // Left out, or null, or empty: no date was written, and the action stands.
    for (const QJsonValue &none : {QJsonValue(), QJsonValue(""), QJsonValue(" ")}) {
        const auto task = one({{"action", "task"}, {"title", "Отчёт"}, {"date", none}, {"time", none}}, "отчёт");
        ASSERT_TRUE(task);
        EXPECT_EQ(task->day, std::nullopt);
    }
    EXPECT_EQ(one({{"action", "task"}, {"title", "Отчёт"}}, "отчёт"), VoiceCommand::task(u("Отчёт"), std::nullopt));
}

TEST(ActionReader, OtherActions)
{
    EXPECT_EQ(one({{"action", "agenda"}, {"date", "2026-03-05"}}, "что у меня"),
              VoiceCommand::agenda(at(3, 5), at(3, 6), false));
    EXPECT_EQ(one({{"action", "day"}, {"from", "2026-03-12"}, {"to", "2026-03-14"}, {"only", "meetings"}}, "что у меня"),
              VoiceCommand::agenda(at(3, 12), at(3, 15), true));
    EXPECT_EQ(one({{"action", "agenda"}, {"only", "Meetings"}}, "что у меня")->meetingsOnly, false);
    EXPECT_EQ(one({{"action", "agenda"}}, "какие встречи")->meetingsOnly, true);
    EXPECT_EQ(one({{"action", "list"}}), VoiceCommand::withText(C::List, "tasks"));
    EXPECT_EQ(one({{"action", "ask"}}, "кто я"), VoiceCommand::withText(C::Ask, u("кто я")));
    EXPECT_EQ(one({{"action", "chat"}, {"answer", "  Привет\n"}}), VoiceCommand::withText(C::Chat, u("Привет\n")));
    EXPECT_FALSE(one({{"action", "chat"}, {"answer", " \t"}}));
    EXPECT_EQ(one({{"action", "delegate"}, {"person", "Иван"}, {"what", "Отчёт"}}), VoiceCommand::delegate(u("Иван"), u("Отчёт")));
    EXPECT_FALSE(one({{"action", "delegate"}, {"person", "Иван"}}));
    EXPECT_EQ(one({{"action", "project_card"}, {"project", "Сайт"}, {"title", "Меню"}}), VoiceCommand::projectCard(u("Сайт"), u("Меню")));
    EXPECT_EQ(one({{"action", "remind_before_meeting"}}), VoiceCommand::remindBeforeMeeting({}, 60));
    EXPECT_EQ(one({{"action", "open"}, {"screen", "tasks"}}), VoiceCommand::withText(C::Open, "tasks"));
    EXPECT_FALSE(one({{"action", "complete"}}));
    EXPECT_EQ(one({{"action", "record"}}), VoiceCommand::bare(C::Record));
}

// Format and control characters go; line breaks stay only in free texts.
TEST(ActionReader, ControlCharactersDropped)
{
    EXPECT_EQ(one({{"action", "task"}, {"title", u("Куп\u200bить\u0007 хлеб\u202e")}})->title, u("Купить хлеб"));
    EXPECT_EQ(one({{"action", "task"}, {"title", "a\nb"}})->title, u("ab"));
    EXPECT_EQ(one({{"action", "computer"}, {"text", "one\ntwo\u2066"}})->text, u("one\ntwo"));
}

struct Bound {
    QJsonObject action;
    bool accepted;
};

// Every bound of the model's values: one value out of bounds refuses the
// whole answer, the actions beside it included.
TEST(ActionReader, BoundsRefuseTheWholeAnswer)
{
    auto meeting = [](const char *key, QJsonValue v) { return QJsonObject{{"action", "meeting"}, {"title", "M"}, {key, v}}; };
    auto agenda = [](const char *from, const char *to) { return QJsonObject{{"action", "agenda"}, {"from", from}, {"to", to}}; };
    QJsonArray twenty, twentyOne;
    for (int i = 0; i < 21; ++i)
        (i < 20 ? twenty : twentyOne).append(QString("P%1").arg(i));
    twentyOne = twenty;
    twentyOne.append("P20");
    const Bound cases[] = {
        {meeting("minutes", 1), true},
        {meeting("minutes", 1440), true},
        {meeting("minutes", 0), false},
        {meeting("minutes", 1441), false},
        {meeting("minutes", 1e300), false},
        {meeting("remind_before", 0), true},
        {meeting("remind_before", 43200), true},
        {meeting("remind_before", -1), false},
        {meeting("remind_before", 43201), false},
        {meeting("date", "2025-03-11"), true},
        {meeting("date", "2025-03-10"), false},
        {meeting("date", "2031-03-11"), true},
        {meeting("date", "2031-03-12"), false},
        {agenda("2026-03-11", "2027-03-11"), true},
        {agenda("2026-03-11", "2027-03-12"), false},
        {agenda("2026-03-11", "2026-03-10"), false},
        {{{"action", "task"}, {"title", QString(300, 'x')}}, true},
        {{{"action", "task"}, {"title", QString(301, 'x')}}, false},
        {{{"action", "complete"}, {"query", QString(301, 'x')}}, false},
        {{{"action", "delegate"}, {"person", QString(301, 'x')}, {"what", "w"}}, false},
        {{{"action", "chat"}, {"answer", QString(4000, 'x')}}, true},
        {{{"action", "chat"}, {"answer", QString(4001, 'x')}}, false},
        {{{"action", "ask"}, {"question", QString(4001, 'x')}}, false},
        {{{"action", "cancel_meeting"}, {"people", twenty}}, true},
        {{{"action", "cancel_meeting"}, {"people", twentyOne}}, false},
        {{{"action", "cancel_meeting"}, {"people", QJsonArray{QString(301, 'x')}}}, false},
    };
    for (const Bound &b : cases) {
        const QJsonArray actions{QJsonObject{{"action", "note"}}, b.action};
        const auto read = readModelAnswer(answerOf(actions), false, "встреча", now, true);
        const QString shown = QString::fromUtf8(QJsonDocument(b.action).toJson(QJsonDocument::Compact)).left(120);
        EXPECT_EQ(!read.refused, b.accepted) << shown.toStdString();
        EXPECT_EQ(read.commands.size(), b.accepted ? 2 : 0) << shown.toStdString();
    }
}

TEST(ActionReader, LongOrCutAnswersAreRefused)
{
    const QString fine = answerOf({QJsonObject{{"action", "note"}}});
    EXPECT_EQ(readModelAnswer(fine, false, "x", now, false).commands.size(), 1);
    const auto cut = readModelAnswer(fine, true, "x", now, false);
    EXPECT_TRUE(cut.refused);
    EXPECT_TRUE(cut.commands.isEmpty());
    const QString padded = fine + QString(64 * 1024, ' ');
    const auto big = readModelAnswer(padded, false, "x", now, false);
    EXPECT_TRUE(big.refused);
    EXPECT_TRUE(big.commands.isEmpty());
}

} // namespace

namespace {

// An answer is read up to 64 KiB of UTF-8 and refused past it, whatever its
// count of characters.
TEST(ActionReader, TheLongestAnswerIsCountedInBytes)
{
    const QString fine = answerOf({QJsonObject{{"action", "note"}}});
    const qsizetype rest = modelLimits::answerBytes - fine.toUtf8().size();
    const QString longest = fine + QString(rest % 2, ' ') + QString(rest / 2, u'ж');
    ASSERT_EQ(longest.toUtf8().size(), modelLimits::answerBytes);
    const auto kept = readModelAnswer(longest, false, "x", now, false);
    EXPECT_FALSE(kept.refused);
    EXPECT_EQ(kept.commands.size(), 1);
    const QString past = longest + u'ж';
    ASSERT_LT(past.size(), modelLimits::answerBytes);
    const auto refused = readModelAnswer(past, false, "x", now, false);
    EXPECT_TRUE(refused.refused);
    EXPECT_TRUE(refused.commands.isEmpty());
}

// Ten actions are read, the eleventh is dropped.
TEST(ActionReader, TenActionsAndNoMore)
{
    for (const int count : {10, 11}) {
        QJsonArray actions;
        for (int i = 1; i <= count; ++i)
            actions.append(QJsonObject{{"action", "task"}, {"title", QString("t%1").arg(i)}});
        const auto read = readModelAnswer(answerOf(actions), false, "x", now, false);
        ASSERT_EQ(read.commands.size(), 10) << count;
        EXPECT_EQ(read.commands.last().title, "t10") << count;
    }
}

} // namespace
