#include "kit/ViewRegistry.h"
#include "llm/KeychainItems.h"
#include "llm/LocalModel.h"
#include "platform/hub/ModelHub.h"
#include "llm/OwnModel.h"
#include "platform/Keychain.h"
#include "platform/SettingsSuite.h"
#include "settings/SettingsPages.h"
#include "settings/SettingsScreenModel.h"
#include "settings/SpeechModelPanel.h"
#include "cloud/NetStatus.h"
#include "speech/SpeechModels.h"
#include "support/TestSupport.h"
#include "tasks/WorkSchedule.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace dunmar;
using P = SettingsPage::Value;

namespace {

// The rows of the screen as "section/title" pairs, with the selected ones marked "*".
QStringList rowsOf(const SettingsScreenModel &screen)
{
    QStringList out;
    for (const QVariant &s : screen.sections()) {
        const QVariantMap section = s.toMap();
        for (const QVariant &r : section.value("rows").toList()) {
            const QVariantMap row = r.toMap();
            out << section.value("title").toString() + "/" + row.value("title").toString()
                       + (row.value("selected").toBool() ? "*" : "");
        }
    }
    return out;
}

QString subtitleOf(const SettingsScreenModel &screen, const QString &title)
{
    for (const QVariant &s : screen.sections())
        for (const QVariant &r : s.toMap().value("rows").toList())
            if (r.toMap().value("title").toString() == title)
                return r.toMap().value("subtitle").toString();
    return "(no row)";
}

// A view file that is there (the offering area's own module is not in this
// test); empty when it could not be written.
QUrl viewFile(const test::ScopedHome &home, const QString &name)
{
    QFile file(home.path() + "/" + name);
    if (!file.open(QIODevice::WriteOnly) || file.write("import QtQuick\nItem {}\n") < 0)
        return {};
    file.close();
    return QUrl::fromLocalFile(file.fileName());
}

} // namespace

TEST(SettingsPages, RawNamesTitlesAndShapes)
{
    EXPECT_EQ(SettingsPage::all().size(), 18);
    EXPECT_EQ(SettingsPage::raw(P::SupportInbox), "supportInbox");
    EXPECT_EQ(SettingsPage::fromRaw("schedule"), P::Schedule);
    EXPECT_EQ(SettingsPage::fromRaw(""), std::nullopt);
    EXPECT_EQ(SettingsPage::fromRaw("Schedule"), std::nullopt);
    EXPECT_EQ(SettingsPage::fromRaw("nowhere"), std::nullopt);
    EXPECT_EQ(SettingsPage::title(P::Lite), "Дунмар Лайт");
    EXPECT_EQ(SettingsPage::title(P::Privacy), "Конфиденциальность");
    EXPECT_TRUE(SettingsPage::shownAsColumn(P::Schedule));
    EXPECT_TRUE(SettingsPage::shownAsColumn(P::Privacy));
    EXPECT_FALSE(SettingsPage::shownAsColumn(P::Own));
    EXPECT_FALSE(SettingsPage::shownAsColumn(P::Mascot));
}

