#include "mascot/MascotLife.h"
#include "platform/Clock.h"
#include "platform/SettingsSuite.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QTimeZone>

#include <gtest/gtest.h>

#include "support/TestSupport.h"

using namespace dunmar;

namespace {

// What a bubble view reads of the mascot's question and how it answers.
TEST(LifeChoiceView, QmlShowsTheChoicesAndTapsOneById)
{
    test::ScopedHome home;
    ScopedVirtualClock clock;
    clock->setNow(QDateTime(QDate(2026, 12, 14), QTime(12, 30), QTimeZone::utc()));
    SettingsSuite suite(QStringLiteral("life"), home.path() + QStringLiteral("/life.json"));
    MascotLife life(&suite);

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData("import QtQuick\n"
                      "Item {\n"
                      "  property var life\n"
                      "  readonly property string said: life ? life.line : ''\n"
                      "  readonly property var titles: life ? life.choices.map(c => c.title) : []\n"
                      "  readonly property var primaries: life ? life.choices.map(c => c.primary) : []\n"
                      "  function tap(i) { life.choose(life.choices[i].id) }\n"
                      "}",
                      QUrl());
    std::unique_ptr<QObject> view(component.create());
    ASSERT_TRUE(view) << component.errorString().toStdString();
    view->setProperty("life", QVariant::fromValue<QObject *>(&life));

    life.tick(); // the lunch offer
    EXPECT_EQ(view->property("said").toString(), QStringLiteral("Может, кофе-брейк?"));
    EXPECT_EQ(view->property("titles").toStringList(), (QStringList{QStringLiteral("Да"), QStringLiteral("Нет")}));
    const QVariantList primaries = view->property("primaries").toList();
    ASSERT_EQ(primaries.size(), 2);
    EXPECT_TRUE(primaries[0].toBool());
    EXPECT_FALSE(primaries[1].toBool());

    QMetaObject::invokeMethod(view.get(), "tap", Q_ARG(QVariant, 1));
    EXPECT_EQ(view->property("said").toString(), QStringLiteral("Ладно, работаем дальше"));
    EXPECT_TRUE(view->property("titles").toStringList().isEmpty());
}

} // namespace
