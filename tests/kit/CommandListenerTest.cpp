#include "kit/CommandListener.h"
#include "platform/Clock.h"

#include "support/ScriptedRecogniser.h"

#include <gtest/gtest.h>

#include <optional>
#include <variant>

using namespace dunmar;

namespace {

QString u8(const char *s) { return QString::fromUtf8(s); }

struct Fixture {
    ScopedVirtualClock clock;
    std::shared_ptr<test::ScriptedRecogniser> ear = std::make_shared<test::ScriptedRecogniser>();
    CommandListener listener{ear};
    QStringList delivered;
    std::optional<qint64> finishedAt;
    Fixture()
    {
        listener.onFinish = [this](const QString &text) {
            delivered << text;
            finishedAt = clock->monotonicMs();
        };
    }
};

// One event of a run, at a time off the watcher's 250 ms checks.
struct Event {
    qint64 at;
    enum Kind { Partial, Final, Error, Level, Loading, Loaded } kind = Partial;
    QString text;
    float level = 0;
};

struct TimelineCase {
    const char *name;
    QList<Event> events;
    qint64 finishAt;
    QString heard;
    QString committed;
    bool settles = false; // the recogniser reads the rest before its final result
};

class ListenerTimeline : public ::testing::TestWithParam<int> {};

// A level every 100 ms from `from` to `to` inclusive.
QList<Event> voice(qint64 from, qint64 to, float level)
{
    QList<Event> out;
    for (qint64 t = from; t <= to; t += 100)
        out.append({t, Event::Level, {}, level});
    return out;
}

QList<TimelineCase> timelineCases()
{
    QList<Event> speech;
    QStringList words;
    for (int i = 0; i < 20; ++i) {
        words << u8("слово") + QString::number(i);
        speech.append({100 + i * 1000, Event::Partial, words.join(u' ')});
    }
    return {
        // Nothing: the check at 8.25 s is the first past 8 s.
        {"nothing said", {}, 8250, {}, {}},
        // Empty partials do not count as words nor refresh the silence.
        {"empty partials", {{1100, Event::Partial, {}}, {7900, Event::Partial, {}}}, 8250, {}, {}},
        // Last words at 1.1 s: 2.5 s is 1.4 s later, 2.75 s is 1.65 s later.
        {"growing partial",
         {{600, Event::Partial, u8("позвони маме")}, {1100, Event::Partial, u8("позвони маме завтра")}},
         2750, u8("позвони маме завтра"), {}},
        {"new segment commits the old",
         {{600, Event::Partial, u8("напомни купить хлеб завтра")}, {1100, Event::Partial, u8("в шесть")}},
         2750, u8("напомни купить хлеб завтра в шесть"), u8("напомни купить хлеб завтра")},
        {"shorter with the same four letters replaces",
         {{600, Event::Partial, u8("Позвони маме завтра утром")}, {1100, Event::Partial, u8("ПОЗВОНИ")}},
         2750, u8("ПОЗВОНИ"), {}},
        // Words at 7.9 s: 9.5 s is exactly 1.6 s later (not past), 9.75 s is.
        {"words just before the empty limit", {{7900, Event::Partial, u8("да")}}, 9750, u8("да"), {}},
        // Words every second: only the 20 s limit ends it, at the check after.
        {"continuous speech", speech, 20250, words.join(u' '), {}},
        {"final result at once, spaces and tabs trimmed",
         {{600, Event::Partial, u8("купить")}, {1300, Event::Final, u8("  купить молоко\t ")}},
         1300, u8("купить молоко"), {}},
        {"line breaks stay", {{1300, Event::Final, u8("позвони\nмаме\n ")}}, 1300, u8("позвони\nмаме\n"), {}},
        {"error delivers what was heard",
         {{600, Event::Partial, u8("купить молоко")}, {1500, Event::Error, {}}}, 1500, u8("купить молоко"), {}},
        {"error with nothing heard", {{3100, Event::Error, {}}}, 3100, {}, {}},
        // Voice up to 3 s (the model still loading): 8 s from there is 11 s, not past;
        // the check at 11.25 s is.
        {"voice without words yet", voice(1000, 3000, 0.8f), 11250, {}, {}},
        // The same voice, its words at 9.5 s: 1.6 s later is 11.1 s, the check at 11.25 s.
        {"words late after voice", voice(1000, 3000, 0.8f) + QList<Event>{{9500, Event::Partial, u8("да")}},
         11250, u8("да"), {}},
        // A level just under the voice's is room noise: it holds nothing up.
        {"noise is not voice", voice(1000, 7000, 0.14f), 8250, {}, {}},
        // The model loads until 10 s: the check at 10 s still saw it loading, so
        // 8 s from there is 18 s, and the check at 18.25 s is the first past.
        {"model loading after the voice",
         QList<Event>{{0, Event::Loading}} + voice(1000, 2000, 0.8f) + QList<Event>{{10000, Event::Loaded}}, 18250,
         {}, {}},
        // Its words at 11 s once loaded: 1.6 s later is 12.6 s, the check at 12.75 s.
        {"words once the model loaded",
         QList<Event>{{0, Event::Loading}} + voice(1000, 2000, 0.8f)
             + QList<Event>{{10000, Event::Loaded}, {11000, Event::Partial, u8("да")}},
         12750, u8("да"), {}},
        // Voice until 15 s: the 20 s limit still ends it.
        {"voice to the end", voice(1000, 15000, 0.8f), 20250, {}, {}},
        // A recogniser behind the speaker: its words stop at 0.6 s while the voice goes
        // on to 5 s, the rest comes at 6 s; 1.6 s after both is 7.6 s, the check at 7.75 s.
        {"words behind the voice",
         voice(0, 5000, 0.8f)
             + QList<Event>{{600, Event::Partial, u8("напомни завтра")},
                            {6000, Event::Partial, u8("напомни завтра позвонить в банк")}},
         7750, u8("напомни завтра позвонить в банк"), {}},
        // A pause after words at 0.6 s (the check at 2.25 s) asks the recogniser for the
        // rest: its final result at 4 s holds the last words.
        {"the rest read after the pause",
         {{600, Event::Partial, u8("напомни завтра")}, {4000, Event::Final, u8("напомни завтра позвонить в банк")}},
         4000, u8("напомни завтра позвонить в банк"), {}, true},
        // No final result: 15 s after the check at 2.25 s is 17.25 s, not past; 17.5 s is.
        {"the rest never read", {{600, Event::Partial, u8("напомни завтра")}}, 17500, u8("напомни завтра"), {}, true},
        // The 20 s limit asks for the rest too.
        {"the rest read after 20 s", speech + QList<Event>{{21000, Event::Final, words.join(u' ') + u8(" конец")}},
         21000, words.join(u' ') + u8(" конец"), {}, true},
    };
}

TEST_P(ListenerTimeline, EndsByItsRules)
{
    const TimelineCase c = timelineCases().at(GetParam());
    SCOPED_TRACE(c.name);
    Fixture f;
    f.ear->settles = c.settles;
    f.listener.begin({});
    ASSERT_TRUE(f.listener.listening());
    const quint64 token = f.ear->starts.at(0).token;
    qsizetype next = 0;
    for (qint64 t = 0; t <= 25000 && !f.finishedAt; t += 50) {
        while (next < c.events.size() && c.events[next].at <= f.clock->monotonicMs()) {
            const Event &e = c.events[next++];
            if (e.kind == Event::Partial)
                f.ear->partial(token, e.text);
            else if (e.kind == Event::Final)
                f.ear->finalResult(token, e.text);
            else if (e.kind == Event::Level)
                f.ear->level(token, e.level);
            else if (e.kind == Event::Loading || e.kind == Event::Loaded)
                f.ear->modelLoading = e.kind == Event::Loading;
            else
                f.ear->error(token);
        }
        if (!f.finishedAt)
            f.clock->advance(50);
    }
    ASSERT_TRUE(f.finishedAt.has_value());
    EXPECT_EQ(*f.finishedAt, c.finishAt);
    EXPECT_EQ(f.delivered, QStringList{c.heard});
    EXPECT_EQ(f.listener.committed(), c.committed);
    EXPECT_FALSE(f.listener.listening());
    // finish keeps the audio session.
    EXPECT_EQ(f.ear->stops, (QList<test::ScriptedRecogniser::Stop>{{token, false}}));
    // Asked for the rest once, when words were heard and the recogniser settles.
    if (c.settles)
        EXPECT_EQ(f.ear->settled, QList<quint64>{token});
}

INSTANTIATE_TEST_SUITE_P(Cases, ListenerTimeline, ::testing::Range(0, int(timelineCases().size())));

TEST(CommandListener, StartsOnceWithTheLocaleAndTheFirst80Hints)
{
    Fixture f;
    QStringList hints;
    for (int i = 0; i < 100; ++i)
        hints << QString::number(i);
    f.listener.begin(hints);
    f.listener.begin(hints); // listening already: nothing changes
    ASSERT_EQ(f.ear->starts.size(), 1);
    EXPECT_EQ(f.ear->starts[0].locale, QStringLiteral("ru-RU"));
    EXPECT_EQ(f.ear->starts[0].hints, hints.mid(0, 80));
    EXPECT_EQ(f.listener.generation(), 1u);

    f.listener.finish();
    f.listener.finish(); // not listening: nothing more
    EXPECT_EQ(f.delivered, QStringList{QString()});
}

TEST(CommandListener, StartFailuresSayWhy)
{
    struct Case {
        bool available;
        std::optional<CommandRecogniser::Failure> failure;
        QString error;
        int starts;
    };
    const QList<Case> cases = {
        {false, std::nullopt, u8("Распознавание речи сейчас недоступно"), 0},
        {true, CommandRecogniser::Failure{CommandRecogniser::Failure::Kind::Unavailable, {}},
         u8("Распознавание речи сейчас недоступно"), 1},
        {true, CommandRecogniser::Failure{CommandRecogniser::Failure::Kind::Busy, u8("устройство занято")},
         u8("Микрофон занят: устройство занято"), 1},
    };
    for (const Case &c : cases) {
        Fixture f;
        f.ear->isAvailable = c.available;
        f.ear->failWith = c.failure;
        f.listener.begin({});
        EXPECT_FALSE(f.listener.listening());
        EXPECT_EQ(f.listener.error(), c.error);
        EXPECT_EQ(f.ear->starts.size(), c.starts);
        f.clock->advance(30000);
        EXPECT_TRUE(f.delivered.isEmpty());
        // The next start clears the message.
        f.ear->isAvailable = true;
        f.ear->failWith.reset();
        f.listener.begin({});
        EXPECT_TRUE(f.listener.listening());
        EXPECT_EQ(f.listener.error(), QString());
    }
}

// Without the speech model the listener says so and offers the download,
// whether the recogniser says it at once or when the start fails; taking
// the offer starts the download and opens the model's page.
TEST(CommandListener, AMissingSpeechModelIsNamedAndItsDownloadOffered)
{
    const SpeechModelOffer offer{u8("Модель речи не скачана"), u8("Скачать модель речи · 1,6 ГБ")};
    for (const bool atStart : {true, false}) {
        Fixture f;
        f.ear->missing = offer;
        f.ear->isAvailable = !atStart;
        if (!atStart)
            f.ear->failWith = CommandRecogniser::Failure{CommandRecogniser::Failure::Kind::Unavailable, {}};
        f.listener.begin({});
        EXPECT_FALSE(f.listener.listening()) << atStart;
        EXPECT_EQ(f.listener.error(), offer.message) << atStart;
        EXPECT_EQ(f.listener.modelOffer(), offer.action) << atStart;

        Navigation nav;
        nav.setSheet(AppSheet::of(AppSheet::Kind::Voice));
        f.listener.takeModelOffer(&nav);
        EXPECT_EQ(f.ear->fetches, 1) << atStart;
        EXPECT_EQ(nav.screen().kind, AppScreen::Kind::Settings) << atStart;
        EXPECT_TRUE(nav.openRecognition()) << atStart;
        EXPECT_FALSE(nav.sheet().shown()) << atStart;
        EXPECT_EQ(f.listener.modelOffer(), QString()) << atStart;
    }
    // With the model there, a busy microphone offers nothing.
    Fixture f;
    f.ear->failWith = CommandRecogniser::Failure{CommandRecogniser::Failure::Kind::Busy, u8("устройство занято")};
    f.listener.begin({});
    EXPECT_EQ(f.listener.modelOffer(), QString());
    f.listener.takeModelOffer(nullptr);
    EXPECT_EQ(f.ear->fetches, 0);
}

TEST(CommandListener, WithoutARecogniserItIsUnavailable)
{
    ScopedVirtualClock clock;
    CommandRecogniser::setMaker({});
    CommandListener listener;
    listener.begin({u8("встречу")});
    EXPECT_FALSE(listener.listening());
    EXPECT_EQ(listener.error(), u8("Распознавание речи сейчас недоступно"));
}

TEST(CommandListener, TheNewestOfOverlappingStartsWins)
{
    // Either order of the two answers: the older start ends its own capture only.
    for (bool olderAnswersFirst : {true, false}) {
        SCOPED_TRACE(olderAnswersFirst);
        Fixture f;
        f.ear->holdStarts = true;
        f.listener.begin({u8("первый")});
        f.listener.begin({u8("второй")});
        ASSERT_EQ(f.ear->starts.size(), 2);
        EXPECT_EQ(f.ear->starts[0].token, 1u);
        EXPECT_EQ(f.ear->starts[1].token, 2u);
        if (olderAnswersFirst) {
            f.ear->release(1);
            EXPECT_FALSE(f.listener.listening());
            f.ear->release(2);
        } else {
            f.ear->release(2);
            EXPECT_TRUE(f.listener.listening());
            f.ear->release(1);
        }
        EXPECT_TRUE(f.listener.listening());
        EXPECT_EQ(f.ear->capturing, 2u);
        EXPECT_EQ(f.ear->stops, (QList<test::ScriptedRecogniser::Stop>{{1, true}}));

        f.ear->partial(1, u8("чужое"));
        f.ear->partial(2, u8("своё"));
        EXPECT_EQ(f.listener.text(), u8("своё"));
        f.ear->finalResult(1, u8("чужое"));
        EXPECT_TRUE(f.listener.listening());
        f.ear->finalResult(2, u8("своё слово"));
        EXPECT_EQ(f.delivered, QStringList{u8("своё слово")});
    }
}

TEST(CommandListener, AStartGivesUpWhenTheGenerationMoved)
{
    Fixture f;
    f.ear->holdStarts = true;
    f.listener.begin({});
    f.listener.bumpGeneration(); // the owner closed meanwhile
    f.ear->release(1);
    EXPECT_FALSE(f.listener.listening());
    EXPECT_EQ(f.ear->stops, (QList<test::ScriptedRecogniser::Stop>{{1, true}}));
    f.clock->advance(30000);
    EXPECT_TRUE(f.delivered.isEmpty());
}

TEST(CommandListener, StopKeepsTheTextAndIgnoresLateResults)
{
    Fixture f;
    f.listener.begin({});
    f.ear->level(1, 0.5f);
    EXPECT_DOUBLE_EQ(f.listener.level(), 0.5);
    f.ear->partial(1, u8("позвони"));
    f.listener.stop(true);
    EXPECT_FALSE(f.listener.listening());
    EXPECT_EQ(f.listener.text(), u8("позвони"));
    EXPECT_DOUBLE_EQ(f.listener.level(), 0.0);
    EXPECT_EQ(f.ear->stops, (QList<test::ScriptedRecogniser::Stop>{{1, true}}));

    f.ear->partial(1, u8("позвони маме"));
    f.ear->level(1, 0.7f);
    f.ear->finalResult(1, u8("позвони маме"));
    f.clock->advance(30000);
    EXPECT_EQ(f.listener.text(), u8("позвони"));
    EXPECT_DOUBLE_EQ(f.listener.level(), 0.0);
    EXPECT_TRUE(f.delivered.isEmpty());

    // A new start clears the old run's words.
    f.listener.begin({});
    EXPECT_EQ(f.listener.text(), QString());
    EXPECT_EQ(f.listener.committed(), QString());
}

TEST(CommandListener, InputLevelIsTwelveTimesTheRmsCapped)
{
    const float quiet[4] = {0.05f, -0.05f, 0.05f, -0.05f}; // rms 0.05 → 0.6
    const float loud[2] = {0.5f, -0.5f};
    EXPECT_NEAR(commandInputLevel(quiet, 4), 0.6f, 1e-6);
    EXPECT_FLOAT_EQ(commandInputLevel(loud, 2), 1.0f);
    EXPECT_FLOAT_EQ(commandInputLevel(nullptr, 0), 0.0f);
}

} // namespace
