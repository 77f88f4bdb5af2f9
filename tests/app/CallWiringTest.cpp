// The program's side of the call engine: the ring's notification, tapped
// call routes, the two call intents, the entry points' hook and the wipe.
#include "app/AppIntents.h"
#include "app/AppLifecycle.h"
#include "app/CallWiring.h"
#include "model/AppModel.h"
#include "messenger/ChatRoomsSnapshot.h"
#include "people/AccountWipe.h"
#include "people/PeopleStore.h"
#include "people/ProfileCache.h"
#include "team/TeamMembers.h"
#include "kit/CallStarter.h"
#include "kit/UnseenMissedCalls.h"
#include "platform/Notifications.h"
#include "platform/SettingsSuite.h"
#include "support/TestSupport.h"

#include "../calls/CallEngineFixture.h"

#include <QDir>

#include <gtest/gtest.h>

namespace dunmar {
namespace {

using calls::CallPhase;
using K = CallPhase::Kind;

class CallWiringTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        NotificationCenter::setShared(std::make_unique<RecordingNotificationCenter>());
        wireCallEngine(*e.m, &model);
        e.m->windowActive = [this] { return active; };
        e.m->showNotice = [this](const QString &, const QString &text) { notices << text; };
        e.m->nameSources = {}; // no back end here
        calls::CallManager::setShared(e.m.get());
    }
    void TearDown() override
    {
        calls::CallManager::setShared(nullptr);
        CallStarter::shared()->placeCall = {};
        AccountWipe::clearCallHistory = {};
        NotificationCenter::setShared(nullptr);
    }
    NotificationCenter &center() { return NotificationCenter::shared(); }

    test::ScopedHome home;
    ScopedVirtualClock clock;
    SettingsSuite standard{"s", QDir(home.path()).filePath("s.json")};
    SettingsSuite group{"g", QDir(home.path()).filePath("g.json")};
    AppModel model{&standard, &group};
    calls::test::Engine e{true};
    bool active = false;
    QStringList notices;
};

TEST_F(CallWiringTest, ARingWhileInactiveIsAnnouncedAndShownWhileItRings)
{
    const auto ticket = calls::test::ticketFor("c1", {"bob", "alice"}, clock->now());
    active = true;
    e.ring("c0", "bob", calls::test::ticketFor("c0", {"bob", "alice"}, clock->now()));
    EXPECT_TRUE(center().pending().isEmpty()); // the window is in front
    e.m->hangUp();
    clock->advance(2000);

    active = false;
    e.ring("c1", "bob", ticket);
    ASSERT_EQ(center().pending().size(), 1);
    const auto request = center().pending()[0];
    EXPECT_EQ(request.identifier, "call-c1");
    EXPECT_EQ(request.title, "Собеседник");
    EXPECT_EQ(request.body, "Звонок");
    EXPECT_EQ(request.userInfo.value("open"), QVariant("call:c1"));
    EXPECT_EQ(request.userInfo.value("ticket"), QVariant(ticket));
    EXPECT_EQ(request.userInfo.value("video"), QVariant(false));

    // The engine's own ring is shown; one for another call rings it instead.
    AppLifecycle lifecycle(&model);
    EXPECT_TRUE(lifecycle.notificationWillPresent(request));
    e.m->hangUp();
    EXPECT_FALSE(lifecycle.notificationWillPresent(request));
}

// Each source, added in turn, names the caller over the ones added before it:
// the card, the team, the chat list, the dossier.
TEST_F(CallWiringTest, TheKnownNameComesFromTheFirstSourceThatHasOne)
{
    EXPECT_EQ(knownCallName(&model, "bob"), "");
    cloud::Profile card;
    card.account = "bob";
    card.name = "Боб с карточки";
    ProfileCache::shared()->store(card);
    EXPECT_EQ(knownCallName(&model, "bob"), "Боб с карточки");
    model.members()->set({cloud::Member{"bob", "Боб из команды"}});
    EXPECT_EQ(knownCallName(&model, "bob"), "Боб из команды");
    ChatRoomsSnapshot::shared()->set({{}, {{"bob", "Боб из чата"}}, "alice"});
    EXPECT_EQ(knownCallName(&model, "bob"), "Боб из чата");
    const auto person = model.people()->findOrAdd("Борис Петров");
    model.people()->linkAccount(person.id, QStringLiteral("bob"));
    EXPECT_EQ(knownCallName(&model, "bob"), "Борис Петров");
    e.ring("c1", "bob", calls::test::ticketFor("c1", {"bob", "alice"}, clock->now()));
    EXPECT_EQ(e.m->title(), "Борис Петров");
    ChatRoomsSnapshot::shared()->clear();
    ProfileCache::shared()->reset();
}

