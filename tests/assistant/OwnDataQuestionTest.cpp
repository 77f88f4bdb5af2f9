#include "assistant/OwnDataQuestion.h"

#include "llm/TextModel.h"

#include <gtest/gtest.h>

using namespace dunmar;

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

class FixedModel final : public TextModel
{
public:
    std::optional<QString> answer;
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
        co_return answer;
    }
};

TEST(OwnDataQuestion, Texts)
{
    EXPECT_EQ(OwnDataQuestion::userText(u("КОНТЕКСТ"), u("что решили?"), {}, false), u("КОНТЕКСТ\n\nВОПРОС: что решили?"));
    EXPECT_EQ(OwnDataQuestion::userText(u("C"), u("q2"), {{u("q1"), u("a1")}}, true),
              u("Earlier in the conversation:\nQ: q1\nA: a1\n\nC\n\nQUESTION: q2"));
    EXPECT_EQ(OwnDataQuestion::userText(u("C"), u("q2"), {{u("q1"), u("a1")}, {u("q3"), u("a3")}}, false),
              u("Ранее в разговоре:\nВ: q1\nО: a1\nВ: q3\nО: a3\n\nC\n\nВОПРОС: q2"));
    EXPECT_TRUE(OwnDataQuestion::systemText(false).endsWith(u("ИСТОЧНИКИ: 1, 3")));
    EXPECT_TRUE(OwnDataQuestion::systemText(true).endsWith(u("SOURCES: 1, 3")));
}

TEST(OwnDataQuestion, AsksAndReadsTheSources)
{
    FixedModel model;
    Meeting m;
    m.title = u("Планёрка");
    m.status = Meeting::Status::Ready;
    const QDateTime now(QDate(2026, 3, 11), QTime(12, 0), QTimeZone("Europe/Moscow"));
    m.createdAt = now;
    model.answer = u("Решили запуск [1].\nИСТОЧНИКИ: 2");
    auto answer = QCoro::waitFor(OwnDataQuestion::ask(&model, u("что решили?"), {}, {m}, {}, {}, now));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->text, u("Решили запуск."));
    EXPECT_TRUE(answer->cited.isEmpty());
    EXPECT_EQ(model.tokens, 900);
    EXPECT_FLOAT_EQ(model.temperature, 0.2f);
    EXPECT_TRUE(model.user.endsWith(u("\n\nВОПРОС: что решили?")));
    EXPECT_TRUE(model.user.contains(u("[1] Совещание «Планёрка»")));
    model.answer.reset();
    EXPECT_FALSE(QCoro::waitFor(OwnDataQuestion::ask(&model, u("q"), {}, {}, {}, {}, now)));
    EXPECT_FALSE(QCoro::waitFor(OwnDataQuestion::ask(nullptr, u("q"), {}, {}, {}, {}, now)));
}

} // namespace
