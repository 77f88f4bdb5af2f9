// The recognition and notifications pages over the program's own app model:
// what they show from the preferences, what they store, and what the app
// model lays out again after each change.
#include "model/AppModel.h"
#include "model/UserSettings.h"

#include "cloud/DunmarCloud.h"
#include "hub/TestHub.h"
#include "kit/Navigation.h"
#include "platform/Clock.h"
#include "platform/NetworkHosts.h"
#include "platform/Notifications.h"
#include "platform/SettingsSuite.h"
#include "platform/hub/ModelHub.h"
#include "cloud/NetStatus.h"
#include "settings/NotificationsPageModel.h"
#include "settings/RecognitionPageModel.h"
#include "settings/SpeechModelPanel.h"
#include "speech/SpeechModels.h"
#include "support/TestSupport.h"
#include "tasks/TaskStore.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <qcorotask.h>

#include <random>

#include <gtest/gtest.h>

using namespace dunmar;

namespace {

QStringList field(const QVariantList &rows, const char *name)
{
    QStringList out;
    for (const QVariant &row : rows)
        out << row.toMap().value(name).toString();
    return out;
}

// The titles of the chosen rows.
QStringList chosen(const QVariantList &rows)
{
    QStringList out;
    for (const QVariant &row : rows)
        if (row.toMap().value("chosen").toBool())
            out << row.toMap().value("title").toString();
    return out;
}

class PagesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Friday 18 December 2026, 14:00 UTC.
        clock->setNow(QDateTime(QDate(2026, 12, 18), QTime(14, 0), QTimeZone::utc()));
        NotificationCenter::setShared(std::make_unique<RecordingNotificationCenter>());
        standard.setValue("onboarded", true);
        m = std::make_unique<AppModel>(&standard, &group);
    }
    void TearDown() override
    {
        m.reset();
        NotificationCenter::setShared(nullptr);
    }
    QStringList pending(const QString &prefix) const
    {
        QStringList ids;
        for (const NotificationRequest &r : NotificationCenter::shared().pending())
            if (r.identifier.startsWith(prefix))
                ids << r.identifier;
        ids.sort();
        return ids;
    }

    test::ScopedHome home;
    ScopedVirtualClock clock;
    SettingsSuite standard{"s", QDir(home.path()).filePath("s.json")};
    SettingsSuite group{"g", QDir(home.path()).filePath("g.json")};
    std::unique_ptr<AppModel> m;
};

} // namespace

TEST_F(PagesTest, RecognitionStartsOnThisComputerWithFillersRemovedAndCallsLeftAlone)
{
    RecognitionPageModel page(&standard);
    page.setSettings(m->settings());
    EXPECT_EQ(field(page.engines(), "title"), (QStringList{"На этом компьютере", "Свой сервер"}));
    EXPECT_EQ(chosen(page.engines()), QStringList{"На этом компьютере"});
    EXPECT_FALSE(page.serverShown());
    EXPECT_TRUE(page.removeFillers());
    EXPECT_FALSE(page.callAutoAnalyze());
    const QStringList fillers = page.fillers();
    ASSERT_EQ(fillers.size(), 15);
    EXPECT_EQ(fillers.mid(0, 3), (QStringList{"ну", "короче", "типа"}));
    EXPECT_TRUE(page.serverPlaceholder().startsWith("https://"));
    EXPECT_TRUE(page.serverPlaceholder().endsWith("/asr"));
}

