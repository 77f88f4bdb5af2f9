#include "chat/ChatRecordDrag.h"
#include "chat/HaloMeter.h"
#include "kit/Formatters.h"
#include "support/QuickItems.h"
#include "support/TestSupport.h"

#include <QAccessible>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace dunmar;

namespace {

// Every record control in one window; the window counts the signals.
const char *const scene = R"(
import QtQuick
import Dunmar.Messenger
Window {
    id: root
    width: 520; height: 440; visible: true
    property ChatRecordDrag drag: null
    property bool locked: false
    property bool paused: false
    property string mode: "voice"
    property string hint: ""
    property real level: 0
    property bool live: true
    property bool recording: true
    property int sends: 0
    property int draftSends: 0
    property int continues: 0
    property int cancels: 0
    property int pauses: 0
    ChatSendButton { objectName: "textSend"; x: 460; y: 380; onClicked: root.sends++ }
    ChatRecordButton { x: 400; y: 380; mode: root.mode; locked: root.locked }
    ChatVoiceDraftControls { x: 460; y: 300; onSendClicked: root.draftSends++; onContinueClicked: root.continues++ }
    ChatRecordPanel {
        objectName: "panel"
        x: 10; y: 380; width: 320
        drag: root.drag; locked: root.locked; elapsed: 7.426; live: root.live
        onCancelClicked: root.cancels++
    }
    Item {
        x: 300; y: 200; width: 46; height: 46
        ChatRecordHalo { objectName: "halo"; anchors.centerIn: parent; active: root.recording; level: root.level; drag: root.drag; locked: root.locked }
        ChatRecordLock { objectName: "lock"; anchors.centerIn: parent; drag: root.drag; locked: root.locked; paused: root.paused; onPauseClicked: root.pauses++ }
    }
    ChatRecordTooltip { objectName: "tooltip"; x: 100; y: 20; text: root.hint }
}
)";

class RecordControlsView : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData(scene, QUrl(QStringLiteral("qrc:/test/RecordControls.qml")));
        root.reset(component.createWithInitialProperties({{QStringLiteral("drag"), QVariant::fromValue(&drag)}}));
        ASSERT_TRUE(root) << component.errorString().toStdString();
        window = qobject_cast<QQuickWindow *>(root.get());
        ASSERT_TRUE(test::waitFor([&] { return window->isExposed() && window->isActive(); }));
    }
    QQuickItem *item(const char *name) const
    {
        return test::findItem(window->contentItem(), QString::fromUtf8(name));
    }
    static QString accessibleName(QQuickItem *item)
    {
        QAccessibleInterface *a = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
        return a ? a->text(QAccessible::Name) : QString();
    }
    int count(const char *name) const { return root->property(name).toInt(); }
    void click(const char *name)
    {
        QQuickItem *target = item(name);
        ASSERT_TRUE(target) << name;
        QTest::mouseClick(window, Qt::LeftButton, {}, test::centreOf(target));
    }
    void press(const char *name, Qt::Key key)
    {
        QQuickItem *target = item(name);
        ASSERT_TRUE(target) << name;
        target->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(window, key);
    }
    // Waits until a value of an item holds what is wanted.
    bool settles(const char *name, const char *property, double wanted) const
    {
        return test::waitFor([&] {
            QQuickItem *i = item(name);
            return i && qAbs(i->property(property).toDouble() - wanted) < 1e-3;
        });
    }

    ChatRecordDrag drag;
    QQmlEngine engine;
    std::unique_ptr<QObject> root;
    QQuickWindow *window = nullptr;
};

} // namespace

