// The chat list with 1 000 rooms in a window drawn offscreen: the first frame
// of the page ("worst_ms" over openings, the engine's first, which also reads
// the types, apart as "first_ms"), and one search keystroke a frame, the
// query growing and shrinking ("worst_ms" of those frames).
#include "kit/Theme.h"
#include "messenger/ChatRoomsSnapshot.h"
#include "model/AppModel.h"

#include "LoaderScene.h"

#include <QQuickItem>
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

// The page, as the shell shows it; none (the benchmark skipped) when it does not stand.
std::unique_ptr<bench::LoaderScene> pageScene(benchmark::State &state)
{
    if (!prepared()) {
        state.SkipWithError("the rooms did not load");
        return nullptr;
    }
    auto scene = std::make_unique<bench::LoaderScene>(QStringLiteral("qrc:/qt/qml/Dunmar/Messenger/ChatHome.qml"),
                                                      QStringLiteral("{ app: AppModel, embedded: false }"),
                                                      QStringLiteral("import Dunmar.Model"));
    if (!scene->error.isEmpty()) {
        state.SkipWithError(scene->error.toUtf8().constData());
        return nullptr;
    }
    return scene;
}

QObject *listModel(const bench::LoaderScene &scene)
{
    QQuickItem *page = scene.item();
    return page ? page->property("model").value<QObject *>() : nullptr;
}

void chatListFirstFrame(benchmark::State &state)
{
    const auto scene = pageScene(state);
    if (!scene)
        return;
    const double first = scene->open();
    if (!listModel(*scene)) {
        state.SkipWithError("the page did not open");
        return;
    }
    scene->close();
    double worst = 0;
    for (auto _ : state) {
        const double ms = scene->open();
        state.SetIterationTime(ms / 1000.0);
        worst = std::max(worst, ms);
        scene->close();
    }
    state.counters["first_ms"] = first;
    state.counters["worst_ms"] = worst;
}
BENCHMARK(chatListFirstFrame)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

void chatListSearchKeystroke(benchmark::State &state)
{
    const auto scene = pageScene(state);
    if (!scene)
        return;
    scene->open();
    QObject *model = listModel(*scene);
    if (!model || model->property("rows").value<QObject *>()->property("count").toInt() != roomCount) {
        state.SkipWithError("the page shows no rooms");
        return;
    }
    // Typing "борис 1" and erasing it again, a character a frame.
    const QString word = QStringLiteral("борис 1");
    bench::drawFrames(state, scene->window, [&](qint64 frame) {
        const qint64 at = frame % (2 * word.size());
        const qint64 length = at < word.size() ? at + 1 : 2 * word.size() - at - 1;
        model->setProperty("query", word.left(length));
    });
}
BENCHMARK(chatListSearchKeystroke)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);

} // namespace
