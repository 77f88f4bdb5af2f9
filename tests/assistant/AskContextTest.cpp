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
