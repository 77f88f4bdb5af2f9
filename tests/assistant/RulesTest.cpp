#include "assistant/VoiceCommand.h"

#include <QJsonDocument>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace dunmar;
using C = VoiceCommand::Case;

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }
QStringList us(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *s : list)
        out.append(u(s));
    return out;
}

const QTimeZone moscow("Europe/Moscow");
QDateTime at(int m, int d, int h = 0, int min = 0, int y = 2026) { return QDateTime(QDate(y, m, d), QTime(h, min), moscow); }
// Wednesday 11 March 2026, 14:20 in Moscow.
const QDateTime now = at(3, 11, 14, 20);

VoiceCommand text(C kind, const char *t) { return VoiceCommand::withText(kind, u(t)); }

struct Row {
    const char *request;
    QList<VoiceCommand> expected;
};

void check(const Row &row, const QStringList &names = {})
{
    const auto got = VoiceCommand::parse(u(row.request), names, now);
    EXPECT_EQ(got, row.expected) << row.request << "\n got " << got.size() << " commands"
                                 << (got.isEmpty() ? "" : " first: " + VoiceCommand::caseName(got.first().kind).toStdString() + " "
                                                              + QJsonDocument(got.first().toJson()).toJson(QJsonDocument::Compact).toStdString());
}

} // namespace

#include <QJsonDocument>

TEST(Rules, EmptyRequests)
{
    EXPECT_TRUE(VoiceCommand::parse(QString(), {}, now).isEmpty());
    EXPECT_TRUE(VoiceCommand::parse(u("   \n "), {}, now).isEmpty());
    EXPECT_TRUE(VoiceCommand::parse(u(" ?! "), {}, now).isEmpty());
}

