// What the app model does with the account on the test back end, on
// loopback: the chat key goes up with the account, the push token and the
// work hours reach the back end, and a chat invitation opens its room.
#include "model/AppModel.h"
#include "model/UserSettings.h"

#include "backend/TestBackend.h"
#include "cloud/CloudRecords.h"
#include "cloud/DataVault.h"
#include "cloud/DunmarCloud.h"
#include "messenger/ChatKeyDirectory.h"
#include "messenger/ChatRoomsSnapshot.h"
#include "messenger/Realtime.h"
#include "onboarding/OnboardingFlow.h"
#include "platform/Clock.h"
#include "platform/crypto/Crypto.h"
#include "platform/SettingsSuite.h"
#include "support/TestSupport.h"
#include "tasks/WorkSchedule.h"

#include <QDir>
#include <QJsonArray>

#include <gtest/gtest.h>

using namespace dunmar;
using namespace dunmar::test;

namespace {

class AppModelAccount : public ::testing::Test
{
protected:
    // One home for the file: the shared vault and schedule store keep the
    // settings of the home they were first used in.
    static void SetUpTestSuite() { home = new ScopedHome; }
    static void TearDownTestSuite() { delete home; home = nullptr; }
    void SetUp() override
    {
        ASSERT_TRUE(backend.start());
        ChatKeyDirectory::shared()->reset();
        standard.setValue("onboarded", true);
        standard.setValue(DunmarCloud::rootUrlKey, backend.url().toString());
        model = std::make_unique<AppModel>(&standard, &group);
        model->cloud()->setSslConfiguration(backend.clientConfiguration());
    }
    void TearDown() override
    {
        ChatKeyDirectory::shared()->reset();
        ChatRoomsSnapshot::shared()->clear();
    }

    // Waits, virtual time moving on whenever the loop is idle.
    bool until(const std::function<bool()> &pred)
    {
        return waitFor([&] {
            if (pred())
                return true;
            clock->advance(100);
            return false;
        }, 20'000);
    }
    QString account() const { return model->cloud()->accountText(); }

    static QString file(const char *kind)
    {
        return QDir(home->path()).filePath(QString::fromLatin1(kind) + QLatin1Char('-')
                                           + QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name())
                                           + QStringLiteral(".json"));
    }

    static inline ScopedHome *home = nullptr;
    ScopedVirtualClock clock;
    TestBackend backend;
    SettingsSuite standard{"s", file("s")};
    SettingsSuite group{"g", file("g")};
    std::unique_ptr<AppModel> model;
};

} // namespace

