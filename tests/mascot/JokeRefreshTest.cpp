// The cloud-written lines against the test back end on loopback.
#include "mascot/MascotJokeWriter.h"

#include "cloud/CloudTestSupport.h"
#include "platform/Log.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <qcorotimer.h>

#include <cmath>

namespace dunmar {
namespace {

using Kind = MascotJokeWriter::Kind;
using Fault = test::TestBackend::MascotFault;

const QStringList allKindNames{"solo",      "talk",          "friends",        "bob",
                               "nightSolo", "nightMessages", "nightAssistant", "nightBob",
                               "remarkEmpty", "remarkUnread", "remarkMany"};

class JokeRefresh : public test::CloudFixture
{
protected:
    void SetUp() override
    {
        CloudFixture::SetUp();
        writer.setEnglish(false);
        writer.setCloud(cloud.get());
        platform::setLogSink([this](const QString &line) { logLines << line; });
    }
    void TearDown() override { platform::setLogSink({}); }

    // Runs one refresh to its end; true when it ended at once. Retries wait
    // on the clock: with retries, virtual time moves on whenever the
    // network is quiet; without, it stands still.
    bool refresh(bool force, bool retries = false)
    {
        bool done = false;
        writer.refresh(force, [&] { done = true; });
        const bool atOnce = done;
        if (retries)
            test::settleWith(untilDone(done), [this] { clock->advance(100); });
        else
            EXPECT_TRUE(test::waitFor([&] { return done; }, 30'000));
        EXPECT_FALSE(writer.busy());
        return atOnce;
    }
    static QCoro::Task<> untilDone(const bool &done)
    {
        while (!done)
            co_await QCoro::sleepFor(std::chrono::milliseconds(1));
    }
    QJsonObject lastBody(const char *op) const
    {
        const auto *r = backend.last(QLatin1String(op));
        return r ? QJsonDocument::fromJson(r->body).object() : QJsonObject{};
    }
    QStringList kindsAsked() const
    {
        QStringList out;
        for (const QJsonValue &v : lastBody("mascotWrite").value("kinds").toArray())
            out << v.toString();
        return out;
    }
    // The back end's written items: two of every kind, then the given ones.
    void written(const QMap<QString, QStringList> &items, const QString &lang = QStringLiteral("ru"))
    {
        auto &lines = backend.mascotLines[account];
        lines.clear();
        for (const QString &kind : allKindNames) {
            const auto kind_ = MascotJokeWriter::kindNamed(kind);
            const bool dialogue = MascotJokeWriter::isDialogueKind(*kind_);
            QStringList two;
            for (int i = 0; i < 2; ++i)
                two << (dialogue ? QStringLiteral("a|Гость %1 %2\nb|Хозяин %1 %2").arg(kind).arg(i)
                                 : QStringLiteral("Строка %1 %2").arg(kind).arg(i));
            lines[lang + "/" + kind] = items.value(kind, two);
        }
    }
    void forgetFetch()
    {
        settings()->remove("mascotStockAt");
        settings()->remove("mascotStock");
        settings()->remove("jokesSaid");
    }
    qint64 nowMs() { return clock->now().toMSecsSinceEpoch(); }

    MascotJokeWriter writer{SettingsSuite::standard()};
    QString account;
    QStringList logLines;
};

TEST_F(JokeRefresh, AnEmptyReplyClearsTheStockAndAsksForEveryKind)
{
    account = registered();
    settings()->setValue("mascotStock", QVariantMap{{"solo", QStringList{"Старая"}}});
    EXPECT_FALSE(refresh(false));
    EXPECT_EQ(backend.count("mascotLines"), 1);
    EXPECT_EQ(lastBody("mascotLines").value("lang"), "ru");
    EXPECT_EQ(kindsAsked(), allKindNames);
    EXPECT_EQ(lastBody("mascotWrite").value("force"), false);
    EXPECT_EQ(lastBody("mascotWrite").value("lang"), "ru");
    EXPECT_EQ(settings()->numberValue("mascotStockAt"), double(nowMs()));
    // The write's two items of each kind are now the stock.
    EXPECT_EQ(writer.stockItems(Kind::solo), (QStringList{"Написанная строка 1", "Написанная строка 2"}));
    EXPECT_EQ(writer.freshTotal(), 22);
    EXPECT_EQ(writer.nextLine(Kind::solo, {"Своя"}), "Написанная строка 1");
    EXPECT_EQ(backend.count("mascotSeed"), 0);
}

TEST_F(JokeRefresh, UnforcedRefreshesWaitThreeHoursAfterTheLastFetch)
{
    account = registered();
    written({});
    EXPECT_FALSE(refresh(false));
    EXPECT_TRUE(refresh(false));
    clock->advance(3 * 3600 * 1000);
    EXPECT_TRUE(refresh(false));
    EXPECT_EQ(backend.count("mascotLines"), 1);
    clock->advance(1000);
    EXPECT_FALSE(refresh(false));
    EXPECT_EQ(backend.count("mascotLines"), 2);
    // Forced, the time does not count.
    EXPECT_FALSE(refresh(true));
    EXPECT_EQ(backend.count("mascotLines"), 3);

    // A fetch time in the future is recent until three hours after it.
    settings()->setValue("mascotStockAt", nowMs() + 3600 * 1000);
    clock->advance(4 * 3600 * 1000);
    EXPECT_TRUE(refresh(false));
    clock->advance(1000);
    EXPECT_FALSE(refresh(false));
    EXPECT_EQ(backend.count("mascotLines"), 4);
    // A stored time that is no date is the distant past.
    for (const QVariant &odd : {QVariant("вчера"), QVariant(std::nan("")), QVariant(1e300)}) {
        settings()->setValue("mascotStockAt", odd);
        EXPECT_FALSE(refresh(false));
    }
    EXPECT_EQ(backend.count("mascotLines"), 7);
}

TEST_F(JokeRefresh, KindsRunningLowAreWrittenFor)
{
    account = registered();
    const auto solo = [](int n) {
        QStringList out;
        for (int i = 0; i < n; ++i)
            out << QStringLiteral("Соло %1").arg(i);
        return out;
    };
    const auto friends = [](int n) {
        QStringList out;
        for (int i = 0; i < n; ++i)
            out << QStringLiteral("a|Друг %1\nb|Ответ %1").arg(i);
        return out;
    };
    const struct {
        int solo;
        int friends;
        QStringList asked; // empty: no write
    } cases[] = {
        {4, 2, {}},
        {3, 2, {"solo"}},
        {4, 1, {"friends"}},
        {3, 1, {"solo", "friends"}},
        {0, 0, {"solo", "friends"}},
    };
    for (const auto &c : cases) {
        forgetFetch();
        written({{"solo", solo(c.solo)}, {"friends", friends(c.friends)}});
        const int writes = backend.count("mascotWrite");
        refresh(false);
        if (c.asked.isEmpty()) {
            EXPECT_EQ(backend.count("mascotWrite"), writes) << c.solo << " " << c.friends;
        } else {
            EXPECT_EQ(backend.count("mascotWrite"), writes + 1) << c.solo << " " << c.friends;
            EXPECT_EQ(kindsAsked(), c.asked) << c.solo << " " << c.friends;
        }
    }

    // Said items are no longer fresh: two of four solo lines said ask again.
    forgetFetch();
    written({{"solo", solo(4)}});
    writer.markSaid({"Соло 0"});
    const int writes = backend.count("mascotWrite");
    refresh(false);
    EXPECT_EQ(backend.count("mascotWrite"), writes + 1);
    EXPECT_EQ(kindsAsked(), QStringList{"solo"});
}

TEST_F(JokeRefresh, WrittenItemsComeBeforeTheStoredOnes)
{
    account = registered();
    written({{"solo", {"Старая 0", "Старая 1", "Старая 2"}}});
    refresh(false);
    EXPECT_EQ(kindsAsked(), QStringList{"solo"});
    EXPECT_EQ(writer.stockItems(Kind::solo),
              (QStringList{"Написанная строка 1", "Написанная строка 2", "Старая 0", "Старая 1", "Старая 2"}));
    EXPECT_EQ(writer.stockItems(Kind::friends).size(), 2);
    EXPECT_EQ(writer.nextLine(Kind::solo, {"Своя"}), "Написанная строка 1");

    // Forced: every kind, and the flag goes along.
    refresh(true);
    EXPECT_EQ(kindsAsked(), allKindNames);
    EXPECT_EQ(lastBody("mascotWrite").value("force"), true);
}

TEST_F(JokeRefresh, TheOldLocalLinesAreUploadedOnceInTheBackEndsLabels)
{
    account = registered();
    written({});
    settings()->setValue("jokesGenerated", QVariantMap{{"friends", QStringList{"2|Привет\n0|Пока"}},
                                                       {"bob", QStringList{"2|Привет"}},
                                                       {"solo", QStringList{"Строка"}},
                                                       {"bogus", QStringList{"Чужое"}},
                                                       {"nightSolo", QStringList{}}});
    writer.setEnglish(true); // the old lines are Russian whatever the language
    backend.failNext(503, 3); // the first upload fails every try; the rest go all the same
    refresh(true, true);
    ASSERT_EQ(backend.mascotSeeds.size(), 2);
    EXPECT_EQ(backend.mascotSeeds[0].value("kind"), "friends");
    EXPECT_EQ(backend.mascotSeeds[0].value("items"), QJsonArray{"a|Привет\nb|Пока"});
    EXPECT_EQ(backend.mascotSeeds[0].value("lang"), "ru");
    EXPECT_EQ(backend.mascotSeeds[1].value("kind"), "solo");
    EXPECT_EQ(backend.mascotSeeds[1].value("items"), QJsonArray{"Строка"});
    EXPECT_FALSE(settings()->contains("jokesGenerated"));
    EXPECT_EQ(backend.count("mascotLines"), 1);

    // Once the key is gone nothing more goes up.
    refresh(true);
    EXPECT_EQ(backend.mascotSeeds.size(), 2);

    // The bob line goes as "b|" when it was not the guest's.
    settings()->setValue("jokesGenerated", QVariantMap{{"bob", QStringList{"2|Привет", "3|Я Боб"}}});
    refresh(true);
    ASSERT_EQ(backend.mascotSeeds.size(), 3);
    EXPECT_EQ(backend.mascotSeeds[2].value("items"), (QJsonArray{"b|Привет", "a|Я Боб"}));

    // Not a dictionary of string lists: nothing goes and the key stays.
    settings()->setValue("jokesGenerated", QVariantMap{{"solo", "Строка"}});
    refresh(true);
    EXPECT_EQ(backend.mascotSeeds.size(), 3);
    EXPECT_TRUE(settings()->contains("jokesGenerated"));
}

TEST_F(JokeRefresh, WithMascotsHiddenARefreshOnlyEnds)
{
    account = registered();
    settings()->setValue("mascotStyle", "none");
    settings()->setValue("jokesGenerated", QVariantMap{{"solo", QStringList{"Строка"}}});
    const int before = int(backend.received.size());
    EXPECT_TRUE(refresh(true));
    EXPECT_EQ(int(backend.received.size()), before);
    EXPECT_TRUE(settings()->contains("jokesGenerated"));
}

TEST_F(JokeRefresh, AFailedOrOddFetchChangesNothingAndIsTriedAgain)
{
    account = registered();
    written({});
    // A 5xx is tried three times by the client.
    const std::function<void()> faults[] = {
        [&] {
            for (int i = 0; i < 3; ++i)
                backend.mascotFaults["mascotLines"].push_back(Fault::Fail);
        },
        [&] { backend.mascotFaults["mascotLines"].push_back(Fault::Malformed); },
        [&] { backend.malformNext(); },
        [&] { backend.failNext(500, 3); },
        [&] { backend.hugeNext(); },
    };
    const int tries[] = {3, 1, 1, 3, 1};
    const QVariantMap kept{{"solo", QStringList{"Своя"}}};
    settings()->setValue("mascotStock", kept);
    int fetches = 0;
    for (int i = 0; i < int(std::size(faults)); ++i) {
        faults[i]();
        refresh(false, true);
        fetches += tries[i];
        EXPECT_EQ(backend.count("mascotLines"), fetches) << i;
        EXPECT_EQ(settings()->mapValue("mascotStock"), kept) << i;
        EXPECT_FALSE(settings()->contains("mascotStockAt")) << i;
        EXPECT_EQ(backend.count("mascotWrite"), 0) << i;
    }
    refresh(false);
    EXPECT_EQ(writer.stockItems(Kind::nightBob), (QStringList{"Строка nightBob 0", "Строка nightBob 1"}));
}

TEST_F(JokeRefresh, AFailedWriteKeepsTheFetchedLines)
{
    account = registered();
    const struct {
        Fault fault;
        int tries;
    } cases[] = {{Fault::Fail, 3}, {Fault::Malformed, 1}};
    for (const auto &c : cases) {
        forgetFetch();
        written({{"solo", {"Одна"}}});
        for (int i = 0; i < c.tries; ++i)
            backend.mascotFaults["mascotWrite"].push_back(c.fault);
        const int writes = backend.count("mascotWrite");
        refresh(false, true);
        EXPECT_EQ(backend.count("mascotWrite"), writes + c.tries);
        EXPECT_EQ(writer.stockItems(Kind::solo), QStringList{"Одна"});
        EXPECT_TRUE(settings()->contains("mascotStockAt"));
    }
}

TEST_F(JokeRefresh, AHugeOrLongReplyIsCutToWhatIsKept)
{
    account = registered();
    written({});
    backend.mascotFaults["mascotLines"].push_back(Fault::Huge);
    refresh(false);
    const QStringList solo = writer.stockItems(Kind::solo);
    ASSERT_EQ(solo.size(), 200);
    EXPECT_EQ(solo.first(), "Шутка номер 0");
    EXPECT_EQ(solo.last(), "Шутка номер 199");
    EXPECT_EQ(settings()->mapValue("mascotStock")->value("solo").toStringList().size(), 200);
    EXPECT_TRUE(logLines.contains("реплики маскота (mascotLines): отброшено ключей 0, строк 9800")) << logLines.join('\n').toStdString();

    // The write's long item stays out; its two short ones come first.
    forgetFetch();
    written({{"solo", {}}});
    backend.mascotFaults["mascotWrite"].push_back(Fault::LongItem);
    refresh(false);
    EXPECT_EQ(writer.stockItems(Kind::solo).size(), 2);
    EXPECT_TRUE(logLines.contains("реплики маскота (mascotWrite): отброшено ключей 0, строк 1"));
    for (const QString &item : writer.stockItems(Kind::solo))
        EXPECT_LT(item.size(), 500);
}

TEST_F(JokeRefresh, WithoutAnAccountTheRefreshEndsQuietly)
{
    int steps = 0;
    writer.setAccountStep([&]() -> QCoro::Task<> {
        ++steps;
        co_return;
    });
    refresh(true);
    EXPECT_EQ(steps, 1);
    EXPECT_TRUE(backend.received.isEmpty());
    EXPECT_TRUE(logLines.filter("реплики").isEmpty());

    // The account step that registers lets the refresh go on.
    writer.setAccountStep([this]() -> QCoro::Task<> { co_await cloud->registerDevice(); });
    refresh(true);
    ASSERT_TRUE(cloud->account());
    EXPECT_EQ(backend.count("mascotLines"), 1);
}

TEST_F(JokeRefresh, EnglishAsksInEnglishAndKeepsItsOwnKeys)
{
    account = registered();
    writer.setEnglish(true);
    written({}, "en");
    refresh(false);
    EXPECT_EQ(lastBody("mascotLines").value("lang"), "en");
    EXPECT_EQ(lastBody("mascotWrite").value("lang"), "en");
    EXPECT_TRUE(settings()->contains("mascotStock.en"));
    EXPECT_TRUE(settings()->contains("mascotStockAt.en"));
    EXPECT_FALSE(settings()->contains("mascotStock"));
    EXPECT_FALSE(settings()->contains("mascotStockAt"));
    EXPECT_EQ(writer.stockItems(Kind::nightBob).first(), "Строка nightBob 0");
    EXPECT_EQ(writer.stockItems(Kind::solo).first(), "Written line 1");
}

TEST_F(JokeRefresh, ARefreshAskedForWhileOneRunsOnlyEnds)
{
    account = registered();
    written({});
    int busyChanges = 0;
    QObject::connect(&writer, &MascotJokeWriter::busyChanged, [&] { ++busyChanges; });
    backend.holdNext();
    bool first = false;
    writer.refresh(true, [&] { first = true; });
    EXPECT_TRUE(writer.busy());
    ASSERT_TRUE(test::waitFor([&] { return backend.heldCount() == 1; }, 30'000));
    bool second = false;
    writer.refresh(true, [&] { second = true; });
    EXPECT_TRUE(second);
    EXPECT_FALSE(first);
    backend.releaseHeld();
    ASSERT_TRUE(test::waitFor([&] { return first; }, 30'000));
    EXPECT_FALSE(writer.busy());
    EXPECT_EQ(busyChanges, 2);
    EXPECT_EQ(backend.count("mascotLines"), 1);
}

} // namespace
} // namespace dunmar
