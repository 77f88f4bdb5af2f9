#include "assistant/AssistantPrompt.h"

#include <gtest/gtest.h>

using namespace dunmar;
using namespace dunmar::AssistantPrompt;

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }
const QTimeZone moscow("Europe/Moscow");
QDateTime at(int m, int d, int h = 0, int min = 0) { return QDateTime(QDate(2026, m, d), QTime(h, min), moscow); }
// Wednesday 11 March 2026, 9:05.
const QDateTime now = at(3, 11, 9, 5);

TEST(AssistantPrompt, EmptySummary)
{
    EXPECT_EQ(appStateSummary({}, now, false),
              u("Напоминания: нет\nЗадачи: нет\nПоручения: нет\nПроекты: нет\nСовещания: нет\nДунмар Лайт скачан: нет; команда: нет"));
    EXPECT_EQ(appStateSummary({}, now, true),
              u("Reminders: none\nTasks: none\nAssignments: none\nProjects: none\nMeetings: none\nDunmar Lite downloaded: no; team: none"));
}

TEST(AssistantPrompt, SummaryItems)
{
    SummaryData d;
    d.reminders = {{u("Без даты"), std::nullopt}, {u("Позвонить маме"), at(3, 14, 18)}, {u("Днём"), at(3, 12)}};
    d.tasks = {{u("Отправить отчёт"), u("завтра")}, {u("Пустой"), QString()}};
    d.assignments = {{u("Dazi"), u("Макет сайта"), u("working"), true}, {u("Оля"), u("Смета"), u("lost"), false}};
    d.projects = {{u("Сайт"), {u("Идеи"), u("В работе"), u("Готово")}, {{0, u("Меню")}, {2, u("Лого")}, {1, u("Шапка")}}},
                  {u("Пусто"), {}, {{0, u("Карточка")}}}};
    d.meetings = {{u("Планёрка"), at(3, 10, 10), 2}, {u("Созвон"), at(3, 9, 10), 0}};
    d.liteDownloaded = true;
    d.team = u("Ромашка");
    EXPECT_EQ(appStateSummary(d, now, false),
              u("Напоминания: «Днём» 2026-03-12 0:00; «Позвонить маме» 2026-03-14 18:00; «Без даты»\n"
                "Задачи: «Отправить отчёт» (завтра); «Пустой» ()\n"
                "Поручения: Dazi: «Макет сайта» — в работе, просрочено; Оля: «Смета» — отправлено\n"
                "Проекты: «Сайт» (Идеи/В работе/Готово; открыто: Меню, Шапка); «Пусто» (; открыто: )\n"
                "Совещания: «Планёрка» 2026-03-10, открытых вопросов 2; «Созвон» 2026-03-09\n"
                "Дунмар Лайт скачан: да; команда: Ромашка"));
}

TEST(AssistantPrompt, Calendar)
{
    const QString ru = twoWeekCalendar(now, false);
    EXPECT_TRUE(ru.startsWith(u("среда 2026-03-11 (сегодня), четверг 2026-03-12 (завтра), пятница 2026-03-13, ")));
    EXPECT_EQ(ru.split(QStringLiteral(", ")).size(), 14);
    EXPECT_TRUE(ru.endsWith(u("вторник 2026-03-24")));
    EXPECT_TRUE(twoWeekCalendar(now, true).startsWith(u("Wednesday 2026-03-11 (today), Thursday 2026-03-12 (tomorrow), Friday")));
    // The spring clock change in Berlin shifts no date.
    const QDateTime berlin(QDate(2026, 3, 28), QTime(23, 30), QTimeZone("Europe/Berlin"));
    EXPECT_TRUE(twoWeekCalendar(berlin, true).contains(u("Sunday 2026-03-29 (tomorrow), Monday 2026-03-30, Tuesday 2026-03-31")));
}

TEST(AssistantPrompt, UpcomingLines)
{
    EXPECT_EQ(upcomingMeetingLine({u("Созвон с Олегом"), at(3, 14, 15), false, {u("Dazi"), u("Мария")}}, moscow, false),
              u("2026-03-14 15:00 «Созвон с Олегом» с Dazi, Мария"));
    QList<UpcomingEvent> events = {{u("Весь день"), at(3, 12), true, {}}, {u("Утром"), at(3, 11, 7), false, {}}};
    for (int i = 0; i < 30; ++i)
        events.append({QString::number(i), at(3, 12, 10).addDays(i % 25), false, {}});
    const QStringList lines = upcomingMeetingLines(events, now, false);
    EXPECT_EQ(lines.size(), 25);
    EXPECT_EQ(lines.first(), u("2026-03-11 7:00 «Утром»"));
}

TEST(AssistantPrompt, SystemText)
{
    const QString text = systemText(now, {u("Dazi"), u("Мария")}, u("СВОДКА"), {}, false);
    EXPECT_TRUE(text.startsWith(fixedIntro(false)));
    EXPECT_TRUE(fixedIntro(false).endsWith(u("Сегодня ")));
    EXPECT_TRUE(text.contains(u("Сегодня 2026-03-11, ср, сейчас 9:05.\nКалендарь на две недели (дату бери отсюда, сам не считай): среда 2026-03-11 (сегодня)")));
    EXPECT_TRUE(text.contains(u(".\nЗнакомые: Dazi, Мария.\nЧто сейчас в Дунмаре у человека:\nСВОДКА\n") + fixedAppDescription(false)
                              + u("\nБлижайшие встречи: нет") + fixedSchema(false)));
    EXPECT_TRUE(text.endsWith(u("с коротким уточняющим вопросом.")));
    const QString en = systemText(now, {}, u("S"), {u("L1"), u("L2")}, true);
    EXPECT_TRUE(en.contains(u("Today is 2026-03-11, Wednesday, the time now is 09:05.\n")));
    EXPECT_TRUE(en.contains(u(".\nContacts: .\nWhat the person")));
    EXPECT_TRUE(en.contains(u("\nUpcoming meetings: L1; L2.\nEach action")));
    // The app is described as this program is, not as another platform's.
    for (const char *word : {"Apple", "телефон", "кнопка действия", "Пункт управления", "вкладки внизу"})
        EXPECT_FALSE(fixedAppDescription(false).contains(u(word))) << word;
    for (const char *word : {"Apple", "phone", "Action button", "Back Tap", "Control Center", "at the bottom"})
        EXPECT_FALSE(fixedAppDescription(true).contains(u(word))) << word;
}

