// The views of the mascot's day in a shown window: the bubble's replies by
// mouse and keyboard, the poke, the away plate and the coffee walker between
// the two mascots.
#include "mascot/CoffeeWalkerModel.h"
#include "mascot/MascotClock.h"
#include "mascot/MascotStage.h"
#include "mascot/SidebarMascotModel.h"

#include <QAccessible>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <functional>
#include <memory>

#include "LifeFixture.h"

using namespace dunmar;

namespace {

class LifeViews : public test::LifeFixture
{
protected:
    void SetUp() override
    {
        test::LifeFixture::SetUp();
        MascotClock::shared()->setCovers(0);
        MascotClock::shared()->setInactive(false);
        MascotClock::shared()->setEditing(false);
        MascotStage::shared()->hush();
    }

    // `body` in a shown window, every view given this test's life.
    void show(const char *body)
    {
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData(QByteArray("import QtQuick\nimport Dunmar.Mascot\n"
                                     "Window { width: 900; height: 400; visible: true\n"
                                     "  property QtObject testLife\n")
                              + body + "\n}",
                          QUrl());
        root.reset(component.createWithInitialProperties({{QStringLiteral("testLife"),
                                                           QVariant::fromValue<QObject *>(life.get())}}));
        ASSERT_TRUE(root) << component.errorString().toStdString();
        window = qobject_cast<QQuickWindow *>(root.get());
        ASSERT_TRUE(window);
        window->requestActivate();
        ASSERT_TRUE(test::waitFor([&] { return window->isExposed() && window->isActive(); }));
    }
    // By name in the visual tree, where repeated items live too.
    QQuickItem *item(const QString &name) { return find(window->contentItem(), name); }
    static QQuickItem *find(QQuickItem *in, const QString &name)
    {
        for (QQuickItem *child : in->childItems()) {
            if (child->objectName() == name)
                return child;
            if (QQuickItem *found = find(child, name))
                return found;
        }
        return nullptr;
    }
    QString text(const char *name)
    {
        QQuickItem *i = item(QLatin1String(name));
        return i ? i->property("text").toString() : QString();
    }
    // What a screen reader hears of it.
    QString spoken(const char *name)
    {
        QQuickItem *i = item(QLatin1String(name));
        QAccessibleInterface *a = i ? QAccessible::queryAccessibleInterface(i) : nullptr;
        return a ? a->text(QAccessible::Name) : QString();
    }
    QPoint centerOf(QQuickItem *i) { return i->mapToScene(QPointF(i->width() / 2, i->height() / 2)).toPoint(); }
    // The texts a screen reader finds in the window: the shown static texts.
    QStringList readerTexts()
    {
        QStringList out;
        collect(QAccessible::queryAccessibleInterface(window), out);
        return out;
    }
    static void collect(QAccessibleInterface *face, QStringList &out)
    {
        if (!face || face->state().invisible)
            return;
        if (face->role() == QAccessible::StaticText)
            out << face->text(QAccessible::Name);
        for (int i = 0; i < face->childCount(); ++i)
            collect(face->child(i), out);
    }
    // Shown on screen: itself and every parent visible.
    static bool shownNow(QQuickItem *i) { return i && i->isVisible() && i->opacity() > 0; }

    static constexpr const char *corner =
        "SidebarMascot { objectName: 'corner'; x: 20; y: 20; width: 206; life: testLife }";