TEST_F(PagesTest, TheOwnServerAddressIsKeptAsTypedAcrossSwitchesAndRestarts)
{
    RecognitionPageModel page(&standard);
    page.setSettings(m->settings());
    int changes = 0;
    QObject::connect(&page, &RecognitionPageModel::changed, [&] { ++changes; });

    page.setEngine("server");
    EXPECT_EQ(standard.stringValue("engine"), "server");
    EXPECT_TRUE(page.serverShown());
    EXPECT_EQ(chosen(page.engines()), QStringList{"Свой сервер"});
    EXPECT_EQ(changes, 1);

    // Every keystroke is stored, an address of another network's plain http too.
    const QString typed = "http://203.0.113.7/asr";
    for (qsizetype n = 1; n <= typed.size(); ++n)
        page.setServerURL(typed.left(n));
    EXPECT_EQ(standard.stringValue("serverURL"), typed);
    EXPECT_EQ(page.serverURL(), typed);
    // It is refused where it is used: the voice flow's check of the own server.
    EXPECT_FALSE(isAllowedEndpoint(QUrl(page.serverURL())));
    EXPECT_TRUE(isAllowedEndpoint(QUrl("http://192.168.1.20/asr")));

    page.setEngine("local");
    EXPECT_FALSE(page.serverShown());
    EXPECT_EQ(standard.stringValue("serverURL"), typed);
    page.setEngine("elsewhere"); // no such engine: nothing changes
    EXPECT_EQ(standard.stringValue("engine"), "local");
    page.setEngine("server");
    EXPECT_EQ(page.serverURL(), typed);

    // A restart reads what was stored.
    m.reset();
    m = std::make_unique<AppModel>(&standard, &group);
    RecognitionPageModel again(&standard);
    again.setSettings(m->settings());
    EXPECT_TRUE(again.serverShown());
    EXPECT_EQ(again.serverURL(), typed);

    // An empty field stores empty text.
    again.setServerURL("");
    EXPECT_EQ(standard.stringValue("serverURL"), "");
}

TEST_F(PagesTest, TheTwoSwitchesOfTheRecognitionPage)
{
    RecognitionPageModel page(&standard);
    page.setSettings(m->settings());
    int changes = 0;
    QObject::connect(&page, &RecognitionPageModel::changed, [&] { ++changes; });

    page.setCallAutoAnalyze(true);
    EXPECT_EQ(standard.boolValue("callAutoAnalyze"), true);
    EXPECT_TRUE(page.callAutoAnalyze());
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(m->settings()->callAuto()) << "the preferences' own call key is another one";

    page.setRemoveFillers(false);
    EXPECT_EQ(standard.boolValue("removeFillers"), false);
    EXPECT_FALSE(m->settings()->removeFillers());
    EXPECT_FALSE(page.removeFillers());
    EXPECT_EQ(changes, 2);
}

TEST_F(PagesTest, AFreshInstallShowsNineMorningEveryDayAndFourSwitchesOn)
{
    NotificationsPageModel page(&standard, false);
    page.setSettings(m->settings());
    EXPECT_EQ(field(page.hours(), "title"), (QStringList{"Нет", "9:00", "10:00", "12:00"}));
    EXPECT_EQ(chosen(page.hours()), QStringList{"9:00"});
    EXPECT_EQ(field(page.briefSlots(), "title"), (QStringList{"Утро", "День", "Вечер"}));
    EXPECT_EQ(field(page.briefSlots(), "time"), (QStringList{"8:00", "13:00", "19:00"}));
    EXPECT_EQ(chosen(page.briefSlots()), QStringList{"Утро"});
    EXPECT_EQ(field(page.briefDays(), "title"), (QStringList{"Каждый день", "По будням", "Через день"}));
    EXPECT_EQ(chosen(page.briefDays()), QStringList{"Каждый день"});
    EXPECT_TRUE(page.daysEnabled());
    EXPECT_EQ(field(page.switches(), "title"),
              (QStringList{"Подсказки помощника при входе", "За час до встречи", "Сроки поручений мне",
                           "Отчёт недели · пятница 17:00"}));
    EXPECT_EQ(field(page.switches(), "on"), (QStringList{"true", "true", "true", "true"}));
    EXPECT_EQ(field(page.switches(), "description")[2], "");
}

