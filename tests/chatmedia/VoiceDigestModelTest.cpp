// The digest of a voice message's transcript through a scripted model: what
// it keeps of odd answers and what it cuts.
#include "chatmedia/VoiceText.h"
#include "platform/Log.h"
#include "support/TestSupport.h"

#include "ScriptedModel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace dunmar;
using namespace dunmar::chatmedia;
using namespace dunmar::test;

namespace {

const QString transcript = QStringLiteral("Завтра позвонить в банк. Потом отправить отчёт Ивану");

QString answer(const QString &summary, const QStringList &titles)
{
    QJsonArray tasks;
    for (const QString &t : titles)
        tasks.append(QJsonObject{{"title", t}});
    return QString::fromUtf8(QJsonDocument(QJsonObject{{"summary", summary}, {"tasks", tasks}}).toJson());
}

class VoiceDigestModel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        platform::setLogSink([this](const QString &line) { lines << line; });
    }
    void TearDown() override { platform::setLogSink({}); }
    std::optional<VoiceDigestResult> digest(ScriptedModel &model, const QString &text = transcript)
    {
        return QCoro::waitFor(digestVoiceMessage(text, model));
    }
    QStringList cutLines() const { return lines.filter(QStringLiteral("голосовое: ответ модели урезан")); }

    ScopedHome home;
    QStringList lines;
};

} // namespace

TEST_F(VoiceDigestModel, ASummaryAndTwoTasksFromTheVoiceMessage)
{
    ScriptedModel model;
    model.then(answer(QStringLiteral("Надо позвонить в банк и отправить отчёт."),
                      {QStringLiteral("Позвонить в банк"), QStringLiteral("Отправить отчёт Ивану")}));
    const auto result = digest(model);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->text, transcript);
    EXPECT_EQ(result->summary, QStringLiteral("Надо позвонить в банк и отправить отчёт."));
    EXPECT_EQ(result->digested, true);
    ASSERT_EQ(result->tasks.size(), 2);
    EXPECT_EQ(result->tasks[0].title, QStringLiteral("Позвонить в банк"));
    for (const TaskItem &t : result->tasks) {
        EXPECT_EQ(t.sourceLabel, QStringLiteral("Голосовое из переписки"));
        EXPECT_EQ(t.source, TaskItem::Source::Voice);
    }
    // The transcript went as its two sentences, numbered.
    ASSERT_FALSE(model.calls.isEmpty());
    EXPECT_EQ(model.calls[0].user, QStringLiteral("1) Завтра позвонить в банк\n2) Потом отправить отчёт Ивану"));
    EXPECT_TRUE(cutLines().isEmpty());
}

TEST_F(VoiceDigestModel, ATextWithoutSentencesGoesWhole)
{
    ScriptedModel model;
    model.then(answer(QStringLiteral("Да."), {}));
    ASSERT_TRUE(digest(model, QStringLiteral("да")));
    EXPECT_EQ(model.calls[0].user, QStringLiteral("1) да"));
}

