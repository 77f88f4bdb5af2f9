#include "assistant/AskContext.h"

#include <gtest/gtest.h>

using namespace dunmar;

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }
const QDateTime now(QDate(2026, 3, 11), QTime(12, 0), QTimeZone("Europe/Moscow"));

Meeting ready(const char *title, const char *summary = "")
{
    Meeting m;
    m.title = u(title);
    m.summary = u(summary);
    m.status = Meeting::Status::Ready;
    m.createdAt = now.addDays(-1);
    return m;
}

TEST(AskContext, NoMeetings)
{
    TaskItem open;
    open.title = u("Купить хлеб");
    open.due = u("когда-нибудь");
    TaskItem done;
    done.title = u("Готово");
    done.done = true;
    const auto built = AskContext::build(u("что купить"), {}, {open, done}, {}, now);
    EXPECT_TRUE(built.sources.isEmpty());
    EXPECT_EQ(built.text, u("СЕГОДНЯ: 11 марта 2026, среда\n\nЗАДАЧИ (открытые):\n- Купить хлеб (когда-нибудь)\n"));
}

TEST(AskContext, ScoreOrdersAndSkipsUnready)
{
    QList<Meeting> meetings;
    for (int i = 0; i < 5; ++i)
        meetings.append(ready(QString("Встреча %1").arg(i).toUtf8().constData()));
    meetings[0].summary = u("бюджет");
    meetings.append(ready("Бюджет рекламы", "бюджет рекламы квартал"));
    Meeting processing = ready("Бюджет рекламы квартал");
    processing.status = Meeting::Status::Processing;
    meetings.prepend(processing);
    const auto built = AskContext::build(u("бюджет рекламы квартал"), meetings, {}, {}, now);
    ASSERT_EQ(built.sources.size(), 6);
    EXPECT_EQ(built.sources[0].title, u("Бюджет рекламы"));
    EXPECT_EQ(built.sources[1].title, u("Встреча 0"));
    EXPECT_TRUE(built.text.contains(u("[1] Совещание «Бюджет рекламы»")));
}

TEST(AskContext, TasksQuotesAndOwners)
{
    Meeting m = ready("Планёрка", "итоги");
    m.decisions = {u("Запуск в апреле"), u("Бюджет 5")};
    m.speakers = {{1, u("Анна"), 0}};
    PlanStage stage;
    PlanTask t1;
    t1.title = u("Макет");
    t1.owner = 1;
    PlanTask t2;
    t2.title = u("Смета");
    t2.detail = u("до пятницы");
    t2.owner = 9;
    t2.done = true;
    stage.tasks = {t1, t2};
    m.stages = {stage};
    Turn turn;
    turn.speaker = 3;
    turn.start = 65;
    turn.text = u("Запуск переносим на апрель");
    m.turns = {turn};
    m.source = u("call");
    const auto built = AskContext::build(u("запуск"), {m}, {}, {}, now);
    EXPECT_TRUE(built.text.contains(u("[1] Звонок «Планёрка», 10 марта 2026, вторник\nВыжимка: итоги\nРешения: Запуск в апреле; Бюджет 5\n"
                                      "- Макет (Анна)\n- [сделано] Смета — до пятницы (не назначено)\n  «Голос 4, 1:05: Запуск переносим на апрель»\n")))
        << built.text.toStdString();
}

TEST(AskContext, AnswerCitations)
{
    const QList<Meeting> sources = {ready("A"), ready("B"), ready("C")};
    auto a = AskContext::parseAnswer(u("  Решили [2] перенести [1, 3].\nисточники: 2, 2, 7  "), sources);
    EXPECT_EQ(a.text, u("Решили перенести."));
    ASSERT_EQ(a.cited.size(), 1);
    EXPECT_EQ(a.cited[0].title, u("B"));
    a = AskContext::parseAnswer(u("Ответ SOURCES: 1 ИСТОЧНИКИ: 3"), sources);
    ASSERT_EQ(a.cited.size(), 1);
    EXPECT_EQ(a.cited[0].title, u("C"));
    a = AskContext::parseAnswer(u("Ответ [1] без маркера"), sources);
    EXPECT_EQ(a.text, u("Ответ без маркера"));
    EXPECT_TRUE(a.cited.isEmpty());
}

