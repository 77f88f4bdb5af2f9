// The desk mascots with a stage and a life of their own in virtual time: the
// reaction on the mascot whose page holds the stage, the idle loop, the
// strict style, the laptop's taps and the demo's pokes, the assistant title,
// and the messages desk's bubble in a shown window.
#include "kit/ViewEnvironment.h"
#include "kit/Curves.h"
#include "mascot/AssistantTitleModel.h"
#include "mascot/DeskDrawings.h"
#include "mascot/DeskMascotModel.h"
#include "mascot/MascotClock.h"
#include "mascot/MascotLife.h"
#include "mascot/MascotStage.h"
#include "mascot/Pointer.h"
#include "platform/Clock.h"
#include "platform/SettingsSuite.h"
#include "support/TestSupport.h"

#include <QAccessible>
#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include <deque>
#include <memory>

using namespace dunmar;

namespace {

class DeskViews : public ::testing::Test
{
protected:
    void SetUp() override
    {
        at(14, 0);
        MascotClock::shared()->setCovers(0);
        MascotClock::shared()->setInactive(false);
        MascotClock::shared()->setEditing(false);
        MascotClock::shared()->setHidden(false);
        DeskLaptop::setGoneUntil(std::nullopt);
    }
    void TearDown() override { DeskLaptop::setGoneUntil(std::nullopt); }

    void at(int hour, int minute)
    {
        clock->setNow(QDateTime(QDate(2026, 12, 14), QTime(hour, minute), QTimeZone::utc()));
    }
    std::unique_ptr<DeskMascotModel> make(const char *role)
    {
        auto m = std::make_unique<DeskMascotModel>();
        m->setStage(&stage);
        m->setLife(&life);
        m->setPointer(&pointer);
        m->setRoleText(QLatin1String(role));
        m->setRandom([this] {
            const double r = randoms.empty() ? 0.99 : randoms.front();
            if (!randoms.empty())
                randoms.pop_front();
            return r;
        });
        return m;
    }
    void strict() { SettingsSuite::standard()->setValue(QLatin1String(mascot::styleKey), QStringLiteral("none")); }
    // The messages pane at x 300 in a shown window, on the fixture's life; none
    // (with the failure said) when it cannot be made or shown.
    std::unique_ptr<QObject> showMessagesPane(QQmlEngine &engine)
    {
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Dunmar.Mascot\n"
                          "Window { width: 600; height: 300; visible: true\n"
                          "  property QtObject testLife\n"
                          "  MessagesMascot { objectName: 'pane'; x: 300; y: 150; size: 66; life: testLife } }",
                          QUrl());
        std::unique_ptr<QObject> root(component.createWithInitialProperties(
            {{QStringLiteral("testLife"), QVariant::fromValue<QObject *>(&life)}}));
        if (!root) {
            ADD_FAILURE() << component.errorString().toStdString();
            return root;
        }
        auto *window = qobject_cast<QQuickWindow *>(root.get());
        if (!test::waitFor([&] { return window->isExposed(); })) {
            ADD_FAILURE() << "the window was not shown";
            root.reset();
        }
        return root;
    }
    // Eight closes of the laptop half a second apart, then the last peek's end:
    // the leave line.
    void pokeUntilItLeaves(DeskMascotModel &model)
    {
        for (int i = 0; i < 8; ++i) {
            model.laptop().poke();
            clock->advance(500);
        }
        clock->advance(1900 - 500);
    }

    test::ScopedHome home;
    ScopedVirtualClock clock;
    SettingsSuite suite{QStringLiteral("life"), home.path() + QStringLiteral("/life.json")};
    MascotLife life{&suite};
    MascotStage stage;
    Pointer pointer;
    std::deque<double> randoms;
};

} // namespace

TEST_F(DeskViews, AReactionShowsOnTheMascotWhosePageHoldsTheStage)
{
    auto sidebar = make("sidebar"), assistant = make("assistant"), messages = make("messages");
    stage.react(MascotMood::Happy);
    EXPECT_EQ(sidebar->shownMoodText(), QStringLiteral("happy"));
    EXPECT_EQ(assistant->shownMoodText(), QStringLiteral("idle"));
    EXPECT_EQ(messages->shownMoodText(), QStringLiteral("idle"));
    stage.setPageOwner(QStringLiteral("assistant"));
    EXPECT_EQ(sidebar->shownMoodText(), QStringLiteral("idle"));
    EXPECT_EQ(assistant->shownMoodText(), QStringLiteral("happy"));
    clock->advance(MascotStage::reactionMs);
    EXPECT_EQ(assistant->shownMoodText(), QStringLiteral("idle"));
}

