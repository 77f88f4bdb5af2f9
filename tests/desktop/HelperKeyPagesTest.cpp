#include "FakeBridge.h"

#include "desktop/HelperKeyChoices.h"
#include "desktop/HelperKeySettings.h"
#include "desktop/HelperOnboarding.h"
#include "desktop/DesktopHelper.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/SettingsSuite.h"
#include "support/ScriptedRecogniser.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace dunmar;
using dunmar::test::FakeBridge;
namespace keys = dunmar::helperKeys;

namespace {

QList<int> codesOf(const QVariantList &chips)
{
    QList<int> codes;
    for (const QVariant &chip : chips)
        codes << chip.toMap().value(QStringLiteral("code")).toInt();
    return codes;
}

// The codes of the chips that are on.
QList<int> onOf(const QVariantList &chips)
{
    QList<int> codes;
    for (const QVariant &chip : chips)
        if (chip.toMap().value(QStringLiteral("on")).toBool())
            codes << chip.toMap().value(QStringLiteral("code")).toInt();
    return codes;
}

// A live helper over a recording bridge, with the settings both pages write.
struct Pages : ::testing::Test
{
    ScopedVirtualClock clock;
    QTemporaryDir dir;
    SettingsSuite settings {QStringLiteral("test"), dir.filePath(QStringLiteral("s.json"))};
    FakeBridge bridge;
    std::unique_ptr<DesktopHelper> helper;

    void SetUp() override
    {
        platform::setLogSink([](const QString &) {});
        helper = std::make_unique<DesktopHelper>(std::make_shared<test::ScriptedRecogniser>());
    }
    void start() { ASSERT_TRUE(helper->startWith(&settings, &bridge)); }
    void TearDown() override
    {
        helper.reset();
        platform::setLogSink(nullptr);
    }
    static void turns()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
};

} // namespace

TEST(HelperKeyChoices, TheRowsTheirLabelsAndTheTalkRowRule)
{
    using C = keys::KeyChoice;
    EXPECT_EQ(keys::callChoices(), (QList<C> {{54, "Правый Super"}, {61, "Правый Alt"}, {55, "Левый Super"}}));
    EXPECT_EQ(keys::talkChoices(), (QList<C> {{61, "Правый Alt"}, {60, "Правый Shift"}, {62, "Правый Ctrl"}}));
    // The talk row leaves out the call key, whichever it is.
    const std::pair<int, QList<int>> rows[] = {
        {54, {61, 60, 62}}, {55, {61, 60, 62}}, {61, {60, 62}}, {60, {61, 62}}, {62, {61, 60}}, {99, {61, 60, 62}},
    };
    for (const auto &[call, shown] : rows) {
        QList<int> codes;
        for (const C &c : keys::shownTalkChoices(call))
            codes << c.code;
        EXPECT_EQ(codes, shown) << call;
    }
    // The label and the caps of a call key; a code that is no call choice reads as right Super.
    const struct {
        int code;
        const char *label, *cap;
    } labels[] = {
        {54, "Правый Super", "Super"}, {55, "Левый Super", "Super"}, {61, "Правый Alt", "Alt"},
        {60, "Правый Super", "Super"}, {63, "Правый Super", "Super"}, {99, "Правый Super", "Super"},
    };
    for (const auto &row : labels) {
        EXPECT_EQ(keys::shownLabel(row.code), QString::fromUtf8(row.label)) << row.code;
        EXPECT_EQ(keys::capText(row.code), QString::fromUtf8(row.cap)) << row.code;
    }
}

