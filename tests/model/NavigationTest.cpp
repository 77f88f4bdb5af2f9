#include "kit/Navigation.h"
#include "model/AppModel.h"

#include "platform/Clock.h"
#include "platform/SettingsSuite.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace dunmar;

namespace {

class NavigationTest : public ::testing::Test
{
protected:
    test::ScopedHome home;
    ScopedVirtualClock clock;
    SettingsSuite standard{"s", QDir(home.path()).filePath("s.json")};
    SettingsSuite group{"g", QDir(home.path()).filePath("g.json")};
};

} // namespace

TEST_F(NavigationTest, TheAppModelsNavigationPropertiesAreItsNavigations)
{
    standard.setValue("onboarded", true);
    AppModel model(&standard, &group);
    Navigation *nav = model.nav();
    ASSERT_NE(nav, nullptr);
    EXPECT_EQ(nav->parent(), &model);

    QSignalSpy tab(&model, &AppModel::tabChanged);
    QSignalSpy sheet(&model, &AppModel::sheetChanged);
    QSignalSpy calendar(&model, &AppModel::calendarOpenChanged);
    nav->setTab(AppTab::Value::Reminders);
    nav->setSheet(AppSheet::editReminder("r1"));
    model.setCalendarOpen(true);
    EXPECT_EQ(model.tab(), AppTab::Value::Reminders);
    EXPECT_EQ(model.sheet(), AppSheet::editReminder("r1"));
    EXPECT_TRUE(nav->calendarOpen());
    EXPECT_EQ(tab.size(), 1);
    EXPECT_EQ(sheet.size(), 1);
    EXPECT_EQ(calendar.size(), 1);

    // The voice sheet showing a result stays up whichever object is asked.
    nav->setSheet(AppSheet::of(AppSheet::Kind::Voice));
    model.voiceShowsResult = [] { return true; };
    nav->closeSheet();
    EXPECT_EQ(model.sheet().kind, AppSheet::Kind::Voice);
    model.voiceShowsResult = [] { return false; };
    model.closeSheet();
    EXPECT_FALSE(nav->sheet().shown());
}

TEST_F(NavigationTest, ANoticeOfItsOwnClearsOnTheClock)
{
    Navigation nav;
    nav.showNotice("checkmark", "Сохранено");
    EXPECT_TRUE(nav.notice().shown());
    clock->advance(2199);
    EXPECT_TRUE(nav.notice().shown());
    clock->advance(1);
    EXPECT_FALSE(nav.notice().shown());
}

TEST_F(NavigationTest, QmlNamesTheEnumsOfTheNavigationTypes)
{
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQml
        import Dunmar.Kit
        QtObject {
            property var values: [AppScreen.Onboarding, AppScreen.App, AppTab.Reminders, AppTab.Tasks,
                                  AppDesk.Developer, AppDesk.Tab, AppSheet.Voice, AppSheet.None, PlanTab.Text]
        }
    )", QUrl("qrc:/enums.qml"));
    std::unique_ptr<QObject> object(component.create());
    ASSERT_NE(object, nullptr) << component.errorString().toStdString();
    const QVariantList values = object->property("values").toList();
    const QList<int> expected{int(AppScreen::Kind::Onboarding), int(AppScreen::Kind::App), int(AppTab::Value::Reminders),
                              int(AppTab::Value::Tasks), int(AppDesk::Kind::Developer), int(AppDesk::Kind::Tab),
                              int(AppSheet::Kind::Voice), int(AppSheet::Kind::None), int(PlanTab::Value::Text)};
    ASSERT_EQ(values.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        EXPECT_TRUE(values[i].isValid() && !values[i].isNull()) << i;
        EXPECT_EQ(values[i].toInt(), expected[i]) << i;
    }
}