TEST_F(DeskViews, TheIdleLoopWandersAndPassesAMoodFor1400Ms)
{
    auto sidebar = make("sidebar");
    // The first wait (3 s), the gaze (x -0.35, y 0.2), a mood (surprised), then a wait of 6 s.
    randoms = {0.0, 0.1, 0.25, 0.75, 0.1, 0.5, 1.0};
    sidebar->start();
    clock->advance(2999);
    EXPECT_EQ(sidebar->wander(), QPointF(0, 0));
    clock->advance(1);
    EXPECT_NEAR(sidebar->wander().x(), -0.35, 1e-9);
    EXPECT_NEAR(sidebar->wander().y(), 0.2, 1e-9);
    EXPECT_EQ(sidebar->shownMoodText(), QStringLiteral("surprised"));
    EXPECT_NEAR(sidebar->gaze().x(), -0.35, 1e-9);
    clock->advance(1399);
    EXPECT_EQ(sidebar->shownMoodText(), QStringLiteral("surprised"));
    clock->advance(1);
    EXPECT_EQ(sidebar->shownMoodText(), QStringLiteral("idle"));
    // The next look, 6 s later: (0, 0) this time, and no mood.
    randoms = {0.9, 0.9, 0.0};
    clock->advance(5999);
    EXPECT_NEAR(sidebar->wander().x(), -0.35, 1e-9);
    clock->advance(1);
    EXPECT_EQ(sidebar->wander(), QPointF(0, 0));
    EXPECT_EQ(sidebar->shownMoodText(), QStringLiteral("idle"));
}

TEST_F(DeskViews, TheIdleLoopRestsWhileTheClockIsPausedOrTheStageTalks)
{
    auto assistant = make("assistant");
    randoms = {0.0};
    assistant->start();
    MascotClock::shared()->setInactive(true);
    randoms = {0.0, 0.1, 0.25, 0.75, 0.1, 0.5};
    clock->advance(3000);
    EXPECT_EQ(assistant->wander(), QPointF(0, 0));
    MascotClock::shared()->setInactive(false);
    stage.setTalk(true, QStringLiteral("Привет"), 1);
    randoms = {0.0, 0.1, 0.25, 0.75, 0.1, 0.5};
    clock->advance(3000);
    EXPECT_EQ(assistant->wander(), QPointF(0, 0));
    EXPECT_EQ(assistant->own(), MascotMood::Idle);
}

TEST_F(DeskViews, WithTheStrictStyleNothingWandersAndNothingSleeps)
{
    strict();
    at(23, 30);
    auto assistant = make("assistant"), messages = make("messages");
    randoms = {0.0, 0.1, 0.25, 0.75, 0.1, 0.5};
    assistant->start();
    clock->advance(3000);
    EXPECT_EQ(assistant->wander(), QPointF(0, 0));
    EXPECT_EQ(assistant->own(), MascotMood::Idle);
    EXPECT_FALSE(assistant->teddy());
    EXPECT_FALSE(assistant->sleepLetters());
    EXPECT_EQ(assistant->shownMoodText(), QStringLiteral("idle"));
    EXPECT_FALSE(messages->sleeping());
    EXPECT_EQ(messages->shownMoodText(), QStringLiteral("idle"));
    EXPECT_FALSE(messages->typing()) << "no typing at night, even awake";
}

TEST_F(DeskViews, ASleepingLaptopIgnoresTapsButTakesTheDemosPokes)
{
    at(23, 30);
    auto messages = make("messages");
    ASSERT_TRUE(messages->sleeping());
    messages->tapLaptop();
    EXPECT_FALSE(messages->closed());
    Q_EMIT stage.demoLaptopPoke();
    EXPECT_TRUE(messages->closed());
    EXPECT_EQ(messages->laptop().state().count, 1);

    at(14, 0);
    auto day = make("messages");
    day->tapLaptop();
    EXPECT_TRUE(day->closed());
    auto sidebar = make("sidebar");
    Q_EMIT stage.demoLaptopPoke(); // only the messages desk has a laptop
    EXPECT_EQ(sidebar->laptop().state().count, 0);
}

TEST_F(DeskViews, TheMessagesDeskComesBackAtTheIdleLoopsLook)
{
    DeskLaptop::setGoneUntil(clock->now().addSecs(10));
    auto messages = make("messages");
    randoms = {0.0, 0.0, 0.0, 0.0};
    messages->start(); // built during the absence: the empty place at once
    EXPECT_TRUE(messages->gone());
    EXPECT_TRUE(messages->closed());
    clock->advance(3000); // 7 s left
    EXPECT_TRUE(messages->gone());
    clock->advance(3000); // 4 s left
    EXPECT_TRUE(messages->gone());
    clock->advance(3000); // 1 s left: back
    EXPECT_FALSE(messages->gone());
    EXPECT_TRUE(messages->closed());
    clock->advance(1100);
    EXPECT_FALSE(messages->closed());
}

