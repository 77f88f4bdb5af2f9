#include "meetings/MeetingPlan.h"

#include "support/RandomInput.h"

#include <QJsonDocument>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace dunmar;

TEST(PlanRandomInput, MutatedPieceRepliesDecodeOrGiveNothing)
{
    test::Mutator mutator(0x9110);
    test::ReachCount reach;
    const QJsonObject valid = QJsonDocument::fromJson(
        R"({"topic": "Сайт", "summary": "Итог", "decisions": ["Решили"], "tasks": [{"title": "Починить форму", "detail": "Кнопка", "owner": "С2", "when": "к пятнице", "priority": 1, "quote": "сломалась"}, {"title": "Отчёт"}], "questions": ["Кто?"]})")
                                  .object();
    ASSERT_TRUE(MeetingPlan::Chunk::fromJson(valid));
    const QDateTime now(QDate(2026, 12, 14), QTime(9, 0), QTimeZone::utc());
    for (int i = 0; i < 500; ++i) {
        const QJsonValue mutated = mutator.mutate(valid, 1 + mutator.below(2));
        const QString prose = mutator.chance(30) ? mutator.hostileString() : QString();
        const QString answer = prose + QString::fromUtf8(QJsonDocument(mutated.toObject()).toJson()) + prose;
        const auto chunk = MeetingPlan::decodeReply<MeetingPlan::Chunk>(answer);
        reach.count(chunk.has_value());
        if (!chunk)
            continue;
        EXPECT_EQ(MeetingPlan::Chunk::fromJson(chunk->toJson())->toJson(), chunk->toJson()) << "round trip";
        for (const auto &row : chunk->tasks)
            if (const auto t = row.planTask(QStringLiteral("к пятнице"), now)) {
                EXPECT_GE(t->title.size(), 4);
                EXPECT_TRUE(!t->owner || *t->owner >= 0);
            }
    }
    EXPECT_TRUE(reach.atLeast(30)) << reach.reached << " of " << reach.tried;
}