TEST_F(PagesTest, HourTitles)
{
    const std::tuple<int, bool, const char *> cases[] = {
        {0, false, "Нет"}, {9, false, "9:00"}, {10, false, "10:00"}, {12, false, "12:00"},
        {9, true, "9\u00A0AM"}, {10, true, "10\u00A0AM"}, {12, true, "12\u00A0PM"},
    };
    for (const auto &[hour, english, title] : cases)
        EXPECT_EQ(NotificationsPageModel::hourTitle(hour, english), QString::fromUtf8(title)) << hour << english;
}

TEST_F(PagesTest, AStoredHourOfElevenAndAnUnknownDayPattern)
{
    standard.setValue("remindHour", qint64(11));
    standard.setValue("briefDays", "monthly");
    standard.setValue("weekReportPush", "yes");
    m.reset();
    m = std::make_unique<AppModel>(&standard, &group);
    NotificationsPageModel page(&standard, false);
    page.setSettings(m->settings());
    EXPECT_EQ(chosen(page.hours()), QStringList{"9:00"});
    EXPECT_TRUE(chosen(page.briefDays()).isEmpty());
    EXPECT_EQ(field(page.switches(), "on")[3], "true") << "a week report flag that is no Bool reads as on";
    page.chooseHour(12);
    EXPECT_EQ(standard.intValue("remindHour"), 12);
    page.chooseHour(11); // no such chip
    EXPECT_EQ(standard.intValue("remindHour"), 12);
}

TEST_F(PagesTest, EachBriefChangeIsStoredAndLaysTheBriefsOutAgain)
{
    // One task overdue since Tuesday: the briefs of work days tell it.
    TaskItem old;
    old.title = QStringLiteral("Давнее");
    old.dueDate = QDateTime(QDate(2026, 12, 15), QTime(10, 0), QTimeZone::utc());
    m->tasks()->add({old});
    NotificationsPageModel page(&standard, false);
    page.setSettings(m->settings());
    m->scheduleMorningBrief();
    const QStringList mornings = pending("dunmar.morning-brief.");
    ASSERT_FALSE(mornings.isEmpty());
    EXPECT_TRUE(mornings.filter("evening").isEmpty());

    page.toggleSlot("evening");
    EXPECT_EQ(standard.stringListValue("briefSlots"), (QStringList{"evening", "morning"}));
    EXPECT_FALSE(pending("dunmar.morning-brief.evening").isEmpty());

    // The last slot taken away: no briefs, and the days row takes no choice,
    // the stored pattern staying stored and shown.
    page.toggleSlot("evening");
    page.toggleSlot("morning");
    EXPECT_EQ(standard.stringListValue("briefSlots"), QStringList{});
    EXPECT_TRUE(pending("dunmar.morning-brief.").isEmpty());
    EXPECT_FALSE(page.daysEnabled());
    page.chooseDays("weekdays");
    EXPECT_EQ(standard.stringValue("briefDays").value_or("daily"), "daily");
    EXPECT_EQ(chosen(page.briefDays()), QStringList{"Каждый день"});

    page.toggleSlot("morning");
    page.chooseDays("weekdays");
    EXPECT_EQ(standard.stringValue("briefDays"), "weekdays");
    EXPECT_EQ(chosen(page.briefDays()), QStringList{"По будням"});
    page.toggleSlot("noon"); // no such slot
    EXPECT_EQ(standard.stringListValue("briefSlots"), QStringList{"morning"});

    page.showBriefNow(); // with no navigation given, nothing
    EXPECT_FALSE(m->nav()->briefingOpen());
    page.setNavigation(m->nav());
    page.showBriefNow();
    EXPECT_TRUE(m->nav()->briefingOpen());
}

