// The call recording card in a window: the mouse turns its switch, and the
// permission block shows while the setting is on without the permission.
#include "meetings/CallCapture.h"
#include "platform/Log.h"
#include "platform/SettingsSuite.h"

#include <QMutex>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include "support/TestSupport.h"

using namespace dunmar;

namespace {

void click(QQuickWindow &window, QQuickItem *item)
{
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(&window, Qt::LeftButton, {}, centre.toPoint());
}

QQuickItem *switchOf(QQuickItem *toggle)
{
    // The kit's toggle holds its label and the switch; the switch is the one
    // with a "checked" property.
    for (QQuickItem *child : toggle->childItems())
        if (child->metaObject()->indexOfProperty("checked") >= 0)
            return child;
    return nullptr;
}

TEST(CallModeCardView, TheSwitchShowsAndHidesThePermissionBlock)
{
    QTemporaryDir home;
    SettingsSuite settings(QStringLiteral("test"), home.path() + "/settings.json");
    // Without the bridge the permission reads missing.
    CallCapture capture(&settings, QString());
    QQuickWindow window;
    window.resize(420, 400);
    window.show();
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Dunmar/Plans/CallModeCard.qml")));
    std::unique_ptr<QQuickItem> card(qobject_cast<QQuickItem *>(
        component.createWithInitialProperties({{QStringLiteral("capture"), QVariant::fromValue<QObject *>(&capture)}})));
    ASSERT_NE(card, nullptr) << component.errorString().toStdString();
    card->setParentItem(window.contentItem());
    card->setWidth(420);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    auto *toggle = card->findChild<QQuickItem *>(QStringLiteral("callModeSwitch"));
    auto *block = card->findChild<QQuickItem *>(QStringLiteral("callModePermission"));
    ASSERT_NE(toggle, nullptr);
    ASSERT_NE(block, nullptr);
    QQuickItem *control = switchOf(toggle);
    ASSERT_NE(control, nullptr);
    EXPECT_FALSE(block->isVisible());
    const qreal offHeight = card->height();

    click(window, control);
    ASSERT_TRUE(test::waitFor([&] { return capture.enabled(); })) << "the switch did not turn the setting on";
    EXPECT_TRUE(settings.value(QStringLiteral("callCaptureOn")).toBool());
    EXPECT_TRUE(control->property("checked").toBool());
    ASSERT_TRUE(test::waitFor([&] { return block->isVisible() && block->opacity() == 1.0; })) << "no permission block";
    EXPECT_GT(card->height(), offHeight);

    // Without the bridge the other side cannot be heard here at all: the block
    // says so, and offers no way to settings that do not exist.
    auto *text = card->findChild<QQuickItem *>(QStringLiteral("callModePermissionText"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->property("text").toString(),
              QStringLiteral("Звук собеседников здесь недоступен — пишется только ваш микрофон."));
    auto *button = card->findChild<QQuickItem *>(QStringLiteral("callModeSettings"));
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->isVisible());
    EXPECT_FALSE(button->isEnabled());

    click(window, control);
    ASSERT_TRUE(test::waitFor([&] { return !capture.enabled(); })) << "the switch did not turn the setting off";
    EXPECT_FALSE(settings.value(QStringLiteral("callCaptureOn")).toBool());
    EXPECT_FALSE(control->property("checked").toBool());
    EXPECT_TRUE(test::waitFor([&] { return !block->isVisible(); })) << "the permission block stays";
    EXPECT_TRUE(test::waitFor([&] { return card->height() == offHeight; }));
}

} // namespace
