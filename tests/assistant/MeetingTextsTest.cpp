#include "assistant/MeetingTexts.h"

#include "llm/FakeService.h"
#include "llm/OwnModel.h"
#include "llm/TextModel.h"
#include "meetings/MeetingPlan.h"
#include "platform/Clock.h"
#include "platform/Keychain.h"
#include "support/TestSupport.h"

#include <QJsonArray>

#include <random>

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

// Seeded titles and topics: the related meetings are those a speaker names or
// whose title's keywords meet the topic's, whatever shortcut finds them, and
// a limit keeps the first of the same list.
TEST(MeetingTexts, RelatedMeetingsSeeded)
{
    std::mt19937 random(5113);
    const QStringList vocabulary{u("Планёрка"), u("планёрки"), u("Запуск"), u("запуска"), u("БЮДЖЕТ"), u("бюджета"),
                                 u("по"), u("с"), u("Ретро"), u("ретроспектива"), u("Launch"), u("launching"),
                                 u("Dunmar"), u("обзор"), u("Обзоры"), u("Sync"), u("1:1"), u("ÉCLAIRS"),
                                 u("éclair"), u("ÄRGERLICH")};
    // Latin, Cyrillic and other letters, in either case.
    const QStringList speakers{u("Анна"), u("АННА"), u("Борис"), u("ÄNNA"), u("änna"), u("ANNA")};
    const auto phrase = [&](int words) {
        QStringList out;
        for (int i = 0; i < words; ++i)
            out << vocabulary[int(random() % vocabulary.size())];
        return out.join(random() % 2 ? u(" ") : u(", "));
    };
    int checked = 0;
    for (int round = 0; round < 200; ++round) {
        QList<Meeting> meetings;
        for (int i = 0; i < 12; ++i) {
            Meeting m;
            m.title = phrase(1 + int(random() % 4));
            m.status = random() % 5 ? Meeting::Status::Ready : Meeting::Status::Processing;
            if (random() % 4 == 0)
                m.speakers = {{1, speakers[int(random() % speakers.size())], 0}};
            meetings << m;
        }
        const QString topic = phrase(int(random() % 3));
        const QSet<QString> names = random() % 2 ? QSet<QString>{u("анна"), u("änna")} : QSet<QString>{};
        const QSet<QString> words = keywordSet(topic);
        QStringList expected;
        for (const Meeting &m : meetings) {
            if (m.status != Meeting::Status::Ready)
                continue;
            const bool spoke = !m.speakers.isEmpty() && names.contains(m.speakers.first().name.toLower());
            if (spoke || keywordSet(m.title).intersects(words))
                expected << m.title;
        }
        QStringList found, firstTwo;
        for (const Meeting &m : MeetingTexts::relatedMeetings(meetings, names, topic))
            found << m.title;
        for (const Meeting &m : MeetingTexts::relatedMeetings(meetings, names, topic, 2))
            firstTwo << m.title;
        EXPECT_EQ(found, expected) << topic.toStdString();
        EXPECT_EQ(firstTwo, expected.mid(0, 2)) << topic.toStdString();
        ++checked;
    }
    EXPECT_EQ(checked, 200);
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

TEST(MeetingTexts, SummaryGroupsAndDueSuffixes)
{
    ScopedVirtualClock clock;
    clock->setTimeZone(QTimeZone("Europe/Moscow"));
    clock->setNow(now);
    Meeting m;
    m.title = u("Созвон");
    m.createdAt = now;
    m.speakers = {{1, u("Вера"), 0}, {2, u("Антон"), 1}};
    const auto task = [](const char *title, std::optional<qint64> owner, std::optional<QDateTime> due, bool done = false) {
        PlanTask t;
        t.title = u(title);
        t.owner = owner;
        t.due = due;
        t.done = done;
        return t;
    };
    PlanStage first, second;
    first.tasks = {task("Счёт", 1, now.addDays(-1)), task("Договор", 9, now.addDays(1)), task("Сделано", 2, now.addDays(-3), true)};
    second.tasks = {task("Отчёт", 2, now.addSecs(3600)), task("Макет", 1, std::nullopt), task("Смета", std::nullopt, now.addDays(-30))};
    m.stages = {first, second};
    // Groups by name ("Без ответственного" among them), plan order inside;
    // a day gone by reads "просрочено", never "до просрочено".
    EXPECT_EQ(MeetingTexts::summaryText(m, {}),
              u("Итоги: Созвон (") + m.dateText() + u(")\n\nКто что делает:\nАнтон:\n  — Отчёт, до сегодня\n"
                                                     "Без ответственного:\n  — Договор, до завтра\n  — Смета, просрочено\n"
                                                     "Вера:\n  — Счёт, просрочено\n  — Макет"));

    // Nothing to say and no name: one line.
    Meeting bare;
    bare.title = u("Пусто");
    bare.createdAt = now;
    EXPECT_EQ(MeetingTexts::summaryText(bare, {}), u("Итоги: Пусто (") + bare.dateText() + u(")"));
}

// The letter's request as it reaches the user's own model, in both languages,
// with the summary and signature joints present or absent.
TEST(MeetingTexts, TheLettersRequest)
{
    test::ScopedHome home;
    Keychain::setShared(std::make_unique<MemoryKeychain>());
    test::FakeService fake;
    fake.reply = {200, R"({"choices":[{"message":{"role":"assistant","content":"Добрый день!"}}]})"};
    OwnModel own;
    own.setProvider(OwnModel::Provider::Compatible);
    own.setModelName(OwnModel::defaultModelName(OwnModel::Provider::Compatible));
    own.setBaseURL(fake.root() + u("/v1"));
    own.saveKey(u("sk-test"));

    struct Case {
        bool english;
        QString summary, name;
        QString system, joints;
    };
    const QString ru = u("Ты пишешь деловое письмо участникам по итогам встречи от имени человека. По-русски, вежливо и коротко: приветствие, 1–2 предложения о встрече, решения списком, задачи с ответственными и сроками, следующий шаг и подпись. Без воды и канцелярита, ничего не выдумывай. Только текст письма.");
    const QString en = u("You write a business email to the attendees after a meeting on the person's behalf. In English, polite and brief: a greeting, 1–2 sentences about the meeting, the decisions as a list, the tasks with owners and deadlines, the next step and a sign-off. No filler or corporate jargon, don't make anything up. Only the text of the email.");
    const Case cases[] = {
        {false, u("Обсудили запуск."), u("Олег"), ru, u("\n\nВыжимка: Обсудили запуск.\nПодпись: Олег")},
        {false, {}, u("Олег"), ru, u("\nПодпись: Олег")},
        {false, u("Обсудили запуск."), {}, ru, u("\n\nВыжимка: Обсудили запуск.")},
        {false, {}, {}, ru, {}},
        {true, u("Обсудили запуск."), u("Олег"), en, u("\n\nSummary: Обсудили запуск.\nSign as: Олег")},
        {true, {}, u("Олег"), en, u("\nSign as: Олег")},
        {true, {}, {}, en, {}},
    };
    for (const Case &c : cases) {
        Meeting m = planning();
        m.summary = c.summary;
        fake.requests.clear();
        const auto letter = QCoro::waitFor(MeetingTexts::writeFollowUpEmail(&own, m, c.name, c.english));
        EXPECT_EQ(letter, u("Добрый день!"));
        ASSERT_EQ(fake.requests.size(), 1u);
        const QJsonObject body = fake.requests.front().json();
        EXPECT_EQ(body.value("max_tokens").toInt(), 900);
        EXPECT_NEAR(body.value("temperature").toDouble(), 0.3, 1e-6);
        const QJsonArray messages = body.value("messages").toArray();
        ASSERT_EQ(messages.size(), 2);
        EXPECT_EQ(messages[0].toObject().value("content").toString(), c.system);
        // The summary text is the participants' summary, whatever the language.
        EXPECT_EQ(messages[1].toObject().value("content").toString(), MeetingTexts::summaryText(m, c.name) + c.joints)
            << c.english << c.joints.toStdString();
    }
    Keychain::setShared(nullptr);
}

} // namespace
