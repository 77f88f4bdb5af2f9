// Runs inside its own dbus-run-session: a stand-in notification server on the
// session bus records Notify and CloseNotification and plays clicks.
#include "platform/DesktopNotifications.h"

#include "platform/Clock.h"
#include "platform/JsonFileWriter.h"
#include "support/FakeNotificationServer.h"
#include "support/TestSupport.h"

#include <QDBusConnection>
#include <QDir>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace dunmar;

namespace {

const QString kService = QStringLiteral("org.dunmar.test.Notifications");

NotificationRequest request(const QString &id, const QDateTime &fire = {}, const QVariantMap &info = {})
{
    NotificationRequest r;
    r.identifier = id;
    r.title = QStringLiteral("План готов");
    r.body = QStringLiteral("Обсудить <b>бюджет</b> & сроки");
    r.fireDate = fire;
    r.userInfo = info;
    return r;
}

} // namespace

class DesktopNotificationsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "needs dbus-run-session";
        ASSERT_TRUE(server.serve(kService));
        store = QDir(home.path()).filePath("notifications.json");
    }
    void TearDown() override
    {
        server.stop(kService);
        QDBusConnection::disconnectFromBus("client");
    }
    // A second connection, so that the calls really cross the bus.
    std::unique_ptr<DesktopNotificationCenter> makeCenter()
    {
        auto c = std::make_unique<DesktopNotificationCenter>(
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, "client"), store, kService);
        clock->advance(0);
        return c;
    }

    void settle() { ASSERT_TRUE(test::FakeNotificationServer::settle("client", kService)); }

    test::ScopedHome home;
    ScopedVirtualClock clock;
    test::FakeNotificationServer server;
    QString store;
};

TEST_F(DesktopNotificationsTest, ShowsADueRequestAndAClickComesBackWithItsUserInfo)
{
    auto center = makeCenter();
    QSignalSpy taps(center.get(), &NotificationCenter::tapped);
    QSignalSpy delivered(center.get(), &NotificationCenter::delivered);
    settle();

    center->add(request("a", {}, {{"meeting", "1B4E28BA-2FA1-11D2-883F-0016D3CCA427"}}));
    ASSERT_TRUE(test::waitFor([&] { return center->shown().size() == 1 && server.notified.size() == 1; }));
    EXPECT_EQ(delivered.count(), 1);
    EXPECT_EQ(server.notified[0].summary, "План готов");
    EXPECT_EQ(server.notified[0].body, "Обсудить &lt;b&gt;бюджет&lt;/b&gt; &amp; сроки"); // never markup
    EXPECT_TRUE(server.notified[0].actions.contains("default"));
    EXPECT_EQ(server.notified[0].hints.value("desktop-entry").toString(), "ru.talvek.dunmar");

    settle();
    server.click(server.notified[0].id);
    ASSERT_TRUE(test::waitFor([&] { return taps.count() == 1; }));
    EXPECT_EQ(taps[0][0].toString(), "a");
    EXPECT_EQ(taps[0][1].toMap().value("meeting").toString(), "1B4E28BA-2FA1-11D2-883F-0016D3CCA427");
}

TEST_F(DesktopNotificationsTest, PlainServersGetThePlainText)
{
    server.capabilities = {QStringLiteral("body")};
    auto center = makeCenter();
    settle();
    center->add(request("a"));
    ASSERT_TRUE(test::waitFor([&] { return server.notified.size() == 1; }));
    EXPECT_EQ(server.notified[0].body, "Обсудить <b>бюджет</b> & сроки");
}