    QQmlEngine engine;
    std::unique_ptr<QObject> root;
    QQuickWindow *window = nullptr;
};

enum class Press { mouse, space, enter };

TEST_F(LifeViews, AReplyIsTakenByMouseAndByKeyboard)
{
    const struct {
        Press press;
        int button;
        QString after;
    } cases[] = {
        {Press::mouse, 1, QStringLiteral("Ладно, работаем дальше")},
        {Press::space, 1, QStringLiteral("Ладно, работаем дальше")},
        {Press::enter, 1, QStringLiteral("Ладно, работаем дальше")},
        {Press::mouse, 0, QStringLiteral("Сейчас принесу!")},
        {Press::enter, 0, QStringLiteral("Сейчас принесу!")},
    };
    int day = 14; // each case on a working day of its own, for the once-a-day offer
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.press) * 10 + c.button);
        root.reset();
        at(day++, 12, 30);
        make();
        show(corner);
        life->tick(); // the lunch offer: "Да", "Нет"
        ASSERT_EQ(life->choices().size(), 2);
        const QString id = life->choices()[c.button].id;
        QQuickItem *button = item(QStringLiteral("lifeChoice-") + id);
        ASSERT_TRUE(test::waitFor([&] { return shownNow(button); }));
        // The row places its buttons when it is laid out, after they show.
        QQuickItem *yes = item(QStringLiteral("lifeChoice-") + life->choices()[0].id);
        QQuickItem *no = item(QStringLiteral("lifeChoice-") + life->choices()[1].id);
        ASSERT_TRUE(test::waitFor([&] { return no->x() >= yes->x() + yes->width(); }));
        EXPECT_EQ(text("lifeBubbleText"), QStringLiteral("Может, кофе-брейк?"));

        switch (c.press) {
        case Press::mouse:
            QTest::mouseClick(window, Qt::LeftButton, {}, centerOf(button));
            break;
        case Press::space:
            button->forceActiveFocus(Qt::TabFocusReason);
            QTest::keyClick(window, Qt::Key_Space);
            break;
        case Press::enter:
            button->forceActiveFocus(Qt::TabFocusReason);
            QTest::keyClick(window, Qt::Key_Return);
            break;
        }
        EXPECT_EQ(life->lineText(), c.after);
        EXPECT_TRUE(life->choices().isEmpty());
        EXPECT_EQ(text("lifeBubbleText"), c.after);
    }
}

TEST_F(LifeViews, AClickPokesTheFigure)
{
    at(14, 15, 0);
    make();
    show(corner);
    QQuickItem *figure = item(QStringLiteral("sidebarMascot"));
    ASSERT_TRUE(figure);
    QTest::mouseClick(window, Qt::LeftButton, {}, centerOf(figure));
    EXPECT_EQ(life->moodText(), QStringLiteral("wink"));
    QTest::mouseClick(window, Qt::LeftButton, {}, centerOf(figure));
    EXPECT_EQ(life->lineText(), QStringLiteral("Щекотно!"));
    EXPECT_TRUE(test::waitFor([&] { return shownNow(item(QStringLiteral("lifeBubble"))); }));
    EXPECT_EQ(text("lifeBubbleText"), QStringLiteral("Щекотно!"));
    EXPECT_EQ(figure->property("mood").toString(), QStringLiteral("love"));
}

TEST_F(LifeViews, ALongLineWrapsToThreeLinesWithinTheBubble)
{
    at(14, 15, 0);
    make();
    show(corner);
    life->say(QStringLiteral("Знаешь, что я думаю? ").repeated(12));
    QQuickItem *bubble = item(QStringLiteral("lifeBubble"));
    QQuickItem *said = item(QStringLiteral("lifeBubbleText"));
    ASSERT_TRUE(test::waitFor([&] { return shownNow(bubble); }));
    EXPECT_EQ(said->property("lineCount").toInt(), 3);
    EXPECT_TRUE(said->property("truncated").toBool());
    EXPECT_LE(said->width(), 206 - 20);
    EXPECT_LE(bubble->width(), 206);
    // No choices: no row of buttons takes room.
    EXPECT_FALSE(item(QStringLiteral("lifeBubbleButtons"))->isVisible());
    // Its height follows the text once the column has been laid out.
    EXPECT_TRUE(test::waitFor([&] { return bubble->height() == said->height() + 12; }))
        << bubble->height() << " against the text's " << said->height();
}

