// What the views of the mascot's day decide, as tables of the rules.
#include "mascot/AwayPlateModel.h"
#include "mascot/CoffeeWalkerModel.h"
#include "mascot/LifeBubbleModel.h"
#include "mascot/LifeCard.h"
#include "mascot/LifePalette.h"
#include "mascot/MessagesMascotModel.h"
#include "mascot/SidebarMascotModel.h"
#include "kit/Formatters.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QQuickItem>
#include <QTranslator>

#include <cmath>
#include <functional>
#include <numbers>

#include "LifeFixture.h"

using namespace dunmar;

namespace {

using Inputs = SidebarMascotModel::Inputs;
using Corner = SidebarMascotModel::Corner;

const QDateTime noon(QDate(2026, 12, 14), QTime(12, 0), QTimeZone::utc());

struct CornerCase {
    const char *name;
    std::function<void(Inputs &)> given;
    std::function<void(Corner &)> want;
};

void expectSame(const Corner &got, const Corner &want, const char *name)
{
    SCOPED_TRACE(name);
    EXPECT_EQ(got.shownLine, want.shownLine);
    EXPECT_EQ(got.sleepyNow, want.sleepyNow);
    EXPECT_EQ(rawName(got.mood), rawName(want.mood));
    EXPECT_EQ(got.away, want.away);
    EXPECT_EQ(got.plateReason, want.plateReason);
    EXPECT_EQ(got.plateUntil, want.plateUntil);
    EXPECT_EQ(got.figureOut, want.figureOut);
    EXPECT_EQ(got.figureHidden, want.figureHidden);
    EXPECT_EQ(got.walkerHasIt, want.walkerHasIt);
    EXPECT_EQ(got.nightcap, want.nightcap);
    EXPECT_EQ(got.cups, want.cups);
    EXPECT_EQ(got.secondCup, want.secondCup);
    EXPECT_EQ(got.visitor, want.visitor);
    EXPECT_EQ(got.visitorCup, want.visitorCup);
}

TEST(SidebarCorner, FollowsTheLifeAndTheStage)
{
    const QString own = QStringLiteral("Может, кофе-брейк?");
    const QString staged = QStringLiteral("А я вот думаю…");
    auto talking = [&](int speaker) {
        return [=](Inputs &in) {
            in.stageTalking = true;
            in.stageSpeaker = speaker;
            in.stageLine = staged;
        };
    };
    const QDateTime back = noon.addSecs(30 * 60);
    const CornerCase cases[] = {
        {"present, nothing to say", [](Inputs &) {}, [](Corner &) {}},
        {"away with a line and the stage talking: only the plate",
         [&](Inputs &in) {
             talking(0)(in);
             in.line = own;
             in.away = true;
             in.awayReason = QStringLiteral("coffee");
             in.awayUntil = back;
             in.night = true;
         },
         [&](Corner &c) {
             c.away = true;
             c.plateReason = QStringLiteral("coffee");
             c.plateUntil = back;
         }},
        {"away without a reason or an end: coffee, back now",
         [](Inputs &in) { in.away = true; },
         [](Corner &c) {
             c.away = true;
             c.plateReason = QStringLiteral("coffee");
             c.plateUntil = noon;
         }},
        {"asleep until morning",
         [&](Inputs &in) {
             in.away = true;
             in.awayReason = QStringLiteral("sleep");
             in.awayUntil = back;
         },
         [&](Corner &c) {
             c.away = true;
             c.plateReason = QStringLiteral("sleep");
             c.plateUntil = back;
         }},
        {"its own line hides the stage's", [&](Inputs &in) { talking(0)(in); in.line = own; },
         [&](Corner &c) { c.shownLine = own; }},
        {"the stage's line when it is the speaker", talking(0), [&](Corner &c) { c.shownLine = staged; }},
        {"another mascot's line is not its own", talking(1), [](Corner &) {}},
        {"a line left on a quiet stage is not said",
         [&](Inputs &in) { in.stageLine = staged; }, [](Corner &) {}},
        {"night: sleepy with its marks",
         [](Inputs &in) { in.night = true; },
         [](Corner &c) { c.sleepyNow = true; c.mood = MascotMood::Sleepy; }},
        {"night with a line: awake, no marks",
         [&](Inputs &in) { in.night = true; in.line = own; }, [&](Corner &c) { c.shownLine = own; }},
        {"dozing", [](Inputs &in) { in.dozing = true; },
         [](Corner &c) { c.sleepyNow = true; c.mood = MascotMood::Sleepy; }},
        {"flirting wins over the night",
         [](Inputs &in) { in.night = true; in.flirting = true; in.cups = 2; },
         [](Corner &c) {
             c.sleepyNow = true;
             c.mood = MascotMood::Love;
             c.cups = true;
             c.secondCup = true;
         }},
        {"its own mood wins over the voice",
         [](Inputs &in) { in.mood = MascotMood::Proud; in.voiceBusy = true; },
         [](Corner &c) { c.mood = MascotMood::Proud; }},
        {"listening while the voice records", [](Inputs &in) { in.voiceBusy = true; },
         [](Corner &c) { c.mood = MascotMood::Listening; }},
        {"one cup and a free hand", [](Inputs &in) { in.cups = 1; }, [](Corner &c) { c.cups = true; }},
        {"two cups", [](Inputs &in) { in.cups = 2; }, [](Corner &c) { c.cups = true; c.secondCup = true; }},
        {"no cups while walking: the walker carries them",
         [](Inputs &in) { in.cups = 2; in.walking = true; },
         [](Corner &c) { c.figureHidden = true; c.walkerHasIt = true; }},
        {"leaving with the walker: out and drawn by it",
         [](Inputs &in) { in.walking = true; in.leavingTogether = true; },
         [](Corner &c) { c.figureOut = true; c.figureHidden = true; c.walkerHasIt = true; }},
        {"stepping out", [](Inputs &in) { in.stepping = true; },
         [](Corner &c) { c.figureOut = true; c.figureHidden = true; }},
        {"leaving together", [](Inputs &in) { in.leavingTogether = true; },
         [](Corner &c) { c.figureOut = true; c.figureHidden = true; }},
        {"a visitor holds the one cup",
         [](Inputs &in) { in.partner = true; in.cups = 1; },
         [](Corner &c) { c.visitor = true; c.visitorCup = true; c.cups = true; }},
        {"a visitor with two cups about holds none",
         [](Inputs &in) { in.partner = true; in.cups = 2; },
         [](Corner &c) { c.visitor = true; c.cups = true; c.secondCup = true; }},
        {"the nightcap", [](Inputs &in) { in.nightcap = true; }, [](Corner &c) { c.nightcap = true; }},
        {"mascots hidden: no bubble, no props, no marks",
         [&](Inputs &in) {
             in.shown = false;
             in.line = own;
             in.night = true;
             in.nightcap = true;
             in.cups = 2;
             in.partner = true;
         },
         [](Corner &) {}},
    };
    for (const CornerCase &c : cases) {
        Inputs in;
        c.given(in);
        Corner want;
        c.want(want);
        expectSame(SidebarMascotModel::corner(in, noon), want, c.name);
    }
}

TEST(AwayPlate, SaysWhyAndUntilWhen)
{
    ScopedVirtualClock clock;
    clock->setNow(QDateTime(QDate(2026, 12, 14), QTime(9, 7), QTimeZone::utc()));
    const struct {
        QString reason;
        QString title;
    } titles[] = {
        {QStringLiteral("coffee"), QStringLiteral("Перерыв на кофе")},
        {QStringLiteral("sleep"), QStringLiteral("Сплю до утра")},
        {QString(), QStringLiteral("Перерыв на кофе")},
    };
    for (const auto &t : titles)
        EXPECT_EQ(AwayPlateModel::titleFor(t.reason), t.title) << t.reason.toStdString();

    const QDateTime now = clock->now();
    EXPECT_EQ(AwayPlateModel::subtitleFor(QDateTime(QDate(2026, 12, 14), QTime(14, 5), QTimeZone::utc()), now),
              QStringLiteral("вернусь в 14:05"));
    EXPECT_EQ(AwayPlateModel::subtitleFor(QDateTime(QDate(2026, 12, 15), QTime(6, 0), QTimeZone::utc()), now),
              QStringLiteral("вернусь в 6:00"));
    // No end: the time now.
    EXPECT_EQ(AwayPlateModel::subtitleFor(QDateTime(), now), QStringLiteral("вернусь в 9:07"));

    AwayPlateModel plate;
    EXPECT_EQ(plate.subtitle(), QStringLiteral("вернусь в 9:07"));
    plate.setUntil(now.addSecs(40 * 60));
    EXPECT_EQ(plate.subtitle(), QStringLiteral("вернусь в 9:47"));
}

TEST(AwayPlate, SpeaksEnglishFromTheTable)
{
    ScopedVirtualClock clock;
    clock->setNow(QDateTime(QDate(2026, 12, 14), QTime(9, 7), QTimeZone::utc()));
    QTranslator english;
    ASSERT_TRUE(english.load(englishTranslationPath()));
    QCoreApplication::installTranslator(&english);
    EXPECT_EQ(AwayPlateModel::titleFor(QStringLiteral("coffee")), QStringLiteral("Coffee break"));
    EXPECT_EQ(AwayPlateModel::titleFor(QStringLiteral("sleep")), QStringLiteral("Asleep till morning"));
    EXPECT_EQ(AwayPlateModel::subtitleFor(QDateTime(), clock->now()), QStringLiteral("back at 9:07"));
    EXPECT_EQ(MessagesMascotModel(nullptr).bubbleText(), QStringLiteral("Yay, coffee! Let’s go"));
    QCoreApplication::removeTranslator(&english);
}

TEST(AwayPlate, CompactAndFullMeasures)
{
    AwayPlateModel plate;
    const struct {
        bool compact;
        qreal spacing, badge, cup, steam, symbol, title, subtitle;
    } cases[] = {
        {false, 10, 36, 0.95, 17, 15, 13, 11.5},
        {true, 8, 30, 0.8, 14, 13, 12, 10.5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.compact);
        plate.setCompact(c.compact);
        EXPECT_EQ(plate.spacing(), c.spacing);
        EXPECT_EQ(plate.badgeSize(), c.badge);
        EXPECT_EQ(plate.cupScale(), c.cup);
        EXPECT_EQ(plate.steamLift(), c.steam);
        EXPECT_EQ(plate.symbolSize(), c.symbol);
        EXPECT_EQ(plate.titleSize(), c.title);
        EXPECT_EQ(plate.subtitleSize(), c.subtitle);
    }
}

TEST(LifeBubble, OneButtonPerChoiceInItsOrder)
{
    const QList<LifeChoice> choices{{QStringLiteral("a"), QStringLiteral("Да"), true, {}},
                                    {QStringLiteral("b"), QStringLiteral("Нет"), false, {}}};
    for (bool strict : {false, true}) {
        SCOPED_TRACE(strict);
        const auto buttons = LifeBubbleModel::buttons(choices, strict);
        ASSERT_EQ(buttons.size(), 2);
        const QColor accent = strict ? QColor(92, 134, 216) : QColor(145, 132, 217);
        const QColor primaryText = strict ? QColor(255, 255, 255) : QColor(22, 24, 38);
        const QColor otherText = strict ? QColor(170, 180, 198) : QColor(178, 182, 202);
        const QColor otherFill = strict ? QColor(35, 44, 61) : QColor(41, 43, 49);
        EXPECT_EQ(buttons[0].id, QStringLiteral("a"));
        EXPECT_EQ(buttons[0].title, QStringLiteral("Да"));
        EXPECT_TRUE(buttons[0].bold);
        EXPECT_EQ(buttons[0].text, primaryText);
        EXPECT_EQ(buttons[0].fill, accent);
        EXPECT_EQ(buttons[1].id, QStringLiteral("b"));
        EXPECT_FALSE(buttons[1].bold);
        EXPECT_EQ(buttons[1].text, otherText);
        EXPECT_EQ(buttons[1].fill, otherFill);
    }
    EXPECT_TRUE(LifeBubbleModel::buttons({}, false).isEmpty());
}

TEST(LifeCard, GradientBorderAndShadow)
{
    LifeCard::Look look;
    look.radius = 12;
    look.fill = QColor(200, 0, 0);
    look.fillEnd = QColor(0, 0, 200);
    look.border = QColor(0, 255, 0);
    look.shadow = QColor(0, 0, 0, 77);
    look.shadowRadius = 8;
    look.shadowOffset = {0, 3};
    const qreal reach = LifeCard::reach(look);
    EXPECT_EQ(reach, 11); // the radius and the offset
    const QSizeF card(100, 40);
    QImage image(QSize(int(card.width() + 2 * reach), int(card.height() + 2 * reach)), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(reach, reach);
        LifeCard::paintCard(p, card, look);
    }
    auto at = [&](qreal x, qreal y) { return image.pixelColor(int(x + reach), int(y + reach)); };
    // Top-leading is the fill, bottom-trailing the end, the middle between.
    EXPECT_GT(at(14, 14).red(), 150);
    EXPECT_GT(at(86, 26).blue(), 150);
    EXPECT_NEAR(at(50, 20).red(), 100, 30);
    // The border inside the edge.
    EXPECT_GT(at(50, 0).green(), 200);
    EXPECT_GT(at(50, 39).green(), 200);
    // The shadow falls lower than it rises and fades outward: its outer
    // ring ends 7.5 past the card moved 3 down, half across the last row.
    EXPECT_GT(at(50, 42).alpha(), at(50, -3).alpha());
    EXPECT_GT(at(50, 42).alpha(), at(50, 50).alpha());
    EXPECT_GT(at(50, 50).alpha(), 0);
    EXPECT_EQ(at(-10.5, 20).alpha(), 0);

    look.shadow = QColor();
    EXPECT_EQ(LifeCard::reach(look), 0);
}

// sin(9t) is 1 at t = π/18 and −1 at t = π/6.
constexpr double crest = std::numbers::pi / 18;
constexpr double trough = std::numbers::pi / 6;

TEST(CoffeeWalker, PlacesTheGroupAlongTheWalk)
{
    // From the sidebar (100, 200) to 86 left of and 6 below the messages
    // mascot at (700, 300): (614, 306).
    const struct {
        const char *name;
        double walk;
        bool leaving;
        double leave;
        QPointF origin;
        double t;
        QPointF center;
        double tilt;
        bool walking;
    } cases[] = {
        {"at the start: standing at the sidebar", 0, false, 0, {}, crest, {100, 200}, 0, false},
        {"halfway, at the top of a hop", 0.5, false, 0, {}, crest, {357, 248}, 4, true},
        {"halfway, between hops", 0.5, false, 0, {}, 0, {357, 253}, 0, true},
        {"halfway, swaying the other way", 0.5, false, 0, {}, trough, {357, 248}, -4, true},
        {"arrived: still at the end point", 1, false, 0, {}, crest, {614, 306}, 0, false},
        {"leaving, one width on", 1, true, 1, {}, crest, {1614, 301}, 4, true},
        {"leaving starts from the end point", 1, true, 0, {}, 0, {614, 306}, 0, true},
        {"a layer placed at (50, 20): start", 0, false, 0, {50, 20}, crest, {50, 180}, 0, false},
        {"a layer placed at (50, 20): end", 1, false, 0, {50, 20}, crest, {564, 286}, 0, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CoffeeWalkerModel::Frame f;
        f.walk = c.walk;
        f.leaving = c.leaving;
        f.leave = c.leave;
        f.sidebar = {100, 200};
        f.messages = {700, 300};
        f.origin = c.origin;
        f.width = 1000;
        f.t = c.t;
        const auto p = CoffeeWalkerModel::place(f);
        EXPECT_NEAR(p.center.x(), c.center.x(), 1e-9);
        EXPECT_NEAR(p.center.y(), c.center.y(), 1e-9);
        EXPECT_NEAR(p.tilt, c.tilt, 1e-9);
        EXPECT_EQ(p.walking, c.walking);
    }
}

TEST(CoffeeWalker, ReferenceTimeCountsFrom2001)
{
    EXPECT_EQ(CoffeeWalkerModel::referenceSeconds(QDateTime(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc())), 0);
    EXPECT_EQ(CoffeeWalkerModel::referenceSeconds(QDateTime(QDate(2001, 1, 2), QTime(0, 0, 1), QTimeZone::utc())),
              86401);
}

TEST(MessagesPane, FollowsTheHandOver)
{
    using In = MessagesMascotModel::Inputs;
    const QString staged = QStringLiteral("Кофе будет?");
    const struct {
        const char *name;
        In in;
        bool absent, bubble;
        QString line;
    } cases[] = {
        {"no coffee scene", {}, false, false, {}},
        {"the hand-over", {.handoff = true, .walking = true}, false, true, {}},
        {"handing over while leaving: gone, no bubble",
         {.handoff = true, .leavingTogether = true, .walking = true}, true, false, {}},
        {"leaving without a walk is not leaving now", {.leavingTogether = true}, false, false, {}},
        {"away for coffee", {.away = true, .coffee = true}, true, false, {}},
        {"asleep: it stays", {.away = true}, false, false, {}},
        {"its part of the talk",
         {.stageTalking = true, .stageSpeaker = 2, .stageLine = staged}, false, false, staged},
        {"another's part", {.stageTalking = true, .stageSpeaker = 0, .stageLine = staged}, false, false, {}},
        {"away, it says nothing",
         {.away = true, .coffee = true, .stageTalking = true, .stageSpeaker = 2, .stageLine = staged}, true, false,
         {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto p = MessagesMascotModel::pane(c.in);
        EXPECT_EQ(p.absent, c.absent);
        EXPECT_EQ(p.bubble, c.bubble);
        EXPECT_EQ(p.stageLine, c.line);
    }
}

// The views' models over a life in virtual time.
class LifeViewModels : public test::LifeFixture
{
};

TEST_F(LifeViewModels, TheWalkerFollowsTheCoffeeScene)
{
    at(14, 15, 0);
    MascotLife &life = make();
    QQuickItem layer;
    layer.setWidth(1000);
    CoffeeWalkerModel walker;
    walker.setLife(&life);
    walker.setArea(&layer);
    MessagesMascotModel pane;
    pane.setLife(&life);
    life.setSidebarCenter({100, 200});
    life.setMessagesCenter({700, 300});

    life.coffeeRun();
    advance(1.3 + 4); // back with two cups, offering
    ASSERT_EQ(life.cups(), 2);
    EXPECT_FALSE(walker.shown());
    life.setOffering(false);
    life.walkCupOver();

    advance(0.7); // walk = 0
    ASSERT_TRUE(walker.shown());
    EXPECT_EQ(walker.current().center, QPointF(100, 200));
    EXPECT_FALSE(walker.walking());
    EXPECT_TRUE(walker.secondCup());
    EXPECT_EQ(walker.walkerMood(), QStringLiteral("happy"));

    advance(0.05); // walk = 1, eased over 3 s
    advance(1.5);  // halfway through the curve, which is symmetric
    walker.redraw();
    EXPECT_NEAR(walker.centerX(), 357, 0.5);
    EXPECT_TRUE(walker.walking());
    advance(1.5);
    walker.redraw();
    EXPECT_NEAR(walker.centerX(), 614, 1e-6);
    EXPECT_NEAR(walker.centerY(), 306, 1e-6);
    EXPECT_FALSE(walker.walking());

    advance(0.1); // the hand-over
    EXPECT_TRUE(walker.partnerShown());
    EXPECT_EQ(walker.walkerMood(), QStringLiteral("love"));
    EXPECT_FALSE(walker.secondCup());
    EXPECT_TRUE(pane.bubbleShown());
    EXPECT_FALSE(pane.absent());

    advance(1.8); // leaving together, eased in over 3.2 s
    walker.redraw();
    EXPECT_TRUE(walker.walking());
    EXPECT_NEAR(walker.centerX(), 614, 1e-6);
    EXPECT_TRUE(pane.absent());
    EXPECT_FALSE(pane.bubbleShown());
    advance(3.2);
    walker.redraw();
    EXPECT_NEAR(walker.centerX(), 1614, 1e-6);

    advance(0.1); // away for coffee: nobody walks
    EXPECT_FALSE(walker.shown());
    EXPECT_TRUE(pane.absent());
    EXPECT_TRUE(pane.awayForCoffee());
}

TEST_F(LifeViewModels, NoWalkerWithMascotsHidden)
{
    suite.setValue(QString::fromLatin1(mascot::styleKey), QStringLiteral("none"));
    MascotLife &life = make();
    CoffeeWalkerModel walker;
    walker.setLife(&life);
    life.walkCupOver();
    advance(0.75);
    ASSERT_TRUE(life.walk().has_value());
    EXPECT_FALSE(walker.shown());
}

TEST_F(LifeViewModels, TheCornerReadsTheLifeAndAnswersForIt)
{
    at(14, 12, 30);
    MascotLife &life = make();
    MascotStage *stage = MascotStage::shared();
    stage->hush();
    SidebarMascotModel corner;
    corner.setLife(&life);
    EXPECT_FALSE(corner.lineShown());

    life.tick(); // the lunch offer
    EXPECT_EQ(corner.shownLine(), QStringLiteral("Может, кофе-брейк?"));
    ASSERT_EQ(corner.choices().size(), 2);
    corner.choose(corner.choices()[1].value<LifeChoice>().id);
    EXPECT_EQ(corner.shownLine(), QStringLiteral("Ладно, работаем дальше"));
    EXPECT_TRUE(corner.choices().isEmpty());

    advance(3.5); // the answer is cleared; the bubble keeps it while it fades
    EXPECT_FALSE(corner.lineShown());
    EXPECT_EQ(corner.bubbleText(), QStringLiteral("Ладно, работаем дальше"));
    corner.poke();
    corner.poke(); // the second poke tickles
    EXPECT_EQ(corner.shownLine(), QStringLiteral("Щекотно!"));
    EXPECT_EQ(corner.figureMood(), QStringLiteral("love"));

    life.takeBreak(30);
    EXPECT_TRUE(corner.away());
    EXPECT_FALSE(corner.lineShown());
    EXPECT_EQ(corner.plateReason(), QStringLiteral("coffee"));
    EXPECT_EQ(corner.plateUntil(), now().addSecs(30 * 60));
}

TEST_F(LifeViewModels, NightComesWithTheLifesTick)
{
    at(14, 22, 59, 45);
    MascotLife &life = make();
    life.setNextJoke(now().addDays(1));
    SidebarMascotModel corner;
    corner.setLife(&life);
    corner.setStage(nullptr);
    life.start();
    EXPECT_FALSE(corner.sleepyNow());
    advance(30); // 23:00:15: the nightcap scene, then its line
    EXPECT_EQ(life.lineText(), QStringLiteral("Схожу за ночным колпаком…"));
    advance(20); // its line has gone; nothing else woke the corner
    EXPECT_TRUE(corner.sleepyNow());
    EXPECT_EQ(corner.figureMood(), QStringLiteral("sleepy"));
}

TEST_F(LifeViewModels, TheFiguresReportWhereTheyStand)
{
    MascotLife &life = make();
    QQuickItem holder;
    QQuickItem figure(&holder);
    holder.setPosition({40, 10});
    figure.setSize({96, 70});
    figure.setPosition({5, 78});
    SidebarMascotModel corner;
    corner.setLife(&life);
    corner.setFigure(&figure);
    EXPECT_EQ(life.sidebarCenter(), QPointF(40 + 5 + 48, 10 + 78 + 35));
    figure.setX(25);
    EXPECT_EQ(life.sidebarCenter(), QPointF(40 + 25 + 48, 10 + 78 + 35));
    // The item it sits in moves, as a list's content does when scrolled.
    holder.setY(-190);
    EXPECT_EQ(life.sidebarCenter(), QPointF(40 + 25 + 48, -190 + 78 + 35));
    // Moved into another item: that one is followed, the old one no more.
    QQuickItem other;
    other.setPosition({500, 0});
    figure.setParentItem(&other);
    EXPECT_EQ(life.sidebarCenter(), QPointF(500 + 25 + 48, 78 + 35));
    holder.setY(0);
    other.setY(7);
    EXPECT_EQ(life.sidebarCenter(), QPointF(500 + 25 + 48, 7 + 78 + 35));

    QQuickItem mascot;
    mascot.setSize({66, 66});
    mascot.setPosition({300, 20});
    MessagesMascotModel pane;
    pane.setLife(&life);
    pane.setFigure(&mascot);
    EXPECT_EQ(life.messagesCenter(), QPointF(333, 53));
    mascot.setWidth(80);
    EXPECT_EQ(life.messagesCenter(), QPointF(340, 53));
}

} // namespace
