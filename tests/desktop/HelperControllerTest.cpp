#include "FakeBridge.h"

#include "bridge/PanelUpdate.h"
#include "desktop/HelperAction.h"
#include "desktop/DesktopHelper.h"
#include "kit/CommandListener.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/SettingsSuite.h"
#include "support/ScriptedRecogniser.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace dunmar;
using dunmar::test::FakeBridge;

namespace {

// A live helper over a recording bridge, a scripted recogniser and a port
// that records what the helper asks of the program, on virtual time.
struct Live : ::testing::Test
{
    ScopedVirtualClock clock;
    QTemporaryDir dir;
    SettingsSuite settings {QStringLiteral("test"), dir.filePath(QStringLiteral("s.json"))};
    std::shared_ptr<test::ScriptedRecogniser> ear = std::make_shared<test::ScriptedRecogniser>();
    FakeBridge bridge;
    std::unique_ptr<DesktopHelper> helper;
    QStringList lines;

    HelperVoice voice;
    AppAlert alert;
    AssistantReply answer = AssistantReply::make(AssistantReply::Kind::Done, QStringLiteral("Задача добавлена"), QStringLiteral("Завтра"));
    QList<std::pair<QString, HelperPort::History>> commands;
    QStringList calls;   // the port's other entries, by name
    bool night = false;
    bool mascots = true;
    bool strict = false;
    QJsonObject look {{QStringLiteral("form"), QStringLiteral("round")}, {QStringLiteral("glow"), 0x112233}, {QStringLiteral("eyes"), QStringLiteral("dots")}};

    void SetUp() override
    {
        platform::setLogSink([this](const QString &l) { lines << l; });
        settings.setValue(QStringLiteral("helperTutorialSeen"), true);
        helper = std::make_unique<DesktopHelper>(ear);
        HelperPort port;
        port.runCommand = [this](QString text, HelperPort::History earlier) -> QCoro::Task<AssistantReply> {
            commands.append({text, earlier});
            AssistantReply reply = answer;   // the stub's answer stays for the next request
            co_return reply;
        };
        port.voice = [this] { return voice; };
        port.stopRecording = [this] { calls << QStringLiteral("stop"); };
        port.cancelRecording = [this] { calls << QStringLiteral("cancel"); };
        port.finishWithoutAnalysis = [this] { calls << QStringLiteral("keep"); };
        port.addResultTasks = [this] { calls << QStringLiteral("addTasks"); };
        port.alert = [this] { return alert; };
        port.setAlert = [this](const AppAlert &a) { alert = a; calls << QStringLiteral("setAlert"); };
        port.completeReminder = [this] { calls << QStringLiteral("complete"); };
        port.snoozeReminder = [this] { calls << QStringLiteral("snooze"); };
        port.openAsk = [this] { calls << QStringLiteral("ask"); };
        port.openVoiceSheet = [this] { calls << QStringLiteral("voiceSheet"); };
        port.openPlan = [this](const QString &id) { calls << QStringLiteral("plan:") + id; };
        port.bringAppToFront = [this] { calls << QStringLiteral("front"); };
        port.openSpeechModelPage = [this] { calls << QStringLiteral("speechModelPage"); };
        port.screenshotToTasks = [this](const QString &path) { calls << QStringLiteral("shot:") + path; };
        port.mascotShown = [this] { return mascots; };
        port.look = [this] { return look; };
        port.strict = [this] { return strict; };
        port.night = [this] { return night; };
        port.greetingLine = [](bool, int) { return QStringLiteral("Доброе утро! Слушаю"); };
        port.jokeLine = [] { return QStringLiteral("Шутка"); };
        port.names = [] { return QStringList {QStringLiteral("Борис")}; };
        helper->setPort(std::move(port));
        helper->seedRandom(77);
        ASSERT_TRUE(helper->startWith(&settings, &bridge));
    }
    void TearDown() override
    {
        helper.reset();
        platform::setLogSink(nullptr);
    }

