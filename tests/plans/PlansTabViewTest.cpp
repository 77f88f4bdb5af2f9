// The plans tab over forty meetings, with a control before the list and one
// after it: the keyboard walks the cards in the list's order whichever
// delegates were made or reused for them.
#include "meetings/MeetingStore.h"
#include "support/QuickItems.h"
#include "model/AppModel.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include "support/TestSupport.h"

using namespace dunmar;

namespace {

constexpr int kMeetings = 40;

QString titleAt(int i)
{
    return QStringLiteral("Встреча %1").arg(i, 2, 10, QLatin1Char('0'));
}

class PlansTabView : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app = AppModel::shared();
        ASSERT_TRUE(test::waitFor([&] { return app->meetings()->isLoaded(); }));
        // Newest first: "Встреча 00" is the newest.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        for (int i = 0; i < kMeetings; ++i) {
            Meeting m;
            m.title = titleAt(i);
            m.createdAt = now.addDays(-(i + 1));
            m.duration = 300;
            m.status = Meeting::Status::Recorded;
            ids << m.id;
            app->meetings()->put(m);
        }
        window.resize(480, 700);
        window.show();
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData(R"(
import QtQuick
import Dunmar.Plans
Item {
    id: root
    required property QtObject app
    Item { objectName: "beforeList"; activeFocusOnTab: true; width: 10; height: 10 }
    PlansTab { objectName: "plansList"; app: root.app; y: 20; width: 460; height: 600 }
    Item { objectName: "afterList"; activeFocusOnTab: true; y: 640; width: 10; height: 10 }
}
)",
                          QUrl(QStringLiteral("qrc:/test/PlansTabProbe.qml")));
        root.reset(qobject_cast<QQuickItem *>(
            component.createWithInitialProperties({{QStringLiteral("app"), QVariant::fromValue<QObject *>(app)}})));
        ASSERT_NE(root, nullptr) << component.errorString().toStdString();
        root->setParentItem(window.contentItem());
        root->setSize(window.size());
        list = root->findChild<QQuickItem *>(QStringLiteral("plansList"));
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(test::waitFor([&] { return list->property("count").toInt() == kMeetings; }));
        ASSERT_TRUE(test::waitFor([&] { return shownCard(titleAt(0)) != nullptr; }));
    }
    void TearDown() override
    {
        root.reset();
        for (const QUuid &id : ids)
            app->meetings()->remove(id);
    }

    static QString cardTitle(const QQuickItem *item)
    {
        if (!item || item->objectName() != QLatin1String("planCard"))
            return {};
        return item->property("card").toMap().value(QStringLiteral("title")).toString();
    }
    QString focusedTitle() const { return cardTitle(window.activeFocusItem()); }
    // The card made and shown for `title`, or null.
    QQuickItem *shownCard(const QString &title) const
    {
        for (QQuickItem *item : test::visibleItems(list))
            if (cardTitle(item) == title && !outOfSight(item))
                return item;
        return nullptr;
    }
    // Wholly above or below the list's height.
    bool outOfSight(QQuickItem *item) const
    {
        const QPointF top = item->mapToItem(list, QPointF(0, 0));
        return top.y() + item->height() <= 0 || top.y() >= list->height();
    }
    bool wholeInView(QQuickItem *item) const
    {
        const QPointF top = item->mapToItem(list, QPointF(0, 0));
        return top.y() >= 0 && top.y() + item->height() <= list->height();
    }
    static bool holds(const QQuickItem *within, const QQuickItem *item)
    {
        for (const QQuickItem *p = item; p; p = p->parentItem())
            if (p == within)
                return true;
        return false;
    }
    // A key, then the focus settled: the list passes it on from its door
    // to the cards a moment later.
    void press(Qt::Key key)
    {
        QTest::keyClick(&window, key);
        test::waitFor([&] {
            const QQuickItem *focused = window.activeFocusItem();
            return focused && focused->objectName() != QLatin1String("plansCardsDoor");
        });
    }

    AppModel *app = nullptr;
    QList<QUuid> ids;
    QQuickWindow window;
    QQmlEngine engine;
    std::unique_ptr<QQuickItem> root;
    QQuickItem *list = nullptr;
};

