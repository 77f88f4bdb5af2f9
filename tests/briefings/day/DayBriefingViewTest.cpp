#include "mascot/BeanPlush.h"
#include "mascot/MascotLife.h"
#include "mascot/MascotStage.h"
#include "platform/Clock.h"
#include "platform/SettingsSuite.h"

#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include "support/QuickItems.h"
#include "support/TestSupport.h"

using namespace dunmar;

namespace {

// The page alone in a shown window, with an app that offers no stores and no model.
class DayBriefingView : public ::testing::Test
{
protected:
    void SetUp() override { SettingsSuite::resetShared(); }
    void TearDown() override
    {
        MascotLife::shared()->setForcedNight(false);
        SettingsSuite::resetShared();
    }

    void show()
    {
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Dunmar.Briefings.Day\n"
                          "Window { width: 1200; height: 800; visible: true\n"
                          "  DayBriefingPage { objectName: 'page'; anchors.fill: parent\n"
                          "    app: QtObject { property var briefingHost: null; property var nav: null\n"
                          "      property var tasks: null; property var team: null; property var calendar: null } } }",
                          QUrl());
        root.reset(component.create());
        ASSERT_TRUE(root) << component.errorString().toStdString();
        window = qobject_cast<QQuickWindow *>(root.get());
        ASSERT_TRUE(test::waitFor([&] { return window->isExposed(); }));
        page = root->findChild<QQuickItem *>("page");
        ASSERT_TRUE(page);
    }
    QQuickItem *item(const char *name) { return test::findItem(page, QString::fromLatin1(name)); }

    ScopedVirtualClock clock;
    test::ScopedHome home;
    QQmlEngine engine;
    std::unique_ptr<QObject> root;
    QQuickWindow *window = nullptr;
    QQuickItem *page = nullptr;
};

TEST_F(DayBriefingView, WaitsThenTellsTheLocalStoryWithoutAModel)
{
    clock->setNow(QDateTime(QDate(2026, 12, 15), QTime(10, 0), QTimeZone::utc()));
    show();
    QQuickItem *story = item("briefingStory");
    ASSERT_TRUE(story);
    EXPECT_EQ(story->property("text").toString(), QStringLiteral("Смотрю, что у вас сегодня…"));
    EXPECT_EQ(item("briefingMascot")->property("mood").toString(), QStringLiteral("thinking"));
    // No start items: no section, the agenda first in its column.
    EXPECT_FALSE(item("briefingStartSection")->isVisible());
    clock->advance(500);
    ASSERT_TRUE(test::waitFor([&] {
        return story->property("text").toString()
               == QStringLiteral("Сегодня ни встреч, ни сроков — хороший день, чтобы спокойно заняться главным.");
    }));
    EXPECT_EQ(item("briefingMascot")->property("mood").toString(), QStringLiteral("happy"));
    EXPECT_EQ(item("briefingGreeting")->property("text").toString(), QStringLiteral("Доброе утро"));
}

TEST_F(DayBriefingView, AtNightThePlushSitsBesideTheIdleMascot)
{
    clock->setNow(QDateTime(QDate(2026, 12, 15), QTime(23, 30), QTimeZone::utc()));
    MascotLife::shared()->setForcedNight(true);
    show();
    QQuickItem *plush = item("briefingPlush");
    ASSERT_TRUE(plush);
    EXPECT_TRUE(plush->isVisible());
    // The plush of size 74; it draws itself turned 14° (mascot_tests).
    auto *bean = qobject_cast<BeanPlush *>(plush);
    ASSERT_TRUE(bean);
    EXPECT_DOUBLE_EQ(bean->size(), 74);
    EXPECT_EQ(item("briefingMascot")->property("mood").toString(), QStringLiteral("idle"));
    EXPECT_TRUE(item("briefingNameTag")->isVisible());
    // At full size from the start.
    EXPECT_DOUBLE_EQ(item("briefingMascotBlock")->scale(), 1.0);
}

TEST_F(DayBriefingView, WithoutMascotsNoNameTagAndNoPlush)
{
    SettingsSuite::standard()->setValue(QStringLiteral("mascotStyle"), QStringLiteral("none"));
    MascotLife::shared()->setForcedNight(true);
    show();
    EXPECT_FALSE(item("briefingNameTag")->isVisible());
    EXPECT_FALSE(item("briefingPlush")->isVisible());
}

TEST_F(DayBriefingView, TheStagesLineShowsForTheBriefingsSpeakerOnly)
{
    show();
    QQuickItem *bubble = item("briefingSideLine");
    ASSERT_TRUE(bubble);
    MascotStage::shared()->setTalk(true, QStringLiteral("Кофе?"), 1);
    QCoreApplication::processEvents();
    EXPECT_FALSE(bubble->isVisible());
    MascotStage::shared()->setTalk(true, QStringLiteral("Начнём с отчёта"), 3);
    EXPECT_TRUE(test::waitFor([&] { return bubble->isVisible(); }));
    MascotStage::shared()->hush();
}

} // namespace
