#include "assistant/MeetingTexts.h"

#include "llm/TextModel.h"

#include <gtest/gtest.h>

using namespace dunmar;

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }
const QDateTime now(QDate(2026, 3, 11), QTime(12, 0), QTimeZone("Europe/Moscow"));

Meeting planning()
{
    Meeting m;
    m.title = u("Планёрка");
    m.status = Meeting::Status::Ready;
    m.createdAt = now.addDays(-7);
    m.speakers = {{1, u("Анна"), 0}, {2, u("Борис"), 0}};
    m.decisions = {u("Запуск в апреле")};
    m.questions = {u("Бюджет рекламы?")};
    PlanStage stage;
    PlanTask a, b, c, d;
    a.title = u("Макет");
    a.owner = 2;
    b.title = u("Смета");
    b.owner = 1;
    c.title = u("Тексты");
    d.title = u("Готово");
    d.done = true;
    stage.tasks = {a, b, c, d};
    m.stages = {stage};
    return m;
}

class Recording final : public TextModel
{
public:
    QString system, user;
    qint64 tokens = 0;
    float temperature = 0;
    using TextModel::complete;
    QCoro::Task<std::optional<QString>> complete(QString s, QString uText, qint64 maxTokens, float t) override
    {
        system = s;
        user = uText;
        tokens = maxTokens;
        temperature = t;
        co_return QStringLiteral("ok");
    }
};

TEST(MeetingTexts, Summary)
{
    const Meeting m = planning();
    EXPECT_EQ(MeetingTexts::summaryText(m, u("Олег")),
              u("Итоги: Планёрка (") + m.dateText() + u(")\n\nРешили:\n• Запуск в апреле\n\nКто что делает:\nАнна:\n  — Смета\nБез ответственного:\n  — Тексты\nБорис:\n  — Макет\n\nОткрытые вопросы:\n• Бюджет рекламы?\n\n— Олег"));
    EXPECT_EQ(MeetingTexts::followUpUserText(m, QString(), true), MeetingTexts::summaryText(m, QString()));
}

TEST(MeetingTexts, RelatedAndBriefLines)
{
    Meeting other = planning();
    other.title = u("Ретро");
    other.speakers = {};
    Meeting processing = planning();
    processing.status = Meeting::Status::Processing;
    const QList<Meeting> meetings = {processing, other, planning()};
    const auto related = MeetingTexts::relatedMeetings(meetings, {u("анна")}, u("что-то"));
    ASSERT_EQ(related.size(), 1);
    EXPECT_EQ(related.first().title, u("Планёрка"));

    const QList<AskContext::Assignment> assignments = {
        {u("Отчёт"), u("Анна"), now.addDays(-2), false, std::nullopt, std::nullopt},
        {u("Смета"), u("анна"), std::nullopt, false, std::nullopt, std::nullopt},
        {u("Старое"), u("Анна"), std::nullopt, true, std::nullopt, std::nullopt}};
    const auto lines = MeetingTexts::personBriefText({u("Анна")}, u("планёрка"), meetings, assignments,
                                                     [](const QString &) {
                                                         return std::optional(MeetingTexts::PersonLines{u("любит цифры"), u("на конференции"), {}});
                                                     },
                                                     now);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], u("Анна: 2 открытых поручения, просрочено 1 — Отчёт; Смета"));
    EXPECT_EQ(lines[1], u("Анна, заметка: любит цифры"));
    EXPECT_EQ(lines[2], u("Анна: познакомились — на конференции"));
    EXPECT_TRUE(lines[3].startsWith(u("Прошлая встреча «Планёрка», ")));
    EXPECT_TRUE(lines[3].endsWith(u(": 3 задачи не закрыты")));
}

TEST(MeetingTexts, ModelCalls)
{
    Recording model;
    EXPECT_EQ(QCoro::waitFor(MeetingTexts::writeFollowUpEmail(&model, planning(), u("Олег"))), u("ok"));
    EXPECT_EQ(model.tokens, 900);
    EXPECT_FLOAT_EQ(model.temperature, 0.3f);
    EXPECT_TRUE(model.user.endsWith(u("\nПодпись: Олег")));
    const MeetingTexts::CalendarMeeting event{u("Созвон"), now.addDays(1), {u("Анна")}};
    EXPECT_EQ(QCoro::waitFor(MeetingTexts::meetingBrief(&model, event, {planning()}, {}, {}, {}, now)), u("ok"));
    EXPECT_EQ(model.tokens, 700);
    EXPECT_TRUE(model.user.startsWith(u("ВСТРЕЧА: Созвон, ")));
    EXPECT_TRUE(model.user.contains(u(", участники: Анна\nСЕГОДНЯ: ")));
    EXPECT_FALSE(QCoro::waitFor(MeetingTexts::writeFollowUpEmail(nullptr, planning(), {})));
}

} // namespace