// Hours changed before there was an account go up at the next activation.
TEST_F(AppModelAccount, AnActivationPublishesTheWorkHoursNotYetTaken)
{
    WorkScheduleStore::shared()->apply({1, 2, 3, 4, 5}, 8 * 60, 17 * 60);
    clock->advance(WorkScheduleStore::pushDelayMs + 100);
    QCoreApplication::processEvents();
    EXPECT_EQ(backend.count(QStringLiteral("profileSet")), 0) << "no account yet";
    QCoro::waitFor(model->cloud()->registerDevice());
    ASSERT_FALSE(account().isEmpty());

    model->sceneBecameActive(false);
    ASSERT_TRUE(until([&] { return backend.count(QStringLiteral("profileSet")) == 1; }));
    model->sceneBecameActive(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(backend.count(QStringLiteral("profileSet")), 1) << "taken once, not sent again";
}

// A fresh account's key reaches the directory without the messenger ever
// opening; a second start of the same account publishes it again.
TEST_F(AppModelAccount, TheChatKeyIsPublishedWithTheAccount)
{
    model->startServices();
    ASSERT_TRUE(until([&] { return !account().isEmpty() && backend.chatKeys.contains(account()); }));
    const auto identity = DataVault::shared()->chatIdentity();
    ASSERT_TRUE(identity);
    EXPECT_EQ(backend.chatKeys.value(account()).toLatin1(), crypto::x25519::publicKey(*identity)->toBase64());
    const int first = backend.count(QStringLiteral("chatKeySet"));
    EXPECT_EQ(first, 1);

    // Activations within the run ask nothing more.
    model->sceneBecameActive(false);
    clock->advance(61'000);
    model->sceneBecameActive(false);
    ASSERT_TRUE(until([&] { return backend.count(QStringLiteral("balance")) > 0; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(backend.count(QStringLiteral("chatKeySet")), first);

    // The next start: the key goes again, whatever the back end kept.
    backend.chatKeys.clear();
    ChatKeyDirectory::shared()->reset();
    model = std::make_unique<AppModel>(&standard, &group);
    model->cloud()->setSslConfiguration(backend.clientConfiguration());
    model->startServices();
    ASSERT_TRUE(until([&] { return backend.chatKeys.contains(account()); }));
}

TEST_F(AppModelAccount, ThePushTokenIsStoredOnlyOnceTheBackEndTookIt)
{
    QCoro::waitFor(model->registerPushToken("00ff"));
    ASSERT_FALSE(account().isEmpty()) << "the call registers first";
    EXPECT_EQ(backend.pushTokens.value(account()), "00ff");
    EXPECT_EQ(standard.stringValue("pushToken"), "00ff");
    EXPECT_EQ(standard.stringValue("pushAccount"), account());

    // The same token for the same account is not sent again; a new one is.
    QCoro::waitFor(model->registerPushToken("00ff"));
    EXPECT_EQ(backend.count(QStringLiteral("pushToken")), 1);
    backend.failNext(400);
    QCoro::waitFor(model->registerPushToken("11aa"));
    EXPECT_EQ(standard.stringValue("pushToken"), "00ff") << "no reply: nothing stored";
    QCoro::waitFor(model->registerPushToken("11aa"));
    EXPECT_EQ(standard.stringValue("pushToken"), "11aa");
    EXPECT_EQ(backend.pushTokens.value(account()), "11aa");
}

TEST_F(AppModelAccount, AnAcceptedInvitationOpensItsChat)
{
    backend.inviteCodes.insert(QStringLiteral("ABCDEF234567"), QStringLiteral("acc-inviter"));
    model->setScreen(AppScreen::of(AppScreen::Kind::Settings));
    QCoro::waitFor(model->acceptChatInvite(QStringLiteral("ABCDEF234567")));
    EXPECT_TRUE(model->chatOpen());
    EXPECT_EQ(model->chatRoomToOpen(), backend.rooms.lastKey()) << "the room the back end made";
    ASSERT_TRUE(backend.rooms.lastKey().contains("acc-inviter"));
    EXPECT_EQ(model->screen(), AppScreen::of(AppScreen::Kind::App));

    // Used once: the second time the back end's word shows and nothing opens.
    model->setChatOpen(false);
    model->chatRoomToOpen().clear();
    QCoro::waitFor(model->acceptChatInvite(QStringLiteral("ABCDEF234567")));
    EXPECT_FALSE(model->chatOpen());
    EXPECT_EQ(model->notice().text, "Приглашение уже принято");
}

// A direct room of someone in no team counts as the team's did: the refresh
// asks the back end and the count rises with the message's notice; seen, it
// falls at once, and the next message counts again. (The realtime frame's
// road is walked by the journey.)
TEST_F(AppModelAccount, ARoomOutsideATeamCountsAndTellsOfItsMessage)
{
    QCoro::waitFor(model->cloud()->registerDevice());
    ASSERT_FALSE(account().isEmpty());
    ASSERT_FALSE(model->cloud()->team()) << "no team";
    model->setDesk(AppDesk::of(AppDesk::Kind::Tab));
    model->setTab(AppTab::Value::Tasks);
    const QString room = QStringLiteral("direct-1");
    backend.rooms.insert(room, QJsonObject{{"kind", "direct"}, {"members", QJsonArray{account(), "acc-boris"}}});
    const QDateTime sent = Clock::instance().now();
    backend.roomMessages[room].append(QJsonObject{{"id", "m1"}, {"at", cloud::formatTime(sent)},
                                                  {"sender", "acc-boris"}, {"text", "Привет"}});

    model->refreshTeamChat();
    ASSERT_TRUE(until([&] { return model->chatUnread() == 1; }));
    EXPECT_EQ(model->notice().text, QStringLiteral("Новое сообщение"));

    model->nav()->dismissNotice();
    standard.setValue(QStringLiteral("chatSeen-") + room, double(sent.toMSecsSinceEpoch()) / 1000.0 + 1);
    EXPECT_EQ(model->chatUnread(), 0);
    // A later refresh with a message more: counted again.
    backend.roomMessages[room].append(QJsonObject{{"id", "m2"}, {"at", cloud::formatTime(sent.addSecs(10))},
                                                  {"sender", "acc-boris"}, {"text", "Вы тут?"}});
    model->refreshTeamChat();
    ASSERT_TRUE(until([&] { return model->chatUnread() == 1; }));
    EXPECT_EQ(model->notice().text, QStringLiteral("Новое сообщение"));

    // A burst of asks (a frame each) fetches once, then once more, not once each.
    const int before = backend.count(QStringLiteral("chatRooms"));
    for (int i = 0; i < 5; ++i)
        model->refreshTeamChat();
    ASSERT_TRUE(until([&] { return backend.count(QStringLiteral("chatRooms")) == before + 2; }));
    clock->advance(5000);
    QCoreApplication::processEvents();
    EXPECT_EQ(backend.count(QStringLiteral("chatRooms")), before + 2);
}

// Messages that came while the realtime channel was closed sent no frame:
// the channel's opening fetches the rooms, and their count shows.
TEST_F(AppModelAccount, TheChannelsOpeningCountsWhatCameWhileItWasClosed)
{
    QCoro::waitFor(model->cloud()->registerDevice());
    ASSERT_FALSE(account().isEmpty());
    model->setDesk(AppDesk::of(AppDesk::Kind::Tab));
    model->setTab(AppTab::Value::Tasks);
    for (const QString room : {QStringLiteral("group-1"), QStringLiteral("group-2")}) {
        backend.rooms.insert(room, QJsonObject{{"kind", "group"}, {"members", QJsonArray{account(), "acc-boris"}}});
        backend.roomMessages[room].append(QJsonObject{{"id", room + "-m"}, {"at", cloud::formatTime(Clock::instance().now())},
                                                      {"sender", "acc-boris"}, {"text", "Привет из группы"}});
    }
    const int before = backend.count(QStringLiteral("chatRooms"));
    Q_EMIT Realtime::shared()->opened();
    ASSERT_TRUE(until([&] { return model->chatUnread() == 2; }));
    EXPECT_EQ(backend.count(QStringLiteral("chatRooms")), before + 1);
    EXPECT_EQ(model->notice().text, QStringLiteral("Новое сообщение"));
}

// A team link asks the back end which team it leads to before asking: the
// question names the team and its owner, cleaned and isolated; a code that
// cannot be one is never sent, and one the back end does not know asks nothing.
TEST_F(AppModelAccount, ATeamLinkAsksByTheTeamsNameAndItsOwners)
{
    const QString fsi(QChar(0x2068)), pdi(QChar(0x2069));
    backend.accounts[QStringLiteral("acc-owner")].profile.insert(QStringLiteral("name"), QString::fromUtf16(u"\u202Eשרה\u202C"));
    backend.teams.insert(QStringLiteral("K7M2P9Q4"),
                         QJsonObject{{"name", QString::fromUtf16(u"Бухгалтерия\u202Eexe.zip")}, {"owner", "acc-owner"}, {"seats", 0}});
    backend.teams.insert(QStringLiteral("NEW-TEAM_1"), QJsonObject{{"name", "Склад"}, {"owner", ""}, {"seats", 0}});
    model->startServices();
    ASSERT_TRUE(until([&] { return !account().isEmpty(); }));

    const QString rest = QStringLiteral(
        "Если вы уже в команде, то перейдёте в новую. Участники увидят ваше имя и смогут давать вам поручения.");
    const struct {
        const char *link;
        QString message;
    } asking[] = {
        {"https://dunmar.app/j/K7M2P9Q4",
         "Команда «" + QString::fromUtf16(u"Бухгалтерияexe.zip") + "». Приглашает " + fsi + QString::fromUtf16(u"שרה") + pdi + ". " + rest},
        {"dunmar://join?c=NEW-TEAM_1", "Команда «Склад». " + rest},
    };
    for (const auto &c : asking) {
        const int peeks = backend.count(QStringLiteral("teamPeek"));
        model->handleURL(QUrl(c.link));
        ASSERT_TRUE(until([&] { return !model->prompt().isEmpty(); })) << c.link;
        EXPECT_EQ(backend.count(QStringLiteral("teamPeek")), peeks + 1) << c.link;
        EXPECT_EQ(model->prompt().value("title").toString(), "Вступить в команду?") << c.link;
        EXPECT_EQ(model->prompt().value("message").toString(), c.message) << c.link;
        EXPECT_EQ(backend.count(QStringLiteral("joinTeam")), 0) << c.link;
        model->answerPrompt(false);
    }

    model->handleURL(QUrl("https://dunmar.app/j/K7M2P9Q4"));
    ASSERT_TRUE(until([&] { return !model->prompt().isEmpty(); }));
    model->answerPrompt(true);
    ASSERT_TRUE(until([&] { return backend.count(QStringLiteral("joinTeam")) == 1 && model->notice().text.startsWith("Вы в"); }));
    EXPECT_EQ(model->notice().text, "Вы в команде «" + QString::fromUtf16(u"Бухгалтерияexe.zip") + "»");

    // Unknown to the back end: its word, and no question.
    model->handleURL(QUrl("https://dunmar.app/j/GONE1234"));
    ASSERT_TRUE(until([&] { return model->notice().text == "Команда не найдена"; }));
    EXPECT_TRUE(model->prompt().isEmpty());

    // Codes that cannot be codes: nothing is sent, nothing is asked.
    const int peeks = backend.count(QStringLiteral("teamPeek"));
    const QByteArray refused[] = {
        "https://dunmar.app/j/ab",
        "dunmar://join?c=" + QByteArray(65, 'A'),
        "dunmar://join?c=K7M2%20P9Q4",
        "dunmar://join?c=%D0%9A7M2P9Q4",
        "https://dunmar.app/j/K7M2P9Q4%E2%80%AE",
        "dunmar://join?c=K7M2P9Q4%2F..",
    };
    for (const QByteArray &link : refused) {
        model->handleURL(QUrl::fromEncoded(link));
        QCoreApplication::processEvents();
        EXPECT_TRUE(model->prompt().isEmpty()) << link.constData();
    }
    clock->advance(1000);
    QCoreApplication::processEvents();
    EXPECT_EQ(backend.count(QStringLiteral("teamPeek")), peeks);
    EXPECT_EQ(backend.count(QStringLiteral("joinTeam")), 1);
}

// The first run offers a name: typed there, it is the user's signature at the
// end and the account's name once the account exists, so others see it.
TEST_F(AppModelAccount, TheFirstRunsNameBecomesTheAccountsName)
{
    standard.setValue("onboarded", false);
    OnboardingFlow flow;
    flow.setPreferences(model->settings());
    flow.setServices(model.get());
    EXPECT_TRUE(flow.name().isEmpty());
    flow.setName(QStringLiteral("  Анна Петрова "));
    flow.finish();
    EXPECT_EQ(model->settings()->myName(), QStringLiteral("Анна Петрова"));
    ASSERT_TRUE(until([&] {
        return !account().isEmpty()
            && backend.accounts[account()].profile.value(QLatin1String("name")).toString() == QStringLiteral("Анна Петрова");
    }));
}

// A board link and a task link ask the back end first: the board's question
// names the project and its owner, the task's its title and its sender;
// nothing is joined or taken before the answer.
TEST_F(AppModelAccount, BoardAndTaskLinksAskByWhatTheyLeadTo)
{
    const QString fsi(QChar(0x2068)), pdi(QChar(0x2069));
    backend.accounts[QStringLiteral("acc-owner")].profile.insert(QStringLiteral("name"), QString::fromUtf16(u"Вера\u202E"));
    backend.boards.insert(QStringLiteral("ABCDEF234567"),
                          QJsonObject{{"owner", "acc-owner"}, {"members", QJsonArray{"acc-owner"}}, {"version", 1},
                                      {"board", QJsonObject{{"name", QString::fromUtf16(u"\u2067ميزانية\u2069")}}}});
    backend.sharedTasks.insert(QStringLiteral("QRST2345UVWX"),
                               QJsonObject{{"title", QString::fromUtf16(u"Сверить\u202Eсчёт")}, {"from", "Вера"},
                                           {"owner", "acc-owner"}, {"state", "sent"}});
    model->startServices();
    ASSERT_TRUE(until([&] { return !account().isEmpty(); }));

    const struct {
        const char *link, *op, *title;
        QString message;
    } cases[] = {
        {"https://dunmar.app/p/ABCDEF234567", "boardPeek", "Вступить в общий проект?",
         "Проект «" + fsi + QString::fromUtf16(u"ميزانية") + pdi
             + "». Приглашает Вера. Участники проекта увидят ваше имя и карточки, которые вы добавите."},
        {"dunmar://task?t=qrst2345uvwx", "task", "Добавить поручение?",
         QString::fromUtf16(u"«Сверитьсчёт». Отправитель: Вера. ")
             + "Поручение из ссылки появится в ваших задачах, а отправитель увидит, что вы его приняли."},
    };
    for (const auto &c : cases) {
        const int asked = backend.count(QString::fromLatin1(c.op));
        model->handleURL(QUrl(c.link));
        ASSERT_TRUE(until([&] { return !model->prompt().isEmpty(); })) << c.link;
        EXPECT_EQ(backend.count(QString::fromLatin1(c.op)), asked + 1) << c.link;
        EXPECT_EQ(model->prompt().value("title").toString(), QString::fromUtf8(c.title)) << c.link;
        EXPECT_EQ(model->prompt().value("message").toString(), c.message) << c.link;
        model->answerPrompt(false);
    }
    EXPECT_EQ(backend.count(QStringLiteral("boardJoin")), 0);
    EXPECT_EQ(backend.count(QStringLiteral("taskState")), 0);

    // Unknown codes: the back end's word or the failure, and no question.
    model->handleURL(QUrl("https://dunmar.app/p/ZZZZ2345ZZZZ"));
    ASSERT_TRUE(until([&] { return model->notice().text == "Проект не найден"; }));
    model->handleURL(QUrl("https://dunmar.app/t/ZZZZ2345ZZZZ"));
    ASSERT_TRUE(until([&] { return model->notice().text.startsWith("Поручение не открылось"); }));
    EXPECT_TRUE(model->prompt().isEmpty());
}
