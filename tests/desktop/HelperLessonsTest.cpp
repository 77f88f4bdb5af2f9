#include "FakeBridge.h"

#include "desktop/LessonTexts.h"
#include "desktop/DesktopHelper.h"
#include "kit/CommandListener.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/SettingsSuite.h"
#include "support/ScriptedRecogniser.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace dunmar;
using dunmar::test::FakeBridge;

namespace {

const QString kIntro = QStringLiteral(
    "Стоп-стоп! Сначала я вас обучу — пара минут. Всё понарошку: ничего не запишу и не поставлю. "
    "Пропустить — дважды правый Super");
const QString kTalk = QStringLiteral(
    "Шаг 1 из 6 · Зажмите правый Alt и скажите что-нибудь, например «напомни завтра в 10 позвонить маме». "
    "Отпустите — когда договорите");
const QString kTap = QStringLiteral(
    "Шаг 2 из 6 · Можно и мышкой: нажмите на меня один раз — я слушаю. Договорите — нажмите ещё раз");
const QString kWrite = QStringLiteral(
    "Шаг 3 из 6 · А можно писать — что угодно, как в чат. Нажмите ✎ внизу, напишите и нажмите Enter");
const QString kShot = QStringLiteral(
    "Шаг 4 из 6 · Скриншоты сразу попадают ко мне на полку — кнопка с картинкой внизу. Сделайте скриншот "
    "клавишей PrtSc — увидите. Их можно тащить в любое приложение, ✕ — убрать с полки. Не хочется — нажмите "
    "на меня, пойдём дальше");
const QString kRecord = QStringLiteral(
    "Шаг 5 из 6 · Скажете «сделай заметку» — пойдёт запись: красный огонёк и время. Закончить — нажмите на "
    "меня или дважды правый Super; ✕ — не сохранять\n0:0");
const QString kThinking = QStringLiteral("Шаг 5 из 6 · Потом разбираю — по контуру бежит огонёк. Это я думаю, честно");
const QString kDone = QStringLiteral(
    "Шаг 5 из 6 · И готово — галочка, а под ответом кнопки: добавить задачи или проверить в Дунмаре");
const QString kDrag = QStringLiteral(
    "Шаг 6 из 6 · Последнее: перетащите меня, куда вам удобно, — схватите и тяните. Дважды правый Super — "
    "показать или спрятать, «?» — обучение снова");
const QString kFinished = QStringLiteral("Всё, вы готовы! Держите правый Alt и говорите — я рядом");
const QString kGreeting = QStringLiteral("Я тут. Держите правый Alt и говорите — или напишите мне ✎");
const QString kNothing = QStringLiteral("Ничего не расслышал — давайте ещё раз");

QStringList talkPraise(const QString &t)
{
    return {QStringLiteral("Ого, чётко! «%1» — понял с первого раза").arg(t),
            QStringLiteral("«%1» — есть! Голос у вас прямо для радио").arg(t),
            QStringLiteral("Слышу отлично: «%1». Вот так и будем работать").arg(t)};
}
QStringList tapPraise(const QString &t)
{
    return {QStringLiteral("И мышкой получилось: «%1». Вы быстро учитесь!").arg(t),
            QStringLiteral("«%1» — принято. Скоро будете управлять мной не глядя").arg(t),
            QStringLiteral("Готово: «%1». Кажется, мы сработаемся").arg(t)};
}
QStringList writePraise(const QString &t)
{
    return {QStringLiteral("Пишете быстрее, чем я думаю: «%1»").arg(t),
            QStringLiteral("«%1» — прочитал. Удобно, когда рядом все спят или идёт созвон").arg(t),
            QStringLiteral("Ага, «%1». Буквы я тоже люблю").arg(t)};
}
const QStringList kDragged {QStringLiteral("Отличное место! Я тут обживусь"), QStringLiteral("О, тут вид получше. Спасибо!"),
                            QStringLiteral("Переехал! Новоселье отметим кофе")};

// A helper on a recording bridge whose user has not seen the tour, with a
// port that counts every way into the assistant, the voice flow and the stores.
struct Tour : ::testing::Test
{
    ScopedVirtualClock clock;
    QTemporaryDir dir;
    SettingsSuite settings {QStringLiteral("test"), dir.filePath(QStringLiteral("s.json"))};
    std::shared_ptr<test::ScriptedRecogniser> ear = std::make_shared<test::ScriptedRecogniser>();
    FakeBridge bridge;
    std::unique_ptr<DesktopHelper> helper;
    int commands = 0;
    QStringList calls;
    HelperVoice voice;