TEST(Rules, Russian)
{
    const Row rows[] = {
        {"отмени напоминание о встрече", {text(C::CancelReminder, "Встрече")}},
        {"удали задачу купить хлеб", {text(C::DeleteTask, "Купить хлеб")}},
        {"удали встречу с Иваном", {VoiceCommand::cancelMeeting(us({"Иван"}), std::nullopt)}},
        {"отмени сегодняшнюю встречу", {VoiceCommand::cancelMeeting({}, at(3, 11))}},
        {"отмени завтрашнюю встречу", {VoiceCommand::cancelMeeting({}, at(3, 12))}},
        {"отмени встречу 15 марта", {VoiceCommand::cancelMeeting({}, at(3, 15))}},
        {"напомни за 15 минут до встречи с Анной", {VoiceCommand::remindBeforeMeeting(us({"Анна"}), 15)}},
        {"напомни до встречи", {text(C::Reminder, "До встречи")}},
        {"отметь как сделанное купить хлеб", {text(C::Complete, "Купить хлеб")}},
        {"добавь в проект «Сайт» карточку сверстать меню", {VoiceCommand::projectCard(u("сайт"), u("Сверстать меню"))}},
        {"покажи задачи", {text(C::Open, "задачи")}},
        {"покажи задачи на завтра", {text(C::Open, "задачи")}},
        {"открой настройки", {text(C::Open, "настройки")}},
        {"перейди в мой компьютер", {text(C::Open, "мой компьютер")}},
        {"покажи мои задачи", {text(C::List, "tasks")}},
        {"какие у меня есть проекты", {text(C::List, "projects")}},
        {"что у меня есть знакомые", {text(C::List, "people")}},
        {"мои напоминания", {text(C::List, "reminders")}},
        {"мои поручения", {text(C::List, "delegations")}},
        {"какие задачи на завтра", {VoiceCommand::agenda(at(3, 12), at(3, 13), false)}},
        {"скажи компьютеру собрать проект", {text(C::Computer, "Собрать проект")}},
        {"скажи Ивану подготовить отчёт", {VoiceCommand::delegate(u("Иван"), u("Подготовить отчёт"))}},
        {"поручи Маше чтобы купила билеты", {VoiceCommand::delegate(u("Маша"), u("Купила билеты"))}},
        {"начни встречу", {text(C::Ask, "начни встречу")}},
        {"запиши совещание", {VoiceCommand::bare(C::Record)}},
        {"запиши заметку", {VoiceCommand::bare(C::Note)}},
        {"включи диктофон", {VoiceCommand::bare(C::Record)}},
        {"позвонить маме завтра в 10", {text(C::Reminder, "позвонить маме завтра в 10")}},
        {"купить молоко", {text(C::Ask, "купить молоко")}},
        {"ок завтра", {text(C::Ask, "ок завтра")}},
        {"что у меня завтра?", {VoiceCommand::agenda(at(3, 12), at(3, 13), false)}},
        {"какие встречи на этой неделе", {VoiceCommand::agenda(at(3, 11), at(3, 16), true)}},
        {"сколько времени?", {text(C::Ask, "сколько времени")}},
        {"почему небо синее", {text(C::Ask, "почему небо синее")}},
        {"назначь встречу на завтра?", {VoiceCommand::meeting(u("Встреча"), {}, at(3, 12, 10), 60)}},
        {"назначь встречу с Иваном завтра в 15 на полчаса про бюджет",
         {VoiceCommand::meeting(u("Встреча с Иваном про бюджет"), us({"Иван"}), at(3, 12, 15), 30)}},
        {"созвон с Анной и Петром в пятницу",
         {VoiceCommand::meeting(u("Встреча с Анной и Петром"), us({"Анна", "Петр"}), at(3, 13, 10), 60)}},
        {"встреча завтра", {VoiceCommand::meeting(u("Встреча"), {}, at(3, 12, 10), 60)}},
        {"встреча", {VoiceCommand::meeting(u("Встреча"), {}, at(3, 11, 15), 60)}},
        {"встреча с утра в понедельник", {VoiceCommand::meeting(u("Встреча"), {}, at(3, 16, 10), 60)}},
        {"встреча на 2 часа", {VoiceCommand::meeting(u("Встреча"), {}, at(3, 11, 15), 120)}},
        {"встреча на 45 минут", {VoiceCommand::meeting(u("Встреча"), {}, at(3, 11, 15), 45)}},
        {"встреча на час", {VoiceCommand::meeting(u("Встреча"), {}, at(3, 11, 15), 60)}},
        {"встреча на полтора часа", {VoiceCommand::meeting(u("Встреча"), {}, at(3, 11, 15), 90)}},
        {"встреча с Олегом в 16 и напомни за 15 минут",
         {VoiceCommand::meeting(u("Встреча с Олегом"), us({"Олег"}), at(3, 11, 16), 60, 15)}},
        {"встреча 15 марта", {VoiceCommand::meeting(u("Встреча"), {}, at(3, 15, 10), 60)}},
        {"встреча 5 марта", {VoiceCommand::meeting(u("Встреча"), {}, at(3, 5, 10, 0, 2027), 60)}},
        {"созвон со Стасом двадцать первого", {VoiceCommand::meeting(u("Встреча со Стасом"), us({"Стас"}), at(3, 21, 10), 60)}},
        {"встреча с Иваном завтра в 10 и послезавтра в 12",
         {VoiceCommand::meeting(u("Встреча с Иваном"), us({"Иван"}), at(3, 12, 10), 60),
          VoiceCommand::meeting(u("Встреча с Иваном"), us({"Иван"}), at(3, 13, 12), 60)}},
        {"отмени встречи завтра в 10 и в 12", {VoiceCommand::cancelMeeting({}, at(3, 12))}},
    };
    for (const Row &row : rows)
        check(row);
}

TEST(Rules, APhraseAddressedToTheComputerIsItsTask)
{
    // The words after the address are the task, also when they name meetings,
    // reminders or lists that the rules further on would take.
    const Row rows[] = {
        {"Скажи компьютеру обнови зависимости", {text(C::Computer, "Обнови зависимости")}},
        {"Скажи компьютеру, запусти тесты", {text(C::Computer, "Запусти тесты")}},
        {"Передай компьютеру: почини сборку", {text(C::Computer, "Почини сборку")}},
        {"Попроси компьютер обновить зависимости", {text(C::Computer, "Обновить зависимости")}},
        {"задача компьютеру собрать релиз", {text(C::Computer, "Собрать релиз")}},
        {"Компьютер, проверь ссылки", {text(C::Computer, "Проверь ссылки")}},
        {"Скажи компьютеру удали старые встречи из кода", {text(C::Computer, "Удали старые встречи из кода")}},
        {"Скажи компьютеру перенеси встречу в коде на новый API", {text(C::Computer, "Перенеси встречу в коде на новый API")}},
        {"Скажи компьютеру напомни в README про 15 минут до встречи",
         {text(C::Computer, "Напомни в README про 15 минут до встречи")}},
        {"Скажи компьютеру, какие задачи остались в README", {text(C::Computer, "Какие задачи остались в README")}},
        {"Скажи компьютеру про встречи завтра в 10 и в пятницу в 12",
         {text(C::Computer, "Про встречи завтра в 10 и в пятницу в 12")}},
        // Without the address these stay what they were.
        {"удали старые встречи", {VoiceCommand::cancelMeeting({}, std::nullopt)}},
        {"какие задачи остались", {text(C::List, "tasks")}},
        {"передай Ивану обновить зависимости", {VoiceCommand::delegate(u("Иван"), u("Обновить зависимости"))}},
        // The address alone holds no task.
        {"скажи компьютеру", {text(C::Ask, "скажи компьютеру")}},
    };
    for (const Row &row : rows)
        check(row);
}