TEST_F(Pages, TheStartingKeysAreTheStoredOnes)
{
    const struct {
        QVariant call, talk;   // invalid: not stored
        int key, talkKey;
        QList<int> talkRow, on;
    } table[] = {
        {{}, {}, 54, 61, {61, 60, 62}, {61}},
        {61, 61, 61, 60, {60, 62}, {60}},
        {63, 63, 54, 61, {61, 60, 62}, {61}},            // the key no program sees reads as absent
        {55, QStringLiteral("62"), 55, 61, {61, 60, 62}, {61}},
        {99, 62, 99, 62, {61, 60, 62}, {62}},            // a code of other means: no call chip on
    };
    start();
    for (const auto &row : table) {
        settings.remove(QStringLiteral("helperKey"));
        settings.remove(QStringLiteral("helperTalkKey"));
        if (row.call.isValid())
            settings.setValue(QStringLiteral("helperKey"), row.call);
        if (row.talk.isValid())
            settings.setValue(QStringLiteral("helperTalkKey"), row.talk);
        const HelperKeySettings page(helper.get(), &settings);
        const std::string what = row.call.toString().toStdString() + " / " + row.talk.toString().toStdString();
        EXPECT_EQ(page.key(), row.key) << what;
        EXPECT_EQ(page.talkKey(), row.talkKey) << what;
        EXPECT_EQ(codesOf(page.callChips()), (QList<int> {54, 61, 55})) << what;
        EXPECT_EQ(onOf(page.callChips()), row.key == 99 ? QList<int>() : QList<int> {row.key}) << what;
        EXPECT_EQ(codesOf(page.talkChips()), row.talkRow) << what;
        EXPECT_EQ(onOf(page.talkChips()), row.on) << what;
    }
}

TEST_F(Pages, ACallKeyMovesTheTalkKeyOffItWithoutRewritingIt)
{
    start();
    settings.setValue(QStringLiteral("helperTalkKey"), 61);
    HelperKeySettings page(helper.get(), &settings);
    int changes = 0;
    QObject::connect(&page, &HelperKeySettings::keysChanged, [&] { ++changes; });

    page.chooseKey(61);
    EXPECT_EQ(settings.value(QStringLiteral("helperKey")), QVariant(61));
    EXPECT_EQ(settings.value(QStringLiteral("helperTalkKey")), QVariant(61));
    EXPECT_EQ(page.talkKey(), 60);
    EXPECT_EQ(codesOf(page.talkChips()), (QList<int> {60, 62}));
    EXPECT_EQ(onOf(page.talkChips()), (QList<int> {60}));
    // The running helper answers to the new keys at once.
    EXPECT_EQ(bridge.hotkeys.last(), 61);
    EXPECT_EQ(bridge.talkKeys.last(), 60);

    page.chooseKey(54);
    EXPECT_EQ(page.talkKey(), 61);
    EXPECT_EQ(onOf(page.talkChips()), (QList<int> {61}));
    EXPECT_EQ(bridge.hotkeys.last(), 54);
    EXPECT_EQ(bridge.talkKeys.last(), 61);

    page.chooseTalkKey(62);
    EXPECT_EQ(settings.value(QStringLiteral("helperTalkKey")), QVariant(62));
    EXPECT_EQ(bridge.talkKeys.last(), 62);
    EXPECT_EQ(onOf(page.talkChips()), (QList<int> {62}));

    // The key already chosen: stored and handed over again, nothing else moves.
    const auto handedOver = bridge.hotkeys.size();
    page.chooseKey(54);
    EXPECT_EQ(bridge.hotkeys.size(), handedOver + 1);
    EXPECT_EQ(page.key(), 54);
    EXPECT_EQ(page.talkKey(), 62);
    EXPECT_EQ(changes, 4);
}

TEST_F(Pages, TheTrustCardChangesOnlyWhenTheProgramBecomesActive)
{
    bridge.trusted = false;
    start();
    HelperKeySettings page(helper.get(), &settings);
    EXPECT_FALSE(page.trusted());
    EXPECT_EQ(page.trustLine(), "Сейчас клавиша работает только в окне Дунмара");
    EXPECT_EQ(page.trustNote(), "Назначьте сочетание клавиш в настройках рабочего стола на команду dunmar --summon-helper");
    QStringList commands;
    for (const auto &row : page.desktopCommands())
        commands << row.toMap().value("command").toString();
    EXPECT_EQ(commands, (QStringList {"dunmar --summon-helper", "dunmar --start-talking", "dunmar --stop-talking"}));

    bridge.trusted = true;
    EXPECT_FALSE(page.trusted());
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_FALSE(page.trusted());
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_TRUE(page.trusted());
    EXPECT_EQ(page.trustLine(), "Нажатия видны во всех приложениях");
    EXPECT_EQ(page.trustNote(), "");
    EXPECT_TRUE(page.desktopCommands().isEmpty());
    // Asked for once at start, never by the page.
    EXPECT_EQ(bridge.trustRequests, 1);
    EXPECT_EQ(settings.value(QStringLiteral("helperTrustAsked")), QVariant(true));
}