// A caller with no name anywhere is called as the chat list calls them: their
// own nickname, else "Собеседник" (the call screen's and the history's name).
TEST_F(CallWiringTest, ANamelessCallerIsTheirNicknameElseSobesednik)
{
    ChatRoomsSnapshot::shared()->set({{}, {{"dana", ""}}, "alice"});
    e.ring("c2", "dana", calls::test::ticketFor("c2", {"dana", "alice"}, clock->now()));
    EXPECT_EQ(e.m->title(), "Собеседник");
    e.m->hangUp();
    cloud::Profile card;
    card.account = "dana";
    card.nick = "dana_k";
    ProfileCache::shared()->store(card);
    EXPECT_EQ(knownCallName(&model, "dana"), "@dana_k");
    e.ring("c3", "dana", calls::test::ticketFor("c3", {"dana", "alice"}, clock->now()));
    EXPECT_EQ(e.m->title(), "@dana_k");
    ChatRoomsSnapshot::shared()->clear();
    ProfileCache::shared()->reset();
}

TEST_F(CallWiringTest, ATappedStaleCallNotesTheMissedCallAndOpensItsRoom)
{
    const auto ticket = calls::test::ticketFor("c9", {"bob", "alice"}, clock->now().addSecs(-120), "room-9");
    model.handleNotificationRoute("call:c9", ticket, false);
    EXPECT_TRUE(model.chatOpen());
    EXPECT_EQ(model.chatRoomToOpen(), "room-9");
    int entries = 0;
    for (const auto &entry : calls::CallLog::shared()->entries())
        entries += entry.callID == QStringLiteral("c9");
    EXPECT_EQ(entries, 1);
    EXPECT_EQ(e.kind(), K::Idle);

    // A fresh one rings.
    const auto fresh = calls::test::ticketFor("c10", {"bob", "alice"}, clock->now());
    model.handleNotificationRoute("call:c10", fresh, false);
    EXPECT_EQ(e.kind(), K::Incoming);
    EXPECT_EQ(e.m->callIDText(), "c10");
}

// The ring's notification stays after the call was missed; tapped within the
// minute it is no ring any more, only the way to the room.
TEST_F(CallWiringTest, ATappedRingOfACallMissedHereOpensItsRoomOnly)
{
    const auto ticket = calls::test::ticketFor("c3", {"bob", "alice"}, clock->now(), "room-3");
    e.ring("c3", "bob", ticket);
    clock->advance(45000);
    ASSERT_EQ(e.kind(), K::Ended);
    clock->advance(1600);
    ASSERT_EQ(e.kind(), K::Idle);
    ASSERT_FALSE(model.chatOpen());
    notices.clear();

    model.handleNotificationRoute("call:c3", ticket, false);
    EXPECT_EQ(e.kind(), K::Idle);
    EXPECT_TRUE(model.chatOpen());
    EXPECT_EQ(model.chatRoomToOpen(), "room-3");
    EXPECT_TRUE(notices.isEmpty());
    int entries = 0;
    for (const auto &entry : calls::CallLog::shared()->entries())
        entries += entry.callID == QStringLiteral("c3");
    EXPECT_EQ(entries, 1);
}

TEST_F(CallWiringTest, TheCallIntentsActOnlyOnACallUnderWay)
{
    AppIntents intents;
    EXPECT_TRUE(AppIntents::isKnown("call-mute"));
    EXPECT_TRUE(AppIntents::isKnown("call-hang-up"));
    EXPECT_TRUE(QCoro::waitFor(intents.perform("call-mute")).ok);
    EXPECT_FALSE(e.m->muted());
    EXPECT_TRUE(QCoro::waitFor(intents.perform("call-hang-up")).ok);
    EXPECT_EQ(e.kind(), K::Idle);

    e.placeToBob();
    ASSERT_EQ(e.kind(), K::Outgoing);
    QCoro::waitFor(intents.perform("call-mute"));
    EXPECT_TRUE(e.m->muted());
    QCoro::waitFor(intents.perform("call-mute"));
    EXPECT_FALSE(e.m->muted());
    QCoro::waitFor(intents.perform("call-hang-up"));
    EXPECT_EQ(e.kind(), K::Ended);
    // Ended is no call: the microphone stays as it is.
    QCoro::waitFor(intents.perform("call-mute"));
    EXPECT_FALSE(e.m->muted());
}