// The last card is opened by a click, the list goes back to its top and the
// keyboard walks down from the first card to past the last and back.
TEST_F(PlansTabView, TabWalksTheCardsInOrderAfterScrollingAwayAndBack)
{
    QMetaObject::invokeMethod(list, "positionViewAtEnd");
    ASSERT_TRUE(test::waitFor([&] { return shownCard(titleAt(kMeetings - 1)) != nullptr; }));
    shownCard(titleAt(kMeetings - 1))->forceActiveFocus(Qt::MouseFocusReason);
    ASSERT_EQ(focusedTitle().toStdString(), titleAt(kMeetings - 1).toStdString());

    QMetaObject::invokeMethod(list, "positionViewAtBeginning");
    ASSERT_TRUE(test::waitFor([&] { return shownCard(titleAt(0)) != nullptr; }));
    // The card that had the keyboard is far out of sight, its delegate set
    // aside or showing another meeting: the keyboard went back to the list.
    EXPECT_EQ(focusedTitle().toStdString(), "");
    EXPECT_EQ(window.activeFocusItem(), list);

    // From the list at its top, Tab goes to the first card, then on in order.
    for (int i = 0; i < kMeetings; ++i) {
        press(Qt::Key_Tab);
        ASSERT_EQ(focusedTitle().toStdString(), titleAt(i).toStdString()) << i;
        EXPECT_TRUE(wholeInView(window.activeFocusItem())) << i;
    }
    // Past the last card, out of the list.
    press(Qt::Key_Tab);
    ASSERT_NE(window.activeFocusItem(), nullptr);
    EXPECT_EQ(window.activeFocusItem()->objectName(), QStringLiteral("afterList"));

    // Shift+Tab comes back to the last card and up in order.
    for (int i = kMeetings - 1; i >= 0; --i) {
        press(Qt::Key_Backtab);
        ASSERT_EQ(focusedTitle().toStdString(), titleAt(i).toStdString()) << i;
        EXPECT_TRUE(wholeInView(window.activeFocusItem())) << i;
    }
    // Past the first card, to the header's last control.
    press(Qt::Key_Backtab);
    QQuickItem *header = list->property("headerItem").value<QQuickItem *>();
    ASSERT_NE(header, nullptr);
    ASSERT_NE(window.activeFocusItem(), nullptr);
    EXPECT_TRUE(holds(header, window.activeFocusItem()));
    EXPECT_EQ(focusedTitle().toStdString(), "");
    EXPECT_NE(window.activeFocusItem()->objectName(), QStringLiteral("plansCardsDoor"));
    // And Tab from there to the first card.
    press(Qt::Key_Tab);
    EXPECT_EQ(focusedTitle().toStdString(), titleAt(0).toStdString());
}

// From the control before the list, Tab passes the header's controls and
// reaches the first card, even with the list scrolled to its end before.
TEST_F(PlansTabView, TabFromBeforeTheListReachesTheFirstCardAfterTheHeader)
{
    QMetaObject::invokeMethod(list, "positionViewAtEnd");
    ASSERT_TRUE(test::waitFor([&] { return shownCard(titleAt(kMeetings - 1)) != nullptr; }));
    QMetaObject::invokeMethod(list, "positionViewAtBeginning");
    ASSERT_TRUE(test::waitFor([&] { return shownCard(titleAt(0)) != nullptr; }));
    QQuickItem *before = root->findChild<QQuickItem *>(QStringLiteral("beforeList"));
    ASSERT_NE(before, nullptr);
    before->forceActiveFocus(Qt::TabFocusReason);
    QQuickItem *header = list->property("headerItem").value<QQuickItem *>();
    ASSERT_NE(header, nullptr);

    QStringList passed;
    QString first;
    for (int presses = 0; presses < 30 && first.isEmpty(); ++presses) {
        press(Qt::Key_Tab);
        QQuickItem *focused = window.activeFocusItem();
        ASSERT_NE(focused, nullptr) << presses;
        first = focusedTitle();
        if (first.isEmpty()) {
            ASSERT_TRUE(holds(header, focused)) << presses << " " << focused->objectName().toStdString();
            passed << focused->objectName();
        }
    }
    EXPECT_EQ(first.toStdString(), titleAt(0).toStdString());
    // The call card's two buttons came before, in their order.
    EXPECT_GE(passed.indexOf(QStringLiteral("callHow")), 0) << passed.join(u' ').toStdString();
    EXPECT_LT(passed.indexOf(QStringLiteral("callImport")), passed.indexOf(QStringLiteral("callHow")));
    EXPECT_GE(passed.indexOf(QStringLiteral("callImport")), 0);
}

} // namespace
