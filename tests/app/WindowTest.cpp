#include "app/DiagLog.h"
#include "app/StartupTrace.h"
#include "model/AppModel.h"

#include <QElapsedTimer>
#include <QRegularExpression>

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include "support/TestSupport.h"

using namespace dunmar;

TEST(Window, ComesUpOffscreenAndShowsTheNotice)
{
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Dunmar/App/Main.qml")));
    ASSERT_EQ(engine.rootObjects().size(), 1);
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->minimumSize(), QSize(980, 660));

    auto *capsule = window->findChild<QQuickItem *>("noticeCapsule");
    ASSERT_NE(capsule, nullptr);
    EXPECT_FALSE(capsule->property("shown").toBool());
    AppModel::shared()->showNotice("checkmark", "Готово");
    EXPECT_TRUE(test::waitFor([&] { return capsule->property("shown").toBool(); }));
}

TEST(Window, TheFirstPaintedFrameIsLoggedOnce)
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    QQmlApplicationEngine engine;
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreated, &engine, [&sinceStart](QObject *root) {
        if (auto *window = qobject_cast<QQuickWindow *>(root))
            logFirstFrame(window, sinceStart);
    });
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Dunmar/App/Main.qml")));
    ASSERT_EQ(engine.rootObjects().size(), 1);
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    static const QRegularExpression line(QString::fromUtf8(" первый кадр: \\d+ мс\n"));
    const auto lines = [] {
        diagLogFlush();
        return QString::fromUtf8(test::readFile(diagLogURL())).count(line);
    };
    const qsizetype before = lines();
    EXPECT_TRUE(test::waitFor([&] { return lines() == before + 1; }));
    window->update();
    test::pause(300);
    EXPECT_EQ(lines(), before + 1) << "later frames add nothing";
}