TEST_F(DesktopNotificationsTest, ANameInTheTitleIsNeverMarkup)
{
    struct Case {
        QStringList capabilities;
        QString summary;
    } cases[] = {
        {{"body", "body-markup"}, "Анна &lt;i&gt;Ш&lt;/i&gt; &amp; Ко"},
        {{"body"}, "Анна <i>Ш</i> & Ко"},
    };
    for (const auto &c : cases) {
        server.notified.clear();
        server.capabilities = c.capabilities;
        auto center = makeCenter();
        settle();
        auto r = request("call-c1");
        r.title = "Анна <i>Ш</i> & Ко";
        center->add(r);
        ASSERT_TRUE(test::waitFor([&] { return server.notified.size() == 1; }));
        EXPECT_EQ(server.notified[0].summary, c.summary);
    }
}

TEST_F(DesktopNotificationsTest, TheSameIdentifierReplacesTheShownOne)
{
    auto center = makeCenter();
    center->add(request("same"));
    ASSERT_TRUE(test::waitFor([&] { return server.notified.size() == 1; }));
    settle();
    center->add(request("same"));
    ASSERT_TRUE(test::waitFor([&] { return server.notified.size() == 2; }));
    EXPECT_EQ(server.notified[1].replaces, server.notified[0].id);
    settle();
    EXPECT_EQ(center->shown().size(), 1);

    center->removeDelivered({"same"});
    ASSERT_TRUE(test::waitFor([&] { return server.closed.size() == 1; }));
    EXPECT_EQ(server.closed[0], server.notified[0].id);
    EXPECT_TRUE(center->shown().isEmpty());
}

