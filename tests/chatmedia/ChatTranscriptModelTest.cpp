#include "chatmedia/ChatTranscriptModel.h"

#include "ScriptedModel.h"
#include "support/RandomInput.h"
#include "platform/Clock.h"
#include "platform/Timer.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace dunmar;
using namespace dunmar::chatmedia;

namespace {

TaskItem task(const QString &title)
{
    TaskItem t;
    t.title = title;
    return t;
}

// The world of one bubble, scripted: what the store holds, the file, what
// the recogniser hears and what the model answers, each after a delay on
// the test clock; what the panel did is counted.
struct Script {
    std::optional<VoiceDigestResult> stored;
    QList<VoiceDigestResult> saved;
    std::optional<QString> file = QStringLiteral("/scratch/voice.m4a");
    std::optional<QString> heard = QStringLiteral("Позвоню в банк завтра утром");
    qint64 fetchMs = 100;
    bool hasModel = true;
    std::optional<VoiceDigestResult> answer;
    qint64 digestMs = 100;
    int fetches = 0, transcriptions = 0, modelAsks = 0, digests = 0;
    QList<QList<TaskItem>> added;
    QList<QPair<QString, QString>> notices;
    std::optional<SpeechModelOffer> missing; // the speech model is not ready
    int offersTaken = 0;
    test::ScriptedModel model;

    ChatTranscriptHooks hooks()
    {
        ChatTranscriptHooks h;
        h.load = [this](QString) -> QCoro::Task<std::optional<VoiceDigestResult>> { co_return std::optional<VoiceDigestResult>(stored); };
        h.save = [this](QString key, VoiceDigestResult r) {
            EXPECT_EQ(key, QStringLiteral("files/voice-1"));
            saved.append(r);
        };
        h.fetch = [this](cloud::Attach, DunmarCloud *) -> QCoro::Task<std::optional<QString>> {
            ++fetches;
            co_await sleepFor(fetchMs);
            co_return std::optional<QString>(file);
        };
        h.transcribe = [this](QString path) -> QCoro::Task<std::optional<QString>> {
            EXPECT_EQ(path, *file);
            ++transcriptions;
            co_return std::optional<QString>(heard);
        };
        h.textModel = [this]() -> QCoro::Task<TextModel *> {
            ++modelAsks;
            co_return hasModel ? &model : nullptr;
        };
        h.digest = [this](QString text, TextModel &) -> QCoro::Task<std::optional<VoiceDigestResult>> {
            EXPECT_EQ(text, heard.value_or(QString()).trimmed());
            ++digests;
            co_await sleepFor(digestMs);
            co_return std::optional<VoiceDigestResult>(answer);
        };
        h.addTasks = [this](QList<TaskItem> tasks) { added.append(tasks); };
        h.showNotice = [this](QString icon, QString text) { notices.append({icon, text}); };
        h.missingModel = [this] { return missing; };
        h.takeModelOffer = [this] { ++offersTaken; };
        return h;
    }
};

cloud::Attach voiceAttach()
{
    cloud::Attach a;
    a.kind = QStringLiteral("voice");
    a.key = QStringLiteral("files/voice-1");
    a.name = QStringLiteral("Голосовое.m4a");
    a.duration = 4;
    return a;
}

// One bubble's panel on the test clock.
class Panel
{
public:
    explicit Panel(Script &script) : model(script.hooks()), reveals(&model, &ChatTranscriptModel::revealWanted)
    {
        model.setAttach(voiceAttach());
        model.appear();
        settle();
    }
    // A millisecond at a time, so what a step starts runs on within the same call.
    void advance(qint64 ms)
    {
        for (qint64 t = 0; t < ms; ++t) {
            clock->advance(1);
            settle();
        }
    }
    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    ScopedVirtualClock clock;
    ChatTranscriptModel model;
    QSignalSpy reveals;
};

VoiceDigestResult digested(QList<TaskItem> tasks, std::optional<QString> summary, std::optional<bool> flag)
{
    return {QStringLiteral("Позвоню в банк завтра утром"), std::move(summary), std::move(tasks), flag};
}

} // namespace

