// The sticker chooser as a window shows it: its cells, taps and keys.
#include "mascot/MascotClock.h"
#include "mascot/StickerView.h"
#include "platform/SettingsSuite.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include "support/TestSupport.h"

using namespace dunmar;

namespace {

class PickerView : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SettingsSuite::resetShared();
        MascotClock::shared()->setCovers(0);
        MascotClock::shared()->setInactive(false);
        MascotClock::shared()->setEditing(false);
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Dunmar.Mascot\n"
                          "Window { id: w; width: 400; height: 600; visible: true; color: '#203040'\n"
                          "  property string sticker; property string emoji; property bool expanded\n"
                          "  StickerPicker { objectName: 'picker'; x: 10; y: 10; width: 380\n"
                          "    sticker: w.sticker; emoji: w.emoji; expanded: w.expanded\n"
                          "    onWritten: (s, e) => { w.sticker = s; w.emoji = e }\n"
                          "    onExpandedToggled: (v) => w.expanded = v }\n"
                          "}",
                          QUrl());
        root.reset(component.create());
        ASSERT_TRUE(root) << component.errorString().toStdString();
        window = qobject_cast<QQuickWindow *>(root.get());
        ASSERT_TRUE(window);
        ASSERT_TRUE(test::waitFor([&] { return window->isExposed(); }));
    }
    void TearDown() override { SettingsSuite::resetShared(); }
    // Every item of the scene, through the visual tree.
    QList<QQuickItem *> items()
    {
        QList<QQuickItem *> out{window->contentItem()};
        for (int i = 0; i < out.size(); ++i)
            out.append(out[i]->childItems());
        return out;
    }
    QQuickItem *item(const QString &name)
    {
        for (QQuickItem *it : items())
            if (it->objectName() == name)
                return it;
        return nullptr;
    }
    QPoint centreOf(QQuickItem *it) { return it->mapToScene(QPointF(it->width() / 2, it->height() / 2)).toPoint(); }
    // The sticker cells shown, in order.
    QStringList shownStickers()
    {
        QList<QQuickItem *> cells;
        for (QQuickItem *it : items())
            if (it->objectName().startsWith("sticker-") && it->isVisible())
                cells.append(it);
        std::sort(cells.begin(), cells.end(), [](QQuickItem *a, QQuickItem *b) {
            const QPointF pa = a->mapToScene({}), pb = b->mapToScene({});
            return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
        });
        QStringList out;
        for (QQuickItem *it : cells)
            out.append(it->objectName().mid(8));
        return out;
    }

    test::ScopedHome home;
    QQmlEngine engine;
    std::unique_ptr<QObject> root;
    QQuickWindow *window = nullptr;
};

} // namespace

TEST_F(PickerView, ShowsFourCellsAndTheToggleAndTakesATap)
{
    EXPECT_EQ(shownStickers(), (QStringList{"hello", "work", "coffee"}));
    QQuickItem *coffee = item("sticker-coffee");
    ASSERT_TRUE(coffee);
    // The cell draws its sticker live.
    StickerView *view = nullptr;
    for (QQuickItem *it : items())
        if (auto *v = qobject_cast<StickerView *>(it); v && coffee->isAncestorOf(v))
            view = v;
    ASSERT_TRUE(view);
    EXPECT_EQ(view->code(), QStringLiteral("coffee"));
    EXPECT_TRUE(test::waitFor([&] { return view->animating(); }));

    QTest::mouseClick(window, Qt::LeftButton, {}, centreOf(coffee));
    EXPECT_TRUE(test::waitFor([&] { return root->property("sticker").toString() == QLatin1String("coffee"); }));
    EXPECT_EQ(root->property("emoji").toString(), QString::fromUtf8("\u2615\uFE0F"));

    // "Без значка" by the keyboard: focus and space.
    QQuickItem *none = item("stickerNone");
    ASSERT_TRUE(none);
    none->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(window, Qt::Key_Space);
    EXPECT_TRUE(test::waitFor([&] { return root->property("sticker").toString().isEmpty(); }));
    EXPECT_TRUE(root->property("emoji").toString().isEmpty());

    QQuickItem *toggle = item("stickerToggle");
    ASSERT_TRUE(toggle);
    QTest::mouseClick(window, Qt::LeftButton, {}, centreOf(toggle));
    EXPECT_TRUE(test::waitFor([&] { return root->property("expanded").toBool(); }));
    EXPECT_TRUE(test::waitFor([&] { return shownStickers().size() == 16; }));
}