TEST_F(LifeViews, AwayThePlateStandsInForTheFigure)
{
    at(14, 15, 0);
    make();
    show(corner);
    life->takeBreak(30);
    QQuickItem *plate = item(QStringLiteral("awayPlate"));
    ASSERT_TRUE(test::waitFor([&] { return shownNow(plate) && plate->opacity() == 1; }));
    EXPECT_EQ(text("awayPlateTitle"), QStringLiteral("Перерыв на кофе"));
    EXPECT_EQ(text("awayPlateSubtitle"), QStringLiteral("вернусь в 15:30"));
    EXPECT_FALSE(item(QStringLiteral("sidebarMascot"))->isVisible());
    EXPECT_FALSE(item(QStringLiteral("lifeBubble"))->isVisible());

    life->endBreak();
    ASSERT_TRUE(test::waitFor([&] { return !plate->isVisible(); }));
    EXPECT_TRUE(item(QStringLiteral("sidebarMascot"))->isVisible());
}

TEST_F(LifeViews, TheLineAndThePlateAreReadAloud)
{
    at(14, 23, 30);
    make();
    show(corner);
    life->poke();
    ASSERT_TRUE(test::waitFor([&] { return shownNow(item(QStringLiteral("lifeBubble"))); }));
    EXPECT_EQ(spoken("lifeBubbleText"), QStringLiteral("Тсс… ночь же"));

    life->setAway(MascotLife::Away::sleep, QDateTime(QDate(2026, 12, 15), QTime(6, 0), QTimeZone::utc()));
    ASSERT_TRUE(test::waitFor([&] { return shownNow(item(QStringLiteral("awayPlate"))); }));
    EXPECT_EQ(spoken("awayPlateTitle"), QStringLiteral("Сплю до утра"));
    EXPECT_EQ(spoken("awayPlateSubtitle"), QStringLiteral("вернусь в 6:00"));
}

TEST_F(LifeViews, AtNightTheMarksRiseUntilALineIsSaid)
{
    at(14, 23, 30);
    make();
    show(corner);
    QQuickItem *zs = item(QStringLiteral("sidebarZs"));
    ASSERT_TRUE(zs);
    EXPECT_TRUE(zs->isVisible());
    EXPECT_EQ(item(QStringLiteral("sidebarMascot"))->property("mood").toString(), QStringLiteral("sleepy"));
    life->poke(); // "Тсс… ночь же"
    EXPECT_FALSE(zs->isVisible());
    EXPECT_EQ(item(QStringLiteral("sidebarMascot"))->property("mood").toString(), QStringLiteral("idle"));
    advance(2.5);
    EXPECT_TRUE(zs->isVisible());
}

TEST_F(LifeViews, TheWalkerGoesFromTheSidebarToTheMessagesMascot)
{
    at(14, 15, 0);
    make();
    show("SidebarMascot { objectName: 'corner'; x: 20; y: 20; width: 206; life: testLife }\n"
         "MessagesMascot { objectName: 'pane'; x: 760; y: 60; life: testLife }\n"
         "CoffeeWalker { life: testLife }");
    QQuickItem *group = item(QStringLiteral("coffeeWalkerGroup"));
    QQuickItem *pane = item(QStringLiteral("messagesMascot"));
    QQuickItem *figure = item(QStringLiteral("sidebarMascot"));
    ASSERT_TRUE(group && pane && figure);
    EXPECT_FALSE(group->isVisible());
    auto groupCenter = [&] { return group->mapToScene(QPointF(group->width() / 2, group->height() / 2)); };

    life->coffeeRun();
    advance(1.3 + 4);
    life->setOffering(false);
    const QPointF start = figure->mapToScene(QPointF(figure->width() / 2, figure->height() / 2));
    life->walkCupOver();
    advance(0.7);
    ASSERT_TRUE(group->isVisible());
    EXPECT_NEAR(groupCenter().x(), start.x(), 0.5);
    EXPECT_NEAR(groupCenter().y(), start.y(), 0.5);
    EXPECT_TRUE(item(QStringLiteral("coffeeWalkerSecondCup"))->isVisible());
    // The walker draws the mascot now; the sidebar's figure and cups are hidden at once.
    EXPECT_EQ(figure->parentItem()->opacity(), 0);

    advance(0.05 + 3); // arrived
    qobject_cast<CoffeeWalkerModel *>(group->parentItem()->property("model").value<QObject *>())->redraw();
    const QPointF meet = pane->mapToScene(QPointF(pane->width() / 2, pane->height() / 2)) + QPointF(-86, 6);
    EXPECT_NEAR(groupCenter().x(), meet.x(), 0.5);
    EXPECT_NEAR(groupCenter().y(), meet.y(), 0.5);

    advance(0.1); // the hand-over
    EXPECT_TRUE(test::waitFor([&] { return shownNow(item(QStringLiteral("coffeeWalkerPartner"))); }));
    EXPECT_TRUE(test::waitFor([&] { return shownNow(item(QStringLiteral("messagesCoffeeBubble"))); }));

    advance(1.8 + 3.3); // gone together, away for coffee
    EXPECT_FALSE(group->isVisible());
    EXPECT_TRUE(test::waitFor([&] { return !pane->isVisible(); }));
    EXPECT_TRUE(test::waitFor([&] { return shownNow(item(QStringLiteral("awayPlate"))); }));
}