    void SetUp() override
    {
        platform::setLogSink([](const QString &) {});
        helper = std::make_unique<DesktopHelper>(ear);
        HelperPort port;
        port.runCommand = [this](QString, HelperPort::History) -> QCoro::Task<AssistantReply> {
            ++commands;
            co_return AssistantReply::make(AssistantReply::Kind::Done, QStringLiteral("Готово"));
        };
        port.voice = [this] { return voice; };
        port.stopRecording = [this] { calls << QStringLiteral("stop"); };
        port.cancelRecording = [this] { calls << QStringLiteral("cancel"); };
        port.finishWithoutAnalysis = [this] { calls << QStringLiteral("keep"); };
        port.addResultTasks = [this] { calls << QStringLiteral("addTasks"); };
        port.completeReminder = [this] { calls << QStringLiteral("complete"); };
        port.snoozeReminder = [this] { calls << QStringLiteral("snooze"); };
        port.openAsk = [this] { calls << QStringLiteral("ask"); };
        port.openVoiceSheet = [this] { calls << QStringLiteral("voiceSheet"); };
        port.openPlan = [this](const QString &) { calls << QStringLiteral("plan"); };
        port.bringAppToFront = [this] { calls << QStringLiteral("front"); };
        port.screenshotToTasks = [this](const QString &) { calls << QStringLiteral("shot"); };
        port.mascotShown = [] { return true; };
        helper->setPort(std::move(port));
        helper->seedRandom(104);
        ASSERT_TRUE(helper->startWith(&settings, &bridge));
    }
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
    void say(const QString &words)
    {
        ASSERT_FALSE(ear->starts.isEmpty());
        ear->partial(ear->starts.last().token, words);
        turns();
    }
    bool seen() const { return settings.value(QStringLiteral("helperTutorialSeen")).toBool(); }
    // Walks from a first summon to the start of `lesson`.
    void walkTo(HelperLesson lesson)
    {
        helper->summon();
        advance(7);
        if (lesson == HelperLesson::Talk)
            return;
        helper->talk(true);
        turns();
        say(QStringLiteral("раз"));
        helper->talk(false);
        turns();
        advance(6);
        if (lesson == HelperLesson::Tap)
            return;
        act(QStringLiteral("mic"));
        say(QStringLiteral("два"));
        act(QStringLiteral("mic"));
        advance(6);
        if (lesson == HelperLesson::Write)
            return;
        act(QStringLiteral("say:три"));
        advance(6);
        if (lesson == HelperLesson::Shot)
            return;
        act(QStringLiteral("mic"));
        advance(3.5);
        if (lesson == HelperLesson::Record)
            return;
        advance(17.5);
    }
};

// One step of the walk: what the user does, then how long the clock runs,
// then what the panel shows. An empty `replies` list means the exact reply.
struct Row
{
    enum Do { Summon, TalkDown, TalkUp, Action, Say, Wait } what;
    QString argument;
    double then;
    QString mood;
    QString reply;
    QStringList replies = {};   // one of these (a random pick)
    QStringList moods = {};
};

TEST_F(Tour, TheFirstSummonWalksTheSixStepsAndMarksTheTourSeen)
{
    const QString spoken = QStringLiteral("напомни завтра в 10 позвонить маме");
    const QString tapped = QStringLiteral("позвони Борису");
    const QStringList praised {"love", "happy", "wink"};
    const Row rows[] = {
        {Row::Summon, {}, 0, "surprised", kIntro},
        {Row::Wait, {}, 6.9, "surprised", kIntro},
        {Row::Wait, {}, 0.1, "idle", kTalk},
        // Step 1: the talk key held, words, let go.
        {Row::TalkDown, {}, 0, "listening", QStringLiteral("Держите и говорите…")},
        {Row::Say, spoken, 0, "listening", QString()},
        {Row::TalkUp, {}, 0, {}, {}, talkPraise(spoken), praised},
        {Row::Wait, {}, 5.9, {}, {}, talkPraise(spoken), praised},
        {Row::Wait, {}, 0.1, "idle", kTap},
        // Step 2: the mascot clicked, words, clicked again.
        {Row::Action, "mic", 0, "listening", QStringLiteral("Говорите! Договорите — нажмите на меня ещё раз")},
        {Row::Say, tapped, 0, "listening", QString()},
        {Row::Action, "mic", 0, {}, {}, tapPraise(tapped), praised},
        {Row::Wait, {}, 6, "wink", kWrite},
        // Step 3: typed, spaces and line breaks around it dropped.
        {Row::Action, "say:  купить хлеб \n", 0, {}, {}, writePraise(QStringLiteral("купить хлеб")), praised},
        {Row::Wait, {}, 6, "happy", kShot},
        // Step 4: a new picture on the shelf.
        {Row::Action, "newshot", 0, "love",
         QStringLiteral("Вот он, уже на полке! Тащите его в чат, письмо или документ — куда угодно")},
        {Row::Wait, {}, 5.9, "love",
         QStringLiteral("Вот он, уже на полке! Тащите его в чат, письмо или документ — куда угодно")},
        // Step 5: seven frames a second apart, thinking, done.
        {Row::Wait, {}, 0.1, "recording", kRecord + u'0'},
        {Row::Wait, {}, 1, "recording", kRecord + u'1'},
        {Row::Wait, {}, 1, "recording", kRecord + u'2'},
        {Row::Wait, {}, 1, "recording", kRecord + u'3'},
        {Row::Wait, {}, 1, "recording", kRecord + u'4'},
        {Row::Wait, {}, 1, "recording", kRecord + u'5'},
        {Row::Wait, {}, 1, "recording", kRecord + u'6'},
        {Row::Wait, {}, 1, "thinking", kThinking},
        {Row::Wait, {}, 4.4, "thinking", kThinking},
        {Row::Wait, {}, 0.1, "done", kDone},
        {Row::Wait, {}, 5.9, "done", kDone},
        {Row::Wait, {}, 0.1, "wink", kDrag},
        // Step 6: the panel moved.
        {Row::Action, "dragged", 0, "happy", {}, kDragged},
        {Row::Wait, {}, 4.4, "happy", {}, kDragged},
        {Row::Wait, {}, 0.1, "happy", kFinished},
        {Row::Wait, {}, 5.9, "happy", kFinished},
        {Row::Wait, {}, 0.1, "idle", QString()},
    };
    int n = 0;
    for (const Row &row : rows) {
        switch (row.what) {
        case Row::Summon: helper->summon(); break;
        case Row::TalkDown: helper->talk(true); break;
        case Row::TalkUp: helper->talk(false); break;
        case Row::Action: act(row.argument); break;
        case Row::Say: say(row.argument); break;
        case Row::Wait: break;
        }
        turns();
        if (row.then > 0)
            advance(row.then);
        const QString reply = bridge.reply();
        if (row.replies.isEmpty())
            EXPECT_EQ(reply, row.reply) << "row " << n;
        else
            EXPECT_TRUE(row.replies.contains(reply)) << "row " << n << ": " << reply.toStdString();
        if (row.moods.isEmpty())
            EXPECT_EQ(bridge.mood(), row.mood) << "row " << n;
        else
            EXPECT_TRUE(row.moods.contains(bridge.mood())) << "row " << n;
        EXPECT_EQ(bridge.last().value("heard").toString(), row.what == Row::Say ? row.argument : QString()) << "row " << n;
        // Until the last step ends the tour is unseen.
        EXPECT_EQ(seen(), n >= 30) << "row " << n;
        ++n;
    }
    EXPECT_FALSE(helper->lesson());
    // Make-believe: nothing reached the assistant, the voice flow or the stores.
    EXPECT_EQ(commands, 0);
    EXPECT_TRUE(calls.isEmpty()) << calls.join(u',').toStdString();
    // The next summon after the panel hid greets.
    helper->hide();
    helper->summon();
    EXPECT_EQ(bridge.reply(), kGreeting);
}

TEST_F(Tour, TheStepTextsNameTheChosenKeys)
{
    const lessonTexts::Keys keys {6, QStringLiteral("левый Super"), QStringLiteral("правый Ctrl")};
    const struct {
        HelperLesson lesson;
        const char *mood;
        const char *reply;
    } table[] = {
        {HelperLesson::Intro, "surprised",
         "Стоп-стоп! Сначала я вас обучу — пара минут. Всё понарошку: ничего не запишу и не поставлю. Пропустить — "
         "дважды левый Super"},
        {HelperLesson::Talk, "idle",
         "Шаг 1 из 6 · Зажмите правый Ctrl и скажите что-нибудь, например «напомни завтра в 10 позвонить маме». Отпустите — "
         "когда договорите"},
        {HelperLesson::SpeakTalk, "listening", "Держите и говорите…"},
        {HelperLesson::SpeakTap, "listening", "Говорите! Договорите — нажмите на меня ещё раз"},
        {HelperLesson::Record, "recording",
         "Шаг 5 из 6 · Скажете «сделай заметку» — пойдёт запись: красный огонёк и время. Закончить — нажмите на меня или "
         "дважды левый Super; ✕ — не сохранять\n0:00"},
        {HelperLesson::Drag, "wink",
         "Шаг 6 из 6 · Последнее: перетащите меня, куда вам удобно, — схватите и тяните. Дважды левый Super — показать или "
         "спрятать, «?» — обучение снова"},
    };
    for (const auto &row : table) {
        EXPECT_EQ(lessonTexts::stepMood(row.lesson), QString::fromLatin1(row.mood)) << int(row.lesson);
        EXPECT_EQ(lessonTexts::stepReply(row.lesson, keys), QString::fromUtf8(row.reply)) << int(row.lesson);
    }
    EXPECT_EQ(lessonTexts::finished(keys), QStringLiteral("Всё, вы готовы! Держите правый Ctrl и говорите — я рядом"));

    // The stored keys reach the controller's texts.
    settings.setValue(QStringLiteral("helperKey"), 55);
    settings.setValue(QStringLiteral("helperTalkKey"), 62);
    helper->summon();
    EXPECT_EQ(bridge.reply(), QString::fromUtf8(table[0].reply));
    advance(7);
    EXPECT_EQ(bridge.reply(), QString::fromUtf8(table[1].reply));
}

TEST_F(Tour, PraiseQuotesAtMostSixtyCharacters)
{
    const QString sixty = QStringLiteral("абвгдеёжзи").repeated(6);
    const QString family = QStringLiteral("👨‍👩‍👧");   // one character of five code points
    const struct {
        QString text;
        QString quoted;
    } table[] = {
        {sixty, sixty},
        {sixty + QStringLiteral("к"), sixty + QStringLiteral("…")},
        {sixty.left(59) + family, sixty.left(59) + family},
        {sixty + family, sixty + QStringLiteral("…")},
        {sixty.left(59) + family + QStringLiteral("ab"), sixty.left(59) + family + QStringLiteral("…")},
        {QStringLiteral("да"), QStringLiteral("да")},
    };
    for (const auto &row : table)
        EXPECT_EQ(lessonTexts::quoted(row.text), row.quoted) << row.text.toStdString();

    // Spoken in step 1: 61 characters come back as 60 and "…" inside the quotes.
    walkTo(HelperLesson::Talk);
    helper->talk(true);
    turns();
    say(sixty + QStringLiteral("к"));
    helper->talk(false);
    turns();
    EXPECT_TRUE(talkPraise(sixty + QStringLiteral("…")).contains(bridge.reply())) << bridge.reply().toStdString();
}

TEST_F(Tour, NothingHeardOrTypedRepeatsTheStep)
{
    walkTo(HelperLesson::Talk);
    helper->talk(true);
    turns();
    helper->talk(false);   // let go without a word
    turns();
    EXPECT_EQ(bridge.reply(), kNothing);
    EXPECT_EQ(bridge.mood(), QStringLiteral("surprised"));
    advance(2.4);
    EXPECT_EQ(bridge.reply(), kNothing);
    advance(0.1);
    EXPECT_EQ(bridge.reply(), kTalk);

    // The listener ends by itself after 8 s without words: the same.
    act(QStringLiteral("help"));
    advance(7);
    helper->talk(true);
    turns();
    advance(8.5);   // the listener gives up after 8 s without words
    EXPECT_EQ(bridge.reply(), kNothing);
    advance(2.5);
    EXPECT_EQ(bridge.reply(), kTalk);

    helper->hide();
    act(QStringLiteral("help"));
    advance(7);
    helper->talk(true);
    turns();
    say(QStringLiteral("раз"));
    helper->talk(false);
    turns();
    advance(6);
    act(QStringLiteral("mic"));
    say(QStringLiteral("два"));
    act(QStringLiteral("mic"));
    advance(6);
    ASSERT_EQ(bridge.reply(), kWrite);
    act(QStringLiteral("say: \n\t "));
    EXPECT_EQ(bridge.reply(), kNothing);
    advance(2.5);
    EXPECT_EQ(bridge.reply(), kWrite);
    EXPECT_EQ(helper->lesson(), HelperLesson::Write);
    EXPECT_EQ(commands, 0);
}

// In each step the panel's other actions are taken and change nothing.
TEST_F(Tour, OtherActionsChangeNothingWhileTheTourRuns)
{
    const struct {
        HelperLesson step;
        QStringList actions;
    } table[] = {
        {HelperLesson::Talk, {"talkEnd", "mic", "say:привет", "open", "newshot", "dragged", "holdStart",
                              "holdEnd", "choice:confirm", "totasks:/tmp/a.png", "что-то"}},
        {HelperLesson::Tap, {"talkStart", "talkEnd", "say:привет", "open", "newshot", "dragged"}},
        {HelperLesson::Write, {"talkStart", "mic", "open", "newshot", "dragged", "choice:add"}},
        {HelperLesson::Shot, {"talkStart", "say:привет", "open", "dragged", "holdStart"}},
        {HelperLesson::Record, {"talkStart", "mic", "say:привет", "open", "newshot", "dragged"}},
    };
    for (const auto &row : table) {
        if (helper->lesson())
            act(QStringLiteral("close"));
        settings.setValue(QStringLiteral("helperTutorialSeen"), false);
        walkTo(row.step);
        ASSERT_EQ(helper->lesson(), row.step) << int(row.step);
        for (const QString &a : row.actions) {
            const qsizetype sent = bridge.shown.size();
            if (a == QLatin1String("talkStart") || a == QLatin1String("talkEnd"))
                helper->talk(a == QLatin1String("talkStart"));
            else
                act(a);
            turns();
            EXPECT_EQ(bridge.shown.size(), sent) << int(row.step) << " " << a.toStdString();
            EXPECT_EQ(helper->lesson(), row.step) << int(row.step) << " " << a.toStdString();
            EXPECT_FALSE(helper->ear()->listening()) << a.toStdString();
        }
        EXPECT_TRUE(bridge.visible);
    }
    EXPECT_EQ(commands, 0);
    EXPECT_TRUE(calls.isEmpty()) << calls.join(u',').toStdString();
    EXPECT_FALSE(seen());
    // A due reminder stays with the app while the tour runs.
    EXPECT_FALSE(helper->showReminder({QStringLiteral("r1"), QStringLiteral("15:00"), QStringLiteral("Позвонить"), false}));
}

TEST_F(Tour, ClickingTheMascotInStepFourSkipsTheShot)
{
    walkTo(HelperLesson::Shot);
    act(QStringLiteral("mic"));
    EXPECT_EQ(bridge.reply(), QStringLiteral("Ладно, скриншоты потом. Но полка вас ждёт"));
    EXPECT_EQ(bridge.mood(), QStringLiteral("wink"));
    advance(3.4);
    EXPECT_EQ(helper->lesson(), HelperLesson::Shot);
    advance(0.1);
    EXPECT_EQ(bridge.reply(), kRecord + u'0');
}

TEST_F(Tour, TheDoubleTapOrCloseEndsItAndHelpStartsAgain)
{
    // The double tap during the intro: the closing line, seen; never again at a summon.
    helper->summon();
    ASSERT_EQ(bridge.reply(), kIntro);
    helper->summon();
    EXPECT_EQ(bridge.reply(), kFinished);
    EXPECT_TRUE(seen());
    EXPECT_FALSE(helper->lesson());
    advance(30);   // no step of the tour is left to run
    EXPECT_TRUE(bridge.reply().isEmpty());
    helper->summon();   // the panel is up: hides
    EXPECT_FALSE(bridge.visible);
    helper->summon();
    EXPECT_EQ(bridge.reply(), kGreeting);

    // "?" mid-recording begins again at the intro; the frames stop at once.
    act(QStringLiteral("help"));
    EXPECT_EQ(bridge.reply(), kIntro);
    act(QStringLiteral("close"));
    settings.setValue(QStringLiteral("helperTutorialSeen"), false);
    walkTo(HelperLesson::Record);
    advance(2);
    ASSERT_EQ(bridge.reply(), kRecord + u'2');
    act(QStringLiteral("help"));
    EXPECT_EQ(bridge.reply(), kIntro);
    const qsizetype sent = bridge.shown.size();
    advance(6.9);
    EXPECT_EQ(bridge.shown.size(), sent);
    EXPECT_EQ(helper->lesson(), HelperLesson::Intro);

    // ✕ while listening in step 1: the words are dropped, the tour is seen, the panel closes.
    advance(0.1);
    helper->talk(true);
    turns();
    ASSERT_TRUE(helper->ear()->listening());
    say(QStringLiteral("секрет"));
    act(QStringLiteral("close"));
    EXPECT_FALSE(helper->ear()->listening());
    EXPECT_FALSE(bridge.visible);
    EXPECT_TRUE(seen());
    EXPECT_FALSE(helper->lesson());
    advance(10);
    EXPECT_EQ(commands, 0);
    helper->summon();
    EXPECT_EQ(bridge.reply(), kGreeting);
}

// Random panel action strings in each waiting step: none reaches the
// assistant or the program, and only ✕, the bubble's ✕ and "?" end or
// restart the tour.
TEST_F(Tour, RandomActionStringsNeverLeaveTheTour)
{
    QRandomGenerator random(3104);
    const QStringList words {"mic", "holdStart", "holdEnd", "dismiss", "help", "newshot", "dragged", "open",
                             "close", "talkStart", "talkEnd"};
    const QStringList prefixes {"say:", "choice:", "totasks:", "help", "mic"};
    const QString noise = QStringLiteral("ab:/. \n\t✎ёж../\u0000%1");
    const HelperLesson steps[] = {HelperLesson::Talk, HelperLesson::Tap, HelperLesson::Write, HelperLesson::Shot,
                                  HelperLesson::Drag};
    int checked = 0, ended = 0, restarted = 0;
    for (const HelperLesson step : steps) {
        for (int i = 0; i < 120; ++i) {
            if (!helper->lesson() || i == 0) {
                if (helper->lesson())
                    act(QStringLiteral("close"));
                helper->hide();
                settings.setValue(QStringLiteral("helperTutorialSeen"), false);
                walkTo(step);
                ASSERT_EQ(helper->lesson(), step);
            }
            QString tail;
            for (int n = random.bounded(0, 10); n > 0; --n)
                tail += noise.at(random.bounded(noise.size()));
            const int pick = random.bounded(3);
            const QString text = pick == 0 ? words.at(random.bounded(words.size()))
                               : pick == 1 ? prefixes.at(random.bounded(prefixes.size())) + tail
                                           : tail;
            const bool ends = text == QLatin1String("close") || text == QLatin1String("dismiss");
            const bool again = text == QLatin1String("help");
            act(text);
            ASSERT_EQ(helper->lesson().has_value(), !ends) << text.toStdString();
            if (again)
                ASSERT_EQ(helper->lesson(), HelperLesson::Intro);
            ASSERT_EQ(seen(), ends) << text.toStdString();
            ASSERT_EQ(commands, 0) << text.toStdString();
            ASSERT_TRUE(calls.isEmpty()) << text.toStdString();
            ended += ends;
            restarted += again;
            ++checked;
            // Now and then, time for the tour's own steps.
            advance(random.bounded(0, 4));
            if (helper->ear()->listening())
                helper->talk(false);
            turns();
        }
    }
    EXPECT_EQ(checked, 5 * 120);
    EXPECT_GT(ended, 20);
    EXPECT_GT(restarted, 10);
}

// The bubble's ✕ does what it says during the tour too: the line goes, and
// with it the tour.
TEST_F(Tour, TheBubblesCrossClearsTheLineAndEndsTheTour)
{
    walkTo(HelperLesson::Write);
    act(QStringLiteral("dismiss"));
    EXPECT_FALSE(helper->lesson());
    EXPECT_TRUE(seen());
    EXPECT_TRUE(bridge.visible);
    EXPECT_TRUE(bridge.reply().isEmpty());
    EXPECT_EQ(bridge.mood(), QStringLiteral("idle"));
    const qsizetype sent = bridge.shown.size();
    advance(10);   // no step of the tour and no settle of its closing line follows
    for (qsizetype i = sent; i < bridge.shown.size(); ++i)
        EXPECT_TRUE(QJsonDocument::fromJson(bridge.shown[i].toUtf8()).object().value("reply").toString().isEmpty());
    EXPECT_EQ(commands, 0);
}

TEST_F(Tour, WithoutSpeechTheSpokenStepsPassOn)
{
    ear->isAvailable = false;
    walkTo(HelperLesson::Talk);
    helper->talk(true);
    turns();
    const QString error = helper->ear()->error();
    ASSERT_FALSE(error.isEmpty());
    EXPECT_EQ(bridge.reply(), error);
    EXPECT_EQ(helper->lesson(), HelperLesson::Talk);
    advance(5.9);
    EXPECT_EQ(bridge.reply(), error);
    advance(0.1);
    EXPECT_EQ(bridge.reply(), kTap);
    act(QStringLiteral("mic"));
    EXPECT_EQ(bridge.reply(), error);
    advance(6);
    EXPECT_EQ(bridge.reply(), kWrite);
    EXPECT_EQ(commands, 0);
}

} // namespace
