#include "PeopleTestSupport.h"

#include "kit/Theme.h"
#include "model/AppModel.h"
#include "people/PeopleStore.h"

#include "support/QuickItems.h"
#include "support/TestSupport.h"

#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include <memory>

using namespace dunmar;

// The strip in a window over the app model's store: the empty card, the
// people row, and the new acquaintance cover saving into the store.
TEST(StripView, EmptyCardThenPeopleAndTheCoverSaves)
{
    registerAppFonts();
    PeopleStore *store = AppModel::shared()->people();
    store->replaceAll({});

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData(R"(
import QtQuick
import Dunmar.People
import Dunmar.Model
Window {
    width: 900; height: 700; visible: true
    property alias strip: strip
    PeopleStrip { id: strip; app: AppModel; x: 16; y: 16; width: 500 }
}
)", QUrl(QStringLiteral("qrc:/test/Window.qml")));
    std::unique_ptr<QObject> root(component.create());
    ASSERT_TRUE(root) << component.errorString().toStdString();
    auto *window = qobject_cast<QQuickWindow *>(root.get());
    ASSERT_TRUE(window);
    EXPECT_TRUE(test::waitFor([&] { return window->isExposed(); }));
    QQuickItem *content = window->contentItem();
    auto find = [&](const char *name) { return test::findItem(content, QString::fromLatin1(name)); };

    ASSERT_NE(find("peopleEmptyCard"), nullptr);
    EXPECT_TRUE(find("peopleEmptyCard")->isVisible());
    EXPECT_FALSE(find("peopleRow")->isVisible());
    window->grabWindow().save(QStringLiteral("people-strip-empty.png"));

    // The empty card opens the cover; the sheet saves and the cover closes.
    QMetaObject::invokeMethod(find("peopleEmptyCard"), "clicked");
    QQuickItem *sheet = nullptr;
    EXPECT_TRUE(test::waitFor([&] { return (sheet = find("acquaintanceSheet")) != nullptr; }));
    ASSERT_NE(sheet, nullptr);
    auto *form = sheet->property("form").value<QObject *>();
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->property("canSave").toBool());
    form->setProperty("name", QStringLiteral("  Анна Петрова "));
    form->setProperty("follow", -1);
    window->grabWindow().save(QStringLiteral("people-sheet.png"));
    bool saved = false;
    QMetaObject::invokeMethod(form, "save", Q_RETURN_ARG(bool, saved));
    EXPECT_TRUE(saved);
    ASSERT_EQ(store->count(), 1);
    EXPECT_EQ(store->people().first().name, QStringLiteral("Анна Петрова"));
    EXPECT_FALSE(store->people().first().followUp.has_value());
    EXPECT_TRUE(test::waitFor([&] { return !root->property("strip").value<QObject *>()->property("adding").toBool(); }));

    EXPECT_FALSE(find("peopleEmptyCard")->isVisible());
    EXPECT_TRUE(find("peopleRow")->isVisible());
    window->grabWindow().save(QStringLiteral("people-strip.png"));
    store->replaceAll({});
}
