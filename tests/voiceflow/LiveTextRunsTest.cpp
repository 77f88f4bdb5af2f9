#include "voiceflow/LiveTextRuns.h"

#include "support/RandomInput.h"

#include <gtest/gtest.h>

namespace dunmar {
namespace {

using K = LiveToken::Kind;

QStringList texts(const LiveRuns &shown)
{
    QStringList out;
    for (const LiveRun &run : shown.runs)
        out << run.text;
    return out;
}

LiveText russian(const QString &transcript, double born, bool remove = true)
{
    LiveText text;
    text.fillers = {"ну", "в общем"};
    text.removeFillers = remove;
    text.update(transcript, born);
    return text;
}

QString numbered(int count)
{
    QStringList words;
    for (int i = 0; i < count; ++i)
        words << QStringLiteral("w%1").arg(i);
    return words.join(' ');
}

TEST(LiveRuns, VisibleTokensWithTheirSpacesFillersForAMomentAndPunctuationOnRequest)
{
    const LiveText text = russian("Ну, я думаю, что да.", 100);
    struct Case { double now; bool hide; QStringList runs; };
    const Case cases[] = {
        {100.5, false, {"Ну", " я", " думаю", ",", " что", " да", "."}},
        {101.5, false, {"Ну", " я", " думаю", ",", " что", " да", "."}}, // 1.5 s: still shown
        {102.0, false, {"я", " думаю", ",", " что", " да", "."}},
        {102.0, true, {"я", " думаю", " что", " да"}},
    };
    for (const Case &c : cases) {
        const LiveRuns shown = liveRuns(text, c.now, c.hide);
        EXPECT_EQ(shown.still, "") << c.now;
        EXPECT_EQ(texts(shown), c.runs) << c.now << " " << c.hide;
    }
    // Removal off: the filler is a word, shown for good.
    EXPECT_EQ(texts(liveRuns(russian("Ну, я", 100, false), 200, false)), (QStringList{"Ну", ",", " я"}));
}

TEST(LiveRuns, OnlyTheLastFortyAnimateTheRestIsOneStillString)
{
    const LiveRuns shown = liveRuns(russian(numbered(41), 0), 0.1, false);
    EXPECT_EQ(shown.still, "w0");
    ASSERT_EQ(shown.runs.size(), 40);
    EXPECT_EQ(shown.runs.first().text, " w1");
    EXPECT_EQ(shown.runs.last().text, " w40");

    // The still string: punctuation without a space, a young filler kept, an old one left out.
    const LiveText text = russian("ну a. " + numbered(40), 0);
    EXPECT_EQ(liveRuns(text, 0.1, false).still, "ну a.");
    EXPECT_EQ(liveRuns(text, 2.0, false).still, "a."); // the filler is gone: 42 visible
    EXPECT_EQ(liveRuns(russian(numbered(40), 0), 0.1, false).still, "");
    EXPECT_EQ(liveRuns(LiveText{}, 0, false), LiveRuns{});
}

TEST(LiveLook, TheRunsAtTheirAges)
{
    struct Case { K kind; double age; double opacity, drop, scale, strike; };
    const Case cases[] = {
        {K::Word, -1, 0, 6, 1, 0},
        {K::Word, 0, 0, 6, 1, 0},
        {K::Word, 0.05, 0.488, 3.072, 1, 0},
        {K::Word, 0.125, 0.875, 0.75, 1, 0},
        {K::Word, 0.25, 1, 0, 1, 0},
        {K::Filler, 0.125, 0.875, 0.75, 1, 0},
        {K::Filler, 0.4, 1, 0, 1, 0},
        {K::Filler, 0.75, 1, 0, 1, 0.5},
        {K::Filler, 1.0, 1, 0, 1, 1},
        {K::Filler, 1.25, 0.5, 0, 1, 1},
        {K::Filler, 1.5, 0, 0, 1, 1},
        {K::Filler, 2.0, 0, 0, 1, 1},
        {K::Punct, -1, 0, 0, 0.6, 0},
        {K::Punct, 0, 0, 0, 0.6, 0},
        {K::Punct, 0.09, 0.525448, 0, 1.059381, 0},
        {K::Punct, 0.45, 1, 0, 1, 0},
        {K::Punct, 0.9, 1, 0, 1, 0},
    };
    for (const Case &c : cases) {
        EXPECT_NEAR(liveLook::opacity(c.kind, c.age), c.opacity, 1e-4) << int(c.kind) << " " << c.age;
        EXPECT_NEAR(liveLook::drop(c.kind, c.age), c.drop, 1e-4) << int(c.kind) << " " << c.age;
        EXPECT_NEAR(liveLook::scale(c.kind, c.age), c.scale, 1e-4) << int(c.kind) << " " << c.age;
        EXPECT_NEAR(liveLook::strike(c.kind, c.age), c.strike, 1e-4) << int(c.kind) << " " << c.age;
    }
    const std::pair<double, double> blink[] = {{0, 1}, {0.25, 0.675}, {0.5, 0.35}, {1.0, 1}, {1.75, 0.675}};
    for (const auto &[now, opacity] : blink)
        EXPECT_NEAR(liveLook::caretOpacity(now), opacity, 1e-9) << now;
}

TEST(LiveLook, TintsMultiplyTheTextColour)
{
    const auto near = [](const QColor &a, const QColor &b) {
        return std::abs(a.red() - b.red()) <= 1 && std::abs(a.green() - b.green()) <= 1 && std::abs(a.blue() - b.blue()) <= 1;
    };
    const QColor white = Qt::white;
    struct Case { K kind; double age; bool strict; QColor text; QColor expected; };
    const Case cases[] = {
        {K::Word, 0.1, false, QColor(10, 20, 30), QColor(10, 20, 30)},
        {K::Filler, 0.2, false, white, QColor(147, 151, 171)},
        {K::Filler, 0.2, true, white, QColor(134, 145, 166)},
        {K::Filler, 0.7, false, white, QColor(217, 122, 108)},
        {K::Filler, 0.7, true, white, QColor(217, 112, 95)},
        {K::Punct, 0, false, white, QColor(181, 171, 252)},
        {K::Punct, 0, true, white, QColor(136, 168, 236)},
        {K::Punct, 0.9, false, QColor(10, 20, 30), QColor(10, 20, 30)},
        // Half-grey text (128 of 255) times the grey filler tint.
        {K::Filler, 0.2, false, QColor(128, 128, 128), QColor(74, 76, 86)},
    };
    for (const Case &c : cases)
        EXPECT_TRUE(near(liveLook::colour(c.kind, c.age, c.text, c.strict), c.expected))
            << int(c.kind) << " " << c.age << " " << liveLook::colour(c.kind, c.age, c.text, c.strict).name().toStdString();
    EXPECT_TRUE(near(liveLook::caretColour(white, false), QColor(145, 132, 217)));
    EXPECT_TRUE(near(liveLook::caretColour(white, true), QColor(92, 134, 216)));
    // Halfway from black to white in Oklab is sRGB 99, not 128.
    EXPECT_TRUE(near(liveLook::mixPerceptual(Qt::black, white, 0.5), QColor(99, 99, 99)));
    EXPECT_TRUE(near(liveLook::mixPerceptual(QColor(181, 171, 252), white, 1), white));
}

TEST(LiveLook, FramesRunWhileTheCaretBlinksOrATokenIsYoung)
{
    const LiveText text = russian("я думаю", 10);
    struct Case { double now; bool caret; bool animating; };
    const Case cases[] = {{11.5, false, true}, {11.75, false, false}, {20, false, false}, {20, true, true}};
    for (const Case &c : cases)
        EXPECT_EQ(liveLook::animating(text, c.now, c.caret, false), c.animating) << c.now << " " << c.caret;
    EXPECT_FALSE(liveLook::animating(LiveText{}, 0, false, false));
    EXPECT_TRUE(liveLook::animating(LiveText{}, 0, true, false));
}

struct RowEvents {
    int inserted = 0, removed = 0, changed = 0;
    explicit RowEvents(LiveTextRuns &model)
    {
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, [this](const QModelIndex &, int a, int b) { inserted += b - a + 1; });
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, [this](const QModelIndex &, int a, int b) { removed += b - a + 1; });
        QObject::connect(&model, &QAbstractItemModel::dataChanged, [this] { ++changed; });
    }
};

