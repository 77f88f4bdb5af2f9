// What the showcase page and the demo banner decide: the page as a table of
// its inputs, the plays and the stop through the page, the banner switch,
// the compose button over a writer in virtual time, and the banner's pill.
#include "mascot/DemoBannerModel.h"
#include "mascot/MascotShowcaseModel.h"
#include "platform/Timer.h"

#include <QCoreApplication>

#include "LifeFixture.h"

using namespace dunmar;

namespace {

using Scenario = MascotShowcaseModel::Scenario;

const QList<Scenario> three{{"morning", "Утро"}, {"doze", "Задремал"}, {"night", "Ночь: колпак и тычки"}};
const QString note = QStringLiteral(
    "Сейчас строгий режим — у него сценариев нет. Выберите помощника с характером в «Оформлении».");

TEST(ShowcasePage, EnablingAndTheNoteFollowTheLookAndTheDemo)
{
    struct Case {
        const char *name;
        bool shown, running;
        QString note;
        bool playEnabled, stopShown, rowsEnabled;
    };
    const Case cases[] = {
        {"mascots shown, idle", true, false, "", true, false, true},
        {"mascots shown, a demo runs", true, true, "", true, true, false},
        {"strict look, idle", false, false, note, false, false, false},
        {"strict look, a demo runs", false, true, note, false, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto page = MascotShowcaseModel::page({c.shown, c.running, three});
        EXPECT_EQ(page.strictNote, c.note);
        EXPECT_EQ(page.playEnabled, c.playEnabled);
        EXPECT_EQ(page.stopShown, c.stopShown);
        EXPECT_EQ(page.rowsEnabled, c.rowsEnabled);
        EXPECT_EQ(page.rows.size(), 3);
    }
}

TEST(ShowcasePage, EveryRowButTheLastHasASeparator)
{
    struct Case {
        QList<Scenario> list;
        QList<bool> separators;
    };
    const Case cases[] = {
        {{}, {}},
        {{{"doze", "Задремал"}}, {false}},
        {three, {true, true, false}},
    };
    for (const Case &c : cases) {
        const auto page = MascotShowcaseModel::page({true, false, c.list});
        ASSERT_EQ(page.rows.size(), c.separators.size());
        for (qsizetype i = 0; i < page.rows.size(); ++i) {
            EXPECT_EQ(page.rows[i].key, c.list[i].key);
            EXPECT_EQ(page.rows[i].title, c.list[i].title);
            EXPECT_EQ(page.rows[i].separator, c.separators[i]) << i;
        }
    }
}

TEST(ShowcasePage, TheCountAndTheComposeLabel)
{
    EXPECT_EQ(MascotShowcaseModel::stockText(0), "Не виденных вами: 0");
    EXPECT_EQ(MascotShowcaseModel::stockText(3), "Не виденных вами: 3");
    EXPECT_EQ(MascotShowcaseModel::stockText(1204), "Не виденных вами: 1204");
    EXPECT_EQ(MascotShowcaseModel::composeText(false), "Сочинить сейчас");
    EXPECT_EQ(MascotShowcaseModel::composeText(true), "Сочиняю…");
}

TEST(ShowcasePage, ColoursOfBothLooks)
{
    const auto strict = MascotShowcaseModel::colours(true);
    const auto standard = MascotShowcaseModel::colours(false);
    EXPECT_EQ(strict.warning, QColor(227, 174, 114));
    EXPECT_EQ(standard.warning, QColor(242, 184, 128));
    EXPECT_EQ(strict.primaryFill, QColor(92, 134, 216));
    EXPECT_EQ(standard.primaryLabel, QColor(22, 24, 38));
    EXPECT_EQ(strict.separator, QColor(220, 230, 251));
    EXPECT_EQ(standard.composeFill, QColor(43, 39, 65));
    EXPECT_EQ(standard.accent, QColor(181, 171, 252));
}

class Showcase : public test::LifeFixture
{
protected:
    std::unique_ptr<MascotShowcaseModel> makePage()
    {
        make();
        auto page = std::make_unique<MascotShowcaseModel>();
        page->setSettings(&suite);
        page->setWriter(&writer);
        page->setLife(life.get());
        page->setScenarios([] { return three; });
        page->setPlayer([this](std::optional<QString> key) { plays << key.value_or("(all)"); },
                        [this] { ++stops; });
        return page;
    }
    QStringList plays;
    int stops = 0;
};

TEST_F(Showcase, PlaysGoToTheLifeOnlyWhileAllowed)
{
    auto page = makePage();
    page->playAll();
    page->playJokes();
    page->play("doze");
    EXPECT_EQ(plays, (QStringList{"(all)", "jokesall", "doze"}));

    // While a demo runs nothing new starts; the stop is there.
    life->setDemo(true, QStringLiteral("Демо · Утро (1/23)"));
    EXPECT_TRUE(page->stopShown());
    EXPECT_FALSE(page->rowsEnabled());
    EXPECT_TRUE(page->playEnabled());
    page->playAll();
    page->playJokes();
    page->play("night");
    EXPECT_EQ(plays.size(), 3);
    page->stop();
    EXPECT_EQ(stops, 1);
    life->setDemo(false);
    EXPECT_FALSE(page->stopShown());
    EXPECT_TRUE(page->rowsEnabled());

    // The strict look: nothing plays, the note shows; it goes with the look.
    suite.setValue("mascotStyle", "none");
    EXPECT_EQ(page->strictNote(), note);
    EXPECT_FALSE(page->playEnabled());
    page->playAll();
    page->play("doze");
    page->stop();
    EXPECT_EQ(plays.size(), 3);
    EXPECT_EQ(stops, 1);
    suite.setValue("mascotStyle", "orbit");
    EXPECT_EQ(page->strictNote(), "");
    EXPECT_TRUE(page->playEnabled());
}

TEST_F(Showcase, TheRowsAreTheLifesTableAndTheButtonsPlayIt)
{
    make();
    MascotShowcaseModel page;
    page.setSettings(&suite);
    page.setWriter(&writer);
    page.setLife(life.get());
    const QVariantList rows = page.rows();
    ASSERT_EQ(rows.size(), 23);
    const auto row = [&](int i) { return rows[i].toMap(); };
    EXPECT_EQ(row(0).value("key"), "morning");
    EXPECT_EQ(row(0).value("title"), "Утро");
    EXPECT_EQ(row(6).value("key"), "doze");
    EXPECT_EQ(row(6).value("title"), "Задремал");
    EXPECT_EQ(row(22).value("key"), "helpertutorial");
    EXPECT_EQ(row(22).value("title"), "Помощник по двойному нажатию — обучение");
    for (int i = 0; i < 22; ++i)
        EXPECT_TRUE(row(i).value("separator").toBool()) << i;
    EXPECT_FALSE(row(22).value("separator").toBool());

    // A play shows the main screen, where the scenario happens.
    Navigation nav;
    page.setNavigation(&nav);
    nav.showScreen(AppScreen::Kind::Settings);
    page.play("nowhere"); // not in the table: nothing plays, the screen stays
    EXPECT_FALSE(life->demoRunning());
    EXPECT_EQ(nav.screen().kind, AppScreen::Kind::Settings);
    page.play("doze");
    ASSERT_TRUE(test::waitFor([&] { return life->demoRunning(); }));
    EXPECT_EQ(life->demoTitleText(), "Демо · Задремал");
    EXPECT_EQ(nav.screen().kind, AppScreen::Kind::App);
    EXPECT_TRUE(page.stopShown());
    EXPECT_FALSE(page.rowsEnabled());
    page.playAll(); // nothing new while one runs
    EXPECT_EQ(life->demoTitleText(), "Демо · Задремал");
    page.stop();
    EXPECT_FALSE(life->demoRunning());
    EXPECT_EQ(life->demoTitleText(), "");
    EXPECT_FALSE(page.stopShown());

    page.playAll();
    ASSERT_TRUE(test::waitFor([&] { return life->demoRunning(); }));
    EXPECT_EQ(life->demoTitleText(), "Демо · Утро (1/23)");
    page.stop();
    // The group's first scenario switches the desk page in its first step,
    // which happens on the main screen, already shown.
    nav.showScreen(AppScreen::Kind::Settings);
    QList<AppScreen::Kind> screensAtDesk;
    LifeHooks hooks;
    hooks.openDesk = [&](const QString &) { screensAtDesk << nav.screen().kind; };
    life->setHooks(hooks);
    page.playJokes();
    ASSERT_TRUE(test::waitFor([&] { return life->demoRunning(); }));
    EXPECT_EQ(life->demoTitleText(), "Демо · Разговоры двоих — все шутки (1/7)");
    EXPECT_EQ(screensAtDesk, QList<AppScreen::Kind>{AppScreen::Kind::App});
    page.stop();
    EXPECT_FALSE(life->demoRunning());
}

TEST_F(Showcase, TheBannerSwitchWritesItsSettingInEveryState)
{
    auto page = makePage();
    int heard = 0;
    QObject::connect(page.get(), &MascotShowcaseModel::bannerHiddenChanged, [&] { ++heard; });
    EXPECT_FALSE(page->bannerHidden());
    suite.setValue("mascotStyle", "none");
    page->setBannerHidden(true);
    EXPECT_EQ(suite.boolValue("demoBannerHidden"), true);
    EXPECT_TRUE(page->bannerHidden());
    life->setDemo(true, QStringLiteral("Демо · Задремал"));
    page->setBannerHidden(false);
    EXPECT_EQ(suite.boolValue("demoBannerHidden"), false);
    EXPECT_EQ(heard, 2);
    // Written elsewhere, the page follows.
    suite.setValue("demoBannerHidden", true);
    EXPECT_TRUE(page->bannerHidden());
    EXPECT_EQ(heard, 3);
}

TEST_F(Showcase, ComposeShowsWritingUntilTheWriterEnds)
{
    int steps = 0;
    writer.setAccountStep([&]() -> QCoro::Task<> {
        ++steps;
        co_await sleepFor(2000);
    });
    suite.setValue("mascotStock", QVariantMap{{"solo", QStringList{"Раз"}}});
    auto page = makePage();
    EXPECT_EQ(page->stockText(), "Не виденных вами: 1");
    page->compose();
    EXPECT_TRUE(page->writing());
    EXPECT_FALSE(page->composeEnabled());
    EXPECT_EQ(page->composeText(), "Сочиняю…");
    EXPECT_EQ(steps, 1);
    page->compose(); // a second tap while writing asks nothing
    EXPECT_EQ(steps, 1);
    // Lines arrive meanwhile; the count is read again at the end.
    suite.setValue("mascotStock", QVariantMap{{"solo", QStringList{"Раз", "Два", "Три"}}});
    EXPECT_EQ(page->stock(), 1);
    advance(2);
    ASSERT_TRUE(test::waitFor([&] { return !page->writing(); }));
    EXPECT_EQ(page->composeText(), "Сочинить сейчас");
    EXPECT_EQ(page->stockText(), "Не виденных вами: 3");

    // The writer's own refresh running: the tap returns at once with the count.
    writer.refresh(true);
    EXPECT_EQ(steps, 2);
    suite.setValue("mascotStock", QVariantMap{{"solo", QStringList{"Раз", "Два", "Три", "Четыре"}}});
    page->compose();
    EXPECT_FALSE(page->writing());
    EXPECT_EQ(page->stock(), 4);
    EXPECT_EQ(steps, 2);
    advance(2);
    ASSERT_TRUE(test::waitFor([&] { return !writer.busy(); }));

    // The strict look: at once and without a request.
    suite.setValue("mascotStyle", "none");
    int flips = 0;
    QObject::connect(page.get(), &MascotShowcaseModel::writingChanged, [&] { ++flips; });
    page->compose();
    EXPECT_FALSE(page->writing());
    EXPECT_EQ(flips, 2);
    EXPECT_EQ(steps, 2);
}

TEST_F(Showcase, TheCountIsReadAgainOnEveryAppearance)
{
    auto page = makePage();
    EXPECT_EQ(page->stock(), 0);
    suite.setValue("mascotStock", QVariantMap{{"jokes", QStringList{"a"}}, {"solo", QStringList{"Раз", "Два"}}});
    EXPECT_EQ(page->stock(), 0);
    page->appeared();
    EXPECT_EQ(page->stockText(), "Не виденных вами: 2"); // "jokes" is no kind
}

TEST(DemoBannerPill, ShownWhileATitleIsSetAndNotHidden)
{
    struct Case {
        const char *name;
        DemoBannerModel::Inputs in;
        bool shown;
        QString title, detail;
    };
    const Case cases[] = {
        {"no demo", {"", "", false}, false, "", ""},
        {"no demo, hidden", {"", "", true}, false, "", ""},
        {"one line", {"Демо · Задремал", "", false}, true, "Демо · Задремал", ""},
        {"with its detail",
         {"Демо · «Сообщения»: закрываем ноутбук (12/23)", "Закрыли ноутбук 3-й раз", false},
         true, "Демо · «Сообщения»: закрываем ноутбук (12/23)", "Закрыли ноутбук 3-й раз"},
        {"hidden for a recording", {"Демо · Утро (1/23)", "Шутка 36 из 36", true}, false, "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto pill = DemoBannerModel::pill(c.in);
        EXPECT_EQ(pill.shown, c.shown);
        EXPECT_EQ(pill.title, c.title);
        EXPECT_EQ(pill.detail, c.detail);
    }
    EXPECT_EQ(DemoBannerModel::colours(true).fill, QColor(24, 36, 65));
    EXPECT_EQ(DemoBannerModel::colours(false).detail, QColor(210, 206, 253));
    EXPECT_EQ(DemoBannerModel::colours(false).border, QColor(145, 132, 217));
}

TEST_F(Showcase, TheBannerFollowsTheLifeAndTheSwitchAtOnce)
{
    auto page = makePage();
    DemoBannerModel banner;
    banner.setSettings(&suite);
    banner.setLife(life.get());
    int changes = 0;
    QObject::connect(&banner, &DemoBannerModel::changed, [&] { ++changes; });
    EXPECT_FALSE(banner.shown());
    life->setDemo(true, QStringLiteral("Демо · Задремал"));
    EXPECT_TRUE(banner.shown());
    EXPECT_EQ(banner.title(), "Демо · Задремал");
    EXPECT_EQ(banner.detail(), "");
    // The page's switch hides it during the scenario and brings it back.
    page->setBannerHidden(true);
    EXPECT_FALSE(banner.shown());
    life->setDemo(true, QStringLiteral("Демо · Задремал"), QStringLiteral("Шутка 2 из 36"));
    EXPECT_FALSE(banner.shown());
    page->setBannerHidden(false);
    EXPECT_TRUE(banner.shown());
    EXPECT_EQ(banner.detail(), "Шутка 2 из 36");
    life->setDemo(false);
    EXPECT_FALSE(banner.shown());
    EXPECT_EQ(banner.title(), "");
    EXPECT_EQ(changes, 4);
}

} // namespace
