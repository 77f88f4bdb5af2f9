#include "messenger/BlockList.h"

#include "kit/Navigation.h"
#include "cloud/CloudTestSupport.h"
#include "cloud/SecondClient.h"

#include <QSignalSpy>

namespace dunmar {
namespace {

using test::CloudFixture;

class BlockListTest : public CloudFixture
{
protected:
    // A second account the tests block.
    QString other()
    {
        second = std::make_unique<test::SecondClient>(backend, home.path());
        settle(second->cloud->registerDevice());
        return second->cloud->accountText();
    }
    std::unique_ptr<test::SecondClient> second;
    QVariantList stored() { return settings()->listValue(BlockList::storeKey).value_or(QVariantList{}); }
};

TEST_F(BlockListTest, RefreshAsksAgainOnlyAfterTenMinutesUnlessForced)
{
    registered();
    BlockList list(settings());
    list.setCloud(cloud.get());
    settle(list.refresh(false));
    EXPECT_EQ(backend.count("blockList"), 1);
    clock->advance(599'000);
    settle(list.refresh(false));
    EXPECT_EQ(backend.count("blockList"), 1);
    settle(list.refresh(true));
    EXPECT_EQ(backend.count("blockList"), 2);
}

TEST_F(BlockListTest, AFailedRefreshIsTriedAgainAtOnce)
{
    registered();
    BlockList list(settings());
    list.setCloud(cloud.get());
    backend.failNext(500, 3);
    settle(list.refresh(false));
    EXPECT_FALSE(list.checkedAt);
    const int before = backend.count("blockList");
    settle(list.refresh(false));
    EXPECT_GT(backend.count("blockList"), before);
    EXPECT_TRUE(list.checkedAt);
}

TEST_F(BlockListTest, BlockingFillsInTheKnownNameAndStoresTheList)
{
    const QString me = registered();
    const QString bob = other();
    BlockList list(settings());
    list.setCloud(cloud.get());
    QSignalSpy changed(&list, &BlockList::peopleChanged);

    EXPECT_TRUE(settle(list.setBlocked(bob, QStringLiteral("Боб"), true)));
    EXPECT_TRUE(list.isBlocked(bob));
    EXPECT_FALSE(list.isBlocked(bob.toUpper() == bob ? bob.toLower() : bob.toUpper()));
    EXPECT_FALSE(list.isBlocked(QString()));
    ASSERT_EQ(list.people().size(), 1);
    EXPECT_EQ(list.people().first().name, QStringLiteral("Боб"));
    EXPECT_EQ(stored(), (QVariantList{QVariantMap{{"account", bob}, {"name", "Боб"}}}));
    EXPECT_EQ(changed.count(), 1);

    // A name the back end knows wins over the caller's.
    backend.accounts[bob].profile.insert(QStringLiteral("name"), QStringLiteral("Борис"));
    EXPECT_TRUE(settle(list.setBlocked(bob, QStringLiteral("Боб"), true)));
    EXPECT_EQ(list.people().first().name, QStringLiteral("Борис"));

    EXPECT_TRUE(settle(list.setBlocked(bob, QStringLiteral("Борис"), false)));
    EXPECT_TRUE(list.people().isEmpty());
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_FALSE(backend.blocked.value(me).contains(bob));
}

TEST_F(BlockListTest, AFailedBlockChangesNothing)
{
    registered();
    const QString bob = other();
    BlockList list(settings());
    list.setCloud(cloud.get());
    list.apply({{QStringLiteral("x"), QStringLiteral("Икс")}});
    backend.failNext(503, 3);
    EXPECT_FALSE(settle(list.setBlocked(bob, QStringLiteral("Боб"), true)));
    EXPECT_EQ(list.people().size(), 1);
    EXPECT_EQ(stored().size(), 1);
}

// Each stored entry with a text account is kept; damaged ones are skipped.
TEST_F(BlockListTest, LoadingKeepsEveryGoodEntry)
{
    const struct {
        QVariant value;
        QStringList accounts;
    } cases[] = {
        {QVariantList{QVariantMap{{"account", "a"}}, QVariantMap{{"name", "Б"}}}, {"a"}},
        {QVariantList{QVariantMap{{"account", "a"}, {"name", "А"}}, QStringLiteral("junk"),
                      QVariantMap{{"account", 5}}, QVariantMap{{"account", "c"}, {"name", 3}}},
         {"a", "c"}},
        {QStringLiteral("not a list"), {}},
        {QVariantList{}, {}},
    };
    for (const auto &c : cases) {
        settings()->setValue(BlockList::storeKey, c.value);
        BlockList list(settings());
        QStringList accounts;
        for (const auto &p : list.people())
            accounts.append(p.account);
        EXPECT_EQ(accounts, c.accounts);
    }
    settings()->setValue(BlockList::storeKey,
                         QVariantList{QVariantMap{{"account", "a"}, {"name", "А"}}, QStringLiteral("junk")});
    EXPECT_EQ(BlockList(settings()).people().first().name, QStringLiteral("А"));
}

TEST_F(BlockListTest, AnAnswerWithoutAListEmptiesIt)
{
    registered();
    BlockList list(settings());
    list.setCloud(cloud.get());
    list.apply({{QStringLiteral("x"), QString()}});
    backend.handle(QStringLiteral("blockList"), test::TestBackend::Access::Account,
                   [](const test::BackendCall &) { return test::BackendReply::ok(QJsonObject{{"other", 1}}); });
    settle(list.refresh(true));
    EXPECT_TRUE(list.people().isEmpty());
    EXPECT_TRUE(stored().isEmpty());
}

TEST_F(BlockListTest, TheDialogBlocksAfterConfirmingAndReportsTheOutcome)
{
    registered();
    const QString bob = other();
    BlockList list(settings());
    list.setCloud(cloud.get());
    Navigation nav;
    BlockDialogModel dialog;
    dialog.setList(&list);
    dialog.setNav(&nav);
    QSignalSpy done(&dialog, &BlockDialogModel::done);

    dialog.ask(bob, QString());
    EXPECT_TRUE(dialog.isOpen());
    EXPECT_EQ(dialog.title(), QStringLiteral("Заблокировать «»?"));
    dialog.ask(bob, QStringLiteral("Боб"));
    EXPECT_EQ(dialog.title(), QStringLiteral("Заблокировать «Боб»?"));
    dialog.cancel();
    EXPECT_FALSE(dialog.isOpen());
    EXPECT_EQ(backend.count("block"), 0);

    EXPECT_TRUE(settle(dialog.block(bob, QStringLiteral("Боб"))));
    EXPECT_EQ(nav.notice().text, QStringLiteral("Заблокирован"));
    EXPECT_TRUE(list.isBlocked(bob));

    backend.failNext(503, 3);
    EXPECT_FALSE(settle(dialog.block(bob, QStringLiteral("Боб"))));
    EXPECT_FALSE(nav.notice().text.isEmpty());
    EXPECT_NE(nav.notice().text, QStringLiteral("Заблокирован"));
    EXPECT_EQ(done.count(), 2);
}

TEST_F(BlockListTest, WithoutAnAccountNothingIsSent)
{
    BlockList list(settings());
    list.setCloud(cloud.get());
    Navigation nav;
    BlockDialogModel dialog;
    dialog.setList(&list);
    dialog.setNav(&nav);
    settle(list.refresh(true));
    EXPECT_FALSE(settle(dialog.block(QStringLiteral("x"), QStringLiteral("Икс"))));
    EXPECT_EQ(backend.count("blockList") + backend.count("block"), 0);
    EXPECT_FALSE(nav.notice().text.isEmpty());
}

} // namespace
} // namespace dunmar

#include "messenger/PrivacyPageModel.h"

namespace dunmar {
namespace {

class PrivacyPageTest : public BlockListTest
{
};

TEST_F(PrivacyPageTest, RowsNamesAndTheLastRow)
{
    BlockList list(settings());
    PrivacyPageModel page;
    page.setList(&list);
    EXPECT_TRUE(page.rows().isEmpty());
    list.apply({{QStringLiteral("a"), QString()}, {QStringLiteral("b"), QStringLiteral("Боб")}});
    const QVariantList rows = page.rows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].toMap().value("name"), QStringLiteral("Собеседник"));
    EXPECT_FALSE(rows[0].toMap().value("last").toBool());
    EXPECT_TRUE(rows[1].toMap().value("last").toBool());
    EXPECT_EQ(rows[1].toMap().value("button"), QStringLiteral("Разблокировать"));
}

TEST_F(PrivacyPageTest, EveryShowingAsksAndStoresTheList)
{
    const QString me = registered();
    const QString bob = other();
    backend.blocked[me].insert(bob);
    BlockList list(settings());
    list.setCloud(cloud.get());
    PrivacyPageModel page;
    page.setList(&list);
    page.setCloud(cloud.get());
    settle(page.fetch());
    settle(page.fetch());
    EXPECT_EQ(backend.count("blockList"), 2);
    EXPECT_TRUE(list.checkedAt);
    EXPECT_TRUE(list.isBlocked(bob));
    EXPECT_EQ(stored().size(), 1);
}

TEST_F(PrivacyPageTest, UnblockingOneAtATimeAndAFailureNotice)
{
    const QString me = registered();
    const QString bob = other();
    backend.blocked[me].insert(bob);
    BlockList list(settings());
    list.setCloud(cloud.get());
    Navigation nav;
    PrivacyPageModel page;
    page.setList(&list);
    page.setCloud(cloud.get());
    page.setNav(&nav);
    settle(page.fetch());

    backend.failNext(503, 3);
    page.unblock(bob, QString());
    EXPECT_EQ(page.unblocking(), bob);
    EXPECT_EQ(page.rows().first().toMap().value("button"), QStringLiteral("Снимаю…"));
    page.unblock(QStringLiteral("someone"), QString()); // refused while one is under way
    QElapsedTimer real;
    real.start();
    while (!page.unblocking().isEmpty() && real.elapsed() < 30'000) {
        clock->advance(100);
        QEventLoop loop;
        QTimer::singleShot(2, &loop, &QEventLoop::quit);
        loop.exec();
    }
    EXPECT_TRUE(page.unblocking().isEmpty());
    EXPECT_TRUE(list.isBlocked(bob));
    EXPECT_FALSE(nav.notice().text.isEmpty());
    EXPECT_EQ(nav.notice().icon, QStringLiteral("exclamationmark.triangle"));

    EXPECT_TRUE(settle(page.unblockNow(bob, QString())));
    EXPECT_FALSE(list.isBlocked(bob));
}

} // namespace
} // namespace dunmar
