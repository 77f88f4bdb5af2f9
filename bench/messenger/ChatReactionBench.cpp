// A reaction put on a message of a room of 10 000 and the answer applied:
// the own reaction shown at once, then the map that comes back (here the one
// before it, as a failed answer restores it) - two list updates with their rows.
#include "chat/ChatRoomModel.h"
#include "chat/ChatRoomServices.h"

#include <QTemporaryDir>
#include <QTimeZone>

#include <benchmark/benchmark.h>

using namespace dunmar;

namespace {

constexpr int messageCount = 10000;

QList<cloud::ChatMessage> history()
{
    const QStringList senders{QStringLiteral("me"), QStringLiteral("bob")};
    QList<cloud::ChatMessage> out;
    out.reserve(messageCount);
    const QDateTime start(QDate(2026, 1, 1), QTime(9, 0), QTimeZone::utc());
    for (int i = 0; i < messageCount; ++i) {
        cloud::ChatMessage m;
        m.id = QStringLiteral("m%1").arg(i);
        m.at = start.addSecs(60LL * i);
        m.sender = senders[i % 2];
        m.text = QStringLiteral("смета готова к обеду %1").arg(i);
        if (i % 3 == 0)
            m.reactions.insert(QStringLiteral("bob"), QStringLiteral("👍"));
        out.append(m);
    }
    return out;
}

void BM_ReactionToggleAndAnswer(benchmark::State &state)
{
    static QTemporaryDir home;
    qputenv("DUNMAR_HOME", QFile::encodeName(home.path()));
    // Only the memory cache: the room asks nothing else it is not given.
    ChatRoomServices s;
    const auto cached = std::make_shared<QList<cloud::ChatMessage>>(history());
    s.peekCached = [cached](const QString &) { return std::optional(*cached); };
    ChatRoomModel model;
    model.setServices(s);
    cloud::ChatRoom room;
    room.id = QStringLiteral("r1");
    room.kind = QStringLiteral("direct");
    room.account = QStringLiteral("bob");
    model.setRoom(room);
    model.setMe(QStringLiteral("me"));
    model.open();
    if (model.messages().size() != messageCount) {
        state.SkipWithError("the room did not fill");
        return;
    }
    int i = 0;
    for (auto _ : state) {
        // Without a client the answer is the failure: applied in the same turn.
        model.reactToMessage(QStringLiteral("m%1").arg(5000 + (i++ % 64)), QStringLiteral("😂"));
    }
    model.close();
}
BENCHMARK(BM_ReactionToggleAndAnswer)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
