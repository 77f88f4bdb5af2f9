// Runs inside its own dbus-run-session: the program's bus name is served in
// this process and driven from a second connection, as another program would.
#include "app/AppIntents.h"
#include "app/AppLifecycle.h"
#include "app/ApplicationBus.h"
#include "kit/ViewRegistry.h"
#include "app/DiagLog.h"
#include "model/AppModel.h"
#include "platform/Clock.h"
#include "platform/DesktopNotifications.h"
#include "platform/Log.h"
#include "platform/SettingsSuite.h"
#include "support/FakeNotificationServer.h"
#include "support/TestSupport.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDir>

#include <gtest/gtest.h>

using namespace dunmar;

namespace {

class ApplicationBusTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "needs dbus-run-session";
        standard.setValue("onboarded", true);
        platform::setLogSink(&diagLog); // as the program does
        model = std::make_unique<AppModel>(&standard, &group);
        lifecycle = std::make_unique<AppLifecycle>(model.get());
        appBus = std::make_unique<ApplicationBus>(&intents);
        appBus->openUrl = [this](const QUrl &url) { lifecycle->openURL(url); };
        appBus->activate = [this] { ++activations; };
        intents.continueInForeground = [this] {
            ++activations;
            return true;
        };
        ASSERT_TRUE(appBus->registerOn(QDBusConnection::sessionBus()));
    }
    void TearDown() override
    {
        appBus.reset();
        QDBusConnection::disconnectFromBus("other");
        platform::setLogSink({});
    }

    // Calls the program's name from another connection and waits for the reply.
    QDBusMessage callFromOutside(const QString &method, const QVariantList &args)
    {
        QDBusConnection other = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "other");
        QDBusMessage m = QDBusMessage::createMethodCall(ApplicationBus::serviceName, ApplicationBus::objectPath,
                                                        "org.freedesktop.Application", method);
        m.setArguments(args);
        QDBusPendingCall pending = other.asyncCall(m);
        test::waitFor([&] { return pending.isFinished(); });
        return pending.reply();
    }

    test::ScopedHome home;
    SettingsSuite standard{"s", QDir(home.path()).filePath("s.json")};
    SettingsSuite group{"g", QDir(home.path()).filePath("g.json")};
    std::unique_ptr<AppModel> model;
    std::unique_ptr<AppLifecycle> lifecycle;
    AppIntents intents;
    std::unique_ptr<ApplicationBus> appBus;
    int activations = 0;
};

} // namespace

TEST_F(ApplicationBusTest, LinksReachTheAppModel)
{
    ViewRegistry::shared()->add("tab.team", QUrl("test:team"));
    ViewRegistry::shared()->add("tab.reminders", QUrl("test:reminders"));
    const QDBusMessage reply = callFromOutside("Open", {QStringList{"dunmar://team"}, QVariantMap()});
    ASSERT_NE(reply.type(), QDBusMessage::ErrorMessage) << reply.errorMessage().toStdString();
    EXPECT_EQ(model->tab(), AppTab::Value::Team);
    EXPECT_EQ(activations, 1);

    callFromOutside("Open", {QStringList{"javascript:alert(1)", "dunmar://reminders"}, QVariantMap()});
    EXPECT_EQ(model->tab(), AppTab::Value::Reminders);
    ViewRegistry::shared()->add("tab.team", {});
    ViewRegistry::shared()->add("tab.reminders", {});
}

TEST_F(ApplicationBusTest, ActionsReachTheIntentHooks)
{
    const QDBusMessage reply = callFromOutside("ActivateAction", {"start-note", QVariant::fromValue(QVariantList()), QVariantMap()});
    ASSERT_NE(reply.type(), QDBusMessage::ErrorMessage) << reply.errorMessage().toStdString();
    diagLogFlush();
    ASSERT_TRUE(test::waitFor([&] {
        diagLogFlush();
        return test::readFile(diagLogURL()).contains("команда note: запись не началась\n");
    }));
    EXPECT_TRUE(test::readFile(diagLogURL()).contains("команда note: приложение "));
    // Nothing started in the background: the window was asked forward.
    EXPECT_EQ(activations, 1);
}