TEST(AskContext, AssignmentLines)
{
    const auto labels = AskContext::Labels::of(false);
    AskContext::Assignment done{u("Отчёт"), u("Иван"), now.addDays(-3), true, std::nullopt, std::nullopt};
    EXPECT_TRUE(AskContext::delegationLine(done, labels, now).endsWith(u(", сделано)")));
    AskContext::Assignment never{u("Макет"), u("Оля"), std::nullopt, false, std::nullopt, std::nullopt};
    EXPECT_EQ(AskContext::delegationLine(never, labels, now), u("- Оля: Макет (без срока, не отправлено)"));
    AskContext::Assignment working{u("Макет"), u("Оля"), std::nullopt, false, std::nullopt, u("working")};
    EXPECT_EQ(AskContext::delegationLine(working, labels, now), u("- Оля: Макет (без срока, в работе)"));
    AskContext::Assignment late{u("Смета"), u("Оля"), now.addDays(-2), false, now.addDays(-5), std::nullopt};
    EXPECT_TRUE(AskContext::delegationLine(late, labels, now).endsWith(u(", отправлено, ПРОСРОЧЕНО)")));
}

} // namespace

#include "meetings/MeetingPlan.h"

namespace {

// At most six meetings are sources.
TEST(AskContext, SixSourcesAtMost)
{
    QList<Meeting> meetings;
    for (int i = 0; i < 7; ++i)
        meetings.append(ready(QString("Встреча %1").arg(i).toUtf8().constData()));
    EXPECT_EQ(AskContext::build(u("что решили"), meetings, {}, {}, now).sources.size(), 6);
}

// The first three meetings of the list get a lead that shrinks by 0.4; the
// fourth gets none, so one shared word lifts it above the second.
TEST(AskContext, TheListOrderLeadEndsAtTheFourthMeeting)
{
    const double expected[] = {1.2, 0.8, 0.4, 1.0, 0};
    QList<Meeting> meetings;
    for (int i = 0; i < 5; ++i)
        meetings.append(ready(QString("Встреча %1").arg(i).toUtf8().constData()));
    meetings[3].summary = u("бюджет");
    const QSet<QString> q = keywordSet(u("бюджет"));
    for (int i = 0; i < 5; ++i)
        EXPECT_DOUBLE_EQ(AskContext::meetingScore(meetings[i], i, q), expected[i]) << i;
    const auto built = AskContext::build(u("бюджет"), meetings, {}, {}, now);
    QStringList order;
    for (const Meeting &m : built.sources)
        order << m.title;
    EXPECT_EQ(order, (QStringList{u("Встреча 0"), u("Встреча 3"), u("Встреча 1"), u("Встреча 2"), u("Встреча 4")}));
}

// Meetings are added to the text while it holds at most 14 000 characters.
TEST(AskContext, MeetingsAreAddedUpTo14000Characters)
{
    const QString head = u("СЕГОДНЯ: 11 марта 2026, среда\n") + u("\n[1] Совещание «A», 10 марта 2026, вторник\n") + u("Выжимка: ");
    for (const auto &[size, second] : {std::pair(qsizetype(14000), true), std::pair(qsizetype(14001), false)}) {
        Meeting a = ready("A");
        a.summary = QString(size - head.size() - 1, u'x');
        const auto built = AskContext::build(QString(), {a, ready("B")}, {}, {}, now);
        ASSERT_TRUE(built.text.startsWith(head)) << built.text.left(120).toStdString();
        EXPECT_EQ(built.sources.size(), 2);
        EXPECT_EQ(built.text.contains(u("[2] Совещание «B»")), second) << size;
    }
}

// A cited number names a source from 1 to the count of sources.
TEST(AskContext, CitationsFromOneToTheCount)
{
    const QList<Meeting> sources = {ready("A"), ready("B"), ready("C")};
    const auto a = AskContext::parseAnswer(u("Ответ.\nИСТОЧНИКИ: 0, 1, 3, 4"), sources);
    QStringList cited;
    for (const Meeting &m : a.cited)
        cited << m.title;
    EXPECT_EQ(cited, (QStringList{u("A"), u("C")}));
}

// An assignment is overdue from the day after its due day.
TEST(AskContext, OverdueFromTheDayAfter)
{
    const auto labels = AskContext::Labels::of(false);
    AskContext::Assignment today{u("Смета"), u("Оля"), now.addSecs(-3600), false, now.addDays(-5), std::nullopt};
    EXPECT_FALSE(AskContext::delegationLine(today, labels, now).contains(u("ПРОСРОЧЕНО")));
    AskContext::Assignment yesterday{u("Смета"), u("Оля"), now.addDays(-1), false, now.addDays(-5), std::nullopt};
    EXPECT_TRUE(AskContext::delegationLine(yesterday, labels, now).contains(u("ПРОСРОЧЕНО")));
}

} // namespace
