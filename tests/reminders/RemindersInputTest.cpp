#include "kit/Theme.h"
#include "model/AppModel.h"
#include "reminders/RemindersStore.h"
#include "reminders/RemindersTabModel.h"

#include "support/QuickItems.h"
#include "support/TestSupport.h"

#include <QDirIterator>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

using namespace dunmar;
using test::centreOf;
using test::findItem;

namespace {

// The reminders tab in a window, driven by real mouse and key events.
class RemindersInput : public ::testing::Test
{
protected:
    void SetUp() override
    {
        registerAppFonts();
        app = AppModel::shared();
        store = app->reminders();
        store->requestAccess();
        ASSERT_TRUE(test::waitFor([&] { return store->loaded() && store->access(); }));
        for (const auto &item : QList(store->items()))
            store->remove(item.id);
        first = *store->add(QStringLiteral("Позвонить Ивану"), {});
        second = *store->add(QStringLiteral("Купить хлеб"), {});
        app->closeSheet();

        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData(R"(
import QtQuick
import Dunmar.Reminders
import Dunmar.Model
Window {
    width: 440; height: 800; visible: true; color: "#0d0e14"
    property alias tab: tab
    RemindersTab { id: tab; app: AppModel; x: 16; y: 16; width: 408 }
})",
                          QUrl(QStringLiteral("qrc:/test/RemindersWindow.qml")));
        root.reset(component.create());
        ASSERT_TRUE(root) << component.errorString().toStdString();
        window = qobject_cast<QQuickWindow *>(root.get());
        ASSERT_TRUE(test::waitFor([&] { return window->isExposed() && rowOf(first) && rowOf(second); }));
        test::pause(100);
    }
    void TearDown() override
    {
        root.reset();
        app->closeSheet();
    }

    QQuickItem *rowOf(const QString &id) const
    {
        QList<QQuickItem *> frames;
        test::collectItems(window->contentItem(), "reminderRowFrame", frames);
        for (QQuickItem *f : frames)
            if (f->property("key").toString() == id && f->isVisible())
                return f;
        return nullptr;
    }
    // The row once it is on screen: the store's folder watch may rebuild the rows
    // after our own writes, so a row can be briefly missing.
    QQuickItem *shownRow(const QString &id) const
    {
        QQuickItem *row = nullptr;
        if (!test::waitFor([&] { return (row = rowOf(id)) != nullptr; }))
            ADD_FAILURE() << "no row for " << id.toStdString();
        return row;
    }
    // The text of the reminder's calendar file.
    QByteArray icsOf(const QString &id) const
    {
        QDirIterator it(qEnvironmentVariable("DUNMAR_HOME"), {id + QStringLiteral(".ics")}, QDir::Files, QDirIterator::Subdirectories);
        return it.hasNext() ? test::readFile(it.next()) : QByteArray();
    }

    AppModel *app = nullptr;
    RemindersStore *store = nullptr;
    QString first, second;
    QQmlApplicationEngine engine;
    std::unique_ptr<QObject> root;
    QQuickWindow *window = nullptr;
};

} // namespace

TEST_F(RemindersInput, TheCheckCompletesAndAClickOpensTheEditor)
{
    QTest::mouseClick(window, Qt::LeftButton, {}, centreOf(findItem(shownRow(first), "check")));
    ASSERT_TRUE(test::waitFor([&] { return store->item(first) && store->item(first)->completed; }, 3000));
    EXPECT_TRUE(icsOf(first).contains("STATUS:COMPLETED")) << icsOf(first).toStdString();
    EXPECT_EQ(app->sheet(), AppSheet::none()); // the check alone

    QQuickItem *row = shownRow(second);
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(window, Qt::LeftButton, {}, row->mapToScene(QPointF(row->width() * 0.6, row->height() / 2)).toPoint());
    EXPECT_EQ(app->sheet(), AppSheet::editReminder(second));
    app->closeSheet();
    QTest::mouseDClick(window, Qt::LeftButton, {}, row->mapToScene(QPointF(row->width() * 0.6, row->height() / 2)).toPoint());
    EXPECT_EQ(app->sheet(), AppSheet::editReminder(second));
}