TEST_F(DeskViews, TheAssistantTitleShowsOnlyTheAssistantMascotsLines)
{
    AssistantTitleModel title;
    title.setStage(&stage);
    struct Step { const char *what; std::function<void()> act; bool shows; QString last; };
    const Step steps[] = {
        {"at rest", [] {}, false, QString()},
        {"another mascot speaks", [&] { stage.setTalk(true, QStringLiteral("Кофе?"), 0); }, false, QString()},
        {"the assistant mascot speaks", [&] { stage.setTalk(true, QStringLiteral("Привет!"), 1); }, true, QStringLiteral("Привет!")},
        {"its next line", [&] { stage.setTalk(true, QStringLiteral("Как дела?"), 1); }, true, QStringLiteral("Как дела?")},
        {"the sidebar answers", [&] { stage.setTalk(true, QStringLiteral("Отлично"), 0); }, false, QStringLiteral("Как дела?")},
        {"back to the assistant", [&] { stage.setTalk(true, QStringLiteral("Ну и ладно"), 1); }, true, QStringLiteral("Ну и ладно")},
        {"hushed: the bubble keeps its words", [&] { stage.hush(); }, false, QStringLiteral("Ну и ладно")},
    };
    for (const Step &s : steps) {
        s.act();
        EXPECT_EQ(title.showsLine(), s.shows) << s.what;
        EXPECT_EQ(title.last(), s.last) << s.what;
    }
    EXPECT_EQ(AssistantTitleModel::title(), QStringLiteral("Дунмар"));
    EXPECT_EQ(AssistantTitleModel::subtitle(), QStringLiteral("Назначу, напомню, отменю, расскажу про день"));

    stage.setTalk(true, QStringLiteral("Уже говорю"), 1);
    AssistantTitleModel late; // opened mid-line
    late.setStage(&stage);
    EXPECT_TRUE(late.showsLine());
    EXPECT_EQ(late.last(), QStringLiteral("Уже говорю"));
}

TEST_F(DeskViews, LongLinesStopShortOfTheWindowsEdgeAndAreReadWhole)
{
    QQmlEngine engine;
    std::unique_ptr<QObject> root = showMessagesPane(engine);
    ASSERT_TRUE(root);
    QQuickItem *desk = root->findChild<QQuickItem *>(QStringLiteral("messagesDesk"));
    QQuickItem *stageLine = root->findChild<QQuickItem *>(QStringLiteral("messagesStageLine"));
    ASSERT_TRUE(desk && stageLine);
    const double deskLeft = desk->mapToScene(QPointF(0, 0)).x();
    EXPECT_NEAR(deskLeft, 300, 0.01);

    // A cloud-written line of 500 characters from the messages mascot.
    const QString longLine = QString(QStringLiteral("очень длинная реплика ")).repeated(23).left(500);
    MascotStage::shared()->setTalk(true, longLine, 2);
    ASSERT_TRUE(test::waitFor([&] { return stageLine->isVisible(); }));
    EXPECT_NEAR(stageLine->mapToScene(QPointF(stageLine->width(), 0)).x(), 294, 0.01);
    EXPECT_NEAR(stageLine->mapToScene(QPointF(0, 0)).x(), 12, 0.01) << "cut 12 points short of the edge";
    EXPECT_TRUE(stageLine->property("truncated").toBool());
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(stageLine);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->text(QAccessible::Name), longLine);
    MascotStage::shared()->hush();

    // The desk's own bubble: its trailing edge 0.75 · 66 left of the desk, read whole.
    auto *model = qobject_cast<DeskMascotModel *>(desk->property("model").value<QObject *>());
    ASSERT_TRUE(model);
    pokeUntilItLeaves(*model);
    ASSERT_EQ(model->line(), DeskLaptop::leaveLine(300));
    QQuickItem *speech = root->findChild<QQuickItem *>(QStringLiteral("messagesDeskSpeech"));
    ASSERT_TRUE(speech);
    EXPECT_NEAR(speech->mapToScene(QPointF(speech->width(), 0)).x(), 300 - 0.75 * 66, 0.01);
    EXPECT_GE(speech->mapToScene(QPointF(0, 0)).x(), 12 - 0.01);
    QAccessibleInterface *b = QAccessible::queryAccessibleInterface(speech);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->text(QAccessible::Name), DeskLaptop::leaveLine(300));
    DeskLaptop::setGoneUntil(std::nullopt);
}