TEST(Rules, AnEnglishPhraseAddressedToTheComputerIsItsTask)
{
    const Row rows[] = {
        {"tell my computer to update the dependencies", {text(C::Computer, "Update the dependencies")}},
        {"ask the computer to run the tests", {text(C::Computer, "Run the tests")}},
        {"Computer, check the links", {text(C::Computer, "Check the links")}},
        {"tell my computer to delete the meeting notes", {text(C::Computer, "Delete the meeting notes")}},
        {"tell my computer to add a reminder 15 minutes before the meeting to the README",
         {text(C::Computer, "Add a reminder 15 minutes before the meeting to the README")}},
        {"tell my computer which tasks are left in the README", {text(C::Computer, "Which tasks are left in the README")}},
        {"tell my computer about meetings tomorrow at 10 and friday at 3 pm",
         {text(C::Computer, "About meetings tomorrow at 10 and friday at 3 pm")}},
        // Without the address these stay what they were.
        {"delete the meeting notes", {VoiceCommand::cancelMeeting({}, std::nullopt)}},
        {"ask John to send the invoice", {VoiceCommand::delegate(u("John"), u("Send the invoice"))}},
    };
    for (const Row &row : rows)
        check(row);
}

TEST(Rules, KnownNamesWin)
{
    check({"встреча с Марией завтра", {VoiceCommand::meeting(u("Встреча с Марией"), us({"Мария Соколова"}), at(3, 12, 10), 60)}},
          us({"Мария Соколова", "Борис"}));
    check({"delegate the report to Bor", {VoiceCommand::delegate(u("Bor"), u("The report"))}}, us({"Борис"}));
}

TEST(Rules, English)
{
    const Row rows[] = {
        {"cancel my reminder about the dentist", {text(C::CancelReminder, "The dentist")}},
        {"cancel the meeting with John tomorrow", {VoiceCommand::cancelMeeting(us({"John"}), at(3, 12))}},
        {"cancel tomorrow's meeting", {VoiceCommand::cancelMeeting({}, at(3, 12))}},
        {"cancel the reminder about the meeting", {text(C::CancelReminder, "The meeting")}},
        {"delete the task buy milk", {text(C::DeleteTask, "Buy milk")}},
        {"remind me 15 minutes before the meeting with Anna", {VoiceCommand::remindBeforeMeeting(us({"Anna"}), 15)}},
        {"mark buy milk as done", {text(C::Complete, "Buy milk")}},
        {"tick off buy milk", {text(C::Complete, "Buy milk")}},
        {"add card fix login to the board Website", {VoiceCommand::projectCard(u("Website"), u("Fix login"))}},
        {"add to the board Website card fix login", {VoiceCommand::projectCard(u("Website"), u("Fix login"))}},
        {"add fix login to the Website board", {VoiceCommand::projectCard(u("Website"), u("Fix login"))}},
        {"show my tasks", {text(C::Open, "tasks")}},
        {"open settings", {text(C::Open, "settings")}},
        {"go to the chat", {text(C::Open, "chat")}},
        {"what are my open tasks", {text(C::List, "tasks")}},
        {"which projects", {text(C::List, "projects")}},
        {"what are my tasks for tomorrow", {VoiceCommand::agenda(at(3, 12), at(3, 13), false)}},
        {"tell my computer run the tests", {text(C::Computer, "Run the tests")}},
        {"remind me tomorrow to call mom", {text(C::Reminder, "Call mom tomorrow")}},
        {"remind me to call mom at 5 pm", {text(C::Reminder, "Call mom at 5 pm")}},
        {"delegate the report to Anna", {VoiceCommand::delegate(u("Anna"), u("The report"))}},
        {"assign the report to me", {text(C::Ask, "assign the report to me")}},
        {"tell dunmar to start", {text(C::Ask, "tell dunmar to start")}},
        {"ask John to send the invoice", {VoiceCommand::delegate(u("John"), u("Send the invoice"))}},
        {"tell me a joke", {text(C::Ask, "tell me a joke")}},
        {"what do I have this week?", {VoiceCommand::agenda(at(3, 11), at(3, 16), false)}},
        {"schedule a meeting with Anna tomorrow at 10",
         {VoiceCommand::meeting(u("Встреча с Anna"), us({"Anna"}), at(3, 12, 10), 60)}},
        {"meeting with Anna tomorrow at 3pm for 1.5 hours about hiring",
         {VoiceCommand::meeting(u("Встреча с Anna about hiring"), us({"Anna"}), at(3, 12, 15), 90)}},
        {"schedule a call for half an hour", {VoiceCommand::meeting(u("Встреча"), {}, at(3, 11, 15), 30)}},
        {"record the meeting", {VoiceCommand::bare(C::Record)}},
        {"take notes", {VoiceCommand::bare(C::Note)}},
        {"meeting with Anna tomorrow at 10 and friday at 3 pm",
         {VoiceCommand::meeting(u("Встреча с Anna"), us({"Anna"}), at(3, 12, 10), 60),
          VoiceCommand::meeting(u("Встреча с Anna"), us({"Anna"}), at(3, 13, 15), 60)}},
        {"show meetings today at 10 and tomorrow at 11", {text(C::Open, "meetings")}},
    };
    for (const Row &row : rows)
        check(row);
}

