// A projects list of 500 boards, each row with its mascot and the props of its
// kind, scrolled 240 px a frame from the top to the end and back. Goals: no
// frame over 16 ms ("worst_ms"); under a covering sheet the mascots draw no
// frame at all ("mascot_frames" 0).
#include "mascot/MascotClock.h"
#include "mascot/PetPainter.h"
#include "mascot/ProjectMascot.h"
#include "platform/Clock.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QPainter>
#include <QQuickWindow>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "FrameLoop.h"

using namespace dunmar;

namespace {

// Rows as the projects home lays them out: a list that makes the rows in and
// near the view, under the "Новый проект" button; a card with the board's
// title and counts, the mascot (size 50) before the chevron, the strip of
// column chips. Each mascot frame is counted on the window.
const char *listQml = R"(
import QtQuick
import Dunmar.Mascot
Window {
    id: window
    width: 640; height: 900; color: '#1B1D29'
    property bool mascots: true
    property int mascotFrames: 0
    readonly property var titles: ['Разработка сайта', 'Отчётность за квартал', 'dev-сервер', 'Devices',
        'Дизайн логотипа', 'Продажи', 'Найм', 'Блог']
    ListView {
        objectName: 'list'
        anchors.fill: parent
        clip: true
        spacing: 12
        cacheBuffer: 400
        currentIndex: -1
        model: 500
        header: Item { width: parent.width; height: 76 }
        footer: Item { width: parent.width; height: 24 }
        delegate: Rectangle {
            required property int index
            width: ListView.view.width; height: 103; radius: 18
            color: '#23253A'
            Text {
                x: 14; y: 14
                text: titles[index % titles.length] + ' ' + index
                textFormat: Text.PlainText
                color: 'white'; font.pixelSize: 16
            }
            ProjectMascot {
                visible: mascots
                x: parent.width - 30 - width; y: 14 + 17 - height / 2
                width: implicitWidth; height: implicitHeight
                icon: index % 9 == 0 ? 'megaphone' : 'folder'
                title: titles[index % titles.length]
                size: 50
                onFrameTimeChanged: ++window.mascotFrames
            }
            Row {
                x: 14; y: 71; spacing: 4
                Repeater {
                    model: 3
                    Rectangle { width: 190; height: 4; radius: 2; color: '#6FB4F5'; opacity: 0.25 + 0.2 * index }
                }
            }
        }
    }
}
)";

struct ListBench {
    ListBench()
    {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        QQmlComponent component(&engine);
        component.setData(listQml, QUrl());
        root.reset(component.create());
        window = qobject_cast<QQuickWindow *>(root.get());
        if (!window) {
            error = component.errorString();
            return;
        }
        list = root->findChild<QQuickItem *>(QStringLiteral("list"));
        window->show();
    }
    QQmlEngine engine;
    std::unique_ptr<QObject> root;
    QQuickWindow *window = nullptr;
    QQuickItem *list = nullptr;
    QString error;
    int mascotFrames() const { return root->property("mascotFrames").toInt(); }
};

// Scrolls down to the end and back, one beat of virtual time a frame.
void scrollList(benchmark::State &state, bool covered, bool mascots = true)
{
    ScopedVirtualClock clock;
    MascotClock::shared()->setCovers(covered ? 1 : 0);
    ListBench b;
    if (!b.window || !b.list) {
        state.SkipWithError(b.error.toUtf8().constData());
        return;
    }
    b.root->setProperty("mascots", mascots);
    b.window->grabWindow();
    const int framesBefore = b.mascotFrames();
    double step = 240;
    bench::drawFrames(state, *b.window, [&](qint64) {
        clock->advance(33);
        // The list's content starts above 0 by its header.
        const double top = b.list->property("originY").toDouble();
        const double bottom = top + b.list->property("contentHeight").toDouble() - b.list->height();
        double y = b.list->property("contentY").toDouble() + step;
        if (y > bottom || y < top) {
            step = -step;
            y = std::clamp(y, top, bottom);
        }
        b.list->setProperty("contentY", y);
    });
    state.counters["mascot_frames"] = b.mascotFrames() - framesBefore;
    state.counters["boards"] = b.list->property("count").toDouble();
    MascotClock::shared()->setCovers(0);
}

void BM_ProjectListScrolled(benchmark::State &state)
{
    scrollList(state, false);
}
// 500 rows of 115 px: about 240 frames each way.
BENCHMARK(BM_ProjectListScrolled)->UseManualTime()->Iterations(480)->Unit(benchmark::kMillisecond);

void BM_ProjectListUnderASheet(benchmark::State &state)
{
    scrollList(state, true);
}
BENCHMARK(BM_ProjectListUnderASheet)->UseManualTime()->Iterations(240)->Unit(benchmark::kMillisecond);

// The same list with its mascots hidden: what the rows cost by themselves.
void BM_ProjectListWithoutMascots(benchmark::State &state)
{
    scrollList(state, false, false);
}
BENCHMARK(BM_ProjectListWithoutMascots)->UseManualTime()->Iterations(480)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// One frame of one board's mascot at size 50 on a 2× picture: the figure, the
// props of each kind, the nap scene.
void BM_ProjectMascotFrame(benchmark::State &state)
{
    const auto kind = ProjectKind(state.range(0));
    QImage image(200, 100, QImage::Format_ARGB32_Premultiplied);
    double t = 1000;
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.scale(2, 2);
        p.setRenderHint(QPainter::Antialiasing);
        projectprops::paint(p, projectprops::Frame{kind, t, 0.5, false, FigureSize{}, QColor(0x91, 0x84, 0xD9), false});
        t += 1.0 / 15;
    }
}
BENCHMARK(BM_ProjectMascotFrame)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond);

void BM_ProjectFigureFrame(benchmark::State &state)
{
    QImage image(200, 100, QImage::Format_ARGB32_Premultiplied);
    PetFrame f;
    f.config = PetConfig::forStyle(MascotStyle::Capsule, PetConfig());
    f.size = 50;
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.scale(2, 2);
        p.setRenderHint(QPainter::Antialiasing);
        paintPet(p, f);
        f.t += 1.0 / 15;
    }
}
BENCHMARK(BM_ProjectFigureFrame)->Unit(benchmark::kMicrosecond);

} // namespace