QList<qint64> ids(const LiveTextRuns &model)
{
    QList<qint64> out;
    for (int i = 0; i < model.rowCount(); ++i)
        out << model.data(model.index(i), LiveTextRuns::IdRole).toLongLong();
    return out;
}

TEST(LiveTextRuns, UnchangedTokensKeepTheirRowsNewOnesAreAddedRevisedOnesReplaced)
{
    LiveTextRuns model;
    RowEvents events(model);
    LiveText text = russian("привет мир", 1);
    model.show(text, 1);
    EXPECT_EQ(ids(model), (QList<qint64>{0, 1}));
    EXPECT_EQ(events.inserted, 2);

    text.update("привет мир как", 2);
    model.show(text, 2);
    EXPECT_EQ(ids(model), (QList<qint64>{0, 1, 2}));
    EXPECT_EQ(events.inserted, 3);
    EXPECT_EQ(events.removed, 0);
    EXPECT_EQ(events.changed, 0);

    text.update("привет мы как дела", 3); // revised from the second word on
    model.show(text, 3);
    EXPECT_EQ(ids(model), (QList<qint64>{0, 3, 4, 5}));
    EXPECT_EQ(events.removed, 2);
    EXPECT_EQ(events.inserted, 6);

    // Past forty, the oldest row goes into the still text and the next one gains its space.
    LiveTextRuns long_;
    LiveText many = russian(numbered(40), 0);
    long_.show(many, 0);
    EXPECT_EQ(long_.data(long_.index(0), LiveTextRuns::TextRole).toString(), "w0");
    RowEvents more(long_);
    many.update(numbered(41), 1);
    long_.show(many, 1);
    EXPECT_EQ(more.removed, 1);
    EXPECT_EQ(more.inserted, 1);
    EXPECT_EQ(long_.still(), "w0");
    EXPECT_EQ(long_.data(long_.index(0), LiveTextRuns::TextRole).toString(), " w1");
    EXPECT_EQ(long_.plainText(), numbered(41));
    EXPECT_EQ(long_.caretText(), " |");
    EXPECT_EQ(LiveTextRuns().caretText(), "|");
}