TEST_F(RemindersInput, TheRowMenuAndTheSwipeButtonsAct)
{
    // Right click: the menu; its "Закрепить" pins.
    QQuickItem *row = shownRow(second);
    QTest::mouseClick(window, Qt::RightButton, {}, row->mapToScene(QPointF(row->width() * 0.6, row->height() / 2)).toPoint());
    QObject *menu = nullptr;
    for (QObject *o : row->findChildren<QObject *>())
        if (o->inherits("QQuickMenu"))
            menu = o;
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(test::waitFor([&] { return menu->property("opened").toBool(); }, 1000));
    QQuickItem *pin = nullptr;
    QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem *, pin), Q_ARG(int, 2));
    ASSERT_NE(pin, nullptr);
    EXPECT_EQ(pin->property("text").toString(), "Закрепить");
    test::pause(200);
    QTest::mouseClick(window, Qt::LeftButton, {}, centreOf(pin));
    EXPECT_TRUE(test::waitFor([&] { return store->pinned().contains(second); }, 1000));

    // A short swipe reveals "Удалить", and a click on it deletes.
    ASSERT_TRUE(test::waitFor([&] { return rowOf(first) != nullptr; }));
    row = rowOf(first);
    const QPoint from = row->mapToScene(QPointF(row->width() * 0.7, row->height() - 20)).toPoint();
    QTest::mousePress(window, Qt::LeftButton, {}, from);
    for (int i = 1; i <= 8; ++i)
        QTest::mouseMove(window, from + QPoint(-70 * i / 8, 0), 16);
    QTest::mouseRelease(window, Qt::LeftButton, {}, from + QPoint(-70, 0), 16);
    EXPECT_TRUE(store->item(first).has_value()); // revealed, not deleted
    QQuickItem *trailing = findItem(row, "trailingAction");
    ASSERT_NE(trailing, nullptr);
    ASSERT_TRUE(test::waitFor([&] { return trailing->width() > 60; }, 1000));
    test::pause(400);
    QTest::mouseClick(window, Qt::LeftButton, {}, centreOf(trailing));
    EXPECT_TRUE(test::waitFor([&] { return !store->item(first).has_value(); }, 1000));
}

TEST_F(RemindersInput, KeysOnRowsAndTabLeavesTheInputField)
{
    QQuickItem *field = findItem(window->contentItem(), "quickInput");
    ASSERT_NE(field, nullptr);
    window->requestActivate();
    field->forceActiveFocus();
    QTest::keyClick(window, Qt::Key_X);
    QTest::keyClick(window, Qt::Key_Tab);
    EXPECT_FALSE(field->property("text").toString().contains('\t'));
    EXPECT_FALSE(field->hasActiveFocus());

    // On a row: Return opens the editor, Space completes, Delete deletes.
    QQuickItem *row = shownRow(first);
    row->forceActiveFocus();
    QTest::keyClick(window, Qt::Key_Return);
    EXPECT_EQ(app->sheet(), AppSheet::editReminder(first));
    app->closeSheet();
    QTest::keyClick(window, Qt::Key_Up); // undated rows go by title: "Купить хлеб" comes first
    EXPECT_TRUE(shownRow(second)->hasActiveFocus());
    QTest::keyClick(window, Qt::Key_Space);
    ASSERT_TRUE(test::waitFor([&] { return store->item(second) && store->item(second)->completed; }, 3000));
    shownRow(first)->forceActiveFocus();
    QTest::keyClick(window, Qt::Key_Delete);
    EXPECT_TRUE(test::waitFor([&] { return !store->item(first).has_value(); }, 1000));
}

// Reminders entered one after another: the field keeps the keyboard while the
// first row of the list appears under it.
TEST_F(RemindersInput, TheQuickInputKeepsTheFocusWhileRowsAppear)
{
    store->remove(first);
    store->remove(second);
    ASSERT_TRUE(test::waitFor([&] { return !rowOf(first) && !rowOf(second); }));
    QQuickItem *field = findItem(window->contentItem(), "quickInput");
    ASSERT_NE(field, nullptr);
    window->requestActivate();
    field->forceActiveFocus();

    for (const char *title : {"Купить молоко", "Полить цветы"}) {
        field->setProperty("text", QString::fromUtf8(title));
        QTest::keyClick(window, Qt::Key_Return);
        QString id;
        ASSERT_TRUE(test::waitFor([&] {
            for (const auto &item : store->items())
                if (item.title == QString::fromUtf8(title))
                    id = item.id;
            return !id.isEmpty() && rowOf(id) != nullptr;
        })) << title;
        EXPECT_TRUE(field->hasActiveFocus()) << "the row of «" << title << "» took the focus";
    }
    QStringList titles;
    for (const auto &item : store->items())
        titles << item.title;
    titles.sort();
    EXPECT_EQ(titles.join(","), "Купить молоко,Полить цветы");
}

// The sheet host hands the editor its reminder before the editor's store is bound:
// the editor stays open for a reminder that exists, and closes for one that is gone.
TEST_F(RemindersInput, TheEditorOpenedWithAnIdStaysForAReminderThatExists)
{
    app->setSheet(AppSheet::editReminder(second));
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Dunmar/Reminders/ReminderEditor.qml")));
    std::unique_ptr<QObject> editor(component.createWithInitialProperties({{"app", QVariant::fromValue<QObject *>(app)}, {"reminderId", second}}));
    ASSERT_TRUE(editor) << component.errorString().toStdString();
    test::pause(100);
    EXPECT_EQ(app->sheet(), AppSheet::editReminder(second));

    store->remove(second);
    EXPECT_TRUE(test::waitFor([&] { return app->sheet() == AppSheet::none(); }, 2000));
}
