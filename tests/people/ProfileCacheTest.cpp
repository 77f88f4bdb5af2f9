#include "people/ProfileCache.h"

#include "cloud/CloudTestSupport.h"

#include <QJsonDocument>
#include <QSignalSpy>

namespace dunmar {
namespace {

using test::CloudFixture;

class ProfileCacheTest : public CloudFixture
{
protected:
    void SetUp() override
    {
        CloudFixture::SetUp();
        cache.setCloud(cloud.get());
    }
    // An account the back end knows, with a card.
    QString known(const QString &id, const QString &name)
    {
        backend.accounts[id].card = QJsonObject{{"name", name}};
        return id;
    }
    // Real events, no virtual time, until the condition holds.
    void spinUntil(const std::function<bool()> &done)
    {
        QElapsedTimer real;
        real.start();
        while (!done() && real.elapsed() < 30'000) {
            QEventLoop loop;
            QTimer::singleShot(2, &loop, &QEventLoop::quit);
            loop.exec();
        }
        EXPECT_TRUE(done());
    }
    // The accounts of each "profiles" request, in order.
    QList<QStringList> asked() const
    {
        QList<QStringList> out;
        for (const auto &r : backend.received) {
            if (r.op != QLatin1String("profiles"))
                continue;
            QStringList ids;
            for (const auto &v : QJsonDocument::fromJson(r.body).object().value("accounts").toArray())
                ids.append(v.toString());
            out.append(ids);
        }
        return out;
    }
    void fetched(int requests)
    {
        spinUntil([&] { return backend.count("profiles") >= requests && !cache.scheduled(); });
        spinUntil([&] {
            for (const auto &ids : asked())
                for (const auto &id : ids)
                    if (cache.isInFlight(id))
                        return false;
            return true;
        });
    }

    ProfileCache cache;
};

TEST_F(ProfileCacheTest, RequestsWithinTheWindowGoOutOnceAndCardsArrive)
{
    registered();
    const QString anna = known("acc-anna", "Анна");
    QSignalSpy changed(&cache, &ProfileCache::cardChanged);
    cache.request({anna, QString()});
    clock->advance(100);
    cache.request({anna});
    EXPECT_EQ(backend.count("profiles"), 0);
    clock->advance(50);
    fetched(1);
    EXPECT_EQ(asked(), (QList<QStringList>{{anna}}));
    ASSERT_TRUE(cache.card(anna));
    EXPECT_EQ(cache.card(anna)->name, QStringLiteral("Анна"));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.first().first().toString(), anna);
}

TEST_F(ProfileCacheTest, AnAnsweredAccountWaitsSixtySeconds)
{
    registered();
    const QString anna = known("acc-anna", "Анна");
    const QString ghost = QStringLiteral("acc-unknown");
    cache.request({anna, ghost});
    clock->advance(150);
    fetched(1);
    EXPECT_TRUE(cache.askedAt(ghost));
    EXPECT_FALSE(cache.card(ghost));

    clock->advance(30'000);
    cache.request({anna, ghost});
    EXPECT_FALSE(cache.scheduled());
    clock->advance(31'000);
    cache.request({anna});
    EXPECT_TRUE(cache.scheduled());
    clock->advance(150);
    fetched(2);
    EXPECT_EQ(asked().last(), QStringList{anna});
}

TEST_F(ProfileCacheTest, AnAccountInFlightIsNotAskedAgainAndOthersGetASecondFetch)
{
    registered();
    const QString anna = known("acc-anna", "Анна");
    const QString boris = known("acc-boris", "Борис");
    backend.holdNext();
    cache.request({anna});
    clock->advance(150);
    spinUntil([&] { return backend.heldCount() == 1; });
    EXPECT_TRUE(cache.isInFlight(anna));

    cache.request({anna});
    EXPECT_FALSE(cache.scheduled());
    cache.request({boris});
    EXPECT_TRUE(cache.scheduled());
    clock->advance(150);
    spinUntil([&] { return backend.count("profiles") == 2 && cache.card(boris).has_value(); });
    backend.releaseHeld();
    spinUntil([&] { return !cache.isInFlight(anna); });
    EXPECT_EQ(asked(), (QList<QStringList>{{anna}, {boris}}));
}

TEST_F(ProfileCacheTest, ManyAccountsGoOutInRequestsOfAHundred)
{
    registered();
    QStringList ids;
    for (int i = 0; i < 250; ++i)
        ids.append(known(QStringLiteral("acc-%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("N%1").arg(i)));
    cache.request(ids);
    clock->advance(150);
    fetched(3);
    QList<qsizetype> sizes;
    QStringList all;
    for (const auto &request : asked()) {
        sizes.append(request.size());
        all += request;
    }
    EXPECT_EQ(sizes, (QList<qsizetype>{100, 100, 50}));
    all.sort();
    EXPECT_EQ(all, ids);
    EXPECT_EQ(cache.cards().size(), 250);
}

TEST_F(ProfileCacheTest, WithoutAnAccountNothingIsAskedNorMarked)
{
    const QString anna = known("acc-anna", "Анна");
    cache.request({anna});
    clock->advance(150);
    spinUntil([&] { return !cache.scheduled(); });
    EXPECT_EQ(backend.count("profiles"), 0);
    EXPECT_FALSE(cache.askedAt(anna));
    EXPECT_FALSE(cache.isPending(anna));
    // Once signed in, the next request asks.
    registered();
    cache.request({anna});
    clock->advance(150);
    fetched(1);
    EXPECT_TRUE(cache.card(anna));
}

TEST_F(ProfileCacheTest, AFailedRequestMarksTheChunkAndKeepsOldCards)
{
    registered();
    const QString anna = known("acc-anna", "Анна");
    EXPECT_EQ(settle(cache.refresh(anna))->name, QStringLiteral("Анна"));
    backend.failNext(500, 3);
    backend.accounts[anna].card = QJsonObject{{"name", "Анна Н."}};
    const auto after = settle(cache.refresh(anna));
    ASSERT_TRUE(after);
    EXPECT_EQ(after->name, QStringLiteral("Анна"));
    EXPECT_TRUE(cache.askedAt(anna));
}

TEST_F(ProfileCacheTest, RefreshAsksAtOnceEvenRightAfterAnAnswer)
{
    registered();
    const QString anna = known("acc-anna", "Анна");
    cache.request({anna});
    clock->advance(150);
    fetched(1);
    clock->advance(1000);
    backend.accounts[anna].card = QJsonObject{{"name", "Анна Н."}, {"status", "в отпуске"}};
    const auto fresh = settle(cache.refresh(anna));
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->status, QStringLiteral("в отпуске"));
    EXPECT_EQ(backend.count("profiles"), 2);
}

TEST_F(ProfileCacheTest, ResetForgetsCardsAndAsking)
{
    registered();
    const QString anna = known("acc-anna", "Анна");
    settle(cache.refresh(anna));
    cache.reset();
    EXPECT_FALSE(cache.card(anna));
    EXPECT_FALSE(cache.askedAt(anna));
    cache.request({anna});
    EXPECT_TRUE(cache.scheduled());
}

} // namespace
} // namespace dunmar