TEST_F(Pages, HintsAndTheSummonReachTheHelper)
{
    settings.setValue(QStringLiteral("helperTutorialSeen"), true);
    start();
    HelperKeySettings page(helper.get(), &settings);
    page.showHints();
    EXPECT_EQ(helper->lesson(), HelperLesson::Intro);
    page.summonNow();
    EXPECT_EQ(bridge.mood(), "listening");
    EXPECT_EQ(page.howTo().size(), 7);
    EXPECT_EQ(page.howTo().first().toMap().value("icon"), "command");
}

TEST_F(Pages, ADesktopCommandIsCopiedAndItsButtonSaysSo)
{
    bridge.trusted = false;
    start();
    HelperKeySettings page(helper.get(), &settings);
    QGuiApplication::clipboard()->setText("before");
    const auto labels = [&page] {
        QStringList out;
        for (const auto &row : page.desktopCommands())
            out << row.toMap().value("copyLabel").toString();
        return out;
    };
    EXPECT_EQ(labels(), (QStringList {"Скопировать", "Скопировать", "Скопировать"}));
    QSignalSpy changed(&page, &HelperKeySettings::commandsChanged);
    page.copyCommand("dunmar --stop-talking");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "dunmar --stop-talking");
    EXPECT_EQ(labels(), (QStringList {"Скопировать", "Скопировать", "Скопировано"}));
    EXPECT_EQ(changed.size(), 1);
    // Only the page's own commands reach the clipboard.
    page.copyCommand("rm -rf ~");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "dunmar --stop-talking");
    EXPECT_EQ(changed.size(), 1);
}

TEST_F(Pages, WithoutABridgeTheKeysAreStillStored)
{
    ASSERT_FALSE(helper->start(&settings, dir.filePath(QStringLiteral("none.so"))));
    HelperKeySettings page(helper.get(), &settings);
    EXPECT_FALSE(page.trusted());
    page.chooseKey(55);
    page.chooseTalkKey(60);
    EXPECT_EQ(settings.value(QStringLiteral("helperKey")), QVariant(55));
    EXPECT_EQ(settings.value(QStringLiteral("helperTalkKey")), QVariant(60));
    EXPECT_EQ(page.key(), 55);
    // Both buttons still ask the helper; no panel can appear.
    page.showHints();
    EXPECT_EQ(helper->lesson(), HelperLesson::Intro);
    page.summonNow();
    EXPECT_TRUE(bridge.shown.isEmpty());

    HelperKeySettings alone(nullptr, &settings);   // no helper at all
    EXPECT_EQ(alone.key(), 55);
    alone.chooseKey(61);
    EXPECT_EQ(settings.value(QStringLiteral("helperKey")), QVariant(61));
    EXPECT_EQ(alone.talkKey(), 60);
}

TEST_F(Pages, TheOnboardingCardTurnsOnTheDoubleTapAndTheNextSummonStartsTheHints)
{
    settings.setValue(QStringLiteral("helperTutorialSeen"), true);
    settings.setValue(QStringLiteral("helperKey"), 55);
    start();
    HelperOnboarding step(helper.get(), &settings);
    // Appearing clears the flag the hints read.
    EXPECT_EQ(settings.value(QStringLiteral("helperTutorialSeen")), QVariant(false));
    EXPECT_FALSE(step.summoned());
    EXPECT_EQ(step.header(), "Попробуйте");
    EXPECT_EQ(step.prompt(), "Дважды нажмите «Левый Super» — сейчас, прямо здесь");
    EXPECT_EQ(step.cap(), "Super");
    EXPECT_EQ(step.trustLine(), "Клавиша работает во всех приложениях");
    EXPECT_EQ(step.trustNote(), "");

    step.chooseKey(61);
    EXPECT_EQ(step.prompt(), "Дважды нажмите «Правый Alt» — сейчас, прямо здесь");
    EXPECT_EQ(step.cap(), "Alt");

    // The panel's own doings are no double tap.
    Q_EMIT bridge.action(QStringLiteral("dragged"));
    turns();
    EXPECT_FALSE(step.summoned());

    Q_EMIT bridge.hotkey();
    turns();
    EXPECT_TRUE(step.summoned());
    EXPECT_EQ(step.header(), "Получилось!");
    EXPECT_EQ(step.prompt(), "Помощник справа внизу — он покажет, как с ним обращаться. Делайте, что он просит.");
    // The tap that turned the card starts the hints over.
    EXPECT_EQ(helper->lesson(), HelperLesson::Intro);
}

