#include "assistant/ActionReader.h"
#include "assistant/ModelGuard.h"
#include "reminders/ReminderPhrase.h"

#include "support/RandomInput.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace dunmar;

// Mutated model answers: whatever comes back stays within every limit, a
// refused answer runs nothing, and no text carries control characters.
TEST(ActionReaderRandom, MutatedAnswersStayInBounds)
{
    const QDateTime now(QDate(2026, 3, 11), QTime(14, 20), QTimeZone("Europe/Moscow"));
    const QList<QJsonObject> valid = {
        QJsonObject{{"actions", QJsonArray{QJsonObject{{"action", "meeting"}, {"title", "Созвон"}, {"date", "2026-03-13"},
                                                       {"time", "15:00"}, {"minutes", 30}, {"remind_before", 10},
                                                       {"people", QJsonArray{"Олег"}}}}}},
        QJsonObject{{"actions", QJsonArray{QJsonObject{{"action", "task"}, {"title", "Отчёт"}, {"date", "2026-03-12"}},
                                           QJsonObject{{"action", "reminder"}, {"title", "Позвонить"}, {"time", "9:30"}}}}},
        QJsonObject{{"actions", QJsonArray{QJsonObject{{"action", "agenda"}, {"from", "2026-03-11"}, {"to", "2026-03-17"}}}}},
        QJsonObject{{"actions", QJsonArray{QJsonObject{{"action", "chat"}, {"answer", "Привет!\nКак дела?"}},
                                           QJsonObject{{"action", "complete"}, {"query", "хлеб"}}}}},
        QJsonObject{{"action", "delegate"}, {"person", "Иван"}, {"what", "Подготовить отчёт"}},
    };
    test::Mutator mutator(20261211);
    test::ReachCount reach;
    for (int i = 0; i < 600; ++i) {
        const QJsonObject base = valid[i % valid.size()];
        const QJsonValue mutated = mutator.mutate(base, 1 + mutator.below(3));
        QString text = QString::fromUtf8(QJsonDocument(mutated.toObject()).toJson());
        if (mutator.chance(10))
            text = QString::fromUtf8(mutator.mutateBytes(text.toUtf8()));
        const auto read = readModelAnswer(text, false, QStringLiteral("созвон в пятницу"), now, i % 2 == 0);
        EXPECT_LE(read.commands.size(), modelLimits::maxActions);
        if (read.refused)
            EXPECT_TRUE(read.commands.isEmpty());
        for (const auto &c : read.commands) {
            EXPECT_FALSE(c.limitBroken(now)) << text.toStdString();
            for (const QString &field : {c.title, c.text, c.person, c.what, c.project}) {
                for (const QChar ch : field) {
                    const bool control = ch.category() == QChar::Other_Control || ch.category() == QChar::Other_Format;
                    EXPECT_TRUE(!control || ch == u'\n');
                }
            }
            EXPECT_LE(c.people.size(), modelLimits::maxPeople);
            EXPECT_EQ(VoiceCommand::fromJson(c.toJson()), c);
        }
        reach.count(!read.commands.isEmpty());
    }
    EXPECT_TRUE(reach.atLeast(30)) << reach.reached << " of " << reach.tried;
}

// Mutated model answers to requests the rules read: an answer held to agree
// with the rules never runs another day or another kind of action than
// theirs, and an action whose date or time was damaged past reading is left out.
TEST(ActionReaderRandom, MutatedAnswersThatAgreeKeepTheRulesDays)
{
    const QDateTime now(QDate(2026, 3, 11), QTime(14, 20), QTimeZone("Europe/Moscow"));
    struct Case {
        const char *request;
        QJsonObject answer;
    };
    const Case cases[] = {
        {"встреча с Иваном послезавтра в 12 на полчаса",
         QJsonObject{{"actions", QJsonArray{QJsonObject{{"action", "meeting"}, {"title", "Встреча с Иваном"}, {"date", "2026-03-13"},
                                                        {"time", "12:00"}, {"minutes", 30}, {"people", QJsonArray{"Иван"}}}}}}},
        {"напомни завтра в 9 полить цветы",
         QJsonObject{{"actions", QJsonArray{QJsonObject{{"action", "reminder"}, {"title", "Полить цветы"}, {"date", "2026-03-12"},
                                                        {"time", "09:00"}}}}}},
        {"задача купить хлеб в пятницу",
         QJsonObject{{"actions", QJsonArray{QJsonObject{{"action", "task"}, {"title", "Купить хлеб"}, {"date", "2026-03-13"}}}}}},
    };
    test::Mutator mutator(20270102);
    test::ReachCount reach;
    int unreadable = 0;
    for (int i = 0; i < 600; ++i) {
        const Case &c = cases[i % std::size(cases)];
        const QString request = QString::fromUtf8(c.request);
        const QList<VoiceCommand> rules = VoiceCommand::parse(request, {}, now);
        ASSERT_EQ(rules.size(), 1) << c.request;
        if (i < int(std::size(cases))) {
            const auto whole = readModelAnswer(QString::fromUtf8(QJsonDocument(c.answer).toJson()), false, request, now, true);
            ASSERT_TRUE(assistant::agreesWithRules(whole.commands, rules, request, now))
                << c.request << " " << QJsonDocument(rules.first().toJson()).toJson().toStdString();
        }
        const QJsonObject mutated = mutator.mutate(c.answer, 1).toObject();
        const QString text = QString::fromUtf8(QJsonDocument(mutated).toJson());
        const auto read = readModelAnswer(text, false, request, now, true);
        // A date or a time written as text that does not read: that action is not among the commands.
        const QJsonArray actions = mutated.value("actions").toArray();
        const QJsonObject action = actions.at(0).toObject();
        const QJsonValue date = action.value("date"), time = action.value("time");
        if (actions.size() == 1 && action.value("action").isString()
            && ((date.isString() && !date.toString().trimmed().isEmpty() && !QDate::fromString(date.toString(), "yyyy-MM-dd").isValid())
            || (time.isString() && !time.toString().trimmed().isEmpty() && !VoiceCommand::parseClockTime(time.toString())))) {
            EXPECT_TRUE(read.commands.isEmpty()) << text.toStdString();
            ++unreadable;
        }
        const bool agrees = assistant::agreesWithRules(read.commands, rules, request, now);
        if (agrees) {
            ASSERT_FALSE(read.commands.isEmpty()) << text.toStdString();
            const VoiceCommand &m = read.commands.first();
            const VoiceCommand &r = rules.first();
            EXPECT_EQ(m.kind, r.kind) << text.toStdString();
            const auto day = [&](const VoiceCommand &x) -> std::optional<QDate> {
                if (x.kind == VoiceCommand::Case::Meeting)
                    return x.start.toTimeZone(now.timeZone()).date();
                if (x.kind == VoiceCommand::Case::Reminder) {
                    const auto due = ReminderPhrase::parse(x.text, now).due;
                    return due ? std::optional(due->toTimeZone(now.timeZone()).date()) : std::nullopt;
                }
                return x.day ? std::optional(x.day->toTimeZone(now.timeZone()).date()) : std::nullopt;
            };
            EXPECT_EQ(day(m), day(r)) << text.toStdString();
        }
        reach.count(agrees);
    }
    // One change in four leaves an answer that still says what the rules read.
    EXPECT_TRUE(reach.atLeast(20)) << reach.reached << " of " << reach.tried;
    EXPECT_GT(unreadable, 10);
}