    // Lets the helper's later turns run.
    static void turns()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    void act(const QString &action)
    {
        helper->handleAction(action);
        turns();
    }
    void advance(double seconds)
    {
        clock->advanceSeconds(seconds);
        turns();
    }
};

TEST_F(Live, EveryUpdateCarriesTheSixKeysAndTheBridgeReadsIt)
{
    helper->show();
    const QJsonObject sent = bridge.last();
    QStringList keys = sent.keys();
    keys.sort();
    EXPECT_EQ(keys, (QStringList {"choices", "heard", "look", "mood", "reply", "strict"}));
    EXPECT_EQ(sent.value("mood"), QJsonValue("idle"));
    EXPECT_EQ(sent.value("heard"), QJsonValue(""));
    EXPECT_EQ(sent.value("reply"), QJsonValue(""));
    EXPECT_EQ(sent.value("choices"), QJsonValue(QJsonArray()));
    EXPECT_EQ(sent.value("strict"), QJsonValue(false));
    EXPECT_EQ(sent.value("look").toObject().value("form"), QJsonValue("round"));

    // A reminder's buttons, and the bridge's own reader takes the update whole.
    ASSERT_TRUE(helper->showReminder({QStringLiteral("r1"), QStringLiteral("15:00"), QStringLiteral("Позвонить Борису"), false}));
    QString error;
    const auto read = bridge::PanelUpdate::decode(bridge.shown.last(), &error);
    ASSERT_TRUE(read) << error.toStdString();
    EXPECT_EQ(read->reply, QStringLiteral("Напоминание · 15:00\nПозвонить Борису"));
    EXPECT_EQ(read->mood, QStringLiteral("surprised"));
    const QList<bridge::PanelChoice> buttons {{QStringLiteral("remindDone"), QStringLiteral("Готово"), true},
                                              {QStringLiteral("remindLater"), QStringLiteral("+10 мин"), false}};
    EXPECT_EQ(read->choices, buttons);
}

TEST_F(Live, SummonGreetsSettlesAndASecondTapHides)
{
    helper->summon();
    EXPECT_EQ(bridge.reply(), QStringLiteral("Я тут. Держите правый Alt и говорите — или напишите мне ✎"));
    EXPECT_EQ(bridge.mood(), QStringLiteral("idle"));
    EXPECT_EQ(lines.last(), QStringLiteral("настольный помощник: двойное нажатие (слушает: false, виден: false)"));
    advance(5.9);
    EXPECT_FALSE(bridge.reply().isEmpty());
    advance(0.2);
    EXPECT_TRUE(bridge.reply().isEmpty());
    EXPECT_TRUE(bridge.visible);
    helper->summon();
    EXPECT_FALSE(bridge.visible);
    EXPECT_EQ(bridge.hides, 1);
    EXPECT_FALSE(helper->companionRunning());
}

TEST_F(Live, ATypedRequestRunsThroughTheAssistantAndSettles)
{
    act(QStringLiteral("say:  Поставь задачу позвонить Борису завтра \n"));
    ASSERT_EQ(commands.size(), 1);
    EXPECT_EQ(commands[0].first, QStringLiteral("Поставь задачу позвонить Борису завтра"));
    EXPECT_EQ(bridge.mood(), QStringLiteral("thinking"));
    EXPECT_EQ(bridge.last().value("heard").toString(), QStringLiteral("Поставь задачу позвонить Борису завтра"));
    advance(0.6);
    EXPECT_EQ(bridge.mood(), QStringLiteral("done"));
    EXPECT_EQ(bridge.reply(), QStringLiteral("Задача добавлена\nЗавтра"));
    advance(2.5);   // done turns idle, the answer stays
    EXPECT_EQ(bridge.mood(), QStringLiteral("idle"));
    EXPECT_EQ(bridge.reply(), QStringLiteral("Задача добавлена\nЗавтра"));
    advance(5.4);
    EXPECT_FALSE(bridge.reply().isEmpty());
    advance(0.2);   // 8 s after the answer
    EXPECT_TRUE(bridge.reply().isEmpty());

    // Only spaces: back to idle, the assistant is not asked.
    act(QStringLiteral("say:   "));
    EXPECT_EQ(commands.size(), 1);
    EXPECT_EQ(bridge.mood(), QStringLiteral("idle"));
}

TEST_F(Live, TheAssistantHearsTheLastSixPairsAndNothingAfterTenMinutes)
{
    for (int i = 1; i <= 10; ++i) {
        act(QStringLiteral("say:просьба %1").arg(i));
        advance(1);
    }
    ASSERT_EQ(commands.size(), 10);
    const HelperPort::History &earlier = commands[9].second;
    ASSERT_EQ(earlier.size(), 6);
    EXPECT_EQ(earlier.first().first, QStringLiteral("просьба 4"));
    EXPECT_EQ(earlier.last().first, QStringLiteral("просьба 9"));
    EXPECT_EQ(earlier.last().second, QStringLiteral("Задача добавлена Завтра"));
    advance(601);
    act(QStringLiteral("say:снова"));
    EXPECT_TRUE(commands.last().second.isEmpty());
}

TEST_F(Live, AConfirmationOffersTwoButtonsAndLapsesAfterAMinute)
{
    int confirmedRuns = 0;
    answer = AssistantReply::make(AssistantReply::Kind::Choose, QStringLiteral("Отправить Борису?"));
    answer.confirmed = [&confirmedRuns]() -> QCoro::Task<AssistantReply> {
        ++confirmedRuns;
        co_return AssistantReply::make(AssistantReply::Kind::Done, QStringLiteral("Отправлено"));
    };
    act(QStringLiteral("say:поручи Борису отчёт"));
    advance(0.6);
    EXPECT_EQ(bridge.reply(), QStringLiteral("Отправить Борису?"));
    const QJsonArray offered = bridge.last().value("choices").toArray();
    ASSERT_EQ(offered.size(), 2);
    EXPECT_EQ(offered[0].toObject(), (QJsonObject {{"id", "confirm"}, {"title", "Отправить"}, {"primary", true}}));
    EXPECT_EQ(offered[1].toObject(), (QJsonObject {{"id", "decline"}, {"title", "Отмена"}, {"primary", false}}));
    advance(60);
    EXPECT_TRUE(bridge.last().value("choices").toArray().isEmpty());
    act(QStringLiteral("choice:confirm"));   // nothing left to confirm
    advance(0.5);
    EXPECT_EQ(confirmedRuns, 0);

    act(QStringLiteral("say:поручи Борису отчёт"));
    advance(0.6);
    act(QStringLiteral("choice:confirm"));
    EXPECT_EQ(confirmedRuns, 1);
    EXPECT_EQ(bridge.reply(), QStringLiteral("Отправлено"));
    EXPECT_EQ(bridge.mood(), QStringLiteral("done"));
}

TEST_F(Live, AddingANotesTasksNamesTheCount)
{
    const std::pair<int, const char *> table[] = {
        {1, "Добавил 1 задачу — они в «Задачах»"},  {2, "Добавил 2 задачи — они в «Задачах»"},
        {5, "Добавил 5 задач — они в «Задачах»"},   {11, "Добавил 11 задач — они в «Задачах»"},
        {21, "Добавил 21 задачу — они в «Задачах»"}, {22, "Добавил 22 задачи — они в «Задачах»"},
        {0, "Сохранил"},
    };
    for (const auto &[count, text] : table) {
        HelperVoice::Note note;
        for (int i = 0; i < count; ++i)
            note.tasks << QStringLiteral("Задача %1").arg(i);
        voice.note = note;
        act(QStringLiteral("choice:add"));
        EXPECT_EQ(bridge.reply(), QString::fromUtf8(text)) << count;
        EXPECT_EQ(bridge.mood(), QStringLiteral("done"));
    }
    EXPECT_EQ(calls.count(QStringLiteral("addTasks")), 7);
}

TEST_F(Live, AReminderOnAHiddenPanelHidesAgainAndOnAShownOneSettles)
{
    alert = {QStringLiteral("r1"), QStringLiteral("15:00"), QStringLiteral("Позвонить"), true};
    ASSERT_TRUE(helper->showReminder(alert));
    act(QStringLiteral("choice:remindDone"));
    EXPECT_EQ(bridge.reply(), QStringLiteral("Отметил в Напоминаниях"));
    EXPECT_EQ(calls, QStringList {QStringLiteral("complete")});
    advance(2.4);
    EXPECT_TRUE(bridge.visible);
    advance(0.2);
    EXPECT_FALSE(bridge.visible);

    helper->summon();   // the panel is up now
    ASSERT_TRUE(helper->showReminder({QStringLiteral("r2"), QStringLiteral("16:00"), QStringLiteral("Письмо"), true}));
    act(QStringLiteral("choice:remindLater"));
    EXPECT_EQ(bridge.reply(), QStringLiteral("Напомню через 10 минут"));
    advance(2.6);
    EXPECT_TRUE(bridge.visible);
    EXPECT_TRUE(bridge.reply().isEmpty());

    // Busy panels refuse: the app shows the reminder itself.
    act(QStringLiteral("say:что-нибудь"));
    EXPECT_FALSE(helper->showReminder({QStringLiteral("r3"), QStringLiteral("17:00"), QStringLiteral("Ещё"), false}));
}

TEST_F(Live, TheMicrophoneSwitchesOffAndRecordingCountsTheClock)
{
    act(QStringLiteral("mic"));
    EXPECT_TRUE(helper->ear()->listening());
    EXPECT_EQ(bridge.reply(), QStringLiteral("Доброе утро! Слушаю"));
    ASSERT_EQ(ear->starts.size(), 1);
    EXPECT_EQ(ear->starts[0].hints.first(), QStringLiteral("Борис"));
    EXPECT_TRUE(ear->starts[0].hints.contains(QStringLiteral("поручи")));
    act(QStringLiteral("mic"));
    EXPECT_FALSE(helper->ear()->listening());
    EXPECT_EQ(bridge.reply(), QStringLiteral("Микрофон выключен. Я рядом"));
    EXPECT_TRUE(commands.isEmpty());
    advance(4.1);
    EXPECT_TRUE(bridge.reply().isEmpty());

    voice.phase = HelperVoice::Phase::Recording;
    helper->mirrorPhase(voice);
    const QString tail = QStringLiteral("\nНажмите на меня или дважды правый Super — закончить, ✕ — не сохранять");
    EXPECT_EQ(bridge.reply(), QStringLiteral("Записываю заметку · 0:00") + tail);
    EXPECT_EQ(bridge.mood(), QStringLiteral("recording"));
    advance(65);
    EXPECT_EQ(bridge.reply(), QStringLiteral("Записываю заметку · 1:05") + tail);
    // While it records, holding does nothing and "close" drops the note.
    act(QStringLiteral("holdStart"));
    EXPECT_FALSE(helper->ear()->listening());
    act(QStringLiteral("close"));
    EXPECT_EQ(bridge.reply(), QStringLiteral("Заметку не сохраняю"));
    EXPECT_EQ(calls, QStringList {QStringLiteral("cancel")});
    advance(2.9);
    EXPECT_TRUE(bridge.visible);
    advance(0.2);
    EXPECT_FALSE(bridge.visible);
}

// With the recording's own clock the panel shows what that clock reads: a
// pause in the app holds the panel's counter too.
struct LiveOnTheRecordingClock : Live
{
    double recorded = 0;
    void SetUp() override
    {
        Live::SetUp();
        HelperPort port;
        port.voice = [this] { return voice; };
        port.recordingSeconds = [this] { return recorded; };
        helper->setPort(std::move(port));
    }
};

TEST_F(LiveOnTheRecordingClock, ThePanelCountsWhatTheRecordingsClockReads)
{
    const QString tail = QStringLiteral("\nНажмите на меня или дважды правый Super — закончить, ✕ — не сохранять");
    voice.phase = HelperVoice::Phase::Recording;
    recorded = 0.2;
    helper->mirrorPhase(voice);
    EXPECT_EQ(bridge.reply(), QStringLiteral("Записываю заметку · 0:00") + tail);
    recorded = 65.4;
    advance(1);
    EXPECT_EQ(bridge.reply(), QStringLiteral("Записываю заметку · 1:05") + tail);
    // Paused in the app: ten seconds pass, the recording's clock holds, so does the panel.
    advance(10);
    EXPECT_EQ(bridge.reply(), QStringLiteral("Записываю заметку · 1:05") + tail);
    recorded = 70.9;
    advance(1);
    EXPECT_EQ(bridge.reply(), QStringLiteral("Записываю заметку · 1:10") + tail);
}

TEST_F(Live, TheIdleCompanionBlinksTellsAJokeAndSleepsAtNight)
{
    for (const bool dark : {false, true}) {
        night = dark;
        helper->summon();
        advance(6.1);   // the greeting settled
        ASSERT_TRUE(helper->companionRunning());
        const qsizetype from = bridge.shown.size();
        int jokes = 0;
        QSet<QString> moods;
        // At most 22 turns of at most 15 s and 3 s each come before a joke.
        for (int s = 0; s < 22 * 18 && jokes == 0; ++s) {
            advance(1);
            const QString mood = bridge.mood();
            if (bridge.reply() == QStringLiteral("Шутка"))
                ++jokes;
            else if (mood != QStringLiteral("idle"))
                moods << mood;
        }
        EXPECT_EQ(jokes, 1) << dark;
        EXPECT_GE(bridge.shown.size() - from, 2 * 13 + 1) << dark;   // 13 blinks at least, each out and back
        if (dark)
            EXPECT_EQ(moods, QSet<QString> {QStringLiteral("sleepy")});
        else
            EXPECT_TRUE(moods.contains(QStringLiteral("wink")) && !moods.contains(QStringLiteral("sleepy")));
        advance(9);
        EXPECT_TRUE(bridge.reply().isEmpty());
        helper->summon();   // hides and stops it
        EXPECT_FALSE(helper->companionRunning());
    }
}

TEST_F(Live, TheStatesPlayInTurnAndStopAtOnce)
{
    const qsizetype from = bridge.shown.size();
    helper->playStates();
    for (int i = 0; i < 60; ++i)   // 25 s in all
        advance(0.5);
    QStringList moods;
    for (qsizetype i = from; i < bridge.shown.size(); ++i)
        moods << QJsonDocument::fromJson(bridge.shown[i].toUtf8()).object().value("mood").toString();
    EXPECT_EQ(moods, (QStringList {"listening", "recording", "recording", "recording", "recording", "thinking", "done",
                                   "love", "surprised", "wink", "sleepy", "happy", "idle"}));
    const QJsonObject second = QJsonDocument::fromJson(bridge.shown[from + 1].toUtf8()).object();
    EXPECT_EQ(second.value("reply").toString(), QStringLiteral("Записываю заметку · 0:03\nНажмите на меня или дважды правый Super — закончить"));

    helper->playStates();
    advance(1);
    helper->stopStates();
    advance(3);   // the frame's wait ends, then the idle state
    EXPECT_EQ(bridge.shown.size(), from + 13 + 2);   // the first frame, then idle
    EXPECT_EQ(bridge.mood(), QStringLiteral("idle"));
    EXPECT_TRUE(bridge.reply().isEmpty());
}

// Random panel action strings: known words, the three prefixes with any
// text, and noise. Each reaches the parse check; the prefixed ones their
// own checks on what the program was handed.
TEST_F(Live, RandomActionStringsGoWhereTheirWordSays)
{
    QRandomGenerator random(5402);
    const QStringList words {"mic", "holdStart", "holdEnd", "dismiss", "help", "newshot", "dragged", "open", "close"};
    const QStringList prefixes {"say:", "choice:", "totasks:"};
    const QString noise = QStringLiteral("ab:/. \n\t✎ёж../\u0000");
    int parsed = 0, toTasks = 0, said = 0, other = 0;
    const int rounds = 600;
    for (int i = 0; i < rounds; ++i) {
        QString tail;
        for (int n = random.bounded(0, 12); n > 0; --n)
            tail += noise.at(random.bounded(noise.size()));
        const int pick = random.bounded(4);
        QString text = pick == 0 ? words.at(random.bounded(words.size()))
                     : pick == 1 ? prefixes.at(random.bounded(prefixes.size())) + tail
                     : pick == 2 ? words.at(random.bounded(words.size())) + tail.left(1) + QStringLiteral("x")
                                 : tail;
        const HelperAction a = HelperAction::parse(text);
        const bool known = words.contains(text);
        const bool prefixed = text.startsWith(QLatin1String("say:")) || text.startsWith(QLatin1String("choice:"))
                              || text.startsWith(QLatin1String("totasks:"));
        ASSERT_EQ(a.kind == HelperAction::Kind::Other, !known && !prefixed) << text.toStdString();
        ++parsed;

        const qsizetype before = commands.size();
        calls.clear();
        act(text);
        if (a.kind == HelperAction::Kind::ToTasks) {
            // The path goes to the screenshot tasks as it came, nowhere else.
            ASSERT_EQ(calls, QStringList {QStringLiteral("shot:") + text.mid(8)}) << text.toStdString();
            EXPECT_FALSE(bridge.visible);
            ++toTasks;
        } else if (a.kind == HelperAction::Kind::Say) {
            const QString request = text.mid(4).trimmed();
            ASSERT_EQ(commands.size() - before, request.isEmpty() ? 0 : 1);
            if (!request.isEmpty())
                EXPECT_EQ(commands.last().first, request);
            ++said;
        } else {
            ASSERT_EQ(commands.size(), before) << text.toStdString();
            ASSERT_FALSE(calls.join(u' ').contains(QStringLiteral("shot:")));
            ++other;
        }
        // "?" starts the tour; a double tap ends it before the next string.
        ASSERT_EQ(helper->lesson().has_value(), a.kind == HelperAction::Kind::Help) << text.toStdString();
        if (helper->lesson())
            helper->summon();
        advance(1);
        if (helper->ear()->listening())
            act(QStringLiteral("mic"));
    }
    EXPECT_EQ(parsed, rounds);
    EXPECT_EQ(toTasks + said + other, rounds);
    EXPECT_GT(toTasks, 30);
    EXPECT_GT(said, 30);
}

} // namespace