TEST_F(DeskViews, UnderReducedMotionTheAngryDeskDoesNotShake)
{
    auto messages = make("messages");
    messages->start();
    for (int i = 0; i < 4; ++i)
        messages->laptop().poke();
    ASSERT_TRUE(messages->angry());
    bool shook = false; // 2.2 · sin(40 t) is off zero at almost every instant
    for (int i = 0; i < 20 && !shook; ++i) {
        clock->advance(7);
        shook = messages->shakeX() != 0;
    }
    EXPECT_TRUE(shook);
    ViewEnvironment::shared()->setReduceMotion(true);
    for (int i = 0; i < 20; ++i) {
        clock->advance(7);
        ASSERT_EQ(messages->shakeX(), 0);
    }
    ViewEnvironment::shared()->setReduceMotion(false);
}

TEST_F(DeskViews, TheLeaveLinesBubbleFadesOutOnceAndStaysHidden)
{
    QQmlEngine engine;
    std::unique_ptr<QObject> root = showMessagesPane(engine);
    ASSERT_TRUE(root);
    QQuickItem *desk = root->findChild<QQuickItem *>(QStringLiteral("messagesDesk"));
    QQuickItem *speech = root->findChild<QQuickItem *>(QStringLiteral("messagesDeskSpeech"));
    ASSERT_TRUE(desk && speech);
    auto *model = qobject_cast<DeskMascotModel *>(desk->property("model").value<QObject *>());
    ASSERT_TRUE(model);
    pokeUntilItLeaves(*model);
    ASSERT_EQ(model->line(), DeskLaptop::leaveLine(300));
    ASSERT_TRUE(test::waitFor([&] { return speech->isVisible() && speech->opacity() == 1; }));

    // The line ends: the bubble's spring overshoots past nothing and rebounds a
    // little; it hides once and does not show again.
    int hidden = 0, shownAgain = 0;
    QObject::connect(speech, &QQuickItem::visibleChanged, speech, [&] {
        (speech->isVisible() ? shownAgain : hidden) += 1;
    });
    clock->advance(DeskLaptop::leaveLineMs);
    ASSERT_TRUE(model->line().isEmpty());
    QElapsedTimer fading;
    fading.start();
    const qint64 settle = Curves().spring(0.18, 0.55).duration + 200;
    EXPECT_TRUE(test::waitFor([&] { return fading.elapsed() > settle && speech->opacity() == 0; }, int(settle) + 5000));
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(shownAgain, 0);
    DeskLaptop::setGoneUntil(std::nullopt);
}

TEST_F(DeskViews, TheTypingDotsMoveOnlyWhileSeenForABurstAndNeverUnderReducedMotion)
{
    QQmlEngine engine;
    std::unique_ptr<QObject> root = showMessagesPane(engine);
    ASSERT_TRUE(root);
    QQuickItem *desk = root->findChild<QQuickItem *>(QStringLiteral("messagesDesk"));
    QQuickItem *bubble = root->findChild<QQuickItem *>(QStringLiteral("messagesDeskTyping"));
    ASSERT_TRUE(desk && bubble);
    auto *model = qobject_cast<DeskMascotModel *>(desk->property("model").value<QObject *>());
    ASSERT_TRUE(model);
    const QList<TypingDot *> dots = bubble->findChildren<TypingDot *>();
    ASSERT_EQ(dots.size(), 3);
    const auto moving = [&] {
        int n = 0;
        for (const TypingDot *d : dots)
            n += d->animating() ? 1 : 0;
        return n;
    };

    // The desk at work: the bubble comes up and its dots run a wave, for a burst.
    ASSERT_TRUE(model->typing());
    EXPECT_TRUE(bubble->isVisible());
    EXPECT_EQ(moving(), 3);
    clock->advance(DeskMascotModel::typingBurstMs - 100);
    EXPECT_EQ(moving(), 3);
    clock->advance(200);
    EXPECT_TRUE(bubble->isVisible()) << "the bubble stays";
    EXPECT_EQ(moving(), 0) << "its dots rest once the burst is over";

    // A closed lid hides the bubble, and its dots draw nothing.
    model->laptop().poke();
    ASSERT_FALSE(model->typing());
    EXPECT_FALSE(bubble->isVisible());
    EXPECT_EQ(moving(), 0);

    // The lid open again: the desk types a new burst; with the desktop's
    // animations off its dots hold still.
    clock->advance(DeskLaptop::firstShutMs + DeskLaptop::longPeekMs + DeskLaptop::lineStayMs);
    ASSERT_TRUE(model->typing());
    EXPECT_TRUE(bubble->isVisible());
    EXPECT_EQ(moving(), 3);
    ViewEnvironment::shared()->setReduceMotion(true);
    EXPECT_EQ(moving(), 0) << "animations off";
    ViewEnvironment::shared()->setReduceMotion(false);
    EXPECT_EQ(moving(), 3) << "animations on again, within the burst";
    DeskLaptop::setGoneUntil(std::nullopt);
}
