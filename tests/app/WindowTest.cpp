#include "model/AppModel.h"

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