TEST_F(RecordControlsView, ShowsTheTextsAndNamesOfEveryControl)
{
    EXPECT_EQ(accessibleName(item("textSend")), QStringLiteral("Отправить"));
    EXPECT_EQ(accessibleName(item("recordButton")), QStringLiteral("Голосовое: держите, чтобы записать"));
    EXPECT_EQ(accessibleName(item("draftSendButton")), QStringLiteral("Отправить голосовое"));
    EXPECT_EQ(accessibleName(item("draftContinueButton")), QStringLiteral("Дописать"));
    EXPECT_EQ(accessibleName(item("lockButton")), QStringLiteral("Вверх — запись без пальца"));

    // The timer with the language's separator.
    const QString separator = appLanguageIsEnglish() ? QStringLiteral(".") : QStringLiteral(",");
    EXPECT_EQ(item("recordTimer")->property("text").toString(), QStringLiteral("0:07") + separator + QStringLiteral("42"));

    // Held: the hint to slide left and no "Отмена".
    QQuickItem *hint = item("cancelHint");
    ASSERT_TRUE(hint);
    EXPECT_TRUE(hint->isVisible());
    bool hintText = false;
    for (QQuickItem *child : hint->childItems())
        hintText = hintText || child->property("text").toString() == QStringLiteral("Влево — отмена");
    EXPECT_TRUE(hintText);
    EXPECT_FALSE(item("recordCancel")->isVisible());

    // The mode switches the record button's symbol and name.
    root->setProperty("mode", QStringLiteral("circle"));
    EXPECT_EQ(accessibleName(item("recordButton")), QStringLiteral("Кружок: держите, чтобы записать"));
    EXPECT_TRUE(settles("recordGlyph_circle", "opacity", 1));
    EXPECT_TRUE(settles("recordGlyph_voice", "opacity", 0));

    // Locked: "Отмена" comes, the hint goes, the lock becomes the pause button
    // and a tap on the record button sends.
    root->setProperty("locked", true);
    EXPECT_TRUE(settles("recordCancel", "opacity", 1));
    EXPECT_TRUE(item("recordCancel")->isVisible());
    EXPECT_EQ(accessibleName(item("recordCancel")), QStringLiteral("Отмена"));
    EXPECT_TRUE(test::waitFor([&] { return !item("cancelHint")->parentItem()->isVisible(); }));
    EXPECT_EQ(accessibleName(item("lockButton")), QStringLiteral("Пауза"));
    EXPECT_EQ(accessibleName(item("recordButton")), QStringLiteral("Отправить"));
    EXPECT_TRUE(settles("lock", "width", 44));
    root->setProperty("paused", true);
    EXPECT_EQ(accessibleName(item("lockButton")), QStringLiteral("Дописать"));

    // The tooltip shows its text and goes when it has none.
    EXPECT_FALSE(item("tooltip")->isVisible());
    root->setProperty("hint", QStringLiteral("Видео — удерживайте. Звук — нажмите."));
    EXPECT_TRUE(settles("tooltip", "opacity", 1));
    EXPECT_EQ(item("recordTooltipText")->property("text").toString(), QStringLiteral("Видео — удерживайте. Звук — нажмите."));
    root->setProperty("hint", QString());
    EXPECT_TRUE(test::waitFor([&] { return !item("tooltip")->isVisible(); }));
}

TEST_F(RecordControlsView, ClicksEmitTheirSignalsAndTheLockOnlyOnceLocked)
{
    click("textSend");
    EXPECT_EQ(count("sends"), 1);
    click("draftSendButton");
    EXPECT_EQ(count("draftSends"), 1);
    click("draftContinueButton");
    EXPECT_EQ(count("continues"), 1);

    // Before the lock the capsule takes no tap, nor does the hidden "Отмена".
    click("lockButton");
    EXPECT_EQ(count("pauses"), 0);
    click("recordCancel");
    EXPECT_EQ(count("cancels"), 0);

    root->setProperty("locked", true);
    EXPECT_TRUE(settles("lock", "height", 44));
    click("lockButton");
    EXPECT_EQ(count("pauses"), 1);
    EXPECT_TRUE(settles("recordCancel", "opacity", 1));
    click("recordCancel");
    EXPECT_EQ(count("cancels"), 1);
    EXPECT_EQ(count("sends"), 1);
    EXPECT_EQ(count("draftSends"), 1);
}

