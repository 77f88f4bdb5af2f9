// The dust of a deleted 320 × 400 bubble drawn offscreen at 60 frames a
// second from its first frame to the last particle: each frame the clock
// moves on by 1/60 s, the view works out the frame and the window draws it.
#include "chat/ChatDustBoard.h"
#include "chat/ChatDustView.h"
#include "platform/Clock.h"

#include "FrameLoop.h"

#include <QPainter>
#include <QQuickWindow>

#include <benchmark/benchmark.h>

using namespace dunmar;

namespace {

// A bubble's picture: a rounded fill with lines of "text" on it.
QImage bubblePicture(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(181, 171, 252));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(0, 0, w, h), 18, 18);
    p.setBrush(QColor(22, 24, 38));
    for (int y = 16; y + 10 < h; y += 22)
        p.drawRect(QRectF(13, y, w - 26 - (y * 7) % 60, 10));
    return image;
}

void chatDustFrames(benchmark::State &state)
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    ScopedVirtualClock clock;
    ChatDustBoard board;
    ChatDustSnap snap;
    snap.image = bubblePicture(320, 400);
    snap.startMs = clock->monotonicMs();
    snap.grid = renderChatDustSnapshot(snap.image);
    if (snap.grid.cols < 1) {
        state.SkipWithError("no grid");
        return;
    }
    board.insert(QStringLiteral("m1"), snap);

    QQuickWindow window;
    window.resize(520, 600);
    ChatDustView view(window.contentItem());
    view.setBoard(&board);
    view.setMessageId(QStringLiteral("m1"));
    view.setPosition(QPointF(100, 100));
    view.setSize(QSizeF(320, 400));
    bench::drawFrames(state, window, [&](qint64) {
        clock->advance(1000 / 60);
        view.update();
    });
    state.counters["cells"] = double(snap.grid.cols * snap.grid.rows);
}
// 72 frames: 1.2 s, past the last particle.
BENCHMARK(chatDustFrames)->UseManualTime()->Iterations(72)->Unit(benchmark::kMillisecond);

} // namespace
