#include "people/UserCardModel.h"

#include "kit/CallStarter.h"
#include "kit/Navigation.h"
#include "cloud/CloudTestSupport.h"
#include "cloud/DataVault.h"
#include "meetings/MeetingStore.h"
#include "messenger/BlockList.h"
#include "messenger/ChatKeyPins.h"
#include "people/ProfileCache.h"
#include "people/ProfileLook.h"
#include "platform/crypto/Crypto.h"
#include "reminders/CalendarStore.h"

#include <QSignalSpy>
#include <QTemporaryDir>

namespace dunmar {
namespace {

class UserCardModelTest : public test::CloudFixture
{
protected:
    void SetUp() override
    {
        CloudFixture::SetUp();
        cache.setCloud(cloud.get());
        blocks.setCloud(cloud.get());
        card.setParts(&cache, &blocks, &vault, settings());
        card.setCloud(cloud.get());
    }
    void withIdentity(const QString &account)
    {
        keychain.write(DataVault::keychainService, account, crypto::randomBytes(32));
        settle(vault.loadKey(account));
        ASSERT_TRUE(vault.chatIdentity());
    }
    static QString peerKey() { return QString::fromLatin1(crypto::x25519::publicKey(crypto::x25519::generate())->toBase64()); }

    ProfileCache cache;
    BlockList blocks{settings()};
    DataVault vault{settings(), &keychain};
    UserCardModel card;
};

TEST_F(UserCardModelTest, DirectRoomId)
{
    EXPECT_EQ(UserCardModel::directRoomIdOf("b7", "a3"), QStringLiteral("dm:a3:b7"));
    EXPECT_EQ(UserCardModel::directRoomIdOf("a3", "b7"), QStringLiteral("dm:a3:b7"));
    // Code-point order: a letter beyond the basic plane sorts after every one inside it.
    const QString high = QString::fromUcs4(U"\U0001F600");
    EXPECT_EQ(UserCardModel::directRoomIdOf(u"\uFF21"_qs, high), u"dm:\uFF21:"_qs + high);

    card.setAccount("acc-b");
    card.setRoomId("group-1");
    card.setRoomKind("group");
    EXPECT_EQ(card.directRoomId(), std::nullopt); // nobody signed in, no direct room
    const QString me = registered();
    EXPECT_EQ(card.directRoomId(), UserCardModel::directRoomIdOf(me, "acc-b"));
    card.setRoomId("room-77");
    card.setRoomKind("direct");
    EXPECT_EQ(card.directRoomId(), QStringLiteral("room-77"));
}

TEST_F(UserCardModelTest, TheOwnCardShowsOnlyTheHeaderAndAbout)
{
    const QString me = registered();
    withIdentity(me);
    saveChatKeyPins({{{me, peerKey()}}, {}}, settings());
    card.setAccount(me);
    EXPECT_TRUE(card.isSelf());
    EXPECT_FALSE(card.showsSafety());
    EXPECT_FALSE(card.showsReportBlock());
    EXPECT_EQ(card.directRoomId(), std::nullopt);
    // Another case of the same letters is someone else.
    card.setAccount(me.toUpper() == me ? me.toLower() : me.toUpper());
    EXPECT_FALSE(card.isSelf());
}

TEST_F(UserCardModelTest, NamesFallBackToTheOpenerThenToAWord)
{
    card.setAccount("acc-b");
    EXPECT_EQ(card.shownName(), QStringLiteral("Собеседник"));
    card.setName("Боря");
    EXPECT_EQ(card.shownName(), QStringLiteral("Боря"));
    registered();
    backend.accounts["acc-b"].card = QJsonObject{{"name", "Борис"}, {"nick", "boris"}, {"status", "в отпуске"},
                                                 {"online", true}, {"about", "Строю мосты"}};
    settle(cache.refresh("acc-b"));
    EXPECT_EQ(card.displayName(), QStringLiteral("Борис"));
    EXPECT_EQ(card.nickLine(), QStringLiteral("@boris"));
    EXPECT_EQ(card.presenceLine(), QStringLiteral("в сети"));
    EXPECT_EQ(card.about(), QStringLiteral("Строю мосты"));
}

TEST_F(UserCardModelTest, BreakAndHours)
{
    registered();
    clock->setTimeZone(QTimeZone::utc());
    // Wednesday 16 December 2026, 09:00 UTC.
    const QDateTime until = clock->now().addSecs(15 * 60);
    backend.accounts["acc-b"].card = QJsonObject{
        {"away", QJsonObject{{"reason", "coffee"}, {"until", double(until.toMSecsSinceEpoch())}}},
        {"schedule", QJsonObject{{"d", QJsonArray{2, 3, 4, 5, 6}}, {"s", 1320}, {"e", 360}, {"tz", "UTC"}}}};
    card.setAccount("acc-b");
    settle(cache.refresh("acc-b"));
    EXPECT_EQ(card.breakLine(), QStringLiteral("На перерыве · вернётся в 9:15"));
    // A night shift from 22:00 to 6:00: at 9:00 outside the hours.
    EXPECT_EQ(card.hoursChip(), QStringLiteral("Не в рабочее время"));
    EXPECT_EQ(card.hoursChipSymbol(), QStringLiteral("moon.zzz"));
    clock->advance(16 * 60 * 1000);
    EXPECT_EQ(card.breakLine(), QString());
}

TEST(AtWork, Rule)
{
    const struct {
        int start, end, minute;
        bool at;
    } cases[] = {
        {540, 1080, 539, false}, {540, 1080, 540, true}, {540, 1080, 1079, true}, {540, 1080, 1080, false},
        {1320, 360, 1320, true}, {1320, 360, 1439, true}, {1320, 360, 0, true},  {1320, 360, 359, true},
        {1320, 360, 360, false}, {1320, 360, 700, false}, {600, 600, 600, false}, {600, 600, 0, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(profile::atWork(c.start, c.end, c.minute), c.at) << c.start << "-" << c.end << " at " << c.minute;
}

TEST_F(UserCardModelTest, SafetyCardFollowsThePins)
{
    const QString me = registered();
    card.setAccount("acc-b");
    EXPECT_FALSE(card.showsSafety()); // no identity yet
    withIdentity(me);
    EXPECT_FALSE(card.showsSafety()); // no key of the peer
    saveChatKeyPins({{{"acc-b", QStringLiteral("***not base64***")}}, {}}, settings());
    EXPECT_FALSE(card.showsSafety());

    const QString oldKey = peerKey(), newKey = peerKey();
    saveChatKeyPins({{{"acc-b", oldKey}}, {{"acc-b", newKey}}}, settings());
    ASSERT_TRUE(card.showsSafety());
    EXPECT_TRUE(card.keyChanged());
    const QString digits = card.safetyDigits();
    const auto own = crypto::x25519::publicKey(*vault.chatIdentity());
    EXPECT_EQ(digits, SafetyCode::groupDigits(
                          SafetyCode::compute(*own, QByteArray::fromBase64(newKey.toLatin1())).digits));
    EXPECT_EQ(card.safetyIcons().split(' ').size(), 8);
    EXPECT_TRUE(card.safetyExplanation().startsWith(QStringLiteral("Ключ собеседника сменился")));

    card.trustNewKey();
    EXPECT_EQ(card.codeTick(), 1);
    EXPECT_FALSE(card.keyChanged());
    EXPECT_EQ(card.safetyDigits(), digits);
    EXPECT_TRUE(card.safetyExplanation().startsWith(QStringLiteral("Сравните код")));
    EXPECT_EQ(loadChatKeyPins(settings()).pins.value("acc-b"), newKey);
}

// A card made before the vault has its key (a view made ahead) shows the code
// once the key comes.
TEST_F(UserCardModelTest, TheSafetyCodeShowsWhenTheVaultGetsItsKey)
{
    const QString me = registered();
    saveChatKeyPins({{{"acc-b", peerKey()}}, {}}, settings());
    card.setAccount("acc-b");
    ASSERT_FALSE(card.showsSafety());
    QSignalSpy changed(&card, &UserCardModel::changed);
    withIdentity(me);
    EXPECT_GE(changed.count(), 1);
    EXPECT_TRUE(card.showsSafety());
}

TEST_F(UserCardModelTest, TheBlockRowAsksFirstAndUnblocksAtOnce)
{
    registered();
    card.setAccount("acc-b");
    backend.accounts["acc-b"];
    card.toggleBlock();
    EXPECT_TRUE(card.blockDialog()->isOpen());
    EXPECT_EQ(card.blockDialog()->title(), QStringLiteral("Заблокировать «Собеседник»?"));
    EXPECT_EQ(backend.count("block"), 0);
    EXPECT_TRUE(settle(card.blockDialog()->block("acc-b", card.shownName())));
    EXPECT_TRUE(card.blocked());
    EXPECT_EQ(card.blockTitle(), QStringLiteral("Разблокировать"));

    card.blockDialog()->cancel();
    card.toggleBlock();
    EXPECT_FALSE(card.blockDialog()->isOpen());
    QElapsedTimer real;
    real.start();
    while (card.blocked() && real.elapsed() < 20'000) {
        QEventLoop loop;
        QTimer::singleShot(2, &loop, &QEventLoop::quit);
        loop.exec();
    }
    EXPECT_FALSE(card.blocked());
    EXPECT_EQ(card.blockTitle(), QStringLiteral("Заблокировать"));
}

TEST_F(UserCardModelTest, AssignClosesTheCardAndHandsTheNameToTheTeamTab)
{
    Navigation nav;
    nav.setChatOpen(true);
    nav.setScreen(AppScreen::plan(QUuid::createUuid()));
    bool teamOffered = true;
    card.setOffered([&teamOffered](const QString &view) { return teamOffered && view == QLatin1String("tab.team"); });
    card.setNav(&nav);
    registered();
    card.setAccount("acc-b");
    card.setName("Иван Петров");
    EXPECT_TRUE(card.showsActions());

    QSignalSpy closed(&card, &UserCardModel::dismiss);
    QSignalSpy handedOver(&card, &UserCardModel::handedOver);
    card.assignToPerson();
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(handedOver.count(), 1);
    EXPECT_EQ(nav.composeFor(), QStringLiteral("Иван Петров"));
    EXPECT_EQ(nav.tab(), AppTab::Value::Team);
    EXPECT_EQ(nav.screen(), AppScreen::of(AppScreen::Kind::App));
    EXPECT_FALSE(nav.chatOpen());

    // Without the assignments tab there is no action at all; the own card has none either.
    teamOffered = false;
    card.setOffered([&teamOffered](const QString &) { return teamOffered; });
    EXPECT_FALSE(card.showsActions());
    teamOffered = true;
    card.setAccount(*cloud->account());
    EXPECT_FALSE(card.showsActions());
}

TEST_F(UserCardModelTest, WriteClosesTheCardAndBringsUpTheRoom)
{
    Navigation nav;
    card.setNav(&nav);
    card.setOffered([](const QString &view) { return view == QLatin1String("desk.messages"); });
    card.setAccount(QStringLiteral("acc-b"));
    card.setName(QStringLiteral("Борис"));
    // Signed out there is no room to write in.
    EXPECT_FALSE(card.canWrite());
    const QString me = registered();
    EXPECT_TRUE(card.offersChat());
    EXPECT_FALSE(card.offersAssign());
    EXPECT_TRUE(card.showsActions());
    EXPECT_TRUE(card.canWrite());

    nav.setScreen(AppScreen::of(AppScreen::Kind::Settings));
    QSignalSpy closed(&card, &UserCardModel::dismiss);
    QSignalSpy handedOver(&card, &UserCardModel::handedOver);
    card.openChat();
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(handedOver.count(), 1);
    EXPECT_EQ(nav.chatRoomToOpen, UserCardModel::directRoomIdOf(me, QStringLiteral("acc-b")));
    EXPECT_EQ(nav.screen(), AppScreen::of(AppScreen::Kind::App));
    clock->advance(349);
    EXPECT_FALSE(nav.chatOpen());
    clock->advance(1);
    EXPECT_TRUE(nav.chatOpen());

    // Opened inside the conversation, the card only closes.
    nav.chatRoomToOpen.clear();
    nav.setChatOpen(false);
    card.setInChat(true);
    card.openChat();
    EXPECT_EQ(closed.count(), 2);
    EXPECT_EQ(handedOver.count(), 1);
    EXPECT_TRUE(nav.chatRoomToOpen.isEmpty());
    clock->advance(1000);
    EXPECT_FALSE(nav.chatOpen());
}

// "Позвонить": enabled with a direct room while no call is under way; the
// call goes to that room with the card's name and two people, the card closed first.
TEST_F(UserCardModelTest, CallNeedsADirectRoomAndAnIdleEngine)
{
    auto *starter = CallStarter::shared();
    card.setAccount(QStringLiteral("acc-b"));
    card.setName(QStringLiteral("Борис"));
    struct Case {
        bool signedIn, idle, enabled;
    } cases[] = {{false, true, false}, {true, false, false}, {true, true, true}};
    for (const Case &c : cases) {
        if (c.signedIn && !cloud->account())
            registered();
        starter->setIdle(c.idle);
        EXPECT_EQ(card.canCall(), c.enabled) << c.signedIn << c.idle;
    }

    QSignalSpy changed(&card, &UserCardModel::changed);
    starter->setIdle(false);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(card.canCall());
    starter->setIdle(true);

    QStringList placed;
    starter->placeCall = [&](const QString &room, const QString &title, bool video, int count) {
        placed << QStringLiteral("%1|%2|%3|%4").arg(room, title).arg(video).arg(count);
    };
    QSignalSpy closed(&card, &UserCardModel::dismiss);
    card.startCall(false);
    starter->placeCall = {};
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(placed, QStringList{UserCardModel::directRoomIdOf(*cloud->account(), "acc-b") + "|Борис|0|2"});
}

TEST(UserCardSharedEvents, NextSevenDaysByName)
{
    const QDateTime now(QDate(2026, 12, 16), QTime(9, 0), QTimeZone::utc());
    const auto event = [&now](const char *id, const char *title, qint64 startMin, qint64 endMin,
                              QStringList people = {}) {
        CalendarEvent e;
        e.id = QLatin1String(id);
        e.title = QString::fromUtf8(title);
        e.start = now.addSecs(startMin * 60);
        e.end = now.addSecs(endMin * 60);
        e.people = people;
        return e;
    };
    const qint64 week = 7 * 24 * 60;
    const QList<CalendarEvent> upcoming{
        event("running", "Созвон с Иваном", -30, 30),          // begun, not ended
        event("ended", "Иван: итоги", -60, 0),                 // ends exactly now
        event("attendee", "Планёрка", 60, 90, {"Иван Петров"}), // by an attendee
        event("lastMinute", "Обед, Иван", week - 1, week + 30), // starts just inside the week
        event("nextWeek", "Иван, отчёт", week, week + 30),      // starts at the limit
        event("short", "Ив и Оля", 10, 20),                     // a two-letter word never matches
        event("other", "Встреча с Олегом", 10, 20),
    };
    QStringList ids;
    for (const CalendarEvent &e : UserCardModel::sharedEventsOf(upcoming, QStringLiteral("Иван Петров"), now))
        ids << e.id;
    EXPECT_EQ(ids, (QStringList{"running", "attendee", "lastMinute"}));
    EXPECT_TRUE(UserCardModel::sharedEventsOf(upcoming, QString(), now).isEmpty());
}

TEST_F(UserCardModelTest, TheFirstThreeRecordedMeetingsWithThePerson)
{
    QTemporaryDir folder;
    MeetingStore store(folder.filePath("meetings"));
    // Put in this order, the store lists the newest first: E, D, C, B, A.
    for (const char *title : {"A", "B", "C", "D", "E"}) {
        Meeting m;
        m.id = QUuid::createUuid();
        m.title = QLatin1String(title);
        m.createdAt = clock->now();
        m.speakers = {Speaker{0, QStringLiteral("Я"), 0}, Speaker{1, QString(title) == "D" ? "Олег" : "Иван", 1}};
        store.put(m);
    }
    card.setMeetings(&store);
    card.setAccount("acc-b");
    EXPECT_TRUE(card.sharedMeetings().isEmpty()); // no name to match yet
    card.setName("Иван Петров");
    QStringList titles;
    for (const QVariant &row : card.sharedMeetings())
        titles << row.toMap().value("title").toString();
    EXPECT_EQ(titles, (QStringList{"E", "C", "B"}));

    Navigation nav;
    card.setNav(&nav);
    QSignalSpy closed(&card, &UserCardModel::dismiss);
    QSignalSpy handedOver(&card, &UserCardModel::handedOver);
    const QString first = card.sharedMeetings().first().toMap().value("id").toString();
    card.openMeeting(first);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(handedOver.count(), 1);
    EXPECT_EQ(nav.screen(), AppScreen::plan(QUuid::fromString(first)));
    EXPECT_EQ(nav.planTab(), PlanTab::Value::Plan);
    store.flush();
}

} // namespace
} // namespace dunmar

namespace dunmar {
namespace {

TEST_F(UserCardModelTest, TheReportRowNamesOnlyTheDirectRoom)
{
    struct Case {
        const char *what;
        QString name, roomId, roomKind;
        ReportTarget target;
    } cases[] = {
        {"from the direct room", "Борис", "dm:a:b", "direct", {"acc-b", "Борис", QStringLiteral("dm:a:b"), {}, {}}},
        {"from a group", "Борис", "group-1", "group", {"acc-b", "Борис", std::nullopt, {}, {}}},
        {"outside any chat, no name", "", "", "", {"acc-b", "Собеседник", std::nullopt, {}, {}}},
    };
    for (const Case &c : cases) {
        UserCardModel &model = card;
        model.setAccount("acc-b");
        model.setName(c.name);
        model.setRoomId(c.roomId);
        model.setRoomKind(c.roomKind);
        QSignalSpy dismissed(&model, &UserCardModel::dismiss);
        model.report();
        ASSERT_TRUE(model.reporting()) << c.what;
        EXPECT_EQ(*model.reporting(), c.target) << c.what;
        model.reportSent(false);
        EXPECT_FALSE(model.reporting()) << c.what;
        EXPECT_EQ(dismissed.count(), 0) << c.what;
        model.report();
        model.reportSent(true);
        EXPECT_EQ(dismissed.count(), 1) << c.what;
    }
}

} // namespace
} // namespace dunmar