TEST_F(VoiceDigestModel, OddAnswers)
{
    QStringList thirty;
    for (int i = 1; i <= 30; ++i)
        thirty << QStringLiteral("Задача номер %1").arg(i);
    // "слово " 834 times, trimmed: 5 003 characters; the first 1 000 end inside the
    // 167th word, so 166 words stay: 166 × 6 − 1 = 995 characters.
    const QString longSummary = QStringLiteral("слово ").repeated(834).trimmed();
    // "Купить" and 40 times "много": 246 characters; the 200th falls inside
    // the 33rd "много", so "Купить" and 32 of them stay: 7 + 32 × 6 − 1 = 198.
    const QString longTitle = QStringLiteral("Купить ") + QStringLiteral("много ").repeated(40).trimmed();
    const struct {
        const char *what;
        QString answer;
        bool result;
        qsizetype tasks;
        qsizetype summaryLength;
        bool cut;
    } cases[] = {
        {"no tasks", answer(QStringLiteral("Новости без дел."), {}), true, 0, 16, false},
        {"thirty tasks", answer(QStringLiteral("Много дел."), thirty), true, 20, 10, true},
        {"a long summary", answer(longSummary, {QStringLiteral("Позвонить в банк")}), true, 1, 995, true},
        {"a long task", answer(QStringLiteral("Покупки."), {longTitle}), true, 1, 8, true},
        {"not JSON", QStringLiteral("Извините, я не могу помочь с этим."), false, 0, 0, false},
        {"JSON of another shape", QStringLiteral(R"({"tasks":"нет"})"), false, 0, 0, false},
        {"nothing in it", answer(QStringLiteral("  "), {}), false, 0, 0, false},
    };
    for (const auto &c : cases) {
        lines.clear();
        ScriptedModel model;
        model.then(c.answer);
        const auto result = digest(model);
        ASSERT_EQ(result.has_value(), c.result) << c.what;
        EXPECT_EQ(cutLines().size(), c.cut ? 1 : 0) << c.what;
        if (!result)
            continue;
        EXPECT_EQ(result->tasks.size(), c.tasks) << c.what;
        EXPECT_EQ(result->summary->size(), c.summaryLength) << c.what;
    }
}

TEST_F(VoiceDigestModel, ALongTaskIsCutAtAWord)
{
    ScriptedModel model;
    model.then(answer(QStringLiteral("Покупки."), {QStringLiteral("Купить ") + QStringLiteral("много ").repeated(40).trimmed()}));
    const auto result = digest(model);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->tasks.size(), 1);
    EXPECT_EQ(result->tasks[0].title, QStringLiteral("Купить ") + QStringLiteral("много ").repeated(32).trimmed());
    EXPECT_EQ(result->tasks[0].title.size(), 198);
}

TEST_F(VoiceDigestModel, NoAnswerGivesNone)
{
    ScriptedModel model; // answers nothing
    EXPECT_FALSE(digest(model));
}

// Seeded model answers, some JSON-like, some not: a result is always within
// its bounds and its tasks carry the source.
TEST_F(VoiceDigestModel, RandomAnswers)
{
    QRandomGenerator random(4747);
    const QStringList pieces{"{", "}", "[", "]", "\"summary\":", "\"tasks\":", "\"title\":", "\"Позвонить маме\"",
                             ",", "\"note\":", "null", "1", "\"слово слово\"", " ", "\"when\":\"завтра\""};
    int checked = 0, results = 0;
    for (int round = 0; round < 200; ++round) {
        QString text;
        if (random.bounded(2) == 0) {
            QStringList titles;
            const int count = int(random.bounded(40));
            for (int i = 0; i < count; ++i)
                titles << QStringLiteral("Дело ") + QString(int(random.bounded(300)), QLatin1Char('я'));
            text = answer(QString(int(random.bounded(3000)), QLatin1Char('ы')), titles);
            if (random.bounded(3) == 0)
                text.truncate(int(random.bounded(text.size() + 1)));
        } else {
            const int count = int(random.bounded(30));
            for (int i = 0; i < count; ++i)
                text += pieces[int(random.bounded(pieces.size()))];
        }
        ScriptedModel model;
        model.then(text);
        const auto result = digest(model);
        ++checked;
        if (!result)
            continue;
        ++results;
        EXPECT_LE(result->tasks.size(), digestLimits::tasks) << round;
        EXPECT_LE(result->summary->size(), digestLimits::summaryCharacters) << round;
        for (const TaskItem &t : result->tasks) {
            EXPECT_LE(t.title.size(), digestLimits::taskCharacters) << round;
            EXPECT_EQ(t.sourceLabel, QStringLiteral("Голосовое из переписки")) << round;
        }
    }
    EXPECT_EQ(checked, 200);
    EXPECT_GT(results, 30);
}