// A move names the meeting (its people, its day) before "на"/"to" and where it
// goes after; a day or a time left unsaid stays the meeting's.
TEST(Rules, MovesKeepTheMeetingAndNameWhereItGoes)
{
    using T = VoiceCommand::ClockTime;
    const auto move = [](QStringList people, std::optional<QDateTime> day, QDateTime to, std::optional<T> time) {
        return VoiceCommand::moveMeeting(std::move(people), std::move(day), std::move(to), time);
    };
    const Row rows[] = {
        {"перенеси встречу с Олегом на пятницу", {move(us({"Олег"}), std::nullopt, at(3, 13), std::nullopt)}},
        {"встречу с Машей перенеси на завтра", {move(us({"Маша"}), std::nullopt, at(3, 12), std::nullopt)}},
        {"перенеси встречу с Олегом на 15:00", {move(us({"Олег"}), std::nullopt, QDateTime(), T{15, 0})}},
        {"перенеси встречу с Олегом на 20 марта", {move(us({"Олег"}), std::nullopt, at(3, 20), std::nullopt)}},
        {"перенеси созвон с Олегом с пятницы на понедельник в 12", {move(us({"Олег"}), at(3, 13), at(3, 16), T{12, 0})}},
        {"перенеси завтрашнюю встречу на 16", {move({}, at(3, 12), QDateTime(), T{16, 0})}},
        // Two days with times are one move, not two meetings.
        {"перенеси встречу с Иваном завтра в 10 на послезавтра в 12", {move(us({"Иван"}), at(3, 12), at(3, 13), T{12, 0})}},
        // Nowhere to go: a question, never a second meeting.
        {"перенеси встречу с Олегом", {text(C::Ask, "перенеси встречу с Олегом")}},
        {"move my meeting with Mary to tomorrow", {move(us({"Mary"}), std::nullopt, at(3, 12), std::nullopt)}},
        {"reschedule the call with John to Friday at 3pm", {move(us({"John"}), std::nullopt, at(3, 13), T{15, 0})}},
        {"move my meeting with Anna from tomorrow at 10 to friday at 3 pm", {move(us({"Anna"}), at(3, 12), at(3, 13), T{15, 0})}},
    };
    for (const Row &row : rows)
        check(row);
}

