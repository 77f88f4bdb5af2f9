#pragma once

// A view made by a Loader in a window drawn offscreen, opened and closed as
// the shell's slot does: the loader's source is set once, `open` activates
// it and draws that frame, `close` lets it go with what the event loop does.
#include "FrameLoop.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <memory>

namespace dunmar::bench {

struct LoaderScene {
    QQuickWindow window;
    QQmlEngine engine;
    std::unique_ptr<QObject> page;
    QQuickItem *loader = nullptr;
    QString error; // the component's errors; empty when the scene stands

    // view: the view's QML file; properties: its initial properties as a QML object text.
    LoaderScene(const QString &view, const QString &properties, const QString &imports)
    {
        window.resize(800, 760);
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine.setIncubationController(window.incubationController()); // as the program's window does
        QQmlComponent component(&engine);
        component.setData(QStringLiteral("import QtQuick\n%1\nLoader {\n    width: 800; height: 760\n    active: false\n"
                                         "    Component.onCompleted: setSource(\"%2\", %3)\n}\n")
                              .arg(imports, view, properties)
                              .toUtf8(),
                          QUrl());
        page.reset(component.create());
        loader = qobject_cast<QQuickItem *>(page.get());
        if (!loader) {
            error = component.errorString();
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
        tellFrameSwapped(window);
        return double(one.nsecsElapsed()) / 1e6;
    }
    double open() { return frame([this] { loader->setProperty("active", true); }); }
    // Closed, and the frame after it is over, as before a click on the sidebar.
    void close()
    {
        loader->setProperty("active", false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    QQuickItem *item() const { return loader->property("item").value<QQuickItem *>(); }
};

} // namespace dunmar::bench