TEST_F(PagesTest, TheSwitchesStoreAndTheirRemindersAreLaidOutAgain)
{
    NotificationsPageModel page(&standard, false);
    page.setSettings(m->settings());
    int changes = 0;
    QObject::connect(&page, &NotificationsPageModel::changed, [&] { ++changes; });

    page.setSwitch("nudges", false);
    EXPECT_EQ(standard.boolValue("nudges"), false);
    EXPECT_EQ(changes, 1);

    // A deadline reminder waiting: the switch turned off takes it away.
    NotificationRequest nudge;
    nudge.identifier = "nudge-ABC123-day";
    nudge.fireDate = clock->now().addDays(2);
    NotificationCenter::shared().add(nudge);
    page.setSwitch("deadlineNudges", false);
    EXPECT_EQ(standard.boolValue("deadlineNudges"), false);
    clock->advance(1000);
    EXPECT_TRUE(pending("nudge-").isEmpty());

    // The week report: off takes its notification away.
    NotificationRequest report;
    report.identifier = "dunmar.week-report";
    report.fireDate = clock->now().addDays(1);
    NotificationCenter::shared().add(report);
    page.setSwitch("weekReportPush", false);
    EXPECT_EQ(standard.boolValue("weekReportPush"), false);
    EXPECT_TRUE(pending("dunmar.week-report").isEmpty());
    EXPECT_EQ(field(page.switches(), "on"), (QStringList{"false", "true", "false", "false"}));

    page.setSwitch("meetingAlerts", false);
    EXPECT_EQ(standard.boolValue("meetingAlerts"), false);
    page.setSwitch("elsewhere", false); // no such switch
    EXPECT_FALSE(standard.boolValue("elsewhere"));
}

TEST_F(PagesTest, TheNoteOnClosedAppMessagesFollowsThePushFlag)
{
    NotificationsPageModel page(&standard, false);
    page.setCloud(m->cloud());
    EXPECT_FALSE(page.pushNoteShown()) << "no flags yet";
    const std::pair<QJsonObject, bool> cases[] = {
        {QJsonObject{{"voip", true}}, true},
        {QJsonObject{{"push", false}}, true},
        {QJsonObject{{"push", true}}, false},
    };
    for (const auto &[flags, shown] : cases) {
        m->cloud()->publishAccountState({{"features", flags}});
        EXPECT_EQ(page.pushNoteShown(), shown) << QJsonDocument(flags).toJson().toStdString();
    }
    EXPECT_TRUE(page.pushNote().startsWith("Уведомления о новых сообщениях, звонках и ответах по поручениям — скоро."));
}

