// A room of 500 photo messages in a window drawn offscreen, scrolled while
// the photos' thumbnails are decoded from a real JPEG on workers.
#include "chatmedia/ChatAttachFiles.h"

#include "ChatRoomScene.h"
#include "FrameLoop.h"

#include <QImage>
#include <QPainter>
#include <QTimeZone>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

using namespace dunmar;

namespace {

constexpr int photoCount = 500;

QList<cloud::ChatMessage> photos()
{
    QList<cloud::ChatMessage> out;
    const QDateTime start(QDate(2026, 1, 1), QTime(9, 0), QTimeZone::utc());
    for (int i = 0; i < photoCount; ++i) {
        cloud::ChatMessage m;
        m.id = QStringLiteral("p%1").arg(i);
        m.at = start.addSecs(60LL * i);
        m.sender = i % 3 == 0 ? QStringLiteral("me") : QStringLiteral("bob");
        m.sealed = true;
        cloud::Attach a;
        a.kind = QStringLiteral("photo");
        a.key = QStringLiteral("chat/r1/%1/e2e.bin").arg(i);
        a.name = QStringLiteral("IMG_%1.jpg").arg(i);
        a.size = 2'400'000;
        a.secret = QByteArray(32, char(i));
        m.attach = a;
        out.append(m);
    }
    return out;
}

// One 2400 × 1800 JPEG stands for every photo's file; each thumbnail is
// decoded from it anew through the program's own loader.
QString pictureFile(const QString &folder)
{
    QImage image(2400, 1800, QImage::Format_RGB32);
    QPainter painter(&image);
    for (int y = 0; y < 1800; y += 60)
        painter.fillRect(0, y, 2400, 60, QColor::fromHsv((y / 60) * 12 % 360, 160, 220));
    painter.end();
    const QString path = folder + QStringLiteral("/photo.jpg");
    image.save(path, "JPEG", 80);
    return path;
}

// The photos' files and thumbnails: every photo's file is one real JPEG.
void installPhotoFiles()
{
    static QTemporaryDir folder;
    static const QString picture = pictureFile(folder.path());
    chatmedia::ChatAttachFiles f = chatmedia::ChatAttachFiles::core();
    f.onDisk = [](const cloud::Attach &) { return std::optional(picture); };
    f.fetch = [](cloud::Attach, DunmarCloud *) -> QCoro::Task<std::optional<QString>> { co_return picture; };
    f.prefetch = [](cloud::Attach, DunmarCloud *,
                    chatmedia::ChatAttachFiles::Cancelled) -> QCoro::Task<std::optional<QString>> { co_return picture; };
    chatmedia::ChatAttachFiles::setStandard(f);
}

// The list scrolled by half a screen a frame from its end to its start and
// back; photo bubbles come on screen, fetch, and get their thumbnails meanwhile.
void chatPhotoRoomScrolling(benchmark::State &state)
{
    installPhotoFiles();
    const auto made = bench::settledScene(state, photos());
    if (!made)
        return;
    bench::RoomScene &scene = *made;
    QQuickItem *list = scene.list();
    if (!list) {
        state.SkipWithError("no message list");
        return;
    }
    double direction = -1;
    bench::drawFrames(state, scene.window, [&](qint64) {
        const double top = list->property("originY").toDouble();
        const double bottom = top + list->property("contentHeight").toDouble() - list->height();
        double y = list->property("contentY").toDouble() + direction * 380;
        if (y >= bottom || y <= top) {
            direction = -direction;
            y = std::clamp(y, top, bottom);
        }
        list->setProperty("contentY", y);
    });
    // Delegates hang in the visual tree, not under the list as QObjects.
    int photosShown = 0;
    const auto walk = [&](const auto &self, QQuickItem *item) -> void {
        if (item->objectName() == QLatin1String("attachPicture") && item->isVisible())
            ++photosShown;
        for (QQuickItem *child : item->childItems())
            self(self, child);
    };
    walk(walk, list);
    state.counters["pictures_in_view"] = photosShown;
    if (photosShown == 0)
        state.SkipWithError("no photo bubble drew a picture");
}
BENCHMARK(chatPhotoRoomScrolling)->UseManualTime()->Iterations(1500)->Unit(benchmark::kMillisecond);

} // namespace