TEST_F(Pages, TheOnboardingTrustCardWithoutGlobalKeys)
{
    bridge.trusted = false;
    settings.setValue(QStringLiteral("helperKey"), 62);   // no call choice
    start();
    const HelperOnboarding step(helper.get(), &settings);
    EXPECT_EQ(step.prompt(), "Дважды нажмите «Правый Super» — сейчас, прямо здесь");
    EXPECT_EQ(step.cap(), "Super");
    EXPECT_EQ(step.key(), 62);   // the helper still answers to the stored key
    EXPECT_EQ(step.trustLine(),
              "Чтобы звать из любых приложений — назначьте сочетание клавиш на команду dunmar --summon-helper");
    EXPECT_EQ(step.trustNote(), "Без него помощник откликается, только пока открыт Дунмар");
}

TEST(DesktopHelperPlugin, AnEmptyFileNameStartsNoHelper)
{
    QStringList lines;
    platform::setLogSink([&](const QString &l) { lines << l; });
    QTemporaryDir dir;
    SettingsSuite settings {QStringLiteral("test"), dir.filePath(QStringLiteral("s.json"))};
    qputenv("DUNMAR_HELPER_PLUGIN", "");
    EXPECT_EQ(DesktopHelper::pluginPath(), QString());
    DesktopHelper helper(std::make_shared<test::ScriptedRecogniser>());
    EXPECT_FALSE(helper.start(&settings));
    EXPECT_FALSE(helper.live());
    EXPECT_EQ(lines, QStringList {"настольный помощник: моста нет в приложении"});
    qunsetenv("DUNMAR_HELPER_PLUGIN");
    EXPECT_TRUE(DesktopHelper::pluginPath().endsWith("/../lib/dunmar/plugins/DesktopBridge.so"));
    platform::setLogSink(nullptr);
}

// Stored values of any type and size: the page's two keys never meet, the talk
// row never offers the call key, and at most one chip of each row is on.
TEST(HelperKeyChoices, RandomStoredValuesKeepTheKeysApart)
{
    QTemporaryDir dir;
    SettingsSuite settings {QStringLiteral("test"), dir.filePath(QStringLiteral("s.json"))};
    QRandomGenerator random(20261228);
    const auto draw = [&]() -> QVariant {
        switch (random.bounded(6)) {
        case 0: return {};
        case 1: return int(random.bounded(50, 66));
        case 2: return qint64(random.bounded(-70000, 70000));
        case 3: return random.generateDouble() * 100;
        case 4: return QString::number(random.bounded(54, 63));
        default: return random.bounded(2) == 1;
        }
    };
    int checked = 0;
    for (int i = 0; i < 500; ++i) {
        for (const char *name : {"helperKey", "helperTalkKey"}) {
            const QVariant v = draw();
            if (v.isValid())
                settings.setValue(QString::fromLatin1(name), v);
            else
                settings.remove(QString::fromLatin1(name));
        }
        const HelperKeySettings page(nullptr, &settings);
        ASSERT_NE(page.key(), page.talkKey()) << i;
        ASSERT_NE(page.key(), 63) << i;
        ASSERT_FALSE(codesOf(page.talkChips()).contains(page.key())) << i;
        ASSERT_LE(onOf(page.callChips()).size(), 1) << i;
        ASSERT_LE(onOf(page.talkChips()).size(), 1) << i;
        ++checked;
    }
    EXPECT_EQ(checked, 500);
}
