#pragma once

#include "CloudTestSupport.h"
#include "SecondClient.h"
#include "backend/RealtimeRelay.h"
#include "messenger/Realtime.h"

#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace dunmar::test {

// Two accounts in one direct room on the test back end, each with a channel
// of its own, in virtual time. The back end's authority is named in
// DUNMAR_CLOUD_CA, so the channel may reach its loopback realtime server.
class RealtimeFixture : public CloudFixture
{
protected:
    void SetUp() override
    {
        CloudFixture::SetUp();
        QFile pem(folder.filePath(QStringLiteral("ca.pem")));
        ASSERT_TRUE(pem.open(QIODevice::WriteOnly));
        pem.write(backend.authorityPem());
        pem.close();
        qputenv("DUNMAR_CLOUD_CA", QFile::encodeName(pem.fileName()));
        relay = backend.realtime;
        ASSERT_TRUE(relay);
        other = std::make_unique<SecondClient>(backend, folder.path());
    }
    void TearDown() override { qunsetenv("DUNMAR_CLOUD_CA"); }

    // Registers both clients and puts them in one direct room.
    void twoInARoom()
    {
        me = registered();
        settleWith(other->cloud->registerDevice(), [this] { clock->advance(100); });
        peer = other->cloud->account().value_or(QString());
        ASSERT_FALSE(peer.isEmpty());
        backend.rooms.insert(room, QJsonObject{{QStringLiteral("kind"), QStringLiteral("direct")},
                                               {QStringLiteral("members"), QJsonArray{me, peer}}});
    }

    // Handles real events until the condition holds; virtual time stands still.
    static bool pump(const std::function<bool()> &until) { return waitFor(until, 30'000); }

    // The next wait of the channel's loop, in whole seconds of virtual time.
    int nextWaitSeconds(Realtime &channel)
    {
        if (!pump([&] { return channel.waiting(); }))
            return -1;
        int seconds = 0;
        while (channel.waiting() && seconds < 1000) {
            clock->advance(1000);
            ++seconds;
        }
        return seconds;
    }

    bool opened(Realtime &channel, const QString &account)
    {
        return pump([&] { return channel.isOpen() && relay->openSockets(account) > 0; });
    }

    QTemporaryDir folder;
    std::unique_ptr<SecondClient> other;
    RealtimeRelay *relay = nullptr;
    QString me, peer;
    const QString room = QStringLiteral("dm-one");
};

} // namespace dunmar::test
