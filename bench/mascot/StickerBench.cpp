// Status stickers: one frame of a sticker at 60 points, and a people list of
// 200 rows with stickers of 200 distinct figures scrolled end to end, then
// covered by a sheet. Goals: a sticker frame under 1 ms; no list frame over
// 16 ms; nothing drawn under the sheet.
#include "mascot/MascotClock.h"
#include "mascot/StickerPainter.h"
#include "mascot/StickerView.h"
#include "platform/Clock.h"

#include <QImage>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <benchmark/benchmark.h>

#include <memory>

#include "FrameLoop.h"

using namespace dunmar;

namespace {

// One frame of each sticker in turn, at 60 points on a 2× picture, as the
// sticker view draws it.
void BM_StickerFrameAt60(benchmark::State &state)
{
    QImage picture(180, 180, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(2);
    const auto every = sticker::all();
    PetConfig pet = StickerLook::defaultPet();
    pet.form = PetConfig::Form::Flower;
    pet.glowHex = 0xF2B544;
    const StickerLook look = StickerLook::cached(pet), partner = StickerLook::partner(pet);
    qint64 n = 0;
    for (auto _ : state) {
        const StatusSticker s = every[size_t(n % every.size())];
        const auto frame = StickerView::frameFor(s, 60);
        picture.fill(Qt::transparent);
        QPainter g(&picture);
        g.setRenderHint(QPainter::Antialiasing);
        g.translate(45, 45);
        g.translate(30, 30);
        g.scale(frame.scale, frame.scale);
        g.translate(-frame.centre);
        StickerPainter{s, look, partner, double(n % 97) / 97, 1 / frame.scale, false}.draw(g);
        g.end();
        benchmark::DoNotOptimize(picture.constBits());
        ++n;
    }
}
BENCHMARK(BM_StickerFrameAt60)->Unit(benchmark::kMicrosecond);

const char *peopleList = R"(
import QtQuick
import Dunmar.Mascot
ListView {
    width: 360; height: 640
    model: 200
    delegate: Item {
        required property int index
        width: 360; height: 48
        Text { x: 56; y: 14; text: "Сотрудник " + index; color: "white"; font.pixelSize: 15 }
        StickerView {
            x: 180; y: 12; width: 24; height: 24; size: 24
            code: ["hello", "work", "coffee", "lunch", "meeting", "vacation", "sick", "sleep", "busy",
                   "focus", "think", "party", "drive", "gym", "love", "cool"][index % 16]
                  + ".round." + (0x100000 + index * 0x10101).toString(16).toUpperCase() + ".dots"
        }
    }
}
)";

// Two hundred stickers of distinct figures at once, 15 a row.
const char *stickerWall = R"(
import QtQuick
import Dunmar.Mascot
Grid {
    width: 360; height: 640
    columns: 15
    Repeater {
        model: 200
        StickerView {
            required property int index
            width: 24; height: 32; size: 24
            code: ["hello", "work", "coffee", "lunch", "meeting", "vacation", "sick", "sleep", "busy",
                   "focus", "think", "party", "drive", "gym", "love", "cool"][index % 16]
                  + ".round." + (0x100000 + index * 0x10101).toString(16).toUpperCase() + ".dots"
        }
    }
}
)";

struct PeopleScreen {
    explicit PeopleScreen(const char *qml = peopleList)
    {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        window.resize(360, 640);
        window.setColor(QColor(22, 24, 38));
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData(qml, QUrl());
        list.reset(qobject_cast<QQuickItem *>(component.create()));
        if (!list)
            qFatal("%s", qPrintable(component.errorString()));
        list->setParentItem(window.contentItem());
        window.show();
    }
    // How far the list scrolls.
    double range() const { return list->property("contentHeight").toDouble() - list->height(); }

    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> list;
};

// Scrolled end to end and back over the frames, a beat of virtual time each.
void BM_PeopleListOfStickersScrolls(benchmark::State &state)
{
    ScopedVirtualClock clock;
    MascotClock::shared()->setCovers(0);
    PeopleScreen screen;
    const qint64 frames = state.max_iterations;
    bench::drawFrames(state, screen.window, [&](qint64 n) {
        clock->advance(50);
        const double span = screen.range();
        const double t = double(n % (frames / 2)) / double(frames / 2);
        screen.list->setProperty("contentY", (n < frames / 2 ? t : 1 - t) * span);
    });
}
BENCHMARK(BM_PeopleListOfStickersScrolls)->UseManualTime()->Iterations(400)->Unit(benchmark::kMillisecond);

// All two hundred on screen at once: the looks were taken when the codes
// were set, so the frames only draw.
void BM_TwoHundredLooksOnOneScreen(benchmark::State &state)
{
    ScopedVirtualClock clock;
    MascotClock::shared()->setCovers(0);
    PeopleScreen screen(stickerWall);
    bench::drawFrames(state, screen.window, [&](qint64) { clock->advance(50); });
    state.counters["cached_looks"] = StickerLook::cacheCount();
}
BENCHMARK(BM_TwoHundredLooksOnOneScreen)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

// The list under a sheet: the stickers hold their frame and draw nothing.
void BM_PeopleListUnderASheet(benchmark::State &state)
{
    ScopedVirtualClock clock;
    PeopleScreen screen;
    MascotClock::shared()->setCovers(1);
    int drawn = 0;
    std::vector<QMetaObject::Connection> watched;
    QList<QQuickItem *> items{screen.list.get()};
    for (int i = 0; i < items.size(); ++i)
        items.append(items[i]->childItems());
    for (QQuickItem *it : items)
        if (auto *view = qobject_cast<StickerView *>(it))
            watched.push_back(QObject::connect(view, &StickerView::frameChanged, [&] { ++drawn; }));
    bench::drawFrames(state, screen.window, [&](qint64) { clock->advance(50); });
    state.counters["sticker_frames"] = drawn;
    state.counters["stickers_watched"] = double(watched.size());
    MascotClock::shared()->setCovers(0);
}
BENCHMARK(BM_PeopleListUnderASheet)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

} // namespace