// The examples teach the answer the sentence gives: the person named in it.
TEST(AssistantPrompt, ExamplesNameThePersonOfTheirSentence)
{
    const QString schema = fixedSchema(false);
    EXPECT_TRUE(schema.contains(u("«слушай, закинь мне на пятницу созвон с Олегом часика в три» → "
                                  "{\"actions\":[{\"action\":\"meeting\",\"title\":\"Созвон с Олегом\",\"people\":[\"Олег\"]")));
    EXPECT_FALSE(schema.contains(u("Dazi")));
}

TEST(AssistantPrompt, UserText)
{
    EXPECT_EQ(userText(u("а на пятницу?"), {}, QString(), false), u("а на пятницу?"));
    EXPECT_EQ(userText(u("а на пятницу?"), {{u("что у меня завтра?"), u("Завтра встреч нет.")}}, QString(), false),
              u("Человек: что у меня завтра?\nПомощник: Завтра встреч нет.\nЧеловек: а на пятницу?"));
    EXPECT_EQ(userText(u("ok"), {}, u("• Напомню"), true), u("Already done in this conversation:\n• Напомню\n\nok"));
    QList<std::pair<QString, QString>> fifteen;
    for (int i = 0; i < 15; ++i)
        fifteen.append({QString("q%1").arg(i), QString("a%1").arg(i)});
    const QString text = userText(u("r"), fifteen, QString(), true);
    EXPECT_FALSE(text.contains(u("q2\n")));
    EXPECT_TRUE(text.startsWith(u("Person: q3\nAssistant: a3\n")));
    EXPECT_TRUE(text.endsWith(u("Assistant: a14\nPerson: r")));
}

TEST(AssistantPrompt, KnownNames)
{
    EXPECT_EQ(knownNames({u("Мария"), u("Олег")}, {{u("Олег"), false}, {u("Я"), true}}, {u("Dazi")}),
              (QStringList{u("Мария"), u("Олег"), u("Олег"), u("Dazi")}));
}

} // namespace

namespace {

// The coming meetings run from the start of today to the start of the
// thirtieth day after it.
TEST(AssistantPrompt, UpcomingLinesAtTheEdgesOfTheMonth)
{
    const QList<UpcomingEvent> events = {{u("до"), at(3, 10, 23, 59), false, {}},
                                         {u("с начала"), at(3, 11), false, {}},
                                         {u("последняя"), at(4, 9, 23, 59), false, {}},
                                         {u("после"), at(4, 10), false, {}}};
    EXPECT_EQ(upcomingMeetingLines(events, now, false),
              (QStringList{u("2026-03-11 0:00 «с начала»"), u("2026-04-09 23:59 «последняя»")}));
}

// Each list of the summary is cut at its length: one more item is left out.
TEST(AssistantPrompt, SummaryListsAreCutAtTheirLengths)
{
    SummaryData d;
    for (int i = 0; i < 26; ++i) {
        d.reminders.append({QString("r%1").arg(i), std::nullopt});
        d.tasks.append({QString("t%1").arg(i), u("завтра")});
    }
    for (int i = 0; i < 21; ++i)
        d.assignments.append({u("Оля"), QString("a%1").arg(i), std::nullopt, false});
    for (int i = 0; i < 9; ++i) {
        d.projects.append({QString("p%1").arg(i), {u("Идеи"), u("Готово")}, {}});
        d.meetings.append({QString("m%1").arg(i), at(3, 10, 10), 0});
    }
    const QStringList lines = appStateSummary(d, now, false).split(u'\n');
    ASSERT_EQ(lines.size(), 6);
    const int kept[] = {25, 25, 20, 8, 8};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(lines[i].count(u("«")), kept[i]) << lines[i].left(40).toStdString();
}

// A project lists at most five open cards; cards in its last column are done.
TEST(AssistantPrompt, AtMostFiveOpenCardsAProject)
{
    SummaryData d;
    QList<std::pair<int, QString>> cards;
    for (int i = 1; i <= 6; ++i)
        cards.append({0, QString("к%1").arg(i)});
    cards.prepend({1, u("готово")});
    d.projects = {{u("Сайт"), {u("Идеи"), u("Готово")}, cards}};
    EXPECT_TRUE(appStateSummary(d, now, false).contains(u("Проекты: «Сайт» (Идеи/Готово; открыто: к1, к2, к3, к4, к5)\n")));
}

// At most forty known names reach the system text.
TEST(AssistantPrompt, FortyNames)
{
    QStringList names;
    for (int i = 0; i <= 40; ++i)
        names.append(QString("Имя%1").arg(i));
    const QString text = systemText(now, names, u("S"), {}, false);
    EXPECT_TRUE(text.contains(u("Имя39.\n")));
    EXPECT_FALSE(text.contains(u("Имя40")));
}

} // namespace
