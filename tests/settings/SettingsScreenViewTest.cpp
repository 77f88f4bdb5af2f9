// The settings screen over the program's app model and the owner's inbox, in
// windows: an own page made once and shown again by its row, a page another
// area offers made anew, the keyboard's stop kept in view on a tall page, and
// the inbox's filter showing a list made with the load.
#include "kit/Theme.h"
#include "kit/ViewRegistry.h"
#include "model/AppModel.h"
#include "platform/Clock.h"
#include "settings/SupportInboxModel.h"
#include "support/QuickItems.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QKeyEvent>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace dunmar;

namespace {

struct Window {
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QObject> view;
    QString error;

    Window(const QString &file, const QVariantMap &properties)
    {
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        window.resize(1200, 800);
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Dunmar/Settings/") + file));
        if (component.isError()) {
            error = component.errorString();
            return;
        }
        view.reset(component.createWithInitialProperties(properties));
        auto *item = qobject_cast<QQuickItem *>(view.get());
        if (!item) {
            error = component.errorString();
            return;
        }
        item->setParentItem(window.contentItem());
        item->setSize(QSizeF(1200, 800));
        window.show();
    }
    QQuickItem *find(const QString &name) const { return test::findItem(window.contentItem(), name); }
    int count(const QString &name) const
    {
        QList<QQuickItem *> out;
        test::collectItems(window.contentItem(), name, out);
        return int(out.size());
    }
    // What the event loop does between frames, the deletions among it.
    void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

} // namespace

TEST(SettingsScreenView, AnOwnPageIsShownAgainAnOfferedOneIsMadeAnew)
{
    registerAppFonts();
    QTemporaryDir dir;
    QFile offered(dir.path() + "/Offered.qml");
    ASSERT_TRUE(offered.open(QIODevice::WriteOnly));
    offered.write("import QtQuick\nItem { objectName: \"offeredPage\"; property QtObject app }\n");
    offered.close();
    ViewRegistry::shared()->add("page.vocabulary", QUrl::fromLocalFile(offered.fileName()));

    Window w("SettingsScreen.qml", {{"app", QVariant::fromValue<QObject *>(AppModel::shared())}});
    ASSERT_TRUE(w.error.isEmpty()) << w.error.toStdString();
    QObject *screen = w.view->property("model").value<QObject *>();
    ASSERT_NE(screen, nullptr);
    const auto choose = [&](const char *row) {
        QMetaObject::invokeMethod(screen, "choose", Q_ARG(QString, QString::fromUtf8(row)));
        w.settle();
    };

    choose("Уведомления");
    const QPointer<QQuickItem> notifications = w.find("notificationsPage");
    ASSERT_TRUE(notifications);
    EXPECT_TRUE(notifications->isVisible());

    choose("Разрешения");
    ASSERT_TRUE(w.find("permissionsPage"));
    EXPECT_TRUE(w.find("permissionsPage")->isVisible());
    ASSERT_TRUE(notifications) << "the page left was let go";
    EXPECT_FALSE(notifications->isVisible());

    choose("Уведомления");
    EXPECT_EQ(w.find("notificationsPage"), notifications.data());
    EXPECT_TRUE(notifications->isVisible());
    EXPECT_FALSE(w.find("permissionsPage")->isVisible());
    EXPECT_EQ(w.count("notificationsPage"), 1);
    EXPECT_EQ(w.count("permissionsPage"), 1);

    // The offered page goes when another opens, and comes anew.
    choose("Словарь названий");
    const QPointer<QQuickItem> first = w.find("offeredPage");
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(notifications->isVisible());
    choose("Уведомления");
    EXPECT_TRUE(test::waitFor([&] { return first.isNull(); }));
    EXPECT_TRUE(notifications->isVisible());
    choose("Словарь названий");
    ASSERT_TRUE(w.find("offeredPage"));
    EXPECT_TRUE(w.find("offeredPage")->isVisible());
    EXPECT_EQ(w.count("offeredPage"), 1);

    w.view.reset();
    ViewRegistry::shared()->add("page.vocabulary", QUrl());
}

TEST(SettingsScreenView, TheInboxFilterShowsTheListMadeWithTheLoad)
{
    ScopedVirtualClock clock;
    QQmlEngine standEngine;
    QQmlComponent stand(&standEngine);
    stand.setData("import QtQuick\nQtObject { property QtObject cloud; property QtObject nav }", QUrl());
    std::unique_ptr<QObject> app(stand.create());
    ASSERT_TRUE(app);

    Window w("SupportInbox.qml", {{"app", QVariant::fromValue(app.get())}});
    ASSERT_TRUE(w.error.isEmpty()) << w.error.toStdString();
    auto *inbox = w.view->findChild<SupportInboxModel *>();
    ASSERT_NE(inbox, nullptr);
    QList<cloud::SupportThread> threads;
    for (int i = 0; i < 6; ++i)
        threads << cloud::SupportThread{QStringLiteral("a%1").arg(i), QStringLiteral("Пользователь %1").arg(i),
                                        QStringLiteral("Debian"), QStringLiteral("Вопрос"),
                                        Clock::instance().now().addSecs(-i * 60), i % 3 == 0, 1};
    inbox->setThreads(threads);
    QQuickItem *all = w.find("supportInboxList");
    QQuickItem *waiting = w.find("supportInboxWaitingList");
    ASSERT_TRUE(all && waiting);
    const auto rowOf = [&](const char *account) { return w.find(QStringLiteral("supportThread_") + account); };
    ASSERT_TRUE(test::waitFor([&] { w.settle(); return rowOf("a5") != nullptr; }));
    const QPointer<QQuickItem> fifth = rowOf("a5");
    EXPECT_TRUE(all->isVisible());
    EXPECT_FALSE(waiting->isVisible());
    EXPECT_EQ(all->property("count").toInt(), 6);
    EXPECT_EQ(waiting->property("count").toInt(), 2); // a0 and a3

    const bool steps[] = {true, false, true};
    for (const bool onlyWaiting : steps) {
        inbox->setOnlyWaiting(onlyWaiting);
        w.settle();
        EXPECT_EQ(all->isVisible(), !onlyWaiting);
        EXPECT_EQ(waiting->isVisible(), onlyWaiting);
        ASSERT_TRUE(fifth) << "a row of the list left was made anew";
        EXPECT_EQ(fifth->isVisible(), !onlyWaiting);
    }
    w.view.reset();
}

// A column page taller than the pane: each stop Tab reaches on it is scrolled
// into view, going down and coming back up with Shift+Tab; a stop disabled
// while it has the focus leaves the page where it is.
TEST(SettingsScreenView, TheKeyboardsStopOnATallPageIsScrolledIntoView)
{
    registerAppFonts();
    QTemporaryDir dir;
    QFile offered(dir.path() + "/Tall.qml");
    ASSERT_TRUE(offered.open(QIODevice::WriteOnly));
    offered.write("import QtQuick\n"
                  "Column {\n"
                  "    property QtObject app\n"
                  "    spacing: 10\n"
                  "    Repeater {\n"
                  "        model: 30\n"
                  "        Rectangle { objectName: \"stop\" + index; width: 300; height: 60; activeFocusOnTab: true }\n"
                  "    }\n"
                  "}\n");
    offered.close();
    ViewRegistry::shared()->add("page.showcase", QUrl::fromLocalFile(offered.fileName()));

    Window w("SettingsScreen.qml", {{"app", QVariant::fromValue<QObject *>(AppModel::shared())}});
    ASSERT_TRUE(w.error.isEmpty()) << w.error.toStdString();
    QObject *screen = w.view->property("model").value<QObject *>();
    ASSERT_NE(screen, nullptr);
    screen->setProperty("owner", true); // the support owner's page
    QMetaObject::invokeMethod(screen, "choose", Q_ARG(QString, QStringLiteral("Показ помощников")));
    w.settle();
    QQuickItem *page = w.find("settingsColumnPage");
    ASSERT_TRUE(page && w.find("stop29"));
    // 30 stops of 70 px: 2100 px, well past the 800 px pane.
    ASSERT_GT(page->property("contentHeight").toDouble(), 2 * page->height());

    const auto inView = [&](QQuickItem *item) {
        const QRectF r = item->mapRectToItem(page, QRectF(0, 0, item->width(), item->height()));
        return r.top() >= 0 && r.bottom() <= page->height();
    };
    w.find("stop0")->forceActiveFocus(Qt::TabFocusReason);
    w.settle();
    ASSERT_EQ(w.window.activeFocusItem(), w.find("stop0"));
    EXPECT_EQ(page->property("contentY").toDouble(), 0.0);
    for (int i = 1; i < 30; ++i) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(&w.window, &press);
        w.settle();
        QQuickItem *stop = w.find(QStringLiteral("stop%1").arg(i));
        ASSERT_EQ(w.window.activeFocusItem(), stop) << i;
        EXPECT_TRUE(inView(stop)) << "stop " << i << " is out of view";
    }
    const double bottom = page->property("contentY").toDouble();
    EXPECT_GT(bottom, 0.0);
    // The last stop disabled while it has the focus: the page stays put.
    w.find("stop29")->setEnabled(false);
    w.settle();
    EXPECT_NE(w.window.activeFocusItem(), w.find("stop29"));
    EXPECT_EQ(page->property("contentY").toDouble(), bottom);
    w.find("stop29")->setEnabled(true);
    w.find("stop29")->forceActiveFocus(Qt::TabFocusReason);
    w.settle();
    for (int i = 28; i >= 0; --i) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Backtab, Qt::ShiftModifier);
        QCoreApplication::sendEvent(&w.window, &press);
        w.settle();
        QQuickItem *stop = w.find(QStringLiteral("stop%1").arg(i));
        ASSERT_EQ(w.window.activeFocusItem(), stop) << i;
        EXPECT_TRUE(inView(stop)) << "stop " << i << " is out of view";
    }

    w.view.reset();
    ViewRegistry::shared()->add("page.showcase", QUrl());
}
