// The journeys' peer tool (journey_cloud_peer --chat) against the test back
// end run in this process: its commands as the journeys send them.
#include "backend/RealtimeRelay.h"
#include "backend/TestBackend.h"
#include "messenger/ChatCrypto.h"
#include "meetings/SoundServer.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace dunmar::test {
namespace {

// One peer process; the back end answers it from this test's event loop.
class Peer
{
public:
    Peer(const TestBackend &backend, const QString &caPath, const QStringList &options)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DUNMAR_CLOUD_CA"), caPath);
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(DUNMAR_CLOUD_PEER),
                        QStringList{QStringLiteral("--url"), backend.url().toString(), QStringLiteral("--chat")} + options);
        const QByteArray line = readLine();
        if (line.startsWith("account "))
            account = QString::fromUtf8(line.mid(8));
    }
    ~Peer()
    {
        m_process.closeWriteChannel(); // the end of its commands ends it
        waitFor([&] { return m_process.state() == QProcess::NotRunning; }, 20'000);
        if (m_process.state() != QProcess::NotRunning)
            m_process.kill();
        m_process.waitForFinished(5000);
    }

    QJsonObject command(QJsonObject command)
    {
        m_process.write(QJsonDocument(command).toJson(QJsonDocument::Compact) + '\n');
        return QJsonDocument::fromJson(readLine()).object();
    }

    QString account;

private:
    QByteArray readLine()
    {
        if (!waitFor([&] { return m_process.canReadLine() || m_process.state() == QProcess::NotRunning; }, 60'000))
            return {};
        return m_process.readLine().trimmed();
    }
    QProcess m_process;
};

class PeerTool : public ::testing::Test
{
protected:
    void SetUp() override
    {
        backend.features.insert(QStringLiteral("nick"), true);
        ASSERT_TRUE(backend.start());
        QFile pem(folder.filePath(QStringLiteral("ca.pem")));
        ASSERT_TRUE(pem.open(QIODevice::WriteOnly));
        pem.write(backend.authorityPem());
        caPath = pem.fileName();
    }

    std::unique_ptr<Peer> peer(const QString &nick)
    {
        auto made = std::make_unique<Peer>(backend, caPath, QStringList{QStringLiteral("--nick"), nick});
        EXPECT_FALSE(made->account.isEmpty()) << "the peer gave no account";
        return made;
    }

    ScopedHome home;
    QTemporaryDir folder;
    QString caPath;
    TestBackend backend;
};

TEST_F(PeerTool, PlainTextsTypingAndUnknownCommands)
{
    const auto boris = peer(QStringLiteral("boris"));
    const auto anna = peer(QStringLiteral("anna"));
    const QJsonObject opened = anna->command({{"cmd", "openRoom"}, {"nick", "boris"}});
    ASSERT_TRUE(opened.value("ok").toBool()) << QJsonDocument(opened).toJson().toStdString();
    const QString room = opened.value("room").toString();

    const QJsonObject sent = boris->command({{"cmd", "sendPlain"}, {"room", room}, {"text", "Да, пришлю к обеду"}});
    ASSERT_TRUE(sent.value("ok").toBool());
    EXPECT_EQ(backend.roomMessages.value(room).last().toObject().value("text").toString(), "Да, пришлю к обеду");

    const QJsonObject read = anna->command({{"cmd", "read"}, {"room", room}});
    EXPECT_EQ(read, (QJsonObject{{"ok", true}, {"id", sent.value("id")}, {"sender", boris->account},
                                 {"text", "Да, пришлю к обеду"}, {"sealed", false}}));

    // Typing goes over the realtime channel, one frame to the one recipient.
    const QJsonObject typed = boris->command({{"cmd", "typing"}, {"room", room}, {"to", QJsonArray{anna->account}}});
    EXPECT_TRUE(typed.value("ok").toBool());
    ASSERT_TRUE(waitFor([&] { return !backend.realtime->received.isEmpty(); }, 30'000));
    EXPECT_EQ(backend.realtime->received[0].account, boris->account);
    EXPECT_EQ(backend.realtime->received[0].frame,
              (QJsonObject{{"type", "typing"}, {"room", room}, {"to", anna->account}}));

    EXPECT_EQ(anna->command({{"cmd", "read"}, {"room", "dm-none"}}),
              (QJsonObject{{"ok", false}, {"error", "history"}}));
    EXPECT_EQ(anna->command({{"cmd", "dance"}}), (QJsonObject{{"ok", false}, {"error", "unknown command"}}));
}

TEST_F(PeerTool, SealedTextsAndSafetyCodes)
{
    const auto boris = peer(QStringLiteral("boris"));
    const auto anna = peer(QStringLiteral("anna"));
    const QString room = anna->command({{"cmd", "openRoom"}, {"nick", "boris"}}).value("room").toString();
    ASSERT_FALSE(room.isEmpty());
    ASSERT_TRUE(boris->command({{"cmd", "publish"}}).value("ok").toBool());
    ASSERT_TRUE(anna->command({{"cmd", "publish"}}).value("ok").toBool());

    const QJsonObject sent = boris->command({{"cmd", "send"}, {"room", room}, {"text", "Привет! Смета готова?"}});
    ASSERT_TRUE(sent.value("ok").toBool()) << QJsonDocument(sent).toJson().toStdString();
    const QString stored = backend.roomMessages.value(room).last().toObject().value("text").toString();
    EXPECT_TRUE(stored.startsWith(QStringLiteral("e2c1:")));
    EXPECT_FALSE(stored.contains(QStringLiteral("Смета")));
    const QJsonObject read = anna->command({{"cmd", "read"}, {"room", room}});
    EXPECT_EQ(read.value("text").toString(), QStringLiteral("Привет! Смета готова?"));
    EXPECT_TRUE(read.value("sealed").toBool());

    // Both sides print the same code: eight emoji, twelve digits.
    const QJsonObject atBoris = boris->command({{"cmd", "safety"}, {"room", room}, {"account", anna->account}});
    const QJsonObject atAnna = anna->command({{"cmd", "safety"}, {"room", room}, {"account", boris->account}});
    ASSERT_TRUE(atBoris.value("ok").toBool());
    EXPECT_EQ(atBoris, atAnna);
    EXPECT_EQ(atBoris.value("emoji").toArray().size(), 8);
    EXPECT_EQ(atBoris.value("digits").toString().size(), 12);

    // A new key is a new identity: Boris's code with Anna changes.
    ASSERT_TRUE(boris->command({{"cmd", "newKey"}}).value("ok").toBool());
    const QJsonObject changed = boris->command({{"cmd", "safety"}, {"room", room}, {"account", anna->account}});
    ASSERT_TRUE(changed.value("ok").toBool());
    EXPECT_NE(changed.value("digits"), atBoris.value("digits"));
}

// Peers with a call engine on a tone: one places a call of a group of
// three, the two others answer at once, and each plays the two other tones.
TEST_F(PeerTool, CallMembersAnswerAndHearTheOthersTones)
{
    ASSERT_TRUE(SoundServer::shared().isRunning()); // the peers inherit its address
    const auto tone = [&](const char *nick, const char *hertz) {
        auto made = std::make_unique<Peer>(backend, caPath,
                                           QStringList{QStringLiteral("--nick"), QString::fromLatin1(nick),
                                                       QStringLiteral("--call-tone"), QString::fromLatin1(hertz)});
        EXPECT_FALSE(made->account.isEmpty()) << "the peer gave no account";
        return made;
    };
    const auto anna = tone("anna", "440"), boris = tone("boris", "550"), vera = tone("vera", "660");
    backend.rooms.insert(QStringLiteral("grp-three"),
                         QJsonObject{{"kind", "group"},
                                     {"members", QJsonArray{anna->account, boris->account, vera->account}}});
    const auto connected = [](Peer &p) {
        const QJsonObject state = p.command({{"cmd", "callState"}});
        if (state.value("phase") != QLatin1String("active") || state.value("peers").toArray().size() != 2)
            return false;
        for (const QJsonValue &peer : state.value("peers").toArray())
            if (!peer.toObject().value("connected").toBool())
                return false;
        return true;
    };
    // Each share is of the last half second: whole cycles of all three tones.
    // A tone counts as heard once it held a sixth of it (the voice processing
    // may wear a steady tone down after a while); by the same measure the own
    // tone is not heard when the last of the others is.
    const auto hears = [](Peer &p, double own, double first, double second) {
        bool firstHeard = false, secondHeard = false, ownHeard = false;
        const bool both = waitFor([&] {
            const QJsonArray shares =
                p.command({{"cmd", "callHears"}, {"hertz", QJsonArray{own, first, second}}}).value("shares").toArray();
            if (shares.size() != 3)
                return false;
            ownHeard = shares[0].toDouble() > 0.15;
            firstHeard = firstHeard || shares[1].toDouble() > 0.15;
            secondHeard = secondHeard || shares[2].toDouble() > 0.15;
            return firstHeard && secondHeard;
        }, 30'000);
        return both && !ownHeard;
    };
    EXPECT_EQ(anna->command({{"cmd", "callState"}}).value("phase").toString(), QStringLiteral("idle"));
    // The realtime channels open on their own; a call placed before that rings later.
    ASSERT_TRUE(waitFor([&] {
        return backend.realtime->openSockets(boris->account) > 0 && backend.realtime->openSockets(vera->account) > 0
               && backend.realtime->openSockets(anna->account) > 0;
    }, 60'000));
    ASSERT_TRUE(anna->command({{"cmd", "callStart"}, {"room", "grp-three"}, {"count", 3}}).value("ok").toBool());
    ASSERT_TRUE(waitFor([&] { return connected(*anna) && connected(*boris) && connected(*vera); }, 60'000));
    EXPECT_TRUE(boris->command({{"cmd", "callState"}}).value("group").toBool());
    EXPECT_TRUE(hears(*anna, 440, 550, 660));
    EXPECT_TRUE(hears(*boris, 550, 440, 660));
    EXPECT_TRUE(hears(*vera, 660, 440, 550));

    EXPECT_TRUE(anna->command({{"cmd", "callHangUp"}}).value("ok").toBool());
    EXPECT_TRUE(waitFor([&] {
        return boris->command({{"cmd", "callState"}}).value("peers").toArray().size() == 1
               && vera->command({{"cmd", "callState"}}).value("peers").toArray().size() == 1;
    }, 30'000));
}

} // namespace
} // namespace dunmar::test
