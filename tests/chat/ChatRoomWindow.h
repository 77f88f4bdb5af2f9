#pragma once

#include "CloudTestSupport.h"

#include "chat/ChatRoomModel.h"
#include "kit/Navigation.h"
#include "kit/Theme.h"
#include "messenger/ChatCache.h"

#include <QJsonArray>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>

#include <memory>

namespace dunmar::test {

// The direct room "r1" of the signed-in account and "bob" on a fresh test
// back end, shown in a window of its own; tests put the room's messages on
// the back end before show().
class ChatRoomWindowFixture : public CloudFixture
{
protected:
    void SetUp() override
    {
        CloudFixture::SetUp();
        // Each test has its own home; the shared cache's memory of room "r1"
        // from the test before would stand in for this one's history.
        ChatCache::shared()->forgetMemory();
        registerAppFonts();
        me = registered();
        backend.rooms.insert("r1", QJsonObject{{"title", "Борис"}, {"kind", "direct"},
                                               {"members", QJsonArray{me, "bob"}}});
    }

    QQuickWindow *show()
    {
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine.rootContext()->setContextProperty("testCloud", cloud.get());
        engine.rootContext()->setContextProperty("testNav", &nav);
        engine.rootContext()->setContextProperty("testMe", me);
        QQmlComponent component(&engine);
        component.setData(R"(
import QtQuick
import Dunmar.Messenger
Window {
    width: 480; height: 720; visible: true
    property alias room: room
    ChatRoom {
        id: room
        anchors.fill: parent
        focus: true
        roomData: ({ id: "r1", title: "Борис", kind: "direct", account: "bob" })
        names: ({ bob: "Борис" })
        me: testMe
        app: QtObject { property var cloud: testCloud; property var nav: testNav; property var members: null }
    }
}
)",
                          QUrl(QStringLiteral("qrc:/test/Room.qml")));
        root.reset(component.create());
        for (const auto &e : component.errors())
            ADD_FAILURE() << e.toString().toStdString();
        auto *window = qobject_cast<QQuickWindow *>(root.get());
        if (window)
            waitFor([&] { return window->isExposed(); });
        return window;
    }

    // Runs events and virtual time until pred holds.
    bool until(const std::function<bool()> &pred)
    {
        return waitFor([&] {
            if (pred())
                return true;
            clock->advance(100);
            return false;
        }, 30'000);
    }

    ChatRoomModel *model() const
    {
        return root->property("room").value<QObject *>()->property("model").value<ChatRoomModel *>();
    }

    QString me;
    Navigation nav;
    QQmlEngine engine;
    std::unique_ptr<QObject> root;
};

} // namespace dunmar::test