TEST(ChatTranscriptModel, TextListensThenShowsAndStoresTheWords)
{
    Script script;
    Panel p(script);
    p.model.tap(QStringLiteral("text"));
    EXPECT_EQ(p.model.panel(), QStringLiteral("text"));
    EXPECT_EQ(p.model.panelMotion(), Motion::spring(0.45, 0.86));
    EXPECT_TRUE(p.model.listening());
    EXPECT_EQ(p.model.content(), QStringLiteral("placeholder"));
    EXPECT_EQ(p.model.placeholderName(), QStringLiteral("Слушаю…"));
    EXPECT_EQ(p.reveals.size(), 1);

    p.advance(100);
    EXPECT_FALSE(p.model.listening());
    EXPECT_EQ(p.model.content(), QStringLiteral("transcript"));
    EXPECT_EQ(p.model.transcript(), QStringLiteral("Позвоню в банк завтра утром"));
    ASSERT_EQ(script.saved.size(), 1);
    EXPECT_EQ(script.saved[0], (VoiceDigestResult{QStringLiteral("Позвоню в банк завтра утром"), std::nullopt, {}, false}));
    EXPECT_EQ(p.reveals.size(), 2); // once opened, once filled
    EXPECT_EQ(script.modelAsks, 0);
}

TEST(ChatTranscriptModel, BriefWhileTextIsOpenClosesWaitsThenDigests)
{
    Script script;
    script.answer = VoiceDigestResult{QString(), QStringLiteral("Звонок в банк."), {task(QStringLiteral("Позвонить в банк"))}, true};
    Panel p(script);
    p.model.tap(QStringLiteral("text"));
    p.advance(100);

    p.model.tap(QStringLiteral("brief"));
    EXPECT_EQ(p.model.panel(), QString());
    EXPECT_EQ(p.model.panelMotion(), Motion::easeOut(0.16));
    p.advance(169);
    EXPECT_EQ(p.model.panel(), QString());
    p.advance(1);
    EXPECT_EQ(p.model.panel(), QStringLiteral("brief"));
    EXPECT_EQ(p.model.panelMotion(), Motion::spring(0.45, 0.86));
    // The stored transcript is not digested: the model runs, once.
    EXPECT_TRUE(p.model.digesting());
    EXPECT_EQ(p.model.content(), QStringLiteral("placeholder"));
    EXPECT_EQ(p.model.placeholderName(), QStringLiteral("Разбираю…"));
    p.advance(100);
    EXPECT_FALSE(p.model.digesting());
    EXPECT_EQ(p.model.content(), QStringLiteral("digest"));
    EXPECT_EQ(p.model.summary(), QStringLiteral("Звонок в банк."));
    EXPECT_EQ(p.model.taskLines(), QStringList{QStringLiteral("•  Позвонить в банк")});
    EXPECT_EQ(script.fetches, 1);
    EXPECT_EQ(script.digests, 1);
    ASSERT_EQ(script.saved.size(), 2);
    EXPECT_EQ(script.saved[1].text, QStringLiteral("Позвоню в банк завтра утром"));
    EXPECT_EQ(script.saved[1].digested, std::optional(true));
}

TEST(ChatTranscriptModel, TheOpenTabClosesWithoutAJob)
{
    Script script;
    script.stored = VoiceDigestResult{QStringLiteral("Уже готово"), std::nullopt, {}, false};
    Panel p(script);
    p.model.tap(QStringLiteral("text"));
    EXPECT_EQ(p.model.content(), QStringLiteral("transcript"));
    p.model.tap(QStringLiteral("text"));
    EXPECT_EQ(p.model.panel(), QString());
    EXPECT_EQ(p.model.panelMotion(), Motion::spring(0.45, 0.86));
    p.advance(1000);
    EXPECT_EQ(p.model.panel(), QString());
    EXPECT_EQ(script.fetches, 0);
    EXPECT_EQ(script.modelAsks, 0);
}

