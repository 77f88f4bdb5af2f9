#include "platform/SettingsSuite.h"
#include "support/QuickItems.h"
#include "support/TestSupport.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace dunmar;

namespace {

const QString heart = QStringLiteral("\u2764\uFE0F");

class QuickReactionPickerView : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData(R"(
import QtQuick
import Dunmar.Messenger
Window {
    width: 360; height: 120; visible: true
    ChatQuickReactionPicker { x: 10; y: 10 }
}
)",
                          QUrl(QStringLiteral("qrc:/test/Picker.qml")));
        root.reset(component.create());
        ASSERT_TRUE(root) << component.errorString().toStdString();
        window = qobject_cast<QQuickWindow *>(root.get());
        ASSERT_TRUE(test::waitFor([&] { return window->isExposed() && window->isActive(); }));
    }
    QQuickItem *disc(const QString &emoji) const
    {
        return test::findItem(window->contentItem(), QStringLiteral("quickReaction_") + emoji);
    }
    QString focused() const
    {
        const QQuickItem *f = window->activeFocusItem();
        return f ? f->objectName().remove(QStringLiteral("quickReaction_")) : QString();
    }
    QStringList checked() const
    {
        QStringList out;
        for (const QString &e : {heart, QStringLiteral("👍"), QStringLiteral("😂"), QStringLiteral("😮"),
                                 QStringLiteral("😢"), QStringLiteral("🙏")})
            if (disc(e) && disc(e)->property("chosen").toBool())
                out << e;
        return out;
    }
    std::optional<QString> stored() const
    {
        return SettingsSuite::standard()->stringValue(QStringLiteral("chatQuickReaction"));
    }

    test::ScopedHome home;
    QQmlEngine engine;
    std::unique_ptr<QObject> root;
    QQuickWindow *window = nullptr;
};

} // namespace

TEST_F(QuickReactionPickerView, AClickChoosesAndTheKeyboardReachesEveryDisc)
{
    ASSERT_EQ(checked(), QStringList{heart});
    EXPECT_EQ(stored(), std::nullopt);

    // By mouse: the laughing face.
    QQuickItem *laugh = disc(QStringLiteral("😂"));
    ASSERT_TRUE(laugh);
    QTest::mouseClick(window, Qt::LeftButton, {},
                      laugh->mapToScene(QPointF(laugh->width() / 2, laugh->height() / 2)).toPoint());
    EXPECT_EQ(stored(), QStringLiteral("😂"));
    EXPECT_EQ(checked(), QStringList{QStringLiteral("😂")});

    // By keyboard: Tab from the heart walks the six in order, and Space or
    // Return chooses the one it is on.
    disc(heart)->forceActiveFocus(Qt::TabFocusReason);
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char *focus;
        const char *chosen;
    } steps[] = {
        {Qt::Key_Tab, {}, "👍", "😂"},
        {Qt::Key_Space, {}, "👍", "👍"},
        {Qt::Key_Tab, {}, "😂", "👍"},
        {Qt::Key_Tab, {}, "😮", "👍"},
        {Qt::Key_Return, {}, "😮", "😮"},
        {Qt::Key_Tab, {}, "😢", "😮"},
        {Qt::Key_Tab, {}, "🙏", "😮"},
        {Qt::Key_Enter, {}, "🙏", "🙏"},
        {Qt::Key_Backtab, Qt::ShiftModifier, "😢", "🙏"},
        {Qt::Key_Space, {}, "😢", "😢"},
    };
    for (const auto &step : steps) {
        QTest::keyClick(window, step.key, step.modifiers);
        EXPECT_EQ(focused(), QString::fromUtf8(step.focus));
        EXPECT_EQ(stored(), QString::fromUtf8(step.chosen)) << step.focus;
        EXPECT_EQ(checked(), QStringList{QString::fromUtf8(step.chosen)}) << step.focus;
    }
}

TEST_F(QuickReactionPickerView, AStoredValueOutsideTheSixShowsTheHeartUntilAChoiceReplacesIt)
{
    SettingsSuite::standard()->setValue(QStringLiteral("chatQuickReaction"), QStringLiteral("🐱"));
    EXPECT_EQ(checked(), QStringList{heart});
    disc(QStringLiteral("🙏"))->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(window, Qt::Key_Space);
    EXPECT_EQ(stored(), QStringLiteral("🙏"));
    EXPECT_EQ(checked(), QStringList{QStringLiteral("🙏")});
}
