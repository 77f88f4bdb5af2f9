#include "assistant/ActionReader.h"

#include "support/RandomInput.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace dunmar;

// Mutated model answers: whatever comes back stays within every limit, a
// refused answer runs nothing, and no text carries control characters.
TEST(ActionReaderRandom, MutatedAnswersStayInBounds)
{
    const QDateTime now(QDate(2026, 3, 11), QTime(14, 20), QTimeZone("Europe/Moscow"));
    const QList<QJsonObject> valid = {
        QJsonObject{{"actions", QJsonArray{QJsonObject{{"action", "meeting"}, {"title", "Созвон"}, {"date", "2026-03-13"},
                                                       {"time", "15:00"}, {"minutes", 30}, {"remind_before", 10},
                                                       {"people", QJsonArray{"Олег"}}}}}},
        QJsonObject{{"actions", QJsonArray{QJsonObject{{"action", "task"}, {"title", "Отчёт"}, {"date", "2026-03-12"}},
                                           QJsonObject{{"action", "reminder"}, {"title", "Позвонить"}, {"time", "9:30"}}}}},
        QJsonObject{{"actions", QJsonArray{QJsonObject{{"action", "agenda"}, {"from", "2026-03-11"}, {"to", "2026-03-17"}}}}},
        QJsonObject{{"actions", QJsonArray{QJsonObject{{"action", "chat"}, {"answer", "Привет!\nКак дела?"}},
                                           QJsonObject{{"action", "complete"}, {"query", "хлеб"}}}}},
        QJsonObject{{"action", "delegate"}, {"person", "Иван"}, {"what", "Подготовить отчёт"}},
    };
    test::Mutator mutator(20261211);
    test::ReachCount reach;
    for (int i = 0; i < 600; ++i) {
        const QJsonObject base = valid[i % valid.size()];
        const QJsonValue mutated = mutator.mutate(base, 1 + mutator.below(3));
        QString text = QString::fromUtf8(QJsonDocument(mutated.toObject()).toJson());
        if (mutator.chance(10))
            text = QString::fromUtf8(mutator.mutateBytes(text.toUtf8()));
        const auto read = readModelAnswer(text, false, QStringLiteral("созвон в пятницу"), now, i % 2 == 0);
        EXPECT_LE(read.commands.size(), modelLimits::maxActions);
        if (read.refused)
            EXPECT_TRUE(read.commands.isEmpty());
        for (const auto &c : read.commands) {
            EXPECT_FALSE(c.limitBroken(now)) << text.toStdString();
            for (const QString &field : {c.title, c.text, c.person, c.what, c.project}) {
                for (const QChar ch : field) {
                    const bool control = ch.category() == QChar::Other_Control || ch.category() == QChar::Other_Format;
                    EXPECT_TRUE(!control || ch == u'\n');
                }
            }
            EXPECT_LE(c.people.size(), modelLimits::maxPeople);
            EXPECT_EQ(VoiceCommand::fromJson(c.toJson()), c);
        }
        reach.count(!read.commands.isEmpty());
    }
    EXPECT_TRUE(reach.atLeast(30)) << reach.reached << " of " << reach.tried;
}