// A move of what is no meeting names a task by its words before "на"; where
// it goes follows. Never a new task named after the move.
TEST(Rules, TaskMovesNameTheTaskAndWhereItGoes)
{
    using T = VoiceCommand::ClockTime;
    const Row rows[] = {
        {"Перенеси звонок в банк на понедельник", {VoiceCommand::moveTask(u("звонок в банк"), at(3, 16), std::nullopt)}},
        {"перенеси задачу позвонить в банк на завтра", {VoiceCommand::moveTask(u("позвонить в банк"), at(3, 12), std::nullopt)}},
        {"отложи отчёт на пятницу в 18", {VoiceCommand::moveTask(u("отчёт"), at(3, 13), T{18, 0})}},
        {"сдвинь покупку подарка на 20 марта", {VoiceCommand::moveTask(u("покупку подарка"), at(3, 20), std::nullopt)}},
        // A call with someone is a meeting, and moves as one.
        {"перенеси звонок с Олегом на пятницу",
         {VoiceCommand::moveMeeting(us({"Олег"}), std::nullopt, at(3, 13), std::nullopt)}},
        // Nowhere to go, or nothing named: a question.
        {"перенеси звонок в банк", {text(C::Ask, "перенеси звонок в банк")}},
        {"перенеси на понедельник", {text(C::Ask, "перенеси на понедельник")}},
    };
    for (const Row &row : rows)
        check(row);
}

// A repeat is read as the reminders field reads it: a repeating reminder, never a one-off task.
TEST(Rules, ARepeatMakesAReminder)
{
    const Row rows[] = {
        {"каждый понедельник отчёт", {text(C::Reminder, "каждый понедельник отчёт")}},
        {"every monday report", {text(C::Reminder, "every monday report")}},
        {"отчёт каждую неделю", {text(C::Reminder, "отчёт каждую неделю")}},
        // Without a repeat a day alone still gives a task.
        {"отчёт в понедельник", {VoiceCommand::task(u("Отчёт"), at(3, 16))}},
    };
    for (const Row &row : rows)
        check(row);
}

// Phrases that look like tasks but name no rule keep one command.
TEST(Rules, OnlyMeetingsSplit)
{
    const auto got = VoiceCommand::parse(u("напомни купить молоко и позвонить маме завтра в 10"), {}, now);
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got.first().kind, C::Reminder);
    EXPECT_EQ(got.first().text, u("Купить молоко и позвонить маме завтра в 10"));
    const auto whole = VoiceCommand::parse(u("встреча завтра и послезавтра в 12"), {}, now);
    ASSERT_EQ(whole.size(), 1);
    EXPECT_EQ(whole.first().kind, C::Meeting);
}

TEST(Rules, TasksWithDays)
{
    for (const char *request : {"задача купить молоко завтра", "надо купить молоко завтра"}) {
        const auto got = VoiceCommand::parse(u(request), {}, now);
        ASSERT_EQ(got.size(), 1) << request;
        EXPECT_EQ(got.first().kind, C::Task) << request;
        EXPECT_EQ(got.first().day, at(3, 12)) << request;
        EXPECT_TRUE(got.first().title.startsWith(u("Купить молоко"))) << request;
    }
    const auto english = VoiceCommand::parse(u("I need to call the bank tomorrow"), {}, now);
    ASSERT_EQ(english.size(), 1);
    EXPECT_EQ(english.first().kind, C::Task);
    EXPECT_EQ(english.first().day, at(3, 12));
    const auto explicitDay = VoiceCommand::parse(u("задача сдать отчёт 25-го"), {}, now);
    ASSERT_EQ(explicitDay.size(), 1);
    EXPECT_EQ(explicitDay.first().day, at(3, 25));
}

// The rule path keeps the limits of the model path: an absurd length or lead
// time reads as a command that names the limit it breaks.
TEST(Rules, LimitsOfSpokenValues)
{
    const auto longMeeting = VoiceCommand::parse(u("встреча на 100000 часов"), {}, now);
    ASSERT_EQ(longMeeting.size(), 1);
    EXPECT_EQ(longMeeting.first().minutes, 6000000);
    EXPECT_TRUE(longMeeting.first().limitBroken(now));
    const auto lead = VoiceCommand::parse(u("напомни за 123456789012345678901234567890 минут до встречи"), {}, now);
    ASSERT_EQ(lead.size(), 1);
    EXPECT_EQ(lead.first().kind, C::RemindBeforeMeeting);
    EXPECT_TRUE(lead.first().limitBroken(now));
    EXPECT_FALSE(VoiceCommand::parse(u("встреча на 2 часа"), {}, now).first().limitBroken(now));
}