TEST(ChatTranscriptModel, TheDigestedFlagDecidesWhetherTheModelRuns)
{
    struct Case {
        const char *name;
        VoiceDigestResult stored;
        bool modelRuns;
        bool nothingFound;
    };
    const QList<Case> cases = {
        {"flag false", digested({}, std::nullopt, false), true, false},
        {"flag true, nothing in it", digested({}, std::nullopt, true), false, true},
        {"no flag, nothing in it", digested({}, std::nullopt, std::nullopt), true, false},
        {"no flag, a summary", digested({}, QStringLiteral("Итог"), std::nullopt), false, false},
        {"no flag, a task", digested({task(QStringLiteral("Дело"))}, std::nullopt, std::nullopt), false, false},
        {"flag false despite a summary", digested({}, QStringLiteral("Итог"), false), true, false},
    };
    for (const Case &c : cases) {
        Script script;
        script.stored = c.stored;
        Panel p(script);
        p.model.tap(QStringLiteral("brief"));
        p.advance(100);
        EXPECT_EQ(script.modelAsks, c.modelRuns ? 1 : 0) << c.name;
        EXPECT_EQ(script.fetches, 0) << c.name; // the stored transcript serves
        if (!c.modelRuns) {
            EXPECT_EQ(p.model.content(), QStringLiteral("digest")) << c.name;
            EXPECT_EQ(p.model.nothingFound(), c.nothingFound) << c.name;
        }
    }
}

TEST(ChatTranscriptModel, ThreeTasksAreAddedOnceAndTheButtonTurns)
{
    Script script;
    script.stored = digested({task(QStringLiteral("Первое")), task(QStringLiteral("Второе")), task(QStringLiteral("Третье"))},
                             std::nullopt, true);
    Panel p(script);
    p.model.tap(QStringLiteral("brief"));
    EXPECT_EQ(p.model.content(), QStringLiteral("digest"));
    EXPECT_FALSE(p.model.nothingFound());
    EXPECT_EQ(p.model.addLabel(), QStringLiteral("В задачи · 3"));
    EXPECT_EQ(p.model.addSymbol(), QStringLiteral("plus"));
    p.model.addTasks();
    ASSERT_EQ(script.added.size(), 1);
    EXPECT_EQ(script.added[0].size(), 3);
    EXPECT_EQ(script.added[0][2].title, QStringLiteral("Третье"));
    EXPECT_TRUE(p.model.added());
    EXPECT_EQ(p.model.addLabel(), QStringLiteral("В задачах"));
    EXPECT_EQ(p.model.addSymbol(), QStringLiteral("checkmark"));
    p.model.addTasks(); // disabled now
    EXPECT_EQ(script.added.size(), 1);
}

