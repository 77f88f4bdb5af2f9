// The chat list with 1 000 rooms in a window drawn offscreen: the first frame
// of the page ("worst_ms" over openings, the engine's first, which also reads
// the types, apart as "first_ms"), and one search keystroke a frame, the
// query growing and shrinking ("worst_ms" of those frames).
#include "kit/Theme.h"
#include "messenger/ChatRoomsSnapshot.h"
#include "model/AppModel.h"

#include "FrameLoop.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

using namespace dunmar;

namespace {

constexpr int roomCount = 1000;

cloud::ChatRoomList manyRooms()
{
    static const QStringList first{"Борис", "Анна", "Вера", "Глеб", "Дарья", "Егор", "Жанна", "Зоя", "Илья", "Кира"};
    cloud::ChatRoomList list;
    list.me = QStringLiteral("me");
    for (int i = 0; i < 200; ++i)
        list.names.insert(QStringLiteral("acc-%1").arg(i), first[i % first.size()] + QStringLiteral(" %1").arg(i));
    const QDateTime start(QDate(2026, 12, 1), QTime(9, 0), QTimeZone::utc());
    for (int i = 0; i < roomCount; ++i) {
        cloud::ChatRoom r;
        r.id = QStringLiteral("room-%1").arg(i);
        r.kind = i % 50 == 0 ? QStringLiteral("team") : i % 3 == 0 ? QStringLiteral("group") : QStringLiteral("direct");
        r.title = first[i % first.size()] + QStringLiteral(" ") + QString::number(i);
        if (r.kind == QLatin1String("direct"))
            r.account = QStringLiteral("acc-%1").arg(i % 200);
        else
            r.members = QStringList{QStringLiteral("acc-%1").arg(i % 200), QStringLiteral("acc-%1").arg((i * 7) % 200)};
        if (i % 10 != 9) {
            r.lastText = QStringLiteral("Сообщение номер %1 о смете и сроках").arg(i);
            r.lastAt = start.addSecs(qint64(i) * 1300);
            r.lastSender = i % 4 == 0 ? QStringLiteral("me") : QStringLiteral("acc-%1").arg(i % 200);
        }
        list.rooms << r;
    }
    return list;
}

bool prepared()
{
    static QTemporaryDir home;
    static const bool done = [] {
        qputenv("DUNMAR_HOME", QFile::encodeName(home.path()));
        registerAppFonts();
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        AppModel::shared();
        ChatRoomsSnapshot::shared()->set(manyRooms());
        return chatRoomsSnapshot()->rooms.size() == roomCount;
    }();
    return done;
}

// The page in a loader, opened and closed as the shell's slot does.
struct PageScene {
    QQuickWindow window;
    QQmlEngine engine;
    std::unique_ptr<QObject> page;
    QQuickItem *loader = nullptr;

    explicit PageScene(QString *error)
    {
        window.resize(800, 760);
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine.setIncubationController(window.incubationController());
        QQmlComponent component(&engine);
        component.setData(R"(
import QtQuick
import Dunmar.Model
Loader {
    width: 800; height: 760
    active: false
    Component.onCompleted: setSource("qrc:/qt/qml/Dunmar/Messenger/ChatHome.qml", { app: AppModel, embedded: false })
}
)", QUrl());
        page.reset(component.create());
        loader = qobject_cast<QQuickItem *>(page.get());
        if (!loader) {
            *error = component.errorString();
            return;
        }
        loader->setParentItem(window.contentItem());
    }
    // One frame: `change`, what the event loop runs, then the drawing; its time in ms.
    template<typename Change>
    double frame(Change &&change)
    {
        QElapsedTimer one;
        one.start();
        change();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(window.grabWindow());
        bench::tellFrameSwapped(window);
        return double(one.nsecsElapsed()) / 1e6;
    }
    double open() { return frame([this] { loader->setProperty("active", true); }); }
    void close()
    {
        loader->setProperty("active", false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    QObject *model() const
    {
        auto *item = loader->property("item").value<QObject *>();
        return item ? item->property("model").value<QObject *>() : nullptr;
    }
};

void chatListFirstFrame(benchmark::State &state)
{
    if (!prepared()) {
        state.SkipWithError("the rooms did not load");
        return;
    }
    QString error;
    PageScene scene(&error);
    if (!error.isEmpty()) {
        state.SkipWithError(error.toUtf8().constData());
        return;
    }
    const double first = scene.open();
    if (!scene.model()) {
        state.SkipWithError("the page did not open");
        return;
    }
    scene.close();
    double worst = 0;
    for (auto _ : state) {
        const double ms = scene.open();
        state.SetIterationTime(ms / 1000.0);
        worst = std::max(worst, ms);
        scene.close();
    }
    state.counters["first_ms"] = first;
    state.counters["worst_ms"] = worst;
}
BENCHMARK(chatListFirstFrame)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

void chatListSearchKeystroke(benchmark::State &state)
{
    if (!prepared()) {
        state.SkipWithError("the rooms did not load");
        return;
    }
    QString error;
    PageScene scene(&error);
    if (!error.isEmpty()) {
        state.SkipWithError(error.toUtf8().constData());
        return;
    }
    scene.open();
    QObject *model = scene.model();
    if (!model || model->property("rows").value<QObject *>()->property("count").toInt() != roomCount) {
        state.SkipWithError("the page shows no rooms");
        return;
    }
    // Typing "борис 1" and erasing it again, a character a frame.
    const QString word = QStringLiteral("борис 1");
    bench::drawFrames(state, scene.window, [&](qint64 frame) {
        const qint64 at = frame % (2 * word.size());
        const qint64 length = at < word.size() ? at + 1 : 2 * word.size() - at - 1;
        model->setProperty("query", word.left(length));
    });
}
BENCHMARK(chatListSearchKeystroke)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);

} // namespace
