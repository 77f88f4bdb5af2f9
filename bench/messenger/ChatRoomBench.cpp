// A room of 10 000 messages from three senders in a window drawn offscreen:
// opening it from the memory cache to its first frame, merging a fetched
// history of 10 000 into it (each merge and its frame one stretch of the
// main thread), and scrolling it end to end and back.
#include "chat/ChatRoomModel.h"
#include "chat/ChatRoomServices.h"
#include "kit/Theme.h"

#include "ChatRoomScene.h"
#include "FrameLoop.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimeZone>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

using namespace dunmar;

namespace {

constexpr int messageCount = 10000;
const QStringList senders{QStringLiteral("me"), QStringLiteral("bob"), QStringLiteral("ann")};

// Messages first..first+count, a minute apart, of lengths that wrap from one to four lines.
QList<cloud::ChatMessage> history(int first, int count)
{
    static const QString words = QStringLiteral("смета готова к обеду пришлю после созвона проверь цифры ");
    QList<cloud::ChatMessage> out;
    out.reserve(count);
    const QDateTime start(QDate(2026, 1, 1), QTime(9, 0), QTimeZone::utc());
    for (int i = first; i < first + count; ++i) {
        cloud::ChatMessage m;
        m.id = QStringLiteral("m%1").arg(i);
        m.at = start.addSecs(60LL * i);
        m.sender = senders[(i * 7 / 3) % senders.size()];
        m.text = words.repeated(1 + (i * 13) % 6).left(20 + (i * 37) % 180);
        m.sealed = i % 5 != 0;
        out.append(m);
    }
    return out;
}

std::unique_ptr<bench::RoomScene> sceneFor(benchmark::State &state)
{
    return bench::sceneFor(state, history(0, messageCount));
}

std::unique_ptr<bench::RoomScene> settledScene(benchmark::State &state)
{
    return bench::settledScene(state, history(0, messageCount));
}

// From the open request to the first frame with the newest messages drawn.
void chatRoomOpening(benchmark::State &state)
{
    const auto made = sceneFor(state);
    if (!made)
        return;
    bench::RoomScene &scene = *made;
    // The first opening reads the types: told apart.
    QElapsedTimer first;
    first.start();
    scene.open();
    scene.frame();
    const double firstMs = double(first.nsecsElapsed()) / 1e6;
    if (!scene.room() || scene.model()->rows()->count() != messageCount) {
        state.SkipWithError("the room did not show its messages");
        return;
    }
    scene.close();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        scene.open();
        scene.frame();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        scene.close();
    }
    state.counters["first_ms"] = firstMs;
}
BENCHMARK(chatRoomOpening)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

// The open room takes a fetched history of 10 000: the same messages moved
// on by 50, with 50 new at the end, then the older one again; each merge and
// its frame timed.
void chatRoomHistoryMerge(benchmark::State &state)
{
    const auto made = sceneFor(state);
    if (!made)
        return;
    bench::RoomScene &scene = *made;
    scene.open();
    scene.frame();
    const QList<cloud::ChatMessage> histories[] = {history(50, messageCount), history(0, messageCount)};
    ChatRoomModel *model = scene.model();
    bench::drawFrames(state, scene.window, [&](qint64 n) { model->mergeHistory(histories[n % 2]); });
    // Going back keeps the 50 newest: they are later than the older fetch's last message.
    if (model->rows()->count() < messageCount)
        state.SkipWithError(QStringLiteral("the merge lost messages: %1 rows of %2").arg(model->rows()->count()).arg(model->messages().size()).toUtf8().constData());
}
BENCHMARK(chatRoomHistoryMerge)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);

// The list scrolled by a screenful a frame from its end to its start and back.
void chatRoomScrolling(benchmark::State &state)
{
    const auto made = settledScene(state);
    if (!made)
        return;
    bench::RoomScene &scene = *made;
    QQuickItem *list = scene.list();
    double direction = -1;
    bench::drawFrames(state, scene.window, [&](qint64) {
        const double top = list->property("originY").toDouble();
        const double bottom = top + list->property("contentHeight").toDouble() - list->height();
        double y = list->property("contentY").toDouble() + direction * 700;
        if (y >= bottom || y <= top) {
            direction = -direction;
            y = std::clamp(y, top, bottom);
        }
        list->setProperty("contentY", y);
    });
}
BENCHMARK(chatRoomScrolling)->UseManualTime()->Iterations(3000)->Unit(benchmark::kMillisecond);

// The message menu opened over the newest message and closed again, each
// with its frame.
void chatMenuOpening(benchmark::State &state)
{
    const auto made = settledScene(state);
    if (!made)
        return;
    bench::RoomScene &scene = *made;
    ChatRoomModel *model = scene.model();
    const QString last = model->messages().last().id;
    int opened = 0;
    bench::drawFrames(state, scene.window, [&](qint64 n) {
        if (n % 2 == 0) {
            model->storeBubbleFrame(last, QRectF(14, 600, 300, 80));
            model->openMessageMenu(last, false);
            opened += model->menu().isEmpty() ? 0 : 1;
        } else {
            model->closeMenu();
        }
    });
    if (opened == 0)
        state.SkipWithError("the menu did not open");
}
BENCHMARK(chatMenuOpening)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);

} // namespace