TEST_F(LifeViews, TheLinesAndThePlateReachAScreenReader)
{
    at(14, 12, 30);
    make();
    show("SidebarMascot { objectName: 'corner'; x: 20; y: 20; width: 206; life: testLife }\n"
         "MessagesMascot { objectName: 'pane'; x: 760; y: 60; life: testLife }");
    life->tick(); // the lunch offer
    EXPECT_TRUE(test::waitFor([&] { return readerTexts().contains(QStringLiteral("Может, кофе-брейк?")); }))
        << readerTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(readerTexts().contains(QStringLiteral("Перерыв на кофе")));

    life->choose(life->choices()[0].id);
    advance(1.3 + 4); // back with two cups
    life->setOffering(false);
    life->walkCupOver();
    advance(0.7 + 0.05 + 3.1); // the hand-over at the messages mascot
    EXPECT_TRUE(test::waitFor([&] { return readerTexts().contains(QStringLiteral("Ура, кофе! Пошли")); }))
        << readerTexts().join(QLatin1Char('|')).toStdString();

    advance(1.8 + 3.3); // gone together: away until 30 minutes on
    EXPECT_TRUE(test::waitFor([&] {
        const QStringList texts = readerTexts();
        return texts.contains(QStringLiteral("Перерыв на кофе")) && texts.contains(QStringLiteral("вернусь в 13:00"));
    })) << readerTexts().join(QLatin1Char('|')).toStdString();
}

TEST_F(LifeViews, ClicksGoThroughTheWalkerToTheScreenBelow)
{
    at(14, 15, 0);
    make();
    life->setSidebarCenter({100, 100});
    life->setMessagesCenter({700, 300});
    show("MouseArea { id: under; objectName: 'under'; anchors.fill: parent; property int clicks: 0\n"
         "  onClicked: clicks++ }\n"
         "CoffeeWalker { life: testLife }");
    life->walkCupOver();
    advance(0.75 + 1.5);
    QQuickItem *group = item(QStringLiteral("coffeeWalkerGroup"));
    ASSERT_TRUE(group && group->isVisible());
    // On a figure and on an empty part of the layer.
    QTest::mouseClick(window, Qt::LeftButton, {}, centerOf(group));
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(850, 50));
    EXPECT_EQ(item(QStringLiteral("under"))->property("clicks").toInt(), 2);
}

} // namespace

// The showcase's rows carry their Russian titles alone: no scenario key.
TEST_F(LifeViews, TheShowcaseRowsAreTitledInRussian)
{
    show("MascotShowcase { width: 600; height: 2400; life: testLife }");
    QQuickItem *row = nullptr;
    ASSERT_TRUE(test::waitFor([&] { return (row = item(QStringLiteral("showcaseRow-morning"))) != nullptr; }));
    QStringList texts;
    std::function<void(QQuickItem *)> gather = [&](QQuickItem *in) {
        const QVariant t = in->property("text");
        if (t.isValid() && !t.toString().isEmpty())
            texts << t.toString();
        for (QQuickItem *child : in->childItems())
            gather(child);
    };
    gather(row);
    EXPECT_TRUE(texts.contains(QStringLiteral("Утро"))) << texts.join(u'|').toStdString();
    EXPECT_FALSE(texts.contains(QStringLiteral("morning"))) << texts.join(u'|').toStdString();
}