TEST(Rules, LongPasteIsOneQuestion)
{
    QString paste;
    while (paste.size() < 4000)
        paste += u("просто длинный текст без команды ");
    paste.truncate(4000);
    const auto got = VoiceCommand::parse(paste, {}, now);
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got.first().kind, C::Ask);
}

namespace {

QDateTime in(const QTimeZone &zone, int y, int m, int d, int h = 0, int min = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min), zone);
}

struct DatedRow {
    const char *request;
    QDateTime now;
    QList<VoiceCommand> expected;
};

} // namespace

// Nows at the year's end, on a Sunday, at a month's end and on Berlin's spring clock change.
TEST(Rules, CalendarEdges)
{
    const QTimeZone berlin("Europe/Berlin");
    const QDateTime newYearsEve = in(moscow, 2026, 12, 31, 20);
    const QDateTime sunday = in(moscow, 2026, 3, 15, 10);
    const QDateTime monthEnd = in(moscow, 2026, 1, 31, 12);
    const QDateTime beforeChange = in(berlin, 2026, 3, 28, 12);
    const DatedRow rows[] = {
        {"встреча завтра", newYearsEve, {VoiceCommand::meeting(u("Встреча"), {}, in(moscow, 2027, 1, 1, 10), 60)}},
        {"что у меня на следующей неделе", newYearsEve,
         {VoiceCommand::agenda(in(moscow, 2027, 1, 4), in(moscow, 2027, 1, 11), false)}},
        {"что у меня в следующем месяце", newYearsEve,
         {VoiceCommand::agenda(in(moscow, 2027, 1, 1), in(moscow, 2027, 2, 1), false)}},
        {"встреча 15 марта", newYearsEve, {VoiceCommand::meeting(u("Встреча"), {}, in(moscow, 2027, 3, 15, 10), 60)}},
        {"что у меня на этой неделе", sunday, {VoiceCommand::agenda(in(moscow, 2026, 3, 15), in(moscow, 2026, 3, 16), false)}},
        {"какие планы на выходных", sunday, {VoiceCommand::agenda(in(moscow, 2026, 3, 21), in(moscow, 2026, 3, 23), false)}},
        {"встреча в понедельник", sunday, {VoiceCommand::meeting(u("Встреча"), {}, in(moscow, 2026, 3, 16, 10), 60)}},
        {"встреча 29 февраля", monthEnd, {VoiceCommand::meeting(u("Встреча"), {}, in(moscow, 2028, 2, 29, 10), 60)}},
        {"встреча 30-го", monthEnd, {VoiceCommand::meeting(u("Встреча"), {}, in(moscow, 2026, 3, 30, 10), 60)}},
        {"встреча завтра", beforeChange, {VoiceCommand::meeting(u("Встреча"), {}, in(berlin, 2026, 3, 29, 10), 60)}},
        {"что у меня завтра?", beforeChange, {VoiceCommand::agenda(in(berlin, 2026, 3, 29), in(berlin, 2026, 3, 30), false)}},
        {"meeting with Anna tomorrow at 10", beforeChange,
         {VoiceCommand::meeting(u("Встреча с Anna"), {u("Anna")}, in(berlin, 2026, 3, 29, 10), 60)}},
        {"what do I have next week?", beforeChange,
         {VoiceCommand::agenda(in(berlin, 2026, 3, 30), in(berlin, 2026, 4, 6), false)}},
    };
    for (const DatedRow &row : rows) {
        const auto got = VoiceCommand::parse(u(row.request), {}, row.now);
        EXPECT_EQ(got, row.expected) << row.request << " at " << row.now.toString(Qt::ISODate).toStdString() << ": "
                                     << (got.isEmpty() ? std::string("nothing")
                                                       : QJsonDocument(got.first().toJson()).toJson(QJsonDocument::Compact).toStdString());
    }
    // 29 March in Berlin has 23 hours: the agenda's day still ends at the next midnight.
    const auto day = VoiceCommand::parse(u("что у меня завтра?"), {}, beforeChange).first();
    EXPECT_EQ(day.from.secsTo(day.to), 23 * 3600);
}

// A phrase with a day makes a task when three letters or more are left for its title.
TEST(Rules, ATaskTitleNeedsThreeLetters)
{
    const Row rows[] = {
        {"чай в понедельник", {VoiceCommand::task(u("Чай"), at(3, 16))}},
        {"ёж в понедельник", {text(C::Ask, "ёж в понедельник")}},
    };
    for (const Row &row : rows)
        check(row);
}
