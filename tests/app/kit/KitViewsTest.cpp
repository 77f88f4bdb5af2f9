#include "app/kit/Theme.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

#include <gtest/gtest.h>

#include <memory>

using namespace dunmar;

namespace {

std::unique_ptr<QObject> make(QQmlEngine &engine, const QByteArray &qml)
{
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Dunmar.Kit\n" + qml, QUrl(QStringLiteral("qrc:/kit-test.qml")));
    std::unique_ptr<QObject> object(component.create());
    EXPECT_TRUE(object) << component.errorString().toStdString();
    return object;
}

} // namespace

class KitViews : public ::testing::TestWithParam<const char *>
{
};

TEST_P(KitViews, EveryComponentLoads)
{
    registerAppFonts();
    QQmlEngine engine;
    auto object = make(engine, GetParam());
    ASSERT_TRUE(object);
}

INSTANTIATE_TEST_SUITE_P(Kit, KitViews,
                         ::testing::Values("MotionAnimation {}", "MotionColorAnimation {}", "Symbol { name: \"xmark\" }",
                                           "FlatButton {}", "PressButton {}", "SectionLabel { label: \"группа\" }",
                                           "Chip { label: \"Все\"; on: true; hasDot: true; symbol: \"star.fill\" }",
                                           "OSwitch {}", "CheckCircle { done: true }",
                                           "PriorityBadge { priority: \"urgent\" }", "StatChip { text: \"12 мин\" }",
                                           "DesktopSheetFrame {}", "Item { LayeredCover {} }"));