namespace {

TEST(HelperStart, TrustIsAskedOnceAndOnlyWhenMissing)
{
    QTemporaryDir dir;
    SettingsSuite settings {QStringLiteral("test"), dir.filePath(QStringLiteral("s.json"))};
    const struct {
        bool trusted;
        bool askedBefore;
        int requests;
        const char *line;
    } table[] = {
        {true, false, 0, "настольный помощник: готов, клавиша 54, доступ есть"},
        {false, false, 1, "настольный помощник: готов, клавиша 54, доступ нет"},
        {false, true, 0, "настольный помощник: готов, клавиша 54, доступ нет"},
    };
    for (const auto &row : table) {
        settings.remove(QStringLiteral("helperTrustAsked"));
        if (row.askedBefore)
            settings.setValue(QStringLiteral("helperTrustAsked"), true);
        QStringList lines;
        platform::setLogSink([&lines](const QString &l) { lines << l; });
        test::FakeBridge bridge;
        bridge.trusted = row.trusted;
        DesktopHelper helper(std::make_shared<test::ScriptedRecogniser>());
        ASSERT_TRUE(helper.startWith(&settings, &bridge));
        ASSERT_TRUE(helper.startWith(&settings, &bridge));   // live: nothing more
        platform::setLogSink(nullptr);
        EXPECT_EQ(bridge.trustRequests, row.requests) << row.trusted << row.askedBefore;
        EXPECT_EQ(lines, QStringList {QString::fromUtf8(row.line)});
        EXPECT_EQ(bridge.hotkeys, QList<int> {54});
        EXPECT_EQ(bridge.talkKeys, QList<int> {61});
        // With trust granted the setting is neither read nor written.
        EXPECT_EQ(settings.contains(QStringLiteral("helperTrustAsked")), !row.trusted || row.askedBefore);
    }
}

} // namespace

