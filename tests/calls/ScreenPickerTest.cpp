// The choice of what to share: titles, the keyboard's current row, one
// answer per showing.
#include "calls/ScreenPicker.h"

#include "support/RandomInput.h"

#include <gtest/gtest.h>

namespace dunmar::calls {
namespace {

RtcScreenSource pickerScreen(qint64 id)
{
    return {id, false, {}};
}

RtcScreenSource pickerWindow(qint64 id, const char *title)
{
    return {id, true, QString::fromUtf8(title)};
}

QStringList pickerTitles(const ScreenPicker &picker)
{
    QStringList out;
    for (int i = 0; i < picker.count(); ++i)
        out << picker.data(picker.index(i), ScreenPicker::TitleRole).toString();
    return out;
}

TEST(ScreenPicker, ScreensAreNumberedAmongThemselvesAndWindowsKeepTheirTitles)
{
    struct Case {
        std::vector<RtcScreenSource> sources;
        QStringList titles;
    };
    const std::vector<Case> cases{
        {{pickerScreen(0), pickerScreen(1), pickerWindow(5, "Почта"), pickerWindow(6, "Терминал")},
         {"Экран 1", "Экран 2", "Почта", "Терминал"}},
        {{pickerWindow(5, "Почта"), pickerScreen(-1), pickerWindow(6, "Заметки"), pickerScreen(3)},
         {"Почта", "Экран 1", "Заметки", "Экран 2"}},
        {{pickerScreen(-1)}, {"Экран 1"}},
    };
    for (const auto &c : cases) {
        ScreenPicker picker;
        picker.show(c.sources);
        EXPECT_EQ(pickerTitles(picker), c.titles);
        EXPECT_EQ(picker.data(picker.index(0), ScreenPicker::WindowRole).toBool(), c.sources[0].window);
    }
}

TEST(ScreenPicker, TheKeyboardMovesWithinTheListAndReturnSharesTheCurrentRowOnce)
{
    ScreenPicker picker;
    std::vector<qint64> chosen;
    int cancelled = 0;
    picker.onChosen = [&](const RtcScreenSource &s) { chosen.push_back(s.id); };
    picker.onCancelled = [&] { ++cancelled; };
    picker.show({pickerScreen(10), pickerScreen(11), pickerWindow(12, "Почта")});
    ASSERT_TRUE(picker.shown());

    struct Step {
        int delta;
        int current;
    };
    for (const Step &s : {Step{-1, 0}, Step{1, 1}, Step{1, 2}, Step{1, 2}, Step{-5, 0}, Step{2, 2}}) {
        picker.moveBy(s.delta);
        EXPECT_EQ(picker.current(), s.current) << s.delta;
    }

    picker.pick();
    EXPECT_EQ(chosen, (std::vector<qint64>{12}));
    EXPECT_FALSE(picker.shown());
    picker.pick();
    picker.cancel();
    EXPECT_EQ(chosen.size(), 1u);
    EXPECT_EQ(cancelled, 0);

    // Shown again, the first row is current once more.
    picker.show({pickerScreen(10), pickerWindow(12, "Почта")});
    EXPECT_EQ(picker.current(), 0);
    picker.choose(5);
    EXPECT_TRUE(picker.shown()); // no such row
    picker.choose(1);
    EXPECT_EQ(chosen, (std::vector<qint64>{12, 12}));
}

TEST(ScreenPicker, CancellingAnswersOnceAndHidingAnswersNothing)
{
    ScreenPicker picker;
    int chosen = 0;
    int cancelled = 0;
    picker.onChosen = [&](const RtcScreenSource &) { ++chosen; };
    picker.onCancelled = [&] { ++cancelled; };

    picker.show({pickerScreen(0)});
    picker.cancel();
    picker.cancel();
    picker.pick();
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(chosen, 0);
    EXPECT_FALSE(picker.shown());

    picker.show({pickerScreen(0)});
    picker.hide();
    picker.cancel();
    EXPECT_EQ(cancelled, 1);
    EXPECT_FALSE(picker.shown());
}

// Window titles come from other programs: any text is shown as it stands,
// and the screens keep their numbers around it.
TEST(ScreenPicker, RandomTitlesAndOrdersKeepTheRule)
{
    dunmar::test::Mutator mutator(4901);
    dunmar::test::ReachCount reach;
    for (int round = 0; round < 400; ++round) {
        std::vector<RtcScreenSource> sources;
        const int n = mutator.below(8);
        for (int i = 0; i < n; ++i) {
            if (mutator.chance(40))
                sources.push_back({qint64(i), false, mutator.randomString()});
            else
                sources.push_back({qint64(i), true, mutator.chance(50) ? mutator.hostileString() : mutator.randomString()});
        }
        ScreenPicker picker;
        std::optional<qint64> chosen;
        picker.onChosen = [&](const RtcScreenSource &s) { chosen = s.id; };
        picker.show(sources);
        ASSERT_EQ(picker.count(), n);
        int screens = 0;
        for (int i = 0; i < n; ++i) {
            const auto want = sources[size_t(i)].window ? sources[size_t(i)].title
                                                        : QStringLiteral("Экран %1").arg(++screens);
            ASSERT_EQ(picker.title(i), want) << round << ":" << i;
        }
        const int steps = mutator.below(12) - 6;
        picker.moveBy(steps);
        ASSERT_GE(picker.current(), 0);
        ASSERT_LE(picker.current(), std::max(0, n - 1));
        picker.pick();
        reach.count(n > 0 && chosen == sources[size_t(picker.current())].id);
        ASSERT_EQ(chosen.has_value(), n > 0) << round;
    }
    // Lists of 1 to 7 sources: about seven in eight rounds.
    EXPECT_GE(reach.reached, 300) << reach.reached << " of " << reach.tried;
}

} // namespace
} // namespace dunmar::calls
