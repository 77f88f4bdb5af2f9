// The training queue against the test back end on loopback TLS.
#include "CloudTestSupport.h"

#include "cloud/TrainingQueue.h"
#include "llm/Training.h"
#include "platform/JsonFile.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/Timer.h"
#include "support/RandomInput.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

using namespace dunmar;
using namespace dunmar::test;

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }
QString queuePath() { return Paths::supportDir() + QStringLiteral("/train-queue.json"); }
QString input(int i) { return u("Вопрос номер %1 достаточной длины").arg(i); }

QJsonArray itemsSent(const TestBackend &backend)
{
    const ReceivedRequest *r = backend.last(QStringLiteral("contribute"));
    return r ? QJsonDocument::fromJson(r->body).object().value(QLatin1String("items")).toArray() : QJsonArray();
}

} // namespace

class TrainingQueueTest : public CloudFixture
{
protected:
    void SetUp() override
    {
        CloudFixture::SetUp();
        consent = std::make_unique<Training>(settings());
        consent->forget = [this](QString id) { return cloud->forgetContributions(id); };
        queue = std::make_unique<TrainingQueue>(consent.get());
        queue->setCloud(cloud.get());
        cloud->onAnswer = [this](const QString &s, const QString &i, const QString &o) { queue->record(s, i, o); };
    }
    void TearDown() override
    {
        queue.reset();
        consent.reset();
    }
    // Waits until no batch is under way.
    void settleFlush()
    {
        settle([](TrainingQueue *q) -> QCoro::Task<> {
            while (q->flushing())
                co_await sleepFor(5);
        }(queue.get()));
    }
    void recordMany(int count, int from = 0)
    {
        for (int i = from; i < from + count; ++i)
            queue->record(u("Составь список задач"), input(i), u("Готово"));
    }
    QJsonArray fileItems()
    {
        queue->flushFile();
        return JsonFile::read(queuePath()).document.array();
    }

    std::unique_ptr<Training> consent;
    std::unique_ptr<TrainingQueue> queue;
};

TEST_F(TrainingQueueTest, BackEndAnswersReachTheQueueAnonymised)
{
    registered();
    queue->knownNames = [] { return QStringList{u("Иван Петров")}; };
    consent->setEnabled(true);
    const auto text = settle(cloud->complete(u("Ты — помощник дунмара."),
                                             u("напомни Ивану позвонить на +7 912 345-67-89 в 14:30"), 100, 0.2f));
    ASSERT_TRUE(text);
    ASSERT_EQ(queue->samples().size(), 1);
    const training::Sample s = queue->samples().front();
    EXPECT_EQ(s.kind, u("assistant"));
    EXPECT_EQ(s.input, u("напомни Человек 1 позвонить на [телефон] в 14:30"));
    EXPECT_EQ(s.output, u("Ответ: напомни Человек 1 позвонить на [телефон] в 14:30"));
    EXPECT_EQ(s.system, u("Ты — помощник дунмара."));
    // The file holds the same sample and is the user's alone.
    const QJsonArray items = fileItems();
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(training::Sample::fromJson(items[0].toObject()), s);
    EXPECT_EQ(QFile::permissions(queuePath()) & 0x0077, QFileDevice::Permissions());
}

TEST_F(TrainingQueueTest, BoundsOfWhatIsTaken)
{
    recordMany(1); // off: nothing queued
    EXPECT_TRUE(queue->samples().isEmpty());
    consent->setEnabled(true);
    queue->record(u("s"), QString(19, u'ж'), u("ок"));
    queue->record(u("s"), QString(20, u'ж'), u("о"));
    EXPECT_TRUE(queue->samples().isEmpty());
    queue->record(u("s"), QString(20, u'ж'), u("ок"));
    queue->record(u("s"), QString(30001, u'ж'), u("ок"));
    queue->record(u("s"), QString(30000, u'ж'), QString(12001, u'о'));
    EXPECT_EQ(queue->samples().size(), 1);
    queue->record(QString(9000, u'с'), QString(30000, u'ж'), QString(12000, u'о'));
    ASSERT_EQ(queue->samples().size(), 2);
    EXPECT_EQ(queue->samples().back().system.size(), 8000);
}