TEST_F(Live, HidingWhileListeningDropsWhatWasHeard)
{
    act(QStringLiteral("holdStart"));
    ASSERT_TRUE(helper->ear()->listening());
    EXPECT_EQ(bridge.reply(), QStringLiteral("Говорите — слушаю, пока держите. Отпустите — и я сделаю"));
    ear->partial(ear->starts.last().token, QStringLiteral("позвонить маме"));
    turns();
    EXPECT_EQ(bridge.last().value("heard").toString(), QStringLiteral("позвонить маме"));
    helper->hide();
    advance(2);
    EXPECT_FALSE(helper->ear()->listening());
    EXPECT_TRUE(commands.isEmpty());

    // Held and let go: the heard text is the request.
    act(QStringLiteral("holdStart"));
    ear->partial(ear->starts.last().token, QStringLiteral("позвонить маме"));
    turns();
    act(QStringLiteral("holdEnd"));
    ASSERT_EQ(commands.size(), 1);
    EXPECT_EQ(commands[0].first, QStringLiteral("позвонить маме"));
}

// The talk key without the speech model: the panel says so and offers the
// download; the offer starts it and opens the model's page in the window.
TEST_F(Live, WithoutTheSpeechModelTheTalkKeyOffersItsDownload)
{
    ear->isAvailable = false;
    ear->missing = SpeechModelOffer{QStringLiteral("Модель речи не скачалась: нет интернета"),
                                    QStringLiteral("Скачать модель речи · 1,6 ГБ")};
    act(QStringLiteral("holdStart"));
    EXPECT_FALSE(helper->ear()->listening());
    EXPECT_EQ(bridge.reply(), QStringLiteral("Модель речи не скачалась: нет интернета"));
    const QJsonArray choices = bridge.last().value("choices").toArray();
    ASSERT_EQ(choices.size(), 1);
    EXPECT_EQ(choices[0].toObject().value("id").toString(), QStringLiteral("speechModel"));
    EXPECT_EQ(choices[0].toObject().value("title").toString(), QStringLiteral("Скачать модель речи · 1,6 ГБ"));
    // It stays long enough to be read and taken.
    advance(10);
    EXPECT_EQ(bridge.last().value("choices").toArray().size(), 1);
    calls.clear();
    act(QStringLiteral("choice:speechModel"));
    EXPECT_EQ(ear->fetches, 1);
    EXPECT_EQ(calls, (QStringList{QStringLiteral("speechModelPage"), QStringLiteral("front")}));
    EXPECT_FALSE(bridge.visible);
}