TEST(LiveTextRuns, ALongNoteShowsOnlyTheEndOfItsStillTextFromAWordsStart)
{
    LiveTextRuns model;
    model.show(russian(numbered(1000), 0), 1);
    // w0…w959 are still; the last 600 characters are the space before
    // w840 and the 120 words w840…w959 of four letters each.
    QStringList tail;
    for (int i = 840; i < 960; ++i)
        tail << QStringLiteral("w%1").arg(i);
    EXPECT_EQ(model.still(), tail.join(' '));
    EXPECT_EQ(model.shown().still.size(), 10 * 2 + 90 * 3 + 860 * 4 + 959);
}

TEST(LiveTextRuns, RandomRecogniserUpdatesAlwaysLeaveTheRowsOfTheRule)
{
    test::Mutator random(20261220);
    const QStringList words{"я", "думаю", "ну", "в", "общем", "что", "да.", "нет,", "так?!", "…", "Привет", "привет"};
    test::ReachCount reach;
    for (int run = 0; run < 20; ++run) {
        LiveTextRuns model;
        LiveText text = russian({}, 0, random.chance(80));
        QStringList transcript;
        double now = 0;
        for (int step = 0; step < 30; ++step) {
            const int what = random.below(10);
            if (what < 6 || transcript.isEmpty()) {
                for (int n = 1 + random.below(4); n > 0; --n)
                    transcript << words[random.below(int(words.size()))];
            } else if (what < 8) {
                transcript[random.below(int(transcript.size()))] = words[random.below(int(words.size()))];
            } else {
                transcript = transcript.mid(0, random.below(int(transcript.size())));
            }
            now += random.below(600) / 1000.0;
            text.update(transcript.join(' '), now);
            model.show(text, now);
            const LiveRuns expected = liveRuns(text, now, false);
            QList<LiveRun> rows;
            for (int i = 0; i < model.rowCount(); ++i) {
                const QModelIndex at = model.index(i);
                rows << LiveRun{model.data(at, LiveTextRuns::IdRole).toLongLong(),
                                model.data(at, LiveTextRuns::TextRole).toString(),
                                K(model.data(at, LiveTextRuns::KindRole).toInt()),
                                model.data(at, LiveTextRuns::BornRole).toDouble()};
            }
            const bool reached = !expected.runs.isEmpty();
            reach.count(reached);
            EXPECT_EQ(rows, expected.runs) << run << " " << step;
            EXPECT_EQ(model.still(), expected.still) << run << " " << step;
        }
    }
    EXPECT_EQ(reach.tried, 600);
    EXPECT_TRUE(reach.atLeast(80)) << reach.reached;
}

} // namespace
} // namespace dunmar
