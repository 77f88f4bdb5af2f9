// A room of 500 photo messages in a window drawn offscreen, scrolled while
// the photos' thumbnails are decoded from a real JPEG on workers.
#include "chat/ChatRoomModel.h"
#include "chat/ChatRoomServices.h"
#include "chatmedia/ChatAttachFiles.h"
#include "kit/Theme.h"

#include "FrameLoop.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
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

void installMemory()
{
    static QTemporaryDir home;
    static QString picture;
    static const bool done = [] {
        qputenv("DUNMAR_HOME", QFile::encodeName(home.path()));
        registerAppFonts();
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        picture = pictureFile(home.path());
        return true;
    }();
    (void)done;
    ChatRoomServices s = ChatRoomServices::core();
    const auto cached = std::make_shared<QList<cloud::ChatMessage>>(photos());
    s.peekCached = [cached](const QString &) { return std::optional(*cached); };
    s.loadCached = [](QString) -> QCoro::Task<std::optional<QList<cloud::ChatMessage>>> { co_return std::nullopt; };
    s.saveCached = [](const QString &, const QList<cloud::ChatMessage> &) {};
    s.roomKeys = [](QString, QStringList, DunmarCloud *) -> QCoro::Task<ChatRoomKeys> { co_return ChatRoomKeys{}; };
    s.setListener = [](const QString &, Realtime::Listener) {};
    s.awayUntil = [](const QString &) { return std::optional<QDateTime>(); };
    ChatRoomServices::setStandard(s);

    chatmedia::ChatAttachFiles f = chatmedia::ChatAttachFiles::core();
    f.onDisk = [](const cloud::Attach &) { return std::optional(picture); };
    f.fetch = [](cloud::Attach, DunmarCloud *) -> QCoro::Task<std::optional<QString>> { co_return picture; };
    f.prefetch = [](cloud::Attach, DunmarCloud *,
                    chatmedia::ChatAttachFiles::Cancelled) -> QCoro::Task<std::optional<QString>> { co_return picture; };
    chatmedia::ChatAttachFiles::setStandard(f);
}

struct RoomScene {
    QQuickWindow window;
    QQmlEngine engine;
    std::unique_ptr<QObject> loader;

    explicit RoomScene(QString *error)
    {
        window.resize(480, 760);
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine.setIncubationController(window.incubationController());
        QQmlComponent component(&engine);
        component.setData(R"(
import QtQuick
Loader {
    width: 480; height: 760
    source: "qrc:/qt/qml/Dunmar/Messenger/ChatRoom.qml"
    Component.onCompleted: setSource(source, { roomData: { id: "r1", title: "Борис", kind: "direct" },
                                               names: { me: "Я", bob: "Борис" }, me: "me" })
}
)",
                          QUrl());
        loader.reset(component.create());
        auto *item = qobject_cast<QQuickItem *>(loader.get());
        if (!item) {
            *error = component.errorString();
            return;
        }
        item->setParentItem(window.contentItem());
    }
    QQuickItem *list() const
    {
        auto *room = loader->property("item").value<QQuickItem *>();
        return room ? room->findChild<QQuickItem *>(QStringLiteral("chatMessageList")) : nullptr;
    }
};

// The list scrolled by half a screen a frame from its end to its start and
// back; photo bubbles come on screen, fetch, and get their thumbnails meanwhile.
void chatPhotoRoomScrolling(benchmark::State &state)
{
    installMemory();
    QString error;
    RoomScene scene(&error);
    if (!error.isEmpty()) {
        state.SkipWithError(error.toUtf8().constData());
        return;
    }
    for (int n = 0; n < 5; ++n) {
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(scene.window.grabWindow());
        bench::tellFrameSwapped(scene.window);
    }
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
    const auto pictures = list->findChildren<QQuickItem *>(QStringLiteral("attachPicture"));
    const int photosShown = int(std::count_if(pictures.begin(), pictures.end(), [](QQuickItem *i) { return i->isVisible(); }));
    state.counters["pictures_in_view"] = photosShown;
    if (photosShown == 0)
        state.SkipWithError("no photo bubble drew a picture");
}
BENCHMARK(chatPhotoRoomScrolling)->UseManualTime()->Iterations(1500)->Unit(benchmark::kMillisecond);

} // namespace