// A run that failed shows its reason in place of "Разбираю…"; one that failed
// for want of the speech model offers the download, which opens its page.
TEST_F(Live, AFailedRunSaysWhyAndOffersTheMissingModel)
{
    voice.kind = VoiceKind::Call;
    voice.phase = HelperVoice::Phase::Processing;
    helper->mirrorPhase(voice);
    EXPECT_EQ(bridge.reply(), QStringLiteral("Разбираю совещание…"));
    voice.phase = HelperVoice::Phase::Failed;
    voice.failure = QStringLiteral("Модель речи не скачалась: нет интернета. Запись сохранена — разберу её, когда модель будет готова.");
    voice.modelOffer = QStringLiteral("Скачать модель речи · 1,6 ГБ");
    helper->mirrorPhase(voice);
    EXPECT_EQ(bridge.reply(), voice.failure);
    EXPECT_EQ(bridge.mood(), QStringLiteral("idle"));
    const QJsonArray offered = bridge.last().value("choices").toArray();
    ASSERT_EQ(offered.size(), 1);
    EXPECT_EQ(offered[0].toObject().value("id"), QJsonValue("speechModel"));
    EXPECT_EQ(offered[0].toObject().value("title"), QJsonValue("Скачать модель речи · 1,6 ГБ"));
    ear->missing = SpeechModelOffer{QStringLiteral("Модель речи не скачалась"), voice.modelOffer};
    calls.clear();
    act(QStringLiteral("choice:speechModel"));
    EXPECT_EQ(ear->fetches, 1);
    EXPECT_EQ(calls, (QStringList{QStringLiteral("speechModelPage"), QStringLiteral("front")}));

    // Another failure says only why.
    voice.phase = HelperVoice::Phase::Idle;
    helper->mirrorPhase(voice);
    voice.phase = HelperVoice::Phase::Failed;
    voice.failure = QStringLiteral("В записи не нашлось речи");
    voice.modelOffer.clear();
    helper->mirrorPhase(voice);
    EXPECT_EQ(bridge.reply(), QStringLiteral("В записи не нашлось речи"));
    EXPECT_TRUE(bridge.last().value("choices").toArray().isEmpty());
}