TEST_F(TrainingQueueTest, TheFifthSampleSendsFiveAndTheCapHolds)
{
    registered();
    consent->setEnabled(true);
    recordMany(4);
    settleFlush();
    EXPECT_EQ(backend.count(QStringLiteral("contribute")), 0);
    recordMany(1, 4);
    settleFlush();
    EXPECT_EQ(backend.count(QStringLiteral("contribute")), 1);
    EXPECT_EQ(itemsSent(backend).size(), 5);
    EXPECT_TRUE(queue->samples().isEmpty());
    EXPECT_EQ(consent->sent(), 5);
    EXPECT_EQ(settings()->intValue(QString::fromLatin1(Training::kSentKey)), 5);
    // With the back end away, the 201st sample pushes out the oldest.
    queue->setCloud(nullptr);
    recordMany(201, 100);
    ASSERT_EQ(queue->samples().size(), 200);
    EXPECT_EQ(queue->samples().front().input, input(101));
    EXPECT_EQ(fileItems().size(), 200);
}

// The count the back end says it took goes into the "trainSent" setting only
// when it lies between 0 and what was sent.
TEST_F(TrainingQueueTest, ACountPastTheBatchIsNotAddedUp)
{
    QStringList lines;
    platform::setLogSink([&](const QString &line) { lines << line; });
    registered();
    consent->setEnabled(true);
    struct Case {
        const char *accepted;
        qint64 added;
        bool logged;
    };
    const Case cases[] = {
        {"5", 5, false},
        {"0", 0, false},
        {"6", 0, true},
        {"-1", 0, true},
        {"1000000000000000", 0, true},
        {"1e308", 0, false}, // no whole number a JSON number carries: read as 0
        {"4", 4, false},
    };
    qint64 sent = 0;
    int round = 0;
    for (const Case &c : cases) {
        lines.clear();
        backend.rawNext(200, QByteArray(R"({"accepted":)") + c.accepted + "}");
        recordMany(5, 5 * round++);
        settleFlush();
        sent += c.added;
        EXPECT_EQ(consent->sent(), sent) << c.accepted;
        EXPECT_EQ(settings()->intValue(QString::fromLatin1(Training::kSentKey)).value_or(0), sent) << c.accepted;
        EXPECT_EQ(lines.filter(QStringLiteral("обучение: принято по ответу")).size(), c.logged ? 1 : 0) << c.accepted;
    }
    platform::setLogSink({});
}

TEST_F(TrainingQueueTest, TwentyFiveWaitingSendTwentyAndKeepFive)
{
    registered();
    consent->setEnabled(true);
    queue->setCloud(nullptr);
    recordMany(25);
    queue->flushFile();
    // Read back at start, then sent in one batch of twenty.
    queue = std::make_unique<TrainingQueue>(consent.get());
    ASSERT_EQ(queue->samples().size(), 25);
    queue->setCloud(cloud.get());
    settle(queue->flush());
    EXPECT_EQ(itemsSent(backend).size(), 20);
    ASSERT_EQ(queue->samples().size(), 5);
    EXPECT_EQ(queue->samples().front().input, input(20));
    EXPECT_EQ(consent->sent(), 20);
    EXPECT_EQ(fileItems().size(), 5);
    // A failed sending changes nothing.
    backend.failNext(500, 3);
    settle(queue->flush());
    EXPECT_EQ(queue->samples().size(), 5);
    EXPECT_EQ(consent->sent(), 20);
}