TEST_F(DesktopNotificationsTest, ScheduledRequestsSurviveARestartAndFireOnTime)
{
    const QDateTime at = clock->now().addSecs(3 * 3600);
    {
        auto center = makeCenter();
        center->add(request("brief-1", at));
        center->add(request("brief-2", at.addSecs(60)));
        center->add(request("nudge-1", at));
        center->add(request("brief-1", at.addSecs(-60))); // replaces the waiting one
        ASSERT_EQ(center->pending().size(), 3);
        EXPECT_EQ(center->pending().last().fireDate, at.addSecs(-60));
    }
    auto center = makeCenter();
    ASSERT_EQ(center->pending().size(), 3);
    center->removePendingWithPrefix("nudge-");
    EXPECT_EQ(center->pending().size(), 2);

    clock->advance(3 * 3600 * 1000 - 61'000);
    settle();
    EXPECT_TRUE(server.notified.isEmpty());
    clock->advance(1000);
    ASSERT_TRUE(test::waitFor([&] { return server.notified.size() == 1; }));
    EXPECT_EQ(center->pending().size(), 1);
    center->removePending({"brief-2"});
    EXPECT_TRUE(center->pending().isEmpty());
    clock->advance(3600 * 1000);
    settle();
    EXPECT_EQ(server.notified.size(), 1);

    auto after = makeCenter(); // nothing left on disk
    EXPECT_TRUE(after->pending().isEmpty());
}

TEST_F(DesktopNotificationsTest, ADueRequestMissedWhileNotRunningIsShownAtStart)
{
    {
        auto center = makeCenter();
        center->add(request("late", clock->now().addSecs(60)));
    }
    clock->setNow(clock->now().addSecs(600));
    auto center = makeCenter();
    ASSERT_TRUE(test::waitFor([&] { return server.notified.size() == 1; }));
    EXPECT_TRUE(center->pending().isEmpty());
}

TEST_F(DesktopNotificationsTest, TheFilterHoldsARequestBackButStillDeliversIt)
{
    auto center = makeCenter();
    center->presentationFilter = [](const NotificationRequest &r) { return !r.userInfo.value("open").toString().startsWith("call:"); };
    QSignalSpy delivered(center.get(), &NotificationCenter::delivered);
    center->add(request("ring", {}, {{"open", "call:42"}}));
    center->add(request("chat", {}, {{"open", "chat:7"}}));
    ASSERT_TRUE(test::waitFor([&] { return server.notified.size() == 1; }));
    settle();
    EXPECT_EQ(server.notified.size(), 1);
    EXPECT_EQ(delivered.count(), 2);
}

TEST(DesktopNotifications, NoServerIsAFailureNotACrash)
{
    test::ScopedHome home;
    DesktopNotificationCenter center(QDBusConnection::sessionBus(), QDir(home.path()).filePath("n.json"),
                                     QStringLiteral("org.dunmar.test.nobody"));
    QSignalSpy delivered(&center, &NotificationCenter::delivered);
    center.add(request("x"));
    EXPECT_EQ(delivered.count(), 1);
    EXPECT_TRUE(test::waitFor([&] { return center.shown().isEmpty(); }));
}


TEST_F(DesktopNotificationsTest, NotificationsAreShowableWhileTheServerAnswers)
{
    auto center = makeCenter();
    std::optional<bool> answered;
    center->askShowable([&](bool showable) { answered = showable; });
    ASSERT_TRUE(test::waitFor([&] { return answered.has_value(); }));
    EXPECT_TRUE(*answered);

    DesktopNotificationCenter nobody(QDBusConnection::sessionBus(), QDir(home.path()).filePath("n.json"),
                                     QStringLiteral("org.dunmar.test.nobody"));
    answered.reset();
    nobody.askShowable([&](bool showable) { answered = showable; });
    ASSERT_TRUE(test::waitFor([&] { return answered.has_value(); }));
    EXPECT_FALSE(*answered);
}

TEST_F(DesktopNotificationsTest, AllRequestsOfAPrefixAreReplacedInOneChange)
{
    const QDateTime at = clock->now().addSecs(3600);
    const auto ids = [](const QList<NotificationRequest> &list) {
        QStringList out;
        for (const NotificationRequest &r : list)
            out << r.identifier + "@" + QString::number(r.fireDate.isValid() ? r.fireDate.toSecsSinceEpoch() : 0);
        return out;
    };
    {
        auto center = makeCenter();
        center->add(request("brief-1", at));
        center->add(request("alarm:a", at));
        center->add(request("alarm:b", at));
        center->replacePendingWithPrefix("alarm:", {request("alarm:b", at.addSecs(60)), request("alarm:c", at.addSecs(120)),
                                                    request("brief-1", at.addSecs(180)), request("alarm:c", at.addSecs(240)),
                                                    request("alarm:now")});
        const qint64 t = at.toSecsSinceEpoch();
        const QStringList expected{"alarm:b@" + QString::number(t + 60), "brief-1@" + QString::number(t + 180),
                                   "alarm:c@" + QString::number(t + 240)};
        EXPECT_EQ(ids(center->pending()), expected);
        ASSERT_TRUE(test::waitFor([&] { return server.notified.size() == 1; })); // the due one at once
        EXPECT_EQ(center->shown().first().identifier, "alarm:now");
    }
    auto center = makeCenter();
    EXPECT_EQ(center->pending().size(), 3);
}

TEST_F(DesktopNotificationsTest, LayingOutTheSameRequestsAgainWritesNothing)
{
    const QDateTime at = clock->now().addSecs(3600);
    const QList<NotificationRequest> briefs{request("brief:1", at), request("brief:2", at.addSecs(60))};
    auto center = makeCenter();
    center->add(request("alarm:a", at));
    center->replacePendingWithPrefix("brief:", briefs);
    JsonFileWriter::flushAll();
    ASSERT_TRUE(QFile::remove(store));

    center->replacePendingWithPrefix("brief:", briefs);
    center->add(request("alarm:a", at));
    JsonFileWriter::flushAll();
    EXPECT_FALSE(QFile::exists(store));
    EXPECT_EQ(center->pending().size(), 3);

    center->replacePendingWithPrefix("brief:", {request("brief:1", at)});
    JsonFileWriter::flushAll();
    EXPECT_TRUE(QFile::exists(store));
    center.reset();
    EXPECT_EQ(makeCenter()->pending().size(), 2);
}