TEST_F(Live, TheVoiceFlowsPhasesInThePanel)
{
    voice.kind = VoiceKind::Call;
    voice.phase = HelperVoice::Phase::Recording;
    helper->mirrorPhase(voice);
    EXPECT_TRUE(bridge.reply().startsWith(QStringLiteral("Записываю совещание · 0:00")));
    // A double tap while it records finishes the recording.
    helper->summon();
    EXPECT_EQ(bridge.reply(), QStringLiteral("Заканчиваю запись…"));
    EXPECT_EQ(bridge.mood(), QStringLiteral("thinking"));
    turns();
    EXPECT_EQ(calls, QStringList {QStringLiteral("stop")});

    voice.phase = HelperVoice::Phase::Processing;
    helper->mirrorPhase(voice);
    EXPECT_EQ(bridge.reply(), QStringLiteral("Разбираю совещание…"));
    // A double tap while it thinks greets in place of hiding.
    helper->summon();
    EXPECT_TRUE(bridge.visible);
    EXPECT_EQ(bridge.reply(), QStringLiteral("Я тут. Держите правый Alt и говорите — или напишите мне ✎"));

    voice.phase = HelperVoice::Phase::Result;
    voice.meetingId = QStringLiteral("m1");
    helper->mirrorPhase(voice);
    EXPECT_EQ(bridge.reply(), QStringLiteral("План готов — он в «Планах»"));
    const QJsonArray offered = bridge.last().value("choices").toArray();
    ASSERT_EQ(offered.size(), 2);
    EXPECT_EQ(offered[0].toObject().value("id"), QJsonValue("plan"));
    EXPECT_EQ(offered[1].toObject().value("title"), QJsonValue("Понятно"));
    advance(29.9);
    EXPECT_FALSE(bridge.reply().isEmpty());
    advance(0.2);
    EXPECT_TRUE(bridge.reply().isEmpty());

    // Going back to idle leaves the panel as it was.
    const qsizetype sent = bridge.shown.size();
    voice.phase = HelperVoice::Phase::Idle;
    helper->mirrorPhase(voice);
    EXPECT_EQ(bridge.shown.size(), sent);

    // A result taken in the window before the panel settles takes its offer away.
    voice.phase = HelperVoice::Phase::Result;
    voice.meetingId = QStringLiteral("m2");
    helper->mirrorPhase(voice);
    ASSERT_EQ(bridge.reply(), QStringLiteral("План готов — он в «Планах»"));
    advance(5);
    voice.phase = HelperVoice::Phase::Idle;
    helper->mirrorPhase(voice);
    EXPECT_TRUE(bridge.reply().isEmpty());
    EXPECT_TRUE(bridge.last().value("choices").toArray().isEmpty());
}