TEST(ChatTranscriptModel, FailuresShowTheirOwnWords)
{
    struct Case {
        const char *name;
        const char *panel;
        std::optional<QString> file;
        std::optional<QString> heard;
        bool hasModel;
        bool answers;
        QString panelAfter;
        QString message;
        int savedTexts;
    };
    const QString silent = QStringLiteral("Слов не разобрать");
    const QList<Case> cases = {
        {"nothing heard", "text", QStringLiteral("/scratch/voice.m4a"), std::nullopt, true, true, QStringLiteral("text"), silent, 0},
        {"only blanks heard", "brief", QStringLiteral("/scratch/voice.m4a"), QStringLiteral("  \n "), true, true, QStringLiteral("brief"), silent, 0},
        {"no file", "text", std::nullopt, QStringLiteral("слова"), true, true, QString(), QString(), 0},
        {"no model", "brief", QStringLiteral("/scratch/voice.m4a"), QStringLiteral("слова"), false, true, QStringLiteral("brief"),
         QStringLiteral("Помощник сейчас недоступен — попробуйте позже"), 1},
        {"the model gives nothing", "brief", QStringLiteral("/scratch/voice.m4a"), QStringLiteral("слова"), true, false,
         QStringLiteral("brief"), QStringLiteral("Не получилось разобрать — попробуйте ещё раз"), 1},
    };
    for (const Case &c : cases) {
        Script script;
        script.file = c.file;
        script.heard = c.heard;
        script.hasModel = c.hasModel;
        if (c.answers)
            script.answer = VoiceDigestResult{QString(), QStringLiteral("Итог"), {}, true};
        Panel p(script);
        p.model.tap(QString::fromLatin1(c.panel));
        p.advance(300);
        EXPECT_EQ(p.model.panel(), c.panelAfter) << c.name;
        if (!c.message.isEmpty()) {
            EXPECT_EQ(p.model.content(), QStringLiteral("message")) << c.name;
            EXPECT_EQ(p.model.message(), c.message) << c.name;
        }
        EXPECT_EQ(script.saved.size(), c.savedTexts) << c.name;
        const bool noFile = !c.file;
        EXPECT_EQ(script.notices.size(), noFile ? 1 : 0) << c.name;
        if (noFile)
            EXPECT_EQ(script.notices[0], qMakePair(QStringLiteral("arrow.down.circle"),
                                                   QStringLiteral("Не скачалось — проверьте интернет")));
    }
}