TEST(SpeechModelSize, SizesAsTheRowAndTheQuestionNameThem)
{
    const std::tuple<qint64, const char *, const char *> cases[] = {
        {632'000'000, "0,6 ГБ", "632 МБ"},
        {1'617'000'000, "1,6 ГБ", "1617 МБ"},
        {99'400'000, "99 МБ", "99 МБ"},
        {100'000'000, "0,1 ГБ", "100 МБ"},
        {207'000, "1 МБ", "1 МБ"},
    };
    for (const auto &[bytes, size, megabytes] : cases) {
        EXPECT_EQ(modelSizeText(bytes), QString::fromUtf8(size)) << bytes;
        EXPECT_EQ(megabytesText(bytes), QString::fromUtf8(megabytes)) << bytes;
    }
    using M = SpeechModelPanel::Model;
    EXPECT_EQ(SpeechModelPanel::subtitle(M::Whisper, 632'000'000), "Русский, с пунктуацией · 0,6 ГБ");
    EXPECT_EQ(SpeechModelPanel::subtitle(M::Whisper, std::nullopt), "Русский, с пунктуацией");
    EXPECT_EQ(SpeechModelPanel::questionTitle(M::Whisper, 632'000'000), "Скачать 632 МБ по мобильной сети?");
    EXPECT_EQ(SpeechModelPanel::subtitle(M::Voices, std::nullopt), "Различает собеседников");
    EXPECT_EQ(SpeechModels::listedBytes({{"a", 5}, {"b", 0}, {"c", 7}}), 12);
    EXPECT_EQ(SpeechModels::listedBytes({{"a", std::numeric_limits<qint64>::max()}, {"b", 9}}),
              std::numeric_limits<qint64>::max());
}

// The speech model's size comes from the hub's listing of its files, is kept
// for the next start, and names the question on a metered network.
TEST(SpeechModelSize, TheListedSizeNamesTheRowAndTheQuestion)
{
    test::ScopedHome home;
    SettingsSuite settings{"t", home.path() + "/t.json"};
    test::TestHub server;
    ASSERT_TRUE(server.start());
    const QString repo = SpeechModels::kWhisperRepository;
    server.addFile(repo, "config.json", "{}");
    server.addFile(repo, "model.safetensors", QByteArray(1000, 'x'));
    server.listedSize[repo + "/model.safetensors"] = 631'999'998;
    ModelHub hub;
    hub.setSslConfiguration(server.clientConfiguration());
    WiFiGate gate{false};
    gate.update(false, true); // metered
    {
        SpeechModels models(&settings, &hub, &gate);
        models.setHubBase(server.url());
        SpeechModelPanel panel;
        panel.setModels(&models);
        EXPECT_EQ(panel.subtitle(), "Русский, с пунктуацией");
        int changes = 0;
        QObject::connect(&panel, &SpeechModelPanel::changed, [&] { ++changes; });
        panel.learnSize();
        ASSERT_TRUE(test::waitFor([&] { return models.whisperBytes().has_value(); }));
        EXPECT_EQ(*models.whisperBytes(), 632'000'000); // 2 bytes of config, the rest as listed
        EXPECT_EQ(changes, 1);
        EXPECT_EQ(panel.subtitle(), "Русский, с пунктуацией · 0,6 ГБ");
        panel.act();
        EXPECT_TRUE(panel.asking());
        EXPECT_EQ(panel.questionTitle(), "Скачать 632 МБ по мобильной сети?");
        panel.waitForWiFi();
        EXPECT_EQ(models.whisper().kind, SpeechModelState::Kind::Missing);
        EXPECT_EQ(server.count("/resolve/main/model.safetensors"), 0) << "only the listing was read";
    }
    // The next start knows it without asking the hub.
    const int listings = server.count("/tree/main");
    SpeechModels models(&settings, &hub, &gate);
    models.setHubBase(server.url());
    EXPECT_EQ(models.whisperBytes(), 632'000'000);
    SpeechModelPanel panel;
    panel.setModels(&models);
    panel.learnSize();
    EXPECT_EQ(server.count("/tree/main"), listings);
}

// Listings from the hub with random sizes, sound and not: the size the row
// names is never negative, never above what the kept files may give, and the
// plain sum whenever the listing is read.
TEST(SpeechModelSize, RandomListingsGiveABoundedSize)
{
    std::mt19937 random(20261228);
    std::uniform_int_distribution<int> count(0, 12);
    std::uniform_int_distribution<int> kind(0, 5);
    int checked = 0;
    for (int round = 0; round < 400; ++round) {
        QJsonArray entries;
        __int128 expected = 0;
        const int n = count(random);
        for (int i = 0; i < n; ++i) {
            QJsonValue size;
            qint64 kept = 0;
            switch (kind(random)) {
            case 0: size = -double(random() % 1000); break;                    // below zero: none
            case 1: size = 1e300; break;                                          // past any file: none
            case 2: size = double(hub::maxFileBytes); kept = hub::maxFileBytes; break;
            case 3: size = QStringLiteral("12"); break;                           // no number: none
            default: kept = qint64(random() % 2'000'000'000); size = double(kept); break;
            }
            entries << QJsonObject{{"type", "file"}, {"path", QString("part%1.safetensors").arg(i)}, {"size", size}};
            expected += kept;
        }
        const HubListing listing = hub::parseListing(QJsonDocument(entries).toJson());
        ASSERT_EQ(listing.outcome, HubListing::Outcome::Listed);
        const qint64 bytes = SpeechModels::listedBytes(listing.files);
        EXPECT_GE(bytes, 0);
        EXPECT_EQ(__int128(bytes), expected) << round;
        ++checked;
    }
    EXPECT_EQ(checked, 400);
}