TEST_F(RecordControlsView, SpaceReturnAndEnterPressEveryButtonAndTabReachesThem)
{
    root->setProperty("locked", true);
    EXPECT_TRUE(settles("recordCancel", "opacity", 1));
    const struct {
        const char *button;
        const char *counter;
    } buttons[] = {
        {"textSend", "sends"},           {"draftSendButton", "draftSends"}, {"draftContinueButton", "continues"},
        {"recordCancel", "cancels"},     {"lockButton", "pauses"},
    };
    for (const auto &b : buttons) {
        int expected = count(b.counter);
        for (Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
            press(b.button, key);
            EXPECT_EQ(count(b.counter), ++expected) << b.button << " " << key;
        }
    }

    // Tab walks through every control, the record button among them.
    item("textSend")->forceActiveFocus(Qt::TabFocusReason);
    QSet<QString> reached;
    for (int i = 0; i < 12; ++i) {
        QTest::keyClick(window, Qt::Key_Tab);
        if (window->activeFocusItem())
            reached << window->activeFocusItem()->objectName();
    }
    for (const char *name : {"textSend", "recordButton", "draftSendButton", "draftContinueButton", "recordCancel", "lockButton"})
        EXPECT_TRUE(reached.contains(QString::fromUtf8(name))) << name;
}

TEST_F(RecordControlsView, TheDragSlidesTheHintAndFillsAndFadesTheLock)
{
    drag.setX(-60);
    // Hint: shifted by 0.6 x, at 1 - 60/120; capsule at 1 - 60/77.
    EXPECT_NEAR(item("cancelHint")->property("opacity").toDouble(), 0.5, 1e-9);
    EXPECT_TRUE(settles("lock", "opacity", 1 - 60.0 / 77));
    drag.setX(0);
    drag.setY(-35);
    EXPECT_NEAR(item("lock")->property("height").toDouble(), 62, 1e-9);
    EXPECT_EQ(item("lockGlyph")->property("name").toString(), QStringLiteral("lock.open.fill"));
    drag.setY(-65);
    EXPECT_EQ(item("lockGlyph")->property("name").toString(), QStringLiteral("lock.fill"));
    EXPECT_NEAR(item("lockChevron")->property("opacity").toDouble(), 1 - 65.0 / 70, 1e-9);
}

TEST_F(RecordControlsView, TheHaloSmoothsTheLevelAndShowsTheArrowOnceLocked)
{
    auto *meter = item("halo")->property("meter").value<HaloMeter *>();
    ASSERT_TRUE(meter);
    root->setProperty("level", 1.0);
    EXPECT_TRUE(test::waitFor([&] { return meter->value() > 0.9; }));
    root->setProperty("level", 0.0);
    EXPECT_TRUE(test::waitFor([&] { return meter->value() < 0.1; }));
    EXPECT_TRUE(item("haloBlobs")->isVisible());

    root->setProperty("locked", true);
    EXPECT_TRUE(settles("haloArrow", "opacity", 1));
    EXPECT_TRUE(settles("haloGlyph", "opacity", 0));

    // The recording ends: the halo shrinks away; a new one starts from 0.
    root->setProperty("recording", false);
    EXPECT_TRUE(test::waitFor([&] { return !item("halo")->isVisible(); }));
    root->setProperty("level", 0.0);
    root->setProperty("recording", true);
    EXPECT_TRUE(item("halo")->isVisible());
    EXPECT_EQ(meter->value(), 0);
}

TEST_F(RecordControlsView, TheDotPulsesOnlyWhileLive)
{
    EXPECT_TRUE(item("dotRing")->isVisible());
    root->setProperty("live", false);
    EXPECT_FALSE(item("dotRing")->isVisible());
    EXPECT_NEAR(item("dotCore")->property("opacity").toDouble(), 0.4, 1e-9);
}
