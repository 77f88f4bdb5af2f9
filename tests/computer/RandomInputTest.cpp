#include "computer/ComputerLink.h"
#include "computer/ComputerSheetModel.h"
#include "computer/ConnectCommand.h"

#include "cloud/DataVault.h"
#include "support/RandomInput.h"

#include <QJsonArray>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace dunmar::computer {
namespace {

const QByteArray randomKey(32, '\x2a');
const Opener randomOpener{randomKey};
const QDateTime parsedAt = QDateTime::fromSecsSinceEpoch(1'780'000'000, Qt::UTC);

QString sealedText(const QString &text) { return DataVault::sealTextWith(randomKey, text); }

QJsonObject validJob(int i, const QString &computer)
{
    return QJsonObject{{"id", QStringLiteral("job-%1").arg(i)},
                       {"at", "2026-03-01T09:30:00.000Z"},
                       {"text", sealedText(QStringLiteral(R"({"text":"Задача %1","dir":"/srv","n":"A","at":1})").arg(i))},
                       {"status", i % 2 ? "done" : "running"},
                       {"result", i % 2 ? sealedText(QStringLiteral("Ответ")) : QString()},
                       {"computer", computer}};
}

QJsonObject validReply()
{
    QJsonArray computers{
        QJsonObject{{"id", "pc-1"}, {"name", sealedText("Дом")}, {"host", "home.local|a|b|e2e"}, {"online", true},
                    {"seen", "2026-03-01T09:30:00.000Z"}, {"folders", sealedText(R"(["/a","/b"])")}},
        QJsonObject{{"id", "pc-2"}, {"name", ""}, {"host", "old|x|y"}, {"online", false}, {"folders", R"(["/c"])"}},
        QJsonObject{{"id", "pc-3"}, {"host", "|||e2e"}},
    };
    QJsonArray jobs;
    for (int i = 0; i < 4; ++i)
        jobs << validJob(i, QStringLiteral("pc-%1").arg(i % 3 + 1));
    return QJsonObject{{"script", "s"}, {"computers", computers}, {"jobs", jobs}};
}

TEST(RandomInputTest, StatusRepliesAreReadByTheirRulesWhateverTheyHold)
{
    test::Mutator mutator(7601);
    test::ReachCount reach;
    const QJsonObject valid = validReply();
    for (int round = 0; round < 1500; ++round) {
        const QJsonValue mutated = mutator.mutate(valid, 1 + mutator.below(3));
        const QJsonObject reply = mutated.toObject();
        const StatusReading r = readStatus(reply, randomOpener, parsedAt);

        // Computers: every object with a string id, in order, only in the list form.
        const QJsonValue list = reply.value("computers");
        bool allObjects = list.isArray();
        for (const QJsonValue &v : list.toArray())
            allObjects = allObjects && v.isObject();
        ASSERT_EQ(r.listForm, allObjects);
        if (allObjects) {
            QStringList ids;
            for (const QJsonValue &v : list.toArray()) {
                if (v.toObject().value("id").isString())
                    ids << v.toObject().value("id").toString();
            }
            QStringList read;
            for (const Computer &c : r.computers)
                read << c.id;
            ASSERT_EQ(read, ids);
        }
        // Jobs: every object with a string id; no plain answer shown for a sealing computer.
        int jobObjects = 0;
        for (const QJsonValue &v : reply.value("jobs").toArray()) {
            if (!v.isObject() || !v.toObject().value("id").isString())
                continue;
            const QJsonObject raw = v.toObject();
            ASSERT_LT(jobObjects, r.jobs.size());
            const ComputerJob &job = r.jobs.at(jobObjects++);
            ASSERT_EQ(job.id, raw.value("id").toString());
            const QString result = raw.value("result").isString() ? raw.value("result").toString() : QString();
            const bool plain = !result.isEmpty() && !result.startsWith(QStringLiteral("e2e:"));
            if (plain && jobSeals(raw, r.computers)) {
                EXPECT_TRUE(job.unsealed);
                EXPECT_EQ(job.result, ComputerJob::unsealedText());
            } else {
                EXPECT_FALSE(job.unsealed);
            }
            EXPECT_TRUE(job.at.isValid());
        }
        ASSERT_EQ(jobObjects, r.jobs.size());
        for (const Computer &c : r.computers) {
            if (c.seals() && !c.folders.isEmpty()) {
                const QJsonObject raw = [&] {
                    for (const QJsonValue &v : list.toArray())
                        if (v.toObject().value("id").toString() == c.id)
                            return v.toObject();
                    return QJsonObject();
                }();
                EXPECT_TRUE(raw.value("folders").toString().startsWith(QStringLiteral("e2e:")));
            }
        }
        reach.count(r.listForm && !r.jobs.isEmpty() && !r.computers.isEmpty());
    }
    EXPECT_EQ(reach.tried, 1500);
    EXPECT_TRUE(reach.atLeast(40)) << reach.reached;
}

TEST(RandomInputTest, AJobObjectIsTakenExactlyWhenItsIdIsAText)
{
    test::Mutator mutator(7602);
    test::ReachCount reach;
    const QJsonObject valid = validJob(1, QStringLiteral("pc-1"));
    for (int round = 0; round < 2000; ++round) {
        const QJsonObject o = mutator.mutate(valid, 1 + mutator.below(4)).toObject();
        const auto job = ComputerJob::parse(o, randomOpener, parsedAt, true);
        ASSERT_EQ(job.has_value(), o.value("id").isString());
        if (!job) {
            reach.count(false);
            continue;
        }
        const QJsonValue status = o.value("status");
        EXPECT_EQ(job->status, status.isString() ? status.toString() : QStringLiteral("queued"));
        EXPECT_EQ(job->computer, o.value("computer").isString() ? o.value("computer").toString() : QString());
        if (!o.value("at").isString())
            EXPECT_EQ(job->at, parsedAt);
        reach.count(true);
    }
    EXPECT_EQ(reach.tried, 2000);
    EXPECT_TRUE(reach.atLeast(60)) << reach.reached;
}

TEST(RandomInputTest, AJobCardOffersItsAnswerOnlyWhenItCameSealed)
{
    test::Mutator mutator(7611);
    test::ReachCount reach;
    for (int round = 0; round < 2000; ++round) {
        QJsonObject valid = validJob(1, QStringLiteral("pc-1"));
        // Every other round the answer comes plain, as a hostile back end sends it.
        if (round % 2)
            valid.insert("result", mutator.randomString());
        const QJsonObject o = mutator.mutate(valid, 1 + mutator.below(3)).toObject();
        const bool sealing = mutator.chance(50);
        const auto job = ComputerJob::parse(o, randomOpener, parsedAt, sealing);
        if (!job) {
            reach.count(false);
            continue;
        }
        const QVariantMap card = jobCard(*job);
        EXPECT_EQ(card.value("id").toString(), job->id);
        EXPECT_TRUE(card.value("line").toString().startsWith(job->statusText() + QStringLiteral(" · ")));
        const bool actions = card.value("actions").toBool();
        EXPECT_EQ(actions, !job->result.isEmpty() && !job->unsealed);
        if (job->unsealed)
            EXPECT_EQ(card.value("result").toString(), ComputerJob::unsealedText());
        const QJsonValue result = o.value("result");
        const bool plain = result.isString() && !result.toString().isEmpty()
                           && !result.toString().startsWith(QStringLiteral("e2e:"));
        if (sealing && plain)
            EXPECT_FALSE(actions) << result.toString().toStdString();
        reach.count(true);
    }
    EXPECT_EQ(reach.tried, 2000);
    EXPECT_TRUE(reach.atLeast(60)) << reach.reached;
}

TEST(RandomInputTest, AKeyGoesIntoTheCommandOnlyWhenPlain)
{
    test::Mutator mutator(7603);
    const QString plainAlphabet = QStringLiteral("ABCXYZabcxyz0189._-");
    const QRegularExpression rule(QStringLiteral("^[A-Za-z0-9._-]{16,256}$"));
    int usable = 0, refused = 0;
    for (int round = 0; round < 3000; ++round) {
        QString key;
        if (mutator.chance(50)) {
            const int length = mutator.below(300);
            for (int i = 0; i < length; ++i)
                key += plainAlphabet.at(mutator.below(int(plainAlphabet.size())));
            if (mutator.chance(30))
                key.insert(mutator.below(int(key.size()) + 1), mutator.randomString(3));
        } else {
            key = mutator.randomString(40);
        }
        const bool expected = rule.match(key).hasMatch();
        const auto command = connectCommand(key, false, QStringLiteral("claude"), {}, randomKey);
        ASSERT_EQ(command.has_value(), expected) << key.toStdString();
        if (command) {
            EXPECT_EQ(command->count(QLatin1Char('\'')), 6);
            EXPECT_TRUE(command->contains(QLatin1Char('\'') + key + QLatin1Char('\'')));
            ++usable;
        } else {
            ++refused;
        }
    }
    EXPECT_EQ(usable + refused, 3000);
    EXPECT_GT(usable, 600);
    EXPECT_GT(refused, 600);
}

} // namespace
} // namespace dunmar::computer
