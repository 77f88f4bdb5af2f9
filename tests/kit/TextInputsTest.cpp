#include "kit/TextInputs.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include "support/TestSupport.h"

using namespace dunmar;

namespace {

// A window with a field that sends on Return, a second field, a button and
// a keeper area beside the field.
class TextInputsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData(R"(
import QtQuick
import QtQuick.Window
import Dunmar.Kit
Window {
    width: 400; height: 300; visible: true
    property int sent: 0
    property int tapped: 0
    TextEdit { id: field; objectName: "field"; x: 10; y: 10; width: 200; height: 40; focus: true }
    SendOnReturn { field: field; onSend: sent++ }
    KeyboardKeeper { objectName: "keeper"; x: 220; y: 10; width: 60; height: 40 }
    Rectangle {
        x: 10; y: 200; width: 100; height: 40
        MouseArea { anchors.fill: parent; onClicked: tapped++ }
    }
})",
                          QUrl(QStringLiteral("qrc:/text-inputs-test.qml")));
        window.reset(qobject_cast<QQuickWindow *>(component.create()));
        ASSERT_TRUE(window) << component.errorString().toStdString();
        KeyboardDismiss::install(window.get());
        KeyboardDismiss::install(window.get()); // a second install changes nothing
        field = window->findChild<QQuickItem *>("field");
        window->requestActivate();
        field->forceActiveFocus();
        ASSERT_TRUE(test::waitFor([&] { return field->hasActiveFocus(); }));
    }
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    QQuickItem *field = nullptr;
};

} // namespace

TEST_F(TextInputsTest, ReturnSendsAndShiftReturnBreaksTheLine)
{
    QTest::sendKeyEvent(QTest::KeyAction::Click, window.get(), Qt::Key_unknown, QString::fromUtf8("привет"), Qt::NoModifier);
    QTest::keyClick(window.get(), Qt::Key_Return);
    EXPECT_EQ(window->property("sent").toInt(), 1);
    EXPECT_EQ(field->property("text").toString(), QString::fromUtf8("привет"));
    QTest::keyClick(window.get(), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(window->property("sent").toInt(), 1);
    EXPECT_EQ(field->property("text").toString(), QString::fromUtf8("привет\n"));
    QTest::keyClick(window.get(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(window->property("sent").toInt(), 2);
}

TEST_F(TextInputsTest, ALineFeedArrivingAsTextIsTakenBackAndSends)
{
    field->setProperty("text", "abc");
    field->setProperty("text", "abc\n");
    EXPECT_EQ(window->property("sent").toInt(), 1);
    EXPECT_EQ(field->property("text").toString(), QString("abc"));
    field->setProperty("text", "abc\nпастa\n"); // pasted: stays
    EXPECT_EQ(window->property("sent").toInt(), 1);
}

TEST_F(TextInputsTest, TapOutsideEndsEditingButNotInsideAKeeper)
{
    QTest::mouseClick(window.get(), Qt::LeftButton, {}, QPoint(240, 20)); // the keeper
    EXPECT_TRUE(field->hasActiveFocus());
    QTest::mouseClick(window.get(), Qt::LeftButton, {}, QPoint(50, 220)); // the button
    EXPECT_FALSE(field->hasActiveFocus());
    EXPECT_EQ(window->property("tapped").toInt(), 1); // and the button still got its tap
    const auto hints = Qt::InputMethodHints(field->property("inputMethodHints").toInt());
    EXPECT_TRUE(hints & Qt::ImhNoPredictiveText);
}
