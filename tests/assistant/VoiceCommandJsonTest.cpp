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
        VoiceCommand::moveTask("звонок в банк", start, std::nullopt),
        VoiceCommand::moveTask("отчёт", QDateTime(), VoiceCommand::ClockTime{18, 0}),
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
    // A task move goes somewhere: a day or a time.
    EXPECT_FALSE(VoiceCommand::fromJson({{"case", "moveTask"}, {"payload", QJsonObject{{"text", "отчёт"}}}}));
    EXPECT_FALSE(VoiceCommand::fromJson({{"case", "moveTask"}, {"payload", QJsonObject{{"text", "отчёт"}, {"at", "9"}}}}));
    EXPECT_FALSE(VoiceCommand::fromJson({{"case", "moveTask"}, {"payload", QJsonObject{{"to", "2026-03-16T00:00:00Z"}}}}));
}

// Each bound of a command at its last kept value and one past it.
TEST(VoiceCommandLimits, EveryBoundAtItsEdge)
{
    const QDateTime now(QDate(2026, 3, 11), QTime(12, 0), QTimeZone::utc());
    const auto day = [&](int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(10, 0), QTimeZone::utc()); };
    const QString name300(300, u'и'), name301(301, u'и'), text4000(4000, u'т'), text4001(4001, u'т');
    QStringList twenty, twentyOne;
    for (int i = 0; i < 21; ++i)
        (i < 20 ? twenty : twentyOne) << QString("P%1").arg(i);
    twentyOne = twenty + twentyOne;
    const char *length = "Встреча может длиться от 1 минуты до 24 часов";
    const char *lead = "Напомнить можно не раньше чем за 30 дней";
    const char *longName = "Слишком длинное название";
    const char *longText = "Слишком длинный текст";
    const char *dates = "Дата должна быть не раньше чем год назад и не позже чем через пять лет";
    const char *year = "Можно спросить не больше чем про год вперёд";
    const struct {
        const char *name;
        VoiceCommand command;
        const char *broken; // none: kept
    } cases[] = {
        {"1 minute", VoiceCommand::meeting("M", {}, day(2026, 3, 12), 1), nullptr},
        {"0 minutes", VoiceCommand::meeting("M", {}, day(2026, 3, 12), 0), length},
        {"1440 minutes", VoiceCommand::meeting("M", {}, day(2026, 3, 12), 1440), nullptr},
        {"1441 minutes", VoiceCommand::meeting("M", {}, day(2026, 3, 12), 1441), length},
        {"lead 0", VoiceCommand::meeting("M", {}, day(2026, 3, 12), 60, 0), nullptr},
        {"lead -1", VoiceCommand::meeting("M", {}, day(2026, 3, 12), 60, -1), lead},
        {"lead 43200", VoiceCommand::meeting("M", {}, day(2026, 3, 12), 60, 43200), nullptr},
        {"lead 43201", VoiceCommand::meeting("M", {}, day(2026, 3, 12), 60, 43201), lead},
        {"remind 0 before", VoiceCommand::remindBeforeMeeting({}, 0), nullptr},
        {"remind -1 before", VoiceCommand::remindBeforeMeeting({}, -1), lead},
        {"remind 43200 before", VoiceCommand::remindBeforeMeeting({}, 43200), nullptr},
        {"remind 43201 before", VoiceCommand::remindBeforeMeeting({}, 43201), lead},
        {"20 people", VoiceCommand::cancelMeeting(twenty, std::nullopt), nullptr},
        {"21 people", VoiceCommand::cancelMeeting(twentyOne, std::nullopt), "Не больше 20 человек за раз"},
        {"a name of 300", VoiceCommand::cancelMeeting({name300}, std::nullopt), nullptr},
        {"a name of 301", VoiceCommand::cancelMeeting({name301}, std::nullopt), "Слишком длинное имя"},
        {"a title of 300", VoiceCommand::task(name300, std::nullopt), nullptr},
        {"a title of 301", VoiceCommand::task(name301, std::nullopt), longName},
        {"a person of 301", VoiceCommand::delegate(name301, "w"), longName},
        {"a project of 301", VoiceCommand::projectCard(name301, "t"), longName},
        {"what of 4000", VoiceCommand::delegate("Иван", text4000), nullptr},
        {"what of 4001", VoiceCommand::delegate("Иван", text4001), longText},
        {"a query of 300", VoiceCommand::withText(VoiceCommand::Case::Complete, name300), nullptr},
        {"a query of 301", VoiceCommand::withText(VoiceCommand::Case::Complete, name301), longName},
        {"a chat of 4000", VoiceCommand::withText(VoiceCommand::Case::Chat, text4000), nullptr},
        {"a chat of 4001", VoiceCommand::withText(VoiceCommand::Case::Chat, text4001), longText},
        {"a year ago", VoiceCommand::meeting("M", {}, day(2025, 3, 11), 60), nullptr},
        {"a year and a day ago", VoiceCommand::meeting("M", {}, day(2025, 3, 10), 60), dates},
        {"in five years", VoiceCommand::task("T", day(2031, 3, 11)), nullptr},
        {"in five years and a day", VoiceCommand::task("T", day(2031, 3, 12)), dates},
        {"an agenda of 366 days", VoiceCommand::agenda(day(2026, 3, 11), day(2027, 3, 12), false), nullptr},
        {"an agenda of 367 days", VoiceCommand::agenda(day(2026, 3, 11), day(2027, 3, 13), false), year},
        {"an agenda of no day", VoiceCommand::agenda(day(2026, 3, 11), day(2026, 3, 11), false), nullptr},
        {"an agenda that ends before it starts", VoiceCommand::agenda(day(2026, 3, 11), day(2026, 3, 10), false), year},
    };
    for (const auto &c : cases) {
        const auto broken = c.command.limitBroken(now);
        if (c.broken) {
            EXPECT_EQ(broken, QString::fromUtf8(c.broken)) << c.name;
        } else {
            EXPECT_FALSE(broken) << c.name << ": " << broken.value_or(QString()).toStdString();
        }
    }
}