TEST_F(ApplicationBusTest, ControlActionsWithNothingRecordingSaySo)
{
    const struct {
        const char *action;
        const char *line;
    } cases[] = {
        {"stop-recording", "команда stop-recording: ничего не записывается\n"},
        {"pause-recording", "команда pause-recording: ничего не записывается\n"},
        {"mark", "команда mark: ничего не записывается\n"},
    };
    for (const auto &c : cases) {
        model->dismissNotice();
        const QDBusMessage reply = callFromOutside("ActivateAction", {c.action, QVariant::fromValue(QVariantList()), QVariantMap()});
        ASSERT_NE(reply.type(), QDBusMessage::ErrorMessage) << c.action;
        EXPECT_TRUE(test::waitFor([&] {
            diagLogFlush();
            return test::readFile(diagLogURL()).contains(QString::fromUtf8(c.line).toUtf8());
        })) << c.action;
        EXPECT_TRUE(test::waitFor([&] { return model->notice().shown(); })) << c.action;
        EXPECT_EQ(model->notice().text, QString::fromUtf8("Сейчас ничего не записывается")) << c.action;
    }
}

TEST_F(ApplicationBusTest, TheHelperIsSummonedFromTheBusAndFromTheCommandLine)
{
    int summons = 0;
    appBus->summonHelper = [&] { ++summons; };
    const QDBusMessage reply = callFromOutside("ActivateAction", {"summon-helper", QVariant::fromValue(QVariantList()), QVariantMap()});
    ASSERT_NE(reply.type(), QDBusMessage::ErrorMessage) << reply.errorMessage().toStdString();
    EXPECT_EQ(summons, 1);
    // The program's own start with the option, as its first instance.
    appBus->handle(LaunchRequest::parse({"dunmar", "--summon-helper"}, "/home/u"));
    EXPECT_EQ(summons, 2);
    // The helper over other windows: the main window is not asked forward.
    EXPECT_EQ(activations, 0);
}

TEST_F(ApplicationBusTest, TheTalkKeysPressAndReleaseComeFromTheBusAndFromTheCommandLine)
{
    QList<bool> talks;
    int summons = 0;
    appBus->talk = [&](bool pressed) { talks << pressed; };
    appBus->summonHelper = [&] { ++summons; };
    for (const char *action : {"start-talking", "stop-talking"}) {
        const QDBusMessage reply = callFromOutside("ActivateAction", {action, QVariant::fromValue(QVariantList()), QVariantMap()});
        ASSERT_NE(reply.type(), QDBusMessage::ErrorMessage) << action << reply.errorMessage().toStdString();
    }
    appBus->handle(LaunchRequest::parse({"dunmar", "--start-talking"}, "/home/u"));
    appBus->handle(LaunchRequest::parse({"dunmar", "--stop-talking"}, "/home/u"));
    EXPECT_EQ(talks, (QList<bool> {true, false, true, false}));
    EXPECT_EQ(summons, 0);
    EXPECT_EQ(activations, 0);
}

TEST_F(ApplicationBusTest, AnUnknownActionIsRefused)
{
    const QDBusMessage reply = callFromOutside("ActivateAction", {"rm-rf", QVariant::fromValue(QVariantList()), QVariantMap()});
    EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage);
}

TEST_F(ApplicationBusTest, ASecondInstanceFindsTheNameTaken)
{
    QDBusConnection other = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "other");
    AppIntents otherIntents;
    ApplicationBus second(&otherIntents);
    EXPECT_FALSE(second.registerOn(other));
}

TEST_F(ApplicationBusTest, AClickOnAFinishedAnalysisOpensItsPlan)
{
    const QString service = QStringLiteral("org.dunmar.test.Notifications");
    test::FakeNotificationServer server;
    ASSERT_TRUE(server.serve(service));
    NotificationCenter::setShared(std::make_unique<DesktopNotificationCenter>(
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, "other"), QDir(home.path()).filePath("n.json"), service));
    lifecycle->attachNotifications(NotificationCenter::shared());

    const QUuid meeting = QUuid::createUuid();
    model->announceVoiceResult(VoiceKind::Meeting, "3 задачи", meeting);
    ASSERT_TRUE(test::waitFor([&] { return server.notified.size() == 1; }));
    EXPECT_EQ(server.notified[0].summary, "План готов");
    ASSERT_TRUE(test::FakeNotificationServer::settle("other", service)); // the server's id lands
    server.click(server.notified[0].id);
    EXPECT_TRUE(test::waitFor([&] { return model->screen() == AppScreen::plan(meeting); }));

    NotificationCenter::setShared(nullptr);
    server.stop(service);
}
