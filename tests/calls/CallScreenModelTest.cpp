// What the call screen and the pill show of a headless engine's call, and
// what their controls do to it.
#include "CallEngineFixture.h"
#include "calls/views/CallScreenModel.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace dunmar::calls {
namespace {

using namespace test;
using K = CallPhase::Kind;

const QStringList noCode{"", "", "", ""};

void ringFromBob(Engine &e)
{
    e.ring("c7", "bob", ticketFor("c7", {"bob", "alice"}, Clock::instance().now()));
    ASSERT_EQ(e.kind(), K::Incoming);
}

CallPeer *addBob(Engine &e, const QString &name = QStringLiteral("Боб"))
{
    auto *peer = new CallPeer(QStringLiteral("bob"), QStringLiteral("dev-b"), name);
    e.m->addPeer(peer);
    return peer;
}

TEST(CallScreenModel, OutgoingCall)
{
    ScopedVirtualClock clock;
    Engine e;
    CallScreenModel model;
    model.setEngine(e.m.get());
    e.placeToBob();
    ASSERT_EQ(e.kind(), K::Outgoing);
    EXPECT_EQ(model.statusText(), "Вызов…");
    EXPECT_EQ(model.pillStatusText(), "Вызов…");
    EXPECT_EQ(model.displayName(), "Bob");
    EXPECT_EQ(model.avatarInitial(), "B");
    EXPECT_TRUE(model.ringing());
    EXPECT_FALSE(model.incoming());
    EXPECT_TRUE(model.showsMinimize());
    EXPECT_TRUE(model.showsControlBar());
    EXPECT_EQ(model.badgeText(), "Защищено");
    EXPECT_EQ(model.codeSymbols(), noCode);
    EXPECT_FALSE(model.hasCode());
    EXPECT_EQ(model.micIcon(), "mic.fill");
    EXPECT_EQ(model.pillIcon(), "phone.fill");
    EXPECT_EQ(model.peerAccount(), "") << "no peer yet";
}

TEST(CallScreenModel, IncomingCallShowsItsOwnControls)
{
    ScopedVirtualClock clock;
    Engine e;
    CallScreenModel model;
    model.setEngine(e.m.get());
    ringFromBob(e);
    EXPECT_EQ(model.statusText(), "Входящий звонок");
    EXPECT_TRUE(model.incoming());
    EXPECT_TRUE(model.ringing());
    EXPECT_FALSE(model.showsMinimize());
    EXPECT_FALSE(model.showsControlBar());
    // Minimising a ringing call is not offered.
    model.minimize();
    EXPECT_FALSE(e.m->minimized());
}

TEST(CallScreenModel, AcceptAndDecline)
{
    {
        ScopedVirtualClock clock;
        Engine e;
        CallScreenModel model;
        model.setEngine(e.m.get());
        ringFromBob(e);
        e.replies["callJoin"] = {QJsonObject{{"members", QJsonArray{"bob", "alice"}}}, 200};
        model.accept();
        EXPECT_EQ(e.kind(), K::Connecting);
        ASSERT_EQ(e.requests.size(), 1u);
        EXPECT_EQ(e.requests[0].first, "callJoin");
        EXPECT_EQ(model.statusText(), "Соединение…");
        EXPECT_FALSE(model.ringing());
        EXPECT_TRUE(model.showsControlBar());
    }
    {
        ScopedVirtualClock clock;
        Engine e;
        CallScreenModel model;
        model.setEngine(e.m.get());
        ringFromBob(e);
        model.decline();
        EXPECT_EQ(e.m->phase(), CallPhase::ended("Отклонён"));
        EXPECT_EQ(model.statusText(), "Отклонён");
        EXPECT_FALSE(model.showsControlBar());
        EXPECT_FALSE(model.showsMinimize());
    }
}

TEST(CallScreenModel, RunningDurationTicks)
{
    ScopedVirtualClock clock;
    Engine e;
    CallScreenModel model;
    model.setEngine(e.m.get());
    e.placeToBob();
    e.m->setStartedAt(Clock::instance().now());
    e.m->setPhase({K::Active, {}});
    QSignalSpy changed(&model, &CallScreenModel::changed);
    clock->advance(5000);
    EXPECT_EQ(model.statusText(), "00:05");
    EXPECT_EQ(changed.count(), 5);
    auto *bob = addBob(e);
    bob->setReconnecting(true);
    EXPECT_EQ(model.statusText(), "Переподключение…");
    EXPECT_EQ(model.pillStatusText(), "00:05");
    // The call ends: the ticks stop.
    model.hangUp();
    EXPECT_EQ(e.m->phase(), CallPhase::ended("Звонок завершён"));
    changed.clear();
    clock->advance(1000);
    EXPECT_EQ(changed.count(), 0);
}

TEST(CallScreenModel, PeerNameMutedAndCode)
{
    ScopedVirtualClock clock;
    Engine e;
    CallScreenModel model;
    model.setEngine(e.m.get());
    e.placeToBob();
    e.m->setPhase({K::Active, {}});
    auto *bob = addBob(e, QStringLiteral("Собеседник"));
    // A placeholder name gives way to the call's title.
    EXPECT_EQ(model.displayName(), "Bob");
    EXPECT_EQ(model.peerAccount(), "bob");
    QSignalSpy changed(&model, &CallScreenModel::changed);
    bob->setName(QStringLiteral("борис"));
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(model.displayName(), "борис");
    EXPECT_EQ(model.avatarInitial(), "Б");
    // A name from the peer with direction controls: cleaned, isolated where it reads right to left.
    bob->setName(QString::fromUtf16(u"\u202Eسامي"));
    EXPECT_EQ(model.displayName(), QChar(0x2068) + QString::fromUtf16(u"سامي") + QChar(0x2069));
    EXPECT_EQ(model.avatarInitial(), QString::fromUtf16(u"س"));
    bob->setName(QString::fromUtf16(u"бо\u202Eрис"));
    EXPECT_EQ(model.displayName(), "борис");

    EXPECT_FALSE(model.peerMuted());
    changed.clear();
    bob->setMedia(false, true, false);
    EXPECT_GE(changed.count(), 1);
    EXPECT_TRUE(model.peerMuted());

    bob->setCode(QStringLiteral("🐶 🦊 🐙 🌵"));
    EXPECT_EQ(model.codeSymbols(), (QStringList{"🐶", "🦊", "🐙", "🌵"}));
    EXPECT_TRUE(model.hasCode());
    EXPECT_EQ(model.badgeText(), "🐶 🦊 🐙 🌵");
    // Fewer symbols leave the other tiles empty.
    bob->setCode(QStringLiteral("🐶  🦊"));
    EXPECT_EQ(model.codeSymbols(), (QStringList{"🐶", "🦊", "", ""}));
    // No fingerprint, no code: the card keeps waiting.
    bob->setCode(std::nullopt);
    EXPECT_EQ(model.codeSymbols(), noCode);
    EXPECT_FALSE(model.hasCode());
    EXPECT_EQ(model.badgeText(), "Защищено");
}

TEST(CallScreenModel, MicrophoneAndMinimise)
{
    ScopedVirtualClock clock;
    Engine e;
    CallScreenModel model;
    model.setEngine(e.m.get());
    model.toggleMute();
    EXPECT_FALSE(e.m->muted()) << "no call, nothing to mute";
    e.placeToBob();
    model.toggleMute();
    EXPECT_TRUE(e.m->muted());
    EXPECT_TRUE(model.muted());
    EXPECT_EQ(model.micIcon(), "mic.slash.fill");
    model.toggleMute();
    EXPECT_FALSE(e.m->muted());
    model.minimize();
    EXPECT_TRUE(e.m->minimized());
}

TEST(CallScreenModel, AvatarInitial)
{
    const struct {
        const char *name;
        const char *initial;
    } cases[] = {{"alice", "A"}, {"боб", "Б"}, {"ёж", "Ё"}, {"", ""}, {"Q", "Q"}, {"𝔸lpha", "𝔸"}};
    for (const auto &c : cases)
        EXPECT_EQ(callAvatarInitial(QString::fromUtf8(c.name)), QString::fromUtf8(c.initial)) << c.name;
}

} // namespace
} // namespace dunmar::calls