// No speech model: either tab names it and offers its download with its size,
// fetching and hearing nothing; the offer taken closes the panel, and once the
// model is there the next tap hears the words.
TEST(ChatTranscriptModel, AMissingSpeechModelIsNamedAndOffered)
{
    struct Case {
        const char *panel;
        QString reason;
        QString message;
    };
    const QList<Case> cases = {
        {"text", QString(), QStringLiteral("Модель речи не скачана")},
        {"brief", QStringLiteral("Нет интернета"), QStringLiteral("Модель речи не скачалась: нет интернета")},
    };
    for (const Case &c : cases) {
        Script script;
        script.missing = speechModelOffer(c.reason, 1'617'000'000);
        Panel p(script);
        EXPECT_EQ(p.model.modelOffer(), QString()) << c.panel;
        const QString panel = QString::fromLatin1(c.panel);
        p.model.tap(panel);
        p.advance(300);
        EXPECT_EQ(p.model.panel(), panel) << c.panel;
        EXPECT_EQ(p.model.content(), QStringLiteral("message")) << c.panel;
        EXPECT_EQ(p.model.message(), c.message) << c.panel;
        EXPECT_EQ(p.model.modelOffer(), QStringLiteral("Скачать модель речи · 1,6 ГБ")) << c.panel;
        EXPECT_EQ(script.fetches + script.transcriptions + script.modelAsks, 0) << c.panel;
        EXPECT_TRUE(script.notices.isEmpty()) << c.panel;

        p.model.takeModelOffer();
        EXPECT_EQ(script.offersTaken, 1) << c.panel;
        EXPECT_EQ(p.model.panel(), QString()) << c.panel;
        EXPECT_EQ(p.model.modelOffer(), QString()) << c.panel;

        script.missing.reset();
        p.model.tap(QStringLiteral("text"));
        p.advance(300);
        EXPECT_EQ(p.model.content(), QStringLiteral("transcript")) << c.panel;
        EXPECT_EQ(p.model.transcript(), QStringLiteral("Позвоню в банк завтра утром")) << c.panel;
        EXPECT_EQ(p.model.modelOffer(), QString()) << c.panel;
    }
}

TEST(ChatTranscriptModel, AFailedDigestIsTriedAgainOnTheNextTap)
{
    Script script;
    Panel p(script);
    p.model.tap(QStringLiteral("brief"));
    p.advance(300);
    EXPECT_TRUE(p.model.failed());
    p.model.tap(QStringLiteral("brief")); // closes
    script.answer = VoiceDigestResult{QString(), QStringLiteral("Итог"), {}, true};
    p.model.tap(QStringLiteral("brief"));
    EXPECT_FALSE(p.model.failed()); // cleared as the attempt starts
    p.advance(100);
    EXPECT_EQ(script.digests, 2);
    EXPECT_EQ(p.model.content(), QStringLiteral("digest"));
    EXPECT_EQ(script.transcriptions, 1);
}

TEST(ChatTranscriptModel, BothTabsShareOneTranscription)
{
    Script script;
    script.fetchMs = 500;
    script.answer = VoiceDigestResult{QString(), QStringLiteral("Итог"), {}, true};
    Panel p(script);
    p.model.tap(QStringLiteral("text"));
    p.model.tap(QStringLiteral("brief"));
    p.advance(170);
    EXPECT_EQ(p.model.panel(), QStringLiteral("brief"));
    EXPECT_EQ(p.model.placeholderName(), QStringLiteral("Слушаю…")); // the digest waits for the words
    p.advance(330);
    EXPECT_EQ(script.fetches, 1);
    EXPECT_EQ(script.transcriptions, 1);
    EXPECT_EQ(p.model.placeholderName(), QStringLiteral("Разбираю…"));
    p.advance(100);
    EXPECT_EQ(p.model.content(), QStringLiteral("digest"));
}

TEST(ChatTranscriptModel, AReusedBubbleDropsTheLateWordsButTheStoreKeepsThem)
{
    Script script;
    Panel p(script);
    p.model.tap(QStringLiteral("text"));
    cloud::Attach other = voiceAttach();
    other.key = QStringLiteral("files/voice-2");
    script.stored.reset();
    p.model.setAttach(other);
    EXPECT_EQ(p.model.panel(), QString());
    EXPECT_FALSE(p.model.listening());
    p.advance(100);
    EXPECT_EQ(p.model.transcript(), QString());
    ASSERT_EQ(script.saved.size(), 1); // under the first key, checked by the hook
}

TEST(ChatTranscriptModel, ColoursOfEachLook)
{
    struct Case {
        TranscriptLook look;
        bool strict;
        QColor TranscriptColors::*role;
        QColor expected;
    };
    const auto c = [](int r, int g, int b, double a = 1) {
        QColor color(r, g, b);
        color.setAlphaF(float(a));
        return color;
    };
    using C = TranscriptColors;
    const QList<Case> cases = {
        {TranscriptLook::Mine, false, &C::text, c(22, 24, 38)},
        {TranscriptLook::Mine, false, &C::secondary, c(22, 24, 38, 0.7)},
        {TranscriptLook::Mine, false, &C::tabLabelOn, c(210, 206, 253)},
        {TranscriptLook::Mine, false, &C::tabFillOn, c(22, 24, 38, 0.92)},
        {TranscriptLook::Mine, false, &C::tabLabelOff, c(22, 24, 38, 0.8)},
        {TranscriptLook::Mine, false, &C::placeholderHighlight, c(22, 24, 38, 0.34)},
        {TranscriptLook::Mine, true, &C::text, c(255, 255, 255)},
        {TranscriptLook::Mine, true, &C::tabLabelOn, c(185, 204, 244)},
        {TranscriptLook::Mine, true, &C::addFill, c(255, 255, 255, 0.2)},
        {TranscriptLook::Mine, true, &C::divider, c(255, 255, 255, 0.16)},
        {TranscriptLook::Other, false, &C::text, c(233, 233, 237)},
        {TranscriptLook::Other, false, &C::accent, c(181, 171, 252)},
        {TranscriptLook::Other, false, &C::tabLabelOn, c(22, 24, 38)},
        {TranscriptLook::Other, false, &C::tabFillOff, c(145, 132, 217, 0.14)},
        {TranscriptLook::Other, false, &C::addLabel, c(210, 206, 253)},
        {TranscriptLook::Other, false, &C::placeholderBase, c(233, 233, 237, 0.09)},
        {TranscriptLook::Other, true, &C::secondary, c(134, 145, 166)},
        {TranscriptLook::Other, true, &C::tabFillOn, c(92, 134, 216)},
        {TranscriptLook::Other, true, &C::divider, c(35, 44, 61)},
        {TranscriptLook::Other, true, &C::addFill, c(92, 134, 216, 0.24)},
        {TranscriptLook::Bare, false, &C::tabFillOn, c(145, 132, 217)},
        {TranscriptLook::Bare, false, &C::cardFill, c(27, 29, 41)},
        {TranscriptLook::Bare, false, &C::cardEdge, c(41, 43, 49)},
        {TranscriptLook::Bare, true, &C::cardFill, c(20, 27, 42)},
        {TranscriptLook::Bare, true, &C::cardEdge, c(35, 44, 61)},
        {TranscriptLook::Bare, true, &C::placeholderHighlight, c(232, 236, 243, 0.22)},
    };
    for (const Case &k : cases) {
        const QColor got = transcriptColors(k.look, k.strict).*k.role;
        EXPECT_EQ(got.rgb(), k.expected.rgb()) << int(k.look) << k.strict << got.name().toStdString();
        EXPECT_NEAR(got.alphaF(), k.expected.alphaF(), 0.002) << int(k.look) << k.strict;
    }
    EXPECT_EQ(transcriptLookFrom(QStringLiteral("bare")), TranscriptLook::Bare);
    EXPECT_EQ(transcriptLookFrom(QStringLiteral("mine")), TranscriptLook::Mine);
    EXPECT_EQ(transcriptLookFrom(QStringLiteral("?")), TranscriptLook::Other);
}

TEST(ChatTranscriptModel, StoredRecordsOfAnyShapeShowByTheirRule)
{
    test::Mutator random(4711);
    int reached = 0;
    for (int round = 0; round < 300; ++round) {
        VoiceDigestResult stored;
        stored.text = random.chance(10) ? QString() : random.randomString(200).trimmed();
        if (random.chance(60))
            stored.summary = random.chance(20) ? QString() : random.hostileString();
        const int count = random.chance(10) ? 30 : random.below(4);
        for (int i = 0; i < count; ++i)
            stored.tasks.append(task(random.randomString(40)));
        if (random.chance(60))
            stored.digested = random.chance(50);
        Script script;
        script.stored = stored;
        script.heard = stored.text;
        Panel p(script);
        p.model.tap(QStringLiteral("brief"));
        p.advance(200);
        const bool digestedByRule = stored.digested.value_or(stored.summary.has_value() || !stored.tasks.isEmpty());
        if (stored.text.isEmpty() && !digestedByRule) {
            // A stored empty transcript leaves nothing to digest.
            EXPECT_EQ(p.model.content(), QString()) << round;
            EXPECT_EQ(script.modelAsks, 0) << round;
            continue;
        }
        EXPECT_EQ(script.modelAsks, digestedByRule ? 0 : 1) << round;
        if (!digestedByRule)
            continue;
        ++reached;
        EXPECT_EQ(p.model.content(), QStringLiteral("digest")) << round;
        EXPECT_EQ(p.model.taskLines().size(), stored.tasks.size()) << round;
        EXPECT_EQ(p.model.nothingFound(), stored.tasks.isEmpty() && stored.summary.value_or(QString()).isEmpty())
            << round;
        EXPECT_EQ(p.model.addLabel(), QStringLiteral("В задачи · ") + QString::number(stored.tasks.size())) << round;
    }
    EXPECT_GT(reached, 100);
}