TEST(SettingsPages, PageForTitle)
{
    const std::pair<const char *, std::optional<P>> cases[] = {
        {"График работы", P::Schedule},
        {"Запуск без приложения", P::Launch},
        {"Команда «Север»", P::Team},
        {"Команда", P::Team},
        {"Помощник", P::Mascot},
        {"Конфиденциальность", P::Privacy},
        {"Условия и конфиденциальность", P::Legal},
        {"Сайт Дунмара", std::nullopt},
        {"Знакомство с Дунмаром", std::nullopt},
        {"график работы", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &[title, page] : cases)
        EXPECT_EQ(SettingsPage::forTitle(QString::fromUtf8(title)), page) << title;
}

TEST(SettingsPages, Summaries)
{
    WorkSchedule s;
    s.days = {2, 3, 4, 5, 6};
    s.start = 540;
    s.end = 1080;
    EXPECT_EQ(scheduleSummary(s), WorkSchedule::daysText(s.days) + ", 9:00–18:00");

    EXPECT_EQ(mascotSummary(""), "Капсула");
    EXPECT_EQ(mascotSummary("nonsense"), "Капсула");
    EXPECT_EQ(mascotSummary("none"), "Строго");
    EXPECT_EQ(mascotSummary("orbit"), "Орбита");

    EXPECT_EQ(ownModelSummary(nullptr), "YandexGPT, ChatGPT, Claude");
    test::ScopedHome home;
    Keychain::setShared(std::make_unique<MemoryKeychain>());
    {
        OwnModel own;
        own.setProvider(OwnModel::Provider::Compatible);
        EXPECT_EQ(ownModelSummary(&own), "YandexGPT, ChatGPT, Claude"); // no key: not configured
        keychainWrite("k", own.keyAccount());
        own.setBaseURL("https://llm.example.org/v1");
        own.setHasKey(true);
        ASSERT_TRUE(own.isConfigured());
        EXPECT_EQ(ownModelSummary(&own), "Другая (OpenAI-совместимая) · подключена");
    }
    Keychain::setShared(nullptr);
}

TEST(SettingsScreen, RowsSelectionAndActions)
{
    test::ScopedHome home;
    SettingsScreenModel screen;
    const QStringList all{"Работа/График работы", "Искусственный интеллект/Дунмар Лайт",
                          "Искусственный интеллект/Своя модель", "Запись/Распознавание и модели", "Оформление/Помощник", "Оформление/Иконка приложения",
                          "Уведомления и доступ/Уведомления", "Уведомления и доступ/Разрешения", "Уведомления и доступ/Конфиденциальность",
                          "Помощь/Знакомство с Дунмаром", "Помощь/Условия и конфиденциальность", "Помощь/Сайт Дунмара"};
    EXPECT_EQ(rowsOf(screen), all); // no page open: nothing selected
    EXPECT_EQ(screen.page(), "");
    EXPECT_FALSE(screen.pageSource().isValid());

    int changes = 0;
    QObject::connect(&screen, &SettingsScreenModel::pageChanged, [&] { ++changes; });
    screen.choose("Своя модель");
    EXPECT_EQ(screen.page(), "own");
    EXPECT_TRUE(screen.pageAnimated());
    EXPECT_FALSE(screen.pageIsColumn());
    EXPECT_EQ(screen.pageSource().toString(), "qrc:/qt/qml/Dunmar/Settings/OwnModelPage.qml");
    EXPECT_EQ(rowsOf(screen)[2], "Искусственный интеллект/Своя модель*");
    EXPECT_EQ(rowsOf(screen).filter("*").size(), 1);

    screen.choose("Своя модель"); // the open page again changes nothing
    EXPECT_EQ(changes, 1);

    screen.choose("График работы");
    EXPECT_EQ(screen.page(), "schedule");
    EXPECT_FALSE(screen.pageAnimated());
    EXPECT_TRUE(screen.pageIsColumn());
    EXPECT_EQ(screen.pageTitle(), "График работы");

    screen.choose("Иконка приложения");
    EXPECT_EQ(screen.page(), "icon");
    EXPECT_TRUE(screen.pageAnimated());
    EXPECT_FALSE(screen.pageIsColumn());
    EXPECT_EQ(screen.pageSource().toString(), "qrc:/qt/qml/Dunmar/Settings/IconPage.qml");
    EXPECT_EQ(subtitleOf(screen, "Иконка приложения"), "Лаванда, мята, небо и другие");
    EXPECT_EQ(rowsOf(screen)[5], "Оформление/Иконка приложения*");

    screen.choose("Разрешения");
    EXPECT_EQ(screen.page(), "permissions");
    EXPECT_FALSE(screen.pageAnimated());
    EXPECT_TRUE(screen.pageIsColumn());
    EXPECT_EQ(screen.pageSource().toString(), "qrc:/qt/qml/Dunmar/Settings/PermissionsPage.qml");
    EXPECT_EQ(subtitleOf(screen, "Разрешения"), "Микрофон, Напоминания, Календарь");

    screen.choose("Условия и конфиденциальность");
    EXPECT_EQ(screen.page(), "legal");
    EXPECT_TRUE(screen.pageAnimated());
    EXPECT_FALSE(screen.pageIsColumn());
    EXPECT_EQ(screen.pageSource().toString(), "qrc:/qt/qml/Dunmar/Settings/LegalPage.qml");
    EXPECT_EQ(subtitleOf(screen, "Условия и конфиденциальность"), "Как работает Дунмар и что хранит");

    screen.choose("Уведомления");
    EXPECT_EQ(screen.page(), "notifications");
    EXPECT_FALSE(screen.pageAnimated());
    EXPECT_TRUE(screen.pageIsColumn());
    EXPECT_EQ(screen.pageSource().toString(), "qrc:/qt/qml/Dunmar/Settings/NotificationsPage.qml");
    EXPECT_EQ(subtitleOf(screen, "Уведомления"), "Сводка утром, днём, вечером · подсказки");
    EXPECT_EQ(rowsOf(screen)[6], "Уведомления и доступ/Уведомления*");

    // The site row opens the site and leaves the page as it was; it is never selected.
    QList<QUrl> opened;
    screen.openSite = [&](const QUrl &url) { opened << url; };
    screen.choose("График работы");
    screen.choose("Сайт Дунмара");
    EXPECT_EQ(screen.page(), "schedule");
    EXPECT_EQ(opened, QList<QUrl>{QUrl("https://dunmar.app/?from=app")});
    EXPECT_EQ(subtitleOf(screen, "Сайт Дунмара"), "dunmar.app");
    EXPECT_EQ(rowsOf(screen).filter("*"), QStringList{"Работа/График работы*"});
    EXPECT_EQ(subtitleOf(screen, "Помощник"), "Капсула");
    SettingsSuite::standard()->setValue("mascotStyle", "visor");
    EXPECT_EQ(subtitleOf(screen, "Помощник"), "Визор");
    SettingsSuite::standard()->remove("mascotStyle");
}

// The rule each drawn row follows while the pages switch.
TEST(SettingsScreen, ARowIsSelectedWhileItsPageIsOpen)
{
    const std::tuple<const char *, const char *, bool> cases[] = {
        {"Своя модель", "own", true},
        {"Своя модель", "lite", false},
        {"Своя модель", "", false},
        {"Команда «Север»", "team", true},
        {"Распознавание и модели", "recognition", true},
        {"Уведомления", "notifications", true},
        {"Сайт Дунмара", "", false},
        {"Знакомство с Дунмаром", "schedule", false},
    };
    for (const auto &[title, page, selected] : cases)
        EXPECT_EQ(SettingsScreenModel::rowSelected(QString::fromUtf8(title), page), selected) << title << " " << page;

    // Choosing a page leaves the sections as they are.
    test::ScopedHome home;
    SettingsScreenModel screen;
    int changes = 0;
    QObject::connect(&screen, &SettingsScreenModel::changed, [&] { ++changes; });
    screen.choose("Уведомления");
    screen.choose("График работы");
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(rowsOf(screen).filter("*"), QStringList{"Работа/График работы*"});
}

// The screen's own pages are kept once opened; a page another area offers is not.
TEST(SettingsScreen, OwnPagesAreKeptOnceOpenedOfferedOnesAreNot)
{
    EXPECT_EQ(SettingsScreenModel::keptColumnPages(),
              (QStringList{"recognition", "notifications", "permissions", "lite", "schedule", "privacy"}));
    EXPECT_EQ(SettingsScreenModel::keptFullPages(), (QStringList{"profile", "own", "mascot", "icon", "legal"}));
    const std::pair<const char *, const char *> sources[] = {
        {"legal", "qrc:/qt/qml/Dunmar/Settings/LegalPage.qml"},
        {"profile", "qrc:/qt/qml/Dunmar/Settings/ProfilePage.qml"},
        {"schedule", "qrc:/qt/qml/Dunmar/Settings/SchedulePage.qml"},
        {"nothing", ""},
        {"", ""},
    };
    for (const auto &[page, source] : sources)
        EXPECT_EQ(SettingsScreenModel::sourceOf(page).toString(), source) << page;

    test::ScopedHome home;
    SettingsScreenModel screen;
    EXPECT_TRUE(screen.builtPages().isEmpty());
    EXPECT_FALSE(screen.pageKept());
    const struct {
        const char *row; // empty: the header card
        bool kept;
        QStringList built;
    } steps[] = {
        {"Уведомления", true, {"notifications"}},
        {"Разрешения", true, {"notifications", "permissions"}},
        {"Уведомления", true, {"notifications", "permissions"}},
        {"", true, {"notifications", "permissions", "profile"}},
        {"Словарь названий", false, {"notifications", "permissions", "profile"}},
        {"Вызов помощника", false, {"notifications", "permissions", "profile"}},
        {"Условия и конфиденциальность", true, {"notifications", "permissions", "profile", "legal"}},
        {"Сайт Дунмара", true, {"notifications", "permissions", "profile", "legal"}},
    };
    screen.openSite = [](const QUrl &) {};
    for (const auto &step : steps) {
        if (*step.row)
            screen.choose(QString::fromUtf8(step.row));
        else
            screen.openProfile();
        EXPECT_EQ(screen.pageKept(), step.kept) << step.row;
        EXPECT_EQ(screen.builtPages(), step.built) << step.row;
    }
}

TEST(SettingsScreen, Footer)
{
    EXPECT_EQ(SettingsScreenModel::footerFor(""), "Дунмар ");
    EXPECT_EQ(SettingsScreenModel::footerFor("0.1.0"), "Дунмар 0.1.0");
}

TEST(SettingsScreen, TheOnDeviceModelRowAndItsRequest)
{
    test::ScopedHome home;
    SettingsSuite settings{"t", home.path() + "/t.json"};
    ModelHub hub;
    LocalModel::Options options;
    options.memoryGiB = [] { return 16.0; };
    options.resumePending = false;
    LocalModel localModel(&settings, &hub, options);

    SettingsScreenModel screen;
    EXPECT_EQ(subtitleOf(screen, "Дунмар Лайт"), ""); // no model given
    screen.setLite(&localModel);
    EXPECT_EQ(subtitleOf(screen, "Дунмар Лайт"), "Модель на компьютере · бесплатно");
    int changes = 0;
    QObject::connect(&screen, &SettingsScreenModel::changed, [&] { ++changes; });
    localModel.applyProgress(0.37);
    EXPECT_EQ(changes, 1); // the row follows the model
    EXPECT_EQ(subtitleOf(screen, "Дунмар Лайт"), "Скачивается · 37%");
    localModel.applyProgress(0.375); // the same percentage: the rows stay
    EXPECT_EQ(changes, 1);
    localModel.applyProgress(0.38);
    EXPECT_EQ(changes, 2);

    screen.choose("Дунмар Лайт");
    EXPECT_EQ(screen.page(), "lite");
    EXPECT_TRUE(screen.pageIsColumn());
    EXPECT_FALSE(screen.pageAnimated());
    EXPECT_EQ(screen.pageSource().toString(), "qrc:/qt/qml/Dunmar/Settings/LitePage.qml");

    // A request made before the screen appears opens the page at once; it
    // stands while the screen is up (the shell may make it again) and ends
    // with a choice, the back control or leaving.
    Navigation nav;
    nav.setScreen(AppScreen::of(AppScreen::Kind::Settings));
    nav.setOpenLite(true);
    for (int visit = 0; visit < 2; ++visit) {
        SettingsScreenModel opened;
        opened.setNavigation(&nav);
        EXPECT_EQ(opened.page(), "lite");
        EXPECT_FALSE(opened.pageAnimated());
    }
    EXPECT_TRUE(nav.openLite());
    {
        SettingsScreenModel opened;
        opened.setNavigation(&nav);
        opened.choose("График работы");
        EXPECT_FALSE(nav.openLite());
    }
    nav.setOpenLite(true);
    {
        SettingsScreenModel opened;
        opened.setNavigation(&nav);
        opened.back();
        EXPECT_FALSE(nav.openLite());
    }
    nav.setOpenLite(true);
    {
        SettingsScreenModel opened;
        opened.setNavigation(&nav);
        nav.setScreen(AppScreen::of(AppScreen::Kind::App)); // left by a link, say
    }
    EXPECT_FALSE(nav.openLite());
    // A screen opened later without the request shows the placeholder.
    SettingsScreenModel later;
    later.setNavigation(&nav);
    EXPECT_EQ(later.page(), "");
}

// The speech model's page is asked for from a sheet or the helper: it opens
// at once, also on a settings screen already up, and a choice ends the request.
TEST(SettingsScreen, TheSpeechModelPageOpensOnRequest)
{
    test::ScopedHome home;
    Navigation nav;
    nav.setSheet(AppSheet::of(AppSheet::Kind::Voice));
    nav.openSpeechModelPage();
    EXPECT_EQ(nav.screen().kind, AppScreen::Kind::Settings);
    EXPECT_FALSE(nav.sheet().shown());
    {
        SettingsScreenModel opened;
        opened.setNavigation(&nav);
        EXPECT_EQ(opened.page(), "recognition");
        opened.choose("График работы");
        EXPECT_FALSE(nav.openRecognition());
        EXPECT_EQ(opened.page(), "schedule");
        nav.openSpeechModelPage();
        EXPECT_EQ(opened.page(), "recognition");
    }
    EXPECT_TRUE(nav.openRecognition());
    SettingsScreenModel opened;
    opened.setNavigation(&nav);
    opened.back();
    EXPECT_FALSE(nav.openRecognition());
}

TEST(SettingsScreen, TheVocabularyRowShowsWhileItsPageIsOffered)
{
    test::ScopedHome home;
    SettingsScreenModel screen;
    EXPECT_TRUE(rowsOf(screen).filter("Словарь названий").isEmpty());
    const QUrl page = viewFile(home, "VocabularyPage.qml");
    ASSERT_FALSE(page.isEmpty());
    ViewRegistry::shared()->add("page.vocabulary", page);
    EXPECT_EQ(rowsOf(screen)[4], "Запись/Словарь названий");
    const auto subtitle = [&] {
        for (const QVariant &s : screen.sections())
            for (const QVariant &r : s.toMap().value("rows").toList())
                if (r.toMap().value("title") == "Словарь названий")
                    return r.toMap().value("subtitle").toString();
        return QString();
    };
    EXPECT_EQ(subtitle(), "Научите Дунмар своим словам");
    screen.setVocabulary({"Озон", "ПЭК"});
    EXPECT_EQ(subtitle(), "2 слова");
    // The Russian forms by the count's last digits.
    const std::pair<int, const char *> counts[] = {
        {1, "1 слово"}, {2, "2 слова"}, {5, "5 слов"}, {11, "11 слов"}, {21, "21 слово"}, {104, "104 слова"}, {112, "112 слов"}};
    for (const auto &[n, text] : counts) {
        QStringList words;
        for (int i = 0; i < n; ++i)
            words << QString("слово%1").arg(i);
        screen.setVocabulary(words);
        EXPECT_EQ(subtitle(), QString::fromUtf8(text)) << n;
    }
    screen.setVocabulary({"Озон", "ПЭК"});
    screen.choose("Словарь названий");
    EXPECT_EQ(screen.page(), "vocabulary");
    EXPECT_EQ(screen.pageSource(), page);
    EXPECT_TRUE(screen.pageAnimated());
    EXPECT_FALSE(screen.pageIsColumn());
    ViewRegistry::shared()->add("page.vocabulary", QUrl());
}

TEST(SettingsScreen, TheHelperRowOpensTheKeyPageWhileItIsOffered)
{
    test::ScopedHome home;
    SettingsScreenModel screen;
    EXPECT_TRUE(rowsOf(screen).filter("Вызов помощника").isEmpty());
    const QUrl page = viewFile(home, "HelperKeysPage.qml");
    ASSERT_FALSE(page.isEmpty());
    ViewRegistry::shared()->add("page.launch", page);
    // The first row of its section, after the three rows above it.
    EXPECT_EQ(rowsOf(screen)[3], "Запись/Вызов помощника");
    EXPECT_EQ(rowsOf(screen)[4], "Запись/Распознавание и модели");
    QString subtitle;
    for (const QVariant &s : screen.sections())
        for (const QVariant &r : s.toMap().value("rows").toList())
            if (r.toMap().value("title") == "Вызов помощника")
                subtitle = r.toMap().value("subtitle").toString();
    EXPECT_EQ(subtitle, "Дважды нажать клавишу — помощник поверх всех окон");
    screen.choose("Вызов помощника");
    EXPECT_EQ(screen.page(), "launch");
    EXPECT_EQ(screen.pageSource(), page);
    EXPECT_FALSE(screen.pageAnimated());
    EXPECT_TRUE(screen.pageIsColumn());
    EXPECT_EQ(screen.pageTitle(), "Вызов помощника");
    ViewRegistry::shared()->add("page.launch", QUrl());
}

TEST(SettingsScreen, TheOwnersRowOpensTheShowcaseWhileItIsOffered)
{
    test::ScopedHome home;
    SettingsScreenModel screen;
    EXPECT_TRUE(rowsOf(screen).filter("Показ помощников").isEmpty());
    const QUrl page = viewFile(home, "MascotShowcase.qml");
    ASSERT_FALSE(page.isEmpty());
    ViewRegistry::shared()->add("page.showcase", page);
    // Offered, but not the support owner's account: no section, no page.
    EXPECT_TRUE(rowsOf(screen).filter("Показ помощников").isEmpty());
    screen.choose("Показ помощников");
    EXPECT_EQ(screen.page(), "");
    screen.setOwner(true);
    // Its own section, after the three rows of access and before the help.
    EXPECT_EQ(rowsOf(screen)[9], "Для владельца/Показ помощников");
    EXPECT_EQ(rowsOf(screen)[10], "Помощь/Знакомство с Дунмаром");
    EXPECT_EQ(subtitleOf(screen, "Показ помощников"), "Все сценарии, реплики и шутки");
    screen.choose("Показ помощников");
    EXPECT_EQ(screen.page(), "showcase");
    EXPECT_EQ(screen.pageSource(), page);
    EXPECT_FALSE(screen.pageAnimated());
    EXPECT_TRUE(screen.pageIsColumn());
    EXPECT_EQ(screen.pageTitle(), "Показ помощников");
    EXPECT_EQ(rowsOf(screen)[9], "Для владельца/Показ помощников*");
    screen.setOwner(false);
    EXPECT_TRUE(rowsOf(screen).filter("Показ помощников").isEmpty());
    ViewRegistry::shared()->add("page.showcase", QUrl());
}

TEST(SettingsScreen, TheMessagesCardHoldsTheQuickReactionWhileItIsOffered)
{
    test::ScopedHome home;
    SettingsScreenModel screen;
    const auto captions = [&] {
        QStringList out;
        for (const QVariant &s : screen.sections())
            out << s.toMap().value("title").toString();
        return out;
    };
    // Without the picker the section has nothing to show.
    EXPECT_FALSE(captions().contains("Сообщения"));

    const QUrl picker = viewFile(home, "Picker.qml");
    ASSERT_FALSE(picker.isEmpty());
    ViewRegistry::shared()->add("block.quickReaction", picker);
    const QStringList order = captions();
    ASSERT_EQ(order.indexOf("Сообщения"), order.indexOf("Оформление") + 1) << order.join(", ").toStdString();
    const QVariantMap section = screen.sections().at(order.indexOf("Сообщения")).toMap();
    EXPECT_TRUE(section.value("rows").toList().isEmpty());
    const QVariantList blocks = section.value("blocks").toList();
    ASSERT_EQ(blocks.size(), 1);
    const QVariantMap block = blocks.first().toMap();
    EXPECT_EQ(block.value("title").toString(), "Быстрая реакция");
    EXPECT_EQ(block.value("subtitle").toString(), "Двойной щелчок по сообщению");
    EXPECT_EQ(block.value("icon").toString(), "hand.tap");
    EXPECT_EQ(block.value("view").toUrl(), picker);
    // The other sections carry no block.
    for (const QVariant &s : screen.sections())
        if (s.toMap().value("title") != "Сообщения")
            EXPECT_TRUE(s.toMap().value("blocks").toList().isEmpty()) << s.toMap().value("title").toString().toStdString();

    ViewRegistry::shared()->add("block.quickReaction", QUrl());
    EXPECT_FALSE(captions().contains("Сообщения"));
}

TEST(SettingsScreen, TheTeamRowShowsWhileTheAccountHasATeam)
{
    test::ScopedHome home;
    SettingsScreenModel screen;
    QFile file(home.path() + "/TeamSheet.qml");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("import QtQuick\nItem {}\n");
    file.close();
    const QUrl page = QUrl::fromLocalFile(file.fileName());
    ViewRegistry::shared()->add("page.team", page);
    EXPECT_TRUE(rowsOf(screen).filter("Команда").isEmpty()); // offered, but no team

    screen.setInTeam(true);
    screen.setTeamName("Склад");
    EXPECT_EQ(rowsOf(screen)[1], "Работа/Команда «Склад»");
    EXPECT_EQ(subtitleOf(screen, "Команда «Склад»"), "Участники, доска, приглашения");
    screen.choose("Команда «Склад»");
    EXPECT_EQ(screen.page(), "team");
    EXPECT_EQ(screen.pageSource(), page);
    EXPECT_TRUE(screen.pageAnimated());
    // Renamed: the row follows and stays selected.
    screen.setTeamName("Склад Север");
    EXPECT_EQ(rowsOf(screen)[1], "Работа/Команда «Склад Север»*");
    screen.setInTeam(false);
    EXPECT_TRUE(rowsOf(screen).filter("Команда").isEmpty());
    ViewRegistry::shared()->add("page.team", QUrl());
}

TEST(SpeechModelRow, TheLineOfEachState)
{
    using S = SpeechModelState;
    const std::pair<S, const char *> cases[] = {
        {S::missing(), "модель речи не скачана"},
        {S::waitingWiFi(), "модель речи скачается по Wi‑Fi"},
        {S::downloading(0), "модель речи скачивается · 0%"},
        {S::downloading(0.427), "модель речи скачивается · 42%"},
        {S::paused(0.29), "модель речи на паузе · 29%"},
        {S::failed("Нет интернета"), "модель речи не скачана · Нет интернета"},
        {S::ready(), "модель речи готова"},
    };
    for (const auto &[state, line] : cases)
        EXPECT_EQ(speechModelSummary(state), QString::fromUtf8(line)) << line;
}

TEST(SpeechModelRow, ThePanelOfEachState)
{
    using S = SpeechModelState;
    using A = SpeechModelPanel::Action;
    using M = SpeechModelPanel::Model;
    struct Case { M model; S state; const char *text; A action; const char *actionText; };
    const Case cases[] = {
        {M::Whisper, S::missing(), "Не скачана", A::Start, "Скачать"},
        {M::Whisper, S::failed("Не скачалось"), "Не скачалось", A::Start, "Ещё раз"},
        {M::Whisper, S::waitingWiFi(), "Скачается по Wi‑Fi", A::Now, "Сейчас"},
        {M::Whisper, S::downloading(0.5), "Скачивается", A::Pause, "Пауза"},
        {M::Whisper, S::paused(0.5), "На паузе", A::Resume, "Продолжить"},
        {M::Whisper, S::ready(), "Готово", A::None, ""},
        {M::Voices, S::missing(), "Не скачана", A::Start, "Скачать"},
        {M::Voices, S::failed("Нет интернета"), "Нет интернета", A::Start, "Ещё раз"},
        {M::Voices, S::waitingWiFi(), "Скачается по Wi‑Fi", A::Now, "Сейчас"},
        {M::Voices, S::downloading(0), "Скачивается", A::None, ""}, // no pause for the speaker model
        {M::Voices, S::ready(), "Готово", A::None, ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(SpeechModelPanel::stateText(c.state), QString::fromUtf8(c.text)) << c.text;
        EXPECT_EQ(SpeechModelPanel::action(c.model, c.state), c.action) << c.text;
        EXPECT_EQ(SpeechModelPanel::actionText(c.model, c.state), QString::fromUtf8(c.actionText)) << c.text;
    }
    EXPECT_EQ(SpeechModelPanel::questionTitle(M::Whisper, 630'000'000), "Скачать 630 МБ по мобильной сети?");
    EXPECT_EQ(SpeechModelPanel::questionTitle(M::Whisper, std::nullopt), "Скачать модель речи по мобильной сети?");
    // Truncated whole percent; 0.29 × 100 lies just under 29 in binary.
    const std::pair<double, const char *> percents[] = {
        {0, "0%"}, {0.004, "0%"}, {0.29, "29%"}, {0.427, "42%"}, {0.999, "99%"}, {1.0, "100%"}, {1.2, "100%"}, {-0.1, "0%"}};
    for (const auto &[progress, text] : percents)
        EXPECT_EQ(SpeechModelPanel::percentText(progress), QString::fromUtf8(text)) << progress;
}

TEST(SpeechModelRow, TheRowAndPanelFollowTheModelAndAskBeforeMobileData)
{
    test::ScopedHome home;
    SettingsSuite settings{"t", home.path() + "/t.json"};
    ModelHub hub;
    WiFiGate gate{false};
    gate.update(false, true); // metered: nothing starts without the user's yes
    SpeechModels models(&settings, &hub, &gate);
    models.setHubBase(QUrl("https://127.0.0.1:1")); // a port nobody answers on

    SettingsScreenModel screen;
    const QString line = "На этом компьютере, свой сервер, модели речи";
    EXPECT_EQ(subtitleOf(screen, "Распознавание и модели"), line);
    screen.setSpeech(&models);
    EXPECT_EQ(subtitleOf(screen, "Распознавание и модели"), line);
    screen.choose("Распознавание и модели");
    EXPECT_EQ(screen.page(), "recognition");
    EXPECT_EQ(screen.pageTitle(), "Распознавание");
    EXPECT_EQ(screen.pageSource().toString(), "qrc:/qt/qml/Dunmar/Settings/RecognitionPage.qml");

    SpeechModelPanel panel;
    panel.setModels(&models);
    EXPECT_EQ(panel.title(), "Речь");
    int changes = 0;
    QObject::connect(&screen, &SettingsScreenModel::changed, [&] { ++changes; });

    // A tap on a metered network asks first; waiting changes nothing.
    EXPECT_EQ(panel.action(), SpeechModelPanel::Action::Start);
    panel.act();
    EXPECT_TRUE(panel.asking());
    EXPECT_EQ(models.whisper().kind, SpeechModelState::Kind::Missing);
    panel.waitForWiFi();
    EXPECT_FALSE(panel.asking());
    EXPECT_EQ(models.whisper().kind, SpeechModelState::Kind::Missing);
    EXPECT_FALSE(models.cellularOK());
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(hub.network()->findChildren<QNetworkReply *>().size(), 0);

    // The start-up's ensure waits for Wi‑Fi: the row offers "Сейчас", which asks again.
    QCoro::connect(models.ensureWhisper(false), &models, [] {});
    EXPECT_EQ(models.whisper().kind, SpeechModelState::Kind::WaitingWiFi);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(subtitleOf(screen, "Распознавание и модели"), line);
    EXPECT_EQ(panel.action(), SpeechModelPanel::Action::Now);
    panel.act();
    ASSERT_TRUE(panel.asking());
    // "Скачать": the mobile network is allowed and the waiting download goes on.
    panel.downloadOverMobile();
    EXPECT_FALSE(panel.asking());
    EXPECT_TRUE(models.cellularOK());
    ASSERT_TRUE(test::waitFor([&] { return models.whisper().kind == SpeechModelState::Kind::Failed; }));
    EXPECT_EQ(models.whisper().message, "Нет интернета");
    EXPECT_EQ(panel.actionText(), "Ещё раз");
    // A second "Скачать" with no question open starts nothing.
    panel.downloadOverMobile();
    EXPECT_EQ(models.whisper().kind, SpeechModelState::Kind::Failed);
}

// The speaker model fetches nothing: its row reads ready as soon as it has
// the models, on a metered network too, and never asks.
TEST(SpeechModelRow, TheSpeakerRowIsReadyAtOnceAndNeverAsks)
{
    test::ScopedHome home;
    SettingsSuite settings{"t", home.path() + "/t.json"};
    ModelHub hub;
    WiFiGate gate{false};
    gate.update(false, true);
    SpeechModels models(&settings, &hub, &gate);
    EXPECT_EQ(models.voices().kind, SpeechModelState::Kind::Missing);

    SpeechModelPanel panel;
    panel.setModel(SpeechModelPanel::Model::Voices);
    panel.setModels(&models);
    EXPECT_EQ(panel.symbol(), "person.3");
    EXPECT_EQ(panel.title(), "Голоса");
    EXPECT_EQ(panel.subtitle(), "Различает собеседников");
    EXPECT_EQ(models.voices().kind, SpeechModelState::Kind::Ready);
    EXPECT_EQ(panel.stateText(), "Готово");
    EXPECT_EQ(panel.action(), SpeechModelPanel::Action::None);
    EXPECT_FALSE(panel.asking());
    EXPECT_FALSE(models.cellularOK());
    EXPECT_TRUE(settings.boolValue(SpeechModels::kVoicesReadyKey).value_or(false));
    EXPECT_EQ(models.whisper().kind, SpeechModelState::Kind::Missing) << "the speech model is not touched";
    EXPECT_EQ(hub.network()->findChildren<QNetworkReply *>().size(), 0);
}