TEST_F(CallWiringTest, TheEntryPointsFollowThePhaseAndRefuseMoreThanFour)
{
    auto *starter = CallStarter::shared();
    EXPECT_TRUE(starter->idle());
    e.placeToBob();
    EXPECT_FALSE(starter->idle());
    e.m->hangUp();
    EXPECT_FALSE(starter->idle()); // ended counts as busy
    clock->advance(1600);
    EXPECT_TRUE(starter->idle());

    e.requests.clear();
    starter->start("room-5", "Пятеро", false, 5);
    EXPECT_TRUE(e.requests.empty());
    EXPECT_EQ(notices, QStringList{"В группе звонок — до 4 человек"});

    e.replies["callStart"] = {QJsonObject{{"call", "c2"}, {"ticket", "t2"}, {"members", QJsonArray{"alice", "bob"}}},
                              200};
    starter->start("dm:alice:bob", "Боб", false, 2);
    ASSERT_EQ(e.requests.size(), 1u);
    EXPECT_EQ(e.requests[0].first, "callStart");
    EXPECT_EQ(e.requests[0].second.value("room").toString(), "dm:alice:bob");
    EXPECT_EQ(e.m->title(), "Боб");
    EXPECT_EQ(e.kind(), K::Outgoing);
}

TEST_F(CallWiringTest, TheAccountWipeEmptiesTheCallHistory)
{
    calls::CallLog::Entry entry;
    entry.callID = QStringLiteral("c1");
    entry.startedAt = clock->now();
    calls::CallLog::shared()->add(entry);
    ASSERT_FALSE(calls::CallLog::shared()->entries().isEmpty());
    ASSERT_TRUE(AccountWipe::clearCallHistory);
    AccountWipe::clearCallHistory();
    EXPECT_TRUE(calls::CallLog::shared()->entries().isEmpty());
}

TEST_F(CallWiringTest, TheKitsCountFollowsTheUnseenMissedCalls)
{
    auto *log = calls::CallLog::shared();
    log->clear();
    EXPECT_EQ(UnseenMissedCalls::shared()->count(), 0);
    // The calls start after the marker, wherever an earlier test left it.
    if (log->seenAt().isValid() && log->seenAt() >= clock->now())
        clock->advance(clock->now().msecsTo(log->seenAt()) + 60 * 1000);

    // Two incoming calls nobody answered and one outgoing without answer: two unseen.
    const struct {
        const char *id;
        bool outgoing;
        int count;
    } calls[] = {{"m1", false, 1}, {"m2", true, 1}, {"m3", false, 2}};
    for (const auto &c : calls) {
        SCOPED_TRACE(c.id);
        calls::CallLog::Entry entry;
        entry.callID = QString::fromLatin1(c.id);
        entry.peers = {QStringLiteral("bob")};
        entry.name = QStringLiteral("Боб");
        entry.outgoing = c.outgoing;
        entry.outcome = calls::CallLog::Outcome::Missed;
        entry.startedAt = clock->now();
        log->add(entry);
        EXPECT_EQ(UnseenMissedCalls::shared()->count(), c.count);
        clock->advance(1000);
    }
    // An entry removed, then the wipe: the count follows down to 0.
    log->remove(log->entries().constFirst().id); // m3, the newest
    EXPECT_EQ(UnseenMissedCalls::shared()->count(), 1);
    log->clear();
    EXPECT_EQ(UnseenMissedCalls::shared()->count(), 0);
}

// dunmar://call brings a minimised call back; with no call it changes nothing.
TEST_F(CallWiringTest, TheCallLinkBringsAMinimisedCallBack)
{
    model.setScreen(AppScreen::of(AppScreen::Kind::Settings));
    model.handleURL(QUrl("dunmar://call"));
    EXPECT_FALSE(e.m->minimized());
    EXPECT_EQ(model.screen().kind, AppScreen::Kind::Settings);

    for (const K phase : {K::Outgoing, K::Incoming, K::Connecting, K::Active, K::Ended}) {
        e.m->setPhase({phase, phase == K::Ended ? QStringLiteral("Звонок завершён") : QString()});
        e.m->setMinimized(true);
        model.handleURL(QUrl("dunmar://call"));
        EXPECT_FALSE(e.m->minimized()) << int(phase);
        EXPECT_TRUE(model.prompt().isEmpty());
    }
    e.m->setPhase({K::Idle, {}});
    e.m->setMinimized(true);
    model.handleURL(QUrl("dunmar://call"));
    EXPECT_TRUE(e.m->minimized()) << "idle: nothing happens";
}

} // namespace
} // namespace dunmar