TEST_F(TrainingQueueTest, ARefusedConsentGivesTheRefusedState)
{
    registered();
    consent->setEnabled(true);
    backend.consentVersion = QStringLiteral("2027-01-01");
    recordMany(5);
    settleFlush();
    EXPECT_FALSE(consent->enabled());
    EXPECT_TRUE(consent->needsNewConsent());
    EXPECT_FALSE(settings()->stringValue(QString::fromLatin1(Training::kConsentKey)));
    EXPECT_EQ(queue->samples().size(), 5); // kept for a new consent
    EXPECT_EQ(consent->sent(), 0);
}

// Before: an answer that came back after a switch-off (and on) took its count
// off the front of the new queue and counted it under the new contributor.
TEST_F(TrainingQueueTest, AnAnswerAfterASwitchOffChangesNothing)
{
    registered();
    consent->setEnabled(true);
    backend.holdNext();
    recordMany(5);
    EXPECT_TRUE(queue->flushing());
    settle([](TestBackend *b) -> QCoro::Task<> {
        while (b->heldCount() < 1)
            co_await sleepFor(5);
    }(&backend));
    const QString first = consent->storedContributor();
    consent->setEnabled(false);
    EXPECT_TRUE(queue->samples().isEmpty()); // emptied at once
    EXPECT_EQ(fileItems().size(), 0);
    consent->setEnabled(true);
    queue->setCloud(nullptr);
    recordMany(3, 10);
    queue->setCloud(cloud.get());
    backend.releaseHeld();
    settleFlush();
    ASSERT_EQ(queue->samples().size(), 3);
    EXPECT_EQ(queue->samples().front().input, input(10));
    EXPECT_EQ(consent->sent(), 0);
    EXPECT_NE(consent->contributorID(), first);
}

TEST_F(TrainingQueueTest, AForgetThatFailedIsSentAtTheNextStart)
{
    registered();
    consent->setEnabled(true);
    const QString id = consent->contributorID();
    backend.failNext(503, 3);
    consent->setEnabled(false);
    settle([](SettingsSuite *suite) -> QCoro::Task<> {
        while (!suite->stringListValue(QString::fromLatin1(Training::kForgetKey)))
            co_await sleepFor(50);
    }(settings()));
    EXPECT_EQ(settings()->stringListValue(QString::fromLatin1(Training::kForgetKey)), QStringList{id});
    const int before = backend.count(QStringLiteral("forget"));
    settle(queue->retryForgets());
    EXPECT_EQ(backend.count(QStringLiteral("forget")), before + 1);
    const ReceivedRequest *sent = backend.last(QStringLiteral("forget"));
    ASSERT_TRUE(sent);
    EXPECT_EQ(QJsonDocument::fromJson(sent->body).object().value("contributor").toString(), id);
    EXPECT_EQ(settings()->stringListValue(QString::fromLatin1(Training::kForgetKey)), QStringList{});
}

TEST_F(TrainingQueueTest, DamagedQueueFilesKeepEveryGoodSample)
{
    const training::Sample good{u("tasks"), u("с"), input(1), u("ок")};
    test::Mutator mutator(7);
    test::ReachCount reach;
    for (int i = 0; i < 60; ++i) {
        QJsonArray items{good.toJson(), mutator.mutate(good.toJson()), good.toJson()};
        QByteArray bytes = QJsonDocument(items).toJson();
        if (i % 4 == 3)
            bytes = mutator.mutateBytes(bytes);
        QDir().mkpath(Paths::supportDir());
        QFile file(queuePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        TrainingQueue read(consent.get());
        const auto samples = read.samples();
        reach.count(samples.size() >= 2);
        for (const training::Sample &s : samples)
            EXPECT_EQ(training::Sample::fromJson(s.toJson()), s);
        if (i % 4 != 3)
            EXPECT_GE(samples.size(), 2);
        QFile::remove(queuePath());
    }
    EXPECT_TRUE(reach.atLeast(60)) << reach.reached << " of " << reach.tried;
}