TEST_F(Live, EachActionAndChoiceDoesWhatItSays)
{
    const struct {
        const char *action;
        const char *meeting;
        QStringList calls;
        bool visible;    // right after the action
        int updates;     // sent by it
    } table[] = {
        {"open", "", {"ask", "front"}, false, 0},
        {"choice:open", "", {"voiceSheet", "front"}, false, 0},
        {"choice:plan", "m1", {"plan:m1", "front"}, false, 0},
        {"choice:plan", "", {"front"}, false, 0},
        {"dismiss", "", {}, true, 1},
        {"newshot", "", {}, true, 0},
        {"dragged", "", {}, true, 0},
        {"help", "", {}, true, 1},        // the tour begins again
        {"close", "", {}, false, 0},
        {"something", "", {}, false, 0},
        {"choice:ok", "", {}, true, 0},
        {"choice:decline", "", {}, true, 1},
    };
    for (const auto &row : table) {
        helper->hide();
        helper->summon();   // the greeting, panel up
        voice.meetingId = QString::fromUtf8(row.meeting);
        calls.clear();
        const qsizetype sent = bridge.shown.size();
        act(QString::fromUtf8(row.action));
        EXPECT_EQ(calls, row.calls) << row.action;
        EXPECT_EQ(bridge.visible, row.visible) << row.action;
        EXPECT_EQ(bridge.shown.size() - sent, row.updates) << row.action;
    }
    EXPECT_EQ(bridge.reply(), QStringLiteral("Не отправляю"));
    advance(2.9);
    EXPECT_EQ(bridge.reply(), QStringLiteral("Не отправляю"));
    advance(0.2);
    EXPECT_TRUE(bridge.reply().isEmpty());
}

TEST_F(Live, WithMascotsHiddenThePanelStaysStillAndPlain)
{
    mascots = false;
    strict = true;
    look = {};   // no look to be had: the plain one
    helper->summon();
    EXPECT_FALSE(helper->companionRunning());
    const QJsonObject sent = bridge.last();
    EXPECT_EQ(sent.value("strict"), QJsonValue(true));
    EXPECT_EQ(sent.value("look").toObject(), (QJsonObject {{"form", "capsule"}, {"glow", 9536729}, {"eyes", "pill"}}));
    act(QStringLiteral("mic"));
    EXPECT_EQ(bridge.reply(), QStringLiteral("Слушаю"));   // no line of the mascot's day
    const qsizetype sent2 = bridge.shown.size();
    for (int i = 0; i < 60; ++i)
        advance(1);
    // Only the listener's own end (8 s without words, nothing heard) changed the panel.
    EXPECT_FALSE(helper->companionRunning());
    EXPECT_EQ(bridge.shown.size() - sent2, 1);
    EXPECT_EQ(bridge.mood(), QStringLiteral("idle"));
    EXPECT_TRUE(commands.isEmpty());
}
