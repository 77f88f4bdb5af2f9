#include "assistant/VoiceCommand.h"

#include <QJsonArray>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace dunmar;
using C = VoiceCommand::Case;

TEST(VoiceCommandJson, EveryCaseRoundTrips)
{
    const QTimeZone berlin("Europe/Berlin");
    const QDateTime start(QDate(2026, 3, 29), QTime(10, 30), berlin);
    const QList<VoiceCommand> all = {
        VoiceCommand::meeting("Встреча", {"Анна", "Олег"}, start, 45, 15),
        VoiceCommand::meeting("Sync", {}, start, 60),
        VoiceCommand::cancelMeeting({"Анна"}, start),
        VoiceCommand::cancelMeeting({}, std::nullopt),
        VoiceCommand::remindBeforeMeeting({"Oleg"}, 30),
        VoiceCommand::withText(C::Reminder, "Позвонить маме завтра в 10"),
        VoiceCommand::task("Отчёт", start),
        VoiceCommand::task("Отчёт", std::nullopt),
        VoiceCommand::delegate("Иван", "Подготовить отчёт"),
        VoiceCommand::agenda(start, start.addDays(7), true),
        VoiceCommand::withText(C::Computer, "run"),
        VoiceCommand::withText(C::Ask, "?"),
        VoiceCommand::withText(C::Chat, "Привет"),
        VoiceCommand::withText(C::CancelReminder, "q"),
        VoiceCommand::withText(C::DeleteTask, "q"),
        VoiceCommand::withText(C::Complete, "q"),
        VoiceCommand::withText(C::List, "tasks"),
        VoiceCommand::withText(C::Open, "задачи"),
        VoiceCommand::projectCard("сайт", "Меню"),
        VoiceCommand::bare(C::Note),
        VoiceCommand::bare(C::Record),
        VoiceCommand::moveMeeting({"Олег"}, start, start.addDays(2), VoiceCommand::ClockTime{9, 5}),
        VoiceCommand::moveMeeting({}, std::nullopt, QDateTime(), VoiceCommand::ClockTime{15, 0}),
        VoiceCommand::moveMeeting({"Анна"}, std::nullopt, start, std::nullopt),
    };
    for (const auto &command : all) {
        const QJsonObject json = command.toJson();
        EXPECT_EQ(VoiceCommand::fromJson(json), command) << VoiceCommand::caseName(command.kind).toStdString();
    }
    EXPECT_EQ(all.first().toJson().value("payload").toObject().value("start").toString(), "2026-03-29T10:30:00+02:00");
    EXPECT_EQ(all.first().toJson().value("case").toString(), "meeting");
    const QJsonObject move = all[all.size() - 3].toJson();
    EXPECT_EQ(move.value("case").toString(), "moveMeeting");
    EXPECT_EQ(move.value("payload").toObject().value("to").toString(), "2026-03-31T10:30:00+02:00");
    EXPECT_EQ(move.value("payload").toObject().value("at").toString(), "09:05");
}

// Counts are read only when they are whole numbers a JSON number carries
// exactly; their bounds are limitBroken's.
TEST(VoiceCommandJson, CountsAreWholeNumbers)
{
    const QJsonObject meeting = VoiceCommand::meeting("Встреча", {"Анна"}, QDateTime(QDate(2026, 3, 29), QTime(10, 30), QTimeZone::utc()), 45, 15).toJson();
    auto with = [&](const char *key, double value) {
        QJsonObject o = meeting;
        QJsonObject payload = o["payload"].toObject();
        payload[QLatin1StringView(key)] = value;
        o["payload"] = payload;
        return VoiceCommand::fromJson(o);
    };
    // The required minutes: a meeting without them is refused.
    const std::pair<double, std::optional<qint64>> minutes[] = {
        {45, 45},
        {200000, 200000}, // kept here, refused by limitBroken
        {9007199254740991.0, 9007199254740991},
        {9007199254740992.0, std::nullopt},
        {1e19, std::nullopt},
        {-1e19, std::nullopt},
        {30.5, std::nullopt},
    };
    for (const auto &[value, read] : minutes) {
        const auto command = with("minutes", value);
        ASSERT_EQ(command.has_value(), read.has_value()) << value;
        if (command)
            EXPECT_EQ(command->minutes, *read) << value;
    }
    EXPECT_TRUE(with("minutes", 200000)->limitBroken(QDateTime(QDate(2026, 3, 1), QTime(9, 0), QTimeZone::utc())));
    // The optional lead time: one that is no whole number is left out, as one of another type is.
    const std::pair<double, std::optional<qint64>> leads[] = {{15, 15}, {1e300, std::nullopt}, {0.25, std::nullopt}};
    for (const auto &[value, read] : leads) {
        const auto command = with("remindBefore", value);
        ASSERT_TRUE(command) << value;
        EXPECT_EQ(command->remindBefore, read) << value;
    }
}

TEST(VoiceCommandJson, DamagedFormsAreRefused)
{
    EXPECT_FALSE(VoiceCommand::fromJson({{"case", "Meeting"}}));
    EXPECT_FALSE(VoiceCommand::fromJson({{"case", "meeting"}, {"payload", QJsonObject{{"title", "x"}}}}));
    EXPECT_FALSE(VoiceCommand::fromJson({{"case", "task"}, {"payload", QJsonObject{{"title", 5}}}}));
    EXPECT_FALSE(VoiceCommand::fromJson({{"case", "cancelMeeting"}, {"payload", QJsonObject{{"people", QJsonArray{1}}}}}));
    EXPECT_FALSE(VoiceCommand::fromJson({{"case", "moveMeeting"}, {"payload", QJsonObject{{"people", QJsonArray{}}, {"at", "25:00"}}}}));
}
