#pragma once

// The room screen in a window drawn offscreen, over messages held in memory:
// what the room benchmarks share.
#include "chat/ChatRoomModel.h"
#include "chat/ChatRoomServices.h"
#include "kit/Theme.h"

#include "FrameLoop.h"

#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace dunmar::bench {

// The room's messages from memory, in a DUNMAR_HOME of its own.
inline void installRoomMemory(const QList<cloud::ChatMessage> &messages)
{
    static QTemporaryDir home;
    static const bool done = [] {
        qputenv("DUNMAR_HOME", QFile::encodeName(home.path()));
        registerAppFonts();
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        return true;
    }();
    (void)done;
    ChatRoomServices s = ChatRoomServices::core();
    const auto cached = std::make_shared<QList<cloud::ChatMessage>>(messages);
    s.peekCached = [cached](const QString &) { return std::optional(*cached); };
    s.loadCached = [](QString) -> QCoro::Task<std::optional<QList<cloud::ChatMessage>>> { co_return std::nullopt; };
    s.saveCached = [](const QString &, const QList<cloud::ChatMessage> &) {};
    s.roomKeys = [](QString, QStringList, DunmarCloud *) -> QCoro::Task<ChatRoomKeys> { co_return ChatRoomKeys{}; };
    s.setListener = [](const QString &, Realtime::Listener) {};
    s.awayUntil = [](const QString &) { return std::optional<QDateTime>(); };
    ChatRoomServices::setStandard(s);
}

// The room in a loader the size of the window, as the list's cover holds it.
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
    active: false
    function openRoom() {
        setSource("qrc:/qt/qml/Dunmar/Messenger/ChatRoom.qml",
                  { roomData: { id: "r1", title: "Смета", kind: "team" },
                    names: { me: "Я", bob: "Борис", ann: "Аня" }, me: "me" })
        active = true
    }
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
    QQuickItem *room() const { return loader->property("item").value<QQuickItem *>(); }
    ChatRoomModel *model() const { return room()->property("model").value<ChatRoomModel *>(); }
    QQuickItem *list() const { return room()->findChild<QQuickItem *>(QStringLiteral("chatMessageList")); }
    void open() { QMetaObject::invokeMethod(loader.get(), "openRoom"); }
    void close()
    {
        loader->setProperty("active", false);
        loader->setProperty("source", QUrl());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    void frame()
    {
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(window.grabWindow());
        bench::tellFrameSwapped(window);
    }
};

// The scene over the memory cache, or none with the error told.
inline std::unique_ptr<RoomScene> sceneFor(benchmark::State &state, const QList<cloud::ChatMessage> &messages)
{
    installRoomMemory(messages);
    QString error;
    auto scene = std::make_unique<RoomScene>(&error);
    if (error.isEmpty())
        return scene;
    state.SkipWithError(error.toUtf8().constData());
    return nullptr;
}

// The scene open, its list laid out over a few frames.
inline std::unique_ptr<RoomScene> settledScene(benchmark::State &state, const QList<cloud::ChatMessage> &messages)
{
    auto scene = sceneFor(state, messages);
    if (!scene)
        return nullptr;
    scene->open();
    for (int n = 0; n < 5; ++n)
        scene->frame();
    return scene;
}

} // namespace dunmar::bench
