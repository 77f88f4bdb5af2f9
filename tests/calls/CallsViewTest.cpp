// The call history page in a window over a seeded history: what it shows
// alone and inside the chat list, a filter switch, the row menu by mouse and
// keyboard with its buttons in order, and where the menu's answers lead.
#include "CallsHistoryFixture.h"

#include "calls/views/CallsPageRoutes.h"
#include "kit/Navigation.h"
#include "kit/ViewEnvironment.h"
#include "support/QuickItems.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlPropertyMap>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace dunmar::calls::test {
namespace {

class CallsPageView : public CallsHistoryTest
{
protected:
    void SetUp() override
    {
        CallsHistoryTest::SetUp();
        addDayFixture();
        app.insert(QStringLiteral("meetings"), QVariant::fromValue<QObject *>(meetings.get()));
        app.insert(QStringLiteral("nav"), QVariant::fromValue<QObject *>(&nav));
        window.resize(1200, 900);
        window.show();
        engine_.addImportPath(QStringLiteral("qrc:/qt/qml"));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void TearDown() override { page.reset(); }

    void makePage(bool embedded, qreal shownHeight = 900)
    {
        QQmlComponent component(&engine_, QUrl(QStringLiteral("qrc:/qt/qml/Dunmar/Calls/CallsView.qml")));
        ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
        page.reset(qobject_cast<QQuickItem *>(component.createWithInitialProperties(
            {{QStringLiteral("app"), QVariant::fromValue<QObject *>(&app)},
             {QStringLiteral("embedded"), embedded},
             {QStringLiteral("shownHeight"), shownHeight},
             {QStringLiteral("log"), QVariant::fromValue<QObject *>(log.get())},
             {QStringLiteral("engine"), QVariant::fromValue<QObject *>(engine.m.get())}})));
        ASSERT_NE(page, nullptr) << component.errorString().toStdString();
        shown = qobject_cast<CallsViewModel *>(page->property("viewModel").value<QObject *>());
        ASSERT_NE(shown, nullptr);
        shown->setSettings(&settings);
        shown->setSnapshot(&snapshot);
        shown->setOwnAccount(QStringLiteral("acc-me"));
        page->setParentItem(window.contentItem());
        page->setWidth(embedded ? 480 : 1200);
        if (!embedded)
            page->setHeight(900);
    }

    QList<QQuickItem *> visibleNamed(const QString &name) const
    {
        QList<QQuickItem *> out;
        for (QQuickItem *item : dunmar::test::visibleItems(window.contentItem()))
            if (item->objectName() == name)
                out << item;
        return out;
    }
    QQuickItem *visibleOne(const QString &name) const
    {
        const auto items = visibleNamed(name);
        return items.isEmpty() ? nullptr : items.first();
    }
    QStringList texts(const QString &name) const
    {
        QStringList out;
        for (QQuickItem *item : visibleNamed(name))
            out << item->property("text").toString();
        return out;
    }
    // The rows drawn, top to bottom, as "name outcome".
    QStringList rowLines() const
    {
        QList<QQuickItem *> rows = visibleNamed(QStringLiteral("callsRow"));
        std::sort(rows.begin(), rows.end(), [](QQuickItem *a, QQuickItem *b) {
            return a->mapToScene(QPointF()).y() < b->mapToScene(QPointF()).y();
        });
        QStringList out;
        for (QQuickItem *row : rows) {
            const QVariantMap entry = row->property("entry").toMap();
            out << entry.value("name").toString() + " " + entry.value("outcomeText").toString();
        }
        return out;
    }
    QQuickItem *rowOf(const QUuid &id) const
    {
        for (QQuickItem *row : visibleNamed(QStringLiteral("callsRow")))
            if (row->property("entry").toMap().value("id").toString() == idText(id))
                return row;
        return nullptr;
    }
    QStringList menuButtons() const
    {
        menuButton(QStringLiteral("cancel")); // every menu ends with it: the sheet laid out
        QList<QQuickItem *> buttons;
        for (QQuickItem *item : dunmar::test::visibleItems(window.contentItem()))
            if (item->objectName().startsWith(QLatin1String("callsMenu-")))
                buttons << item;
        std::sort(buttons.begin(), buttons.end(), [](QQuickItem *a, QQuickItem *b) {
            return a->mapToScene(QPointF()).y() < b->mapToScene(QPointF()).y();
        });
        QStringList out;
        for (QQuickItem *b : buttons)
            out << b->property("text").toString();
        return out;
    }
    bool menuUp() const { return visibleOne(QStringLiteral("callsRowMenu")) != nullptr; }
    // A button of the open menu, once the sheet has laid its buttons out one under another.
    QQuickItem *menuButton(const QString &action) const
    {
        QQuickItem *found = nullptr;
        const bool settled = dunmar::test::waitFor([&] {
            QList<qreal> tops;
            found = nullptr;
            for (QQuickItem *item : dunmar::test::visibleItems(window.contentItem()))
                if (item->objectName().startsWith(QLatin1String("callsMenu-"))) {
                    tops << item->mapToScene(QPointF()).y();
                    if (item->objectName() == QLatin1String("callsMenu-") + action)
                        found = item;
                }
            std::sort(tops.begin(), tops.end());
            return found && std::adjacent_find(tops.begin(), tops.end()) == tops.end();
        });
        return settled ? found : nullptr;
    }
    void choose(const QString &action)
    {
        QQuickItem *button = menuButton(action);
        ASSERT_NE(button, nullptr) << action.toStdString();
        click(button);
    }
    void click(QQuickItem *item) { QTest::mouseClick(&window, Qt::LeftButton, {}, dunmar::test::centreOf(item)); }
    CallsPageRoutes *routes() const
    {
        return qobject_cast<CallsPageRoutes *>(page->property("routes").value<QObject *>());
    }

    Navigation nav;
    QQmlPropertyMap app;
    QQuickWindow window;
    QQmlEngine engine_;
    std::unique_ptr<QQuickItem> page;
    CallsViewModel *shown = nullptr;
};

TEST_F(CallsPageView, AloneItShowsTheHeaderTheCardsTheDaysAndTheSideColumn)
{
    makePage(false);
    ASSERT_TRUE(dunmar::test::waitFor([&] { return !rowLines().isEmpty(); }));
    EXPECT_EQ(texts(QStringLiteral("callsTitle")), QStringList({"Звонки"}));
    EXPECT_EQ(texts(QStringLiteral("callsTodayLine1")), QStringList({"Пропущено сегодня: 3"}));
    EXPECT_EQ(texts(QStringLiteral("callsTodayLine2")), QStringList({"Последний — Борис, 9:05"}));
    EXPECT_NE(visibleOne(QStringLiteral("callsCallBack")), nullptr);
    EXPECT_NE(visibleOne(QStringLiteral("callsSideColumn")), nullptr);
    EXPECT_NE(visibleOne(QStringLiteral("callModeCard")), nullptr);
    EXPECT_NE(visibleOne(QStringLiteral("callsExplanationCard")), nullptr);
    // The week card sits in the side column, right of the list column.
    QQuickItem *week = visibleOne(QStringLiteral("callsWeekCard"));
    ASSERT_NE(week, nullptr);
    QQuickItem *today = visibleOne(QStringLiteral("callsTodayCard"));
    ASSERT_NE(today, nullptr);
    EXPECT_GT(week->mapToScene(QPointF()).x(), today->mapToScene(QPointF(today->width(), 0)).x());
    // No call under way: no banner.
    EXPECT_EQ(visibleOne(QStringLiteral("callsBanner")), nullptr);

    // Newest first: today's four, yesterday's two, then the older days.
    const QStringList lines = rowLines();
    ASSERT_GE(lines.size(), 7);
    EXPECT_EQ(lines.mid(0, 7), QStringList({"Борис Пропущенный", "Вера Пропущенный", "Борис Пропущенный",
                                            "Вера Исходящий", "Глеб Без ответа", "Продажи Входящий",
                                            "Глеб Отклонён"}));
    // The days' captions above their rows, newest first.
    QList<QQuickItem *> days = visibleNamed(QStringLiteral("callsDayTitle"));
    std::sort(days.begin(), days.end(), [](QQuickItem *a, QQuickItem *b) {
        return a->mapToScene(QPointF()).y() < b->mapToScene(QPointF()).y();
    });
    QStringList dayTitles;
    for (QQuickItem *day : days)
        dayTitles << day->property("title").toString();
    ASSERT_GE(dayTitles.size(), 3);
    EXPECT_EQ(dayTitles.mid(0, 3), QStringList({"Сегодня", "Вчера", "пятница, 12 марта"}));
    EXPECT_LT(days[0]->mapToScene(QPointF()).y(), rowOf(borisID)->mapToScene(QPointF()).y());
    EXPECT_GT(days[1]->mapToScene(QPointF()).y(), rowOf(videoID)->mapToScene(QPointF()).y());
    EXPECT_LT(days[1]->mapToScene(QPointF()).y(), rowOf(unansweredID)->mapToScene(QPointF()).y());
    // The video call's row: its duration; the declined one none; the group its chip.
    const QVariantMap video = rowOf(videoID)->property("entry").toMap();
    EXPECT_EQ(video.value("durationText").toString(), QStringLiteral("1:05"));
    EXPECT_TRUE(video.value("video").toBool());
    EXPECT_EQ(rowOf(declinedID)->property("entry").toMap().value("durationText").toString(), QString());
    const QVariantMap group = rowOf(groupID)->property("entry").toMap();
    EXPECT_EQ(group.value("chipTitle").toString(), QStringLiteral("Разбор"));
    EXPECT_TRUE(group.value("groupAvatar").toBool());
}

TEST_F(CallsPageView, AFilterChipNarrowsTheListAndLeavesTheCards)
{
    makePage(false);
    ASSERT_TRUE(dunmar::test::waitFor([&] { return !rowLines().isEmpty(); }));
    const struct {
        const char *chip;
        QStringList lines;
    } cases[] = {
        // Only incoming calls nobody answered: today's three and 11 March's.
        {"callsFilter-1", {"Борис Пропущенный", "Вера Пропущенный", "Борис Пропущенный", "Вера Пропущенный"}},
        // Only the analysed group call.
        {"callsFilter-2", {"Продажи Входящий"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.chip);
        QQuickItem *chip = visibleOne(QString::fromLatin1(c.chip));
        ASSERT_NE(chip, nullptr);
        click(chip);
        EXPECT_TRUE(dunmar::test::waitFor([&] { return rowLines() == c.lines; })) << rowLines().join(", ").toStdString();
        EXPECT_EQ(texts(QStringLiteral("callsTodayLine1")), QStringList({"Пропущено сегодня: 3"}));
        EXPECT_NE(visibleOne(QStringLiteral("callsWeekCard")), nullptr);
    }
    // A history without analyses says how to get one.
    log->remove(groupID);
    ASSERT_TRUE(dunmar::test::waitFor([&] { return rowLines().isEmpty(); }));
    const QStringList noMatch = texts(QStringLiteral("callsNoMatch"));
    ASSERT_EQ(noMatch.size(), 1);
    EXPECT_TRUE(noMatch.first().startsWith(QStringLiteral("Разборов пока нет — включите запись")));
    // Back to all, by the keyboard: Space on the focused chip.
    window.requestActivate();
    QQuickItem *all = visibleOne(QStringLiteral("callsFilter-0"));
    ASSERT_NE(all, nullptr);
    all->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(&window, Qt::Key_Space);
    EXPECT_TRUE(dunmar::test::waitFor([&] { return rowLines().size() >= 6; }));
    EXPECT_EQ(shown->filter(), 0);
}

// A chip eases the rows in (the kit's ease-out); with reduced motion they
// stand at once. Either way every row ends whole.
TEST_F(CallsPageView, AFilterSwitchEasesTheComingRowsIn)
{
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "motion");
        ViewEnvironment::shared()->setReduceMotion(reduced);
        makePage(false);
        ASSERT_TRUE(dunmar::test::waitFor([&] { return rowLines().size() >= 6; }));
        QQuickItem *list = visibleOne(QStringLiteral("callsList"));
        ASSERT_NE(list, nullptr);
        QObject *fade = list->property("add").value<QObject *>();
        ASSERT_NE(fade, nullptr);
        QSignalSpy fading(fade, SIGNAL(runningChanged()));
        click(visibleOne(QStringLiteral("callsFilter-1")));
        ASSERT_TRUE(dunmar::test::waitFor([&] { return rowLines().size() == 4; }));
        click(visibleOne(QStringLiteral("callsFilter-0")));
        ASSERT_TRUE(dunmar::test::waitFor([&] { return rowLines().size() >= 6; }));
        if (reduced) {
            EXPECT_EQ(fading.count(), 0);
        } else {
            // It started and it ended, however a loaded machine stretches it.
            EXPECT_TRUE(dunmar::test::waitFor([&] { return fading.count() >= 2; })) << fading.count();
        }
        for (QQuickItem *row : visibleNamed(QStringLiteral("callsRow")))
            EXPECT_EQ(row->parentItem()->opacity(), 1.0) << row->property("entry").toMap().value("name").toString().toStdString();
    }
    ViewEnvironment::shared()->setReduceMotion(false);
}

TEST_F(CallsPageView, TheRowMenuListsItsButtonsInOrderAndEscapeCancels)
{
    makePage(false);
    ASSERT_TRUE(dunmar::test::waitFor([&] { return rowOf(borisID) != nullptr; }));
    click(rowOf(borisID));
    ASSERT_TRUE(dunmar::test::waitFor([&] { return menuUp(); }));
    EXPECT_EQ(texts(QStringLiteral("callsRowMenuTitle")), QStringList({"Борис"}));
    EXPECT_EQ(menuButtons(), QStringList({"Позвонить", "Видеозвонок", "Открыть переписку", "Карточка человека",
                                          "Убрать из списка", "Отмена"}));
    window.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_TRUE(dunmar::test::waitFor([&] { return !menuUp(); }));
    EXPECT_EQ(log->entries().size(), 10);

    // The group call: its analysis, no person's card.
    click(rowOf(groupID));
    ASSERT_TRUE(dunmar::test::waitFor([&] { return menuUp(); }));
    EXPECT_EQ(menuButtons(), QStringList({"Позвонить", "Видеозвонок", "Разбор звонка", "Открыть переписку",
                                          "Убрать из списка", "Отмена"}));
    EXPECT_EQ(shown->meetingFor(idText(groupID)), idText(salesMeeting));
    choose(QStringLiteral("analysis"));
    EXPECT_TRUE(dunmar::test::waitFor([&] { return !menuUp(); }));
    EXPECT_EQ(nav.screen(), AppScreen::plan(salesMeeting));
    EXPECT_EQ(nav.planTab(), PlanTab::Value::Plan);
}

TEST_F(CallsPageView, TheKeyboardOpensARowsMenuAndItsAnswersLeadOn)
{
    makePage(false);
    window.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_TRUE(dunmar::test::waitFor([&] { return rowOf(borisID) != nullptr; }));
    // Return on the focused row opens its menu; the first button takes the focus.
    rowOf(borisID)->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(&window, Qt::Key_Return);
    ASSERT_TRUE(dunmar::test::waitFor([&] { return menuUp(); }));
    ASSERT_TRUE(dunmar::test::waitFor([&] {
        return window.activeFocusItem() && window.activeFocusItem()->objectName() == QLatin1String("callsMenu-call");
    }));
    // Tab twice to "Открыть переписку", Space: the messenger opens on the room.
    QTest::keyClick(&window, Qt::Key_Tab);
    QTest::keyClick(&window, Qt::Key_Tab);
    ASSERT_EQ(window.activeFocusItem()->objectName(), QStringLiteral("callsMenu-chat"));
    QTest::keyClick(&window, Qt::Key_Space);
    EXPECT_TRUE(dunmar::test::waitFor([&] { return !menuUp(); }));
    EXPECT_EQ(nav.chatRoomToOpen, QStringLiteral("dm:acc-boris:acc-me"));
    EXPECT_TRUE(nav.chatOpen());

    // "Карточка человека": the card opens 0.35 s after the answer, not before.
    click(rowOf(borisID));
    ASSERT_TRUE(dunmar::test::waitFor([&] { return menuUp(); }));
    choose(QStringLiteral("person"));
    EXPECT_TRUE(dunmar::test::waitFor([&] { return !menuUp(); }));
    EXPECT_EQ(routes()->personAccount(), QString());
    clock->advance(CallsPageRoutes::personDelayMs - 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(routes()->personAccount(), QString());
    clock->advance(1);
    EXPECT_TRUE(dunmar::test::waitFor([&] { return routes()->personAccount() == QLatin1String("acc-boris"); }));
    EXPECT_EQ(routes()->personName(), QStringLiteral("Борис"));
    routes()->closePerson();

    // "Убрать из списка": the entry leaves the history and the today card recounts.
    click(rowOf(borisID));
    ASSERT_TRUE(dunmar::test::waitFor([&] { return menuUp(); }));
    choose(QStringLiteral("remove"));
    EXPECT_TRUE(dunmar::test::waitFor([&] { return rowOf(borisID) == nullptr; }));
    EXPECT_EQ(log->entries().size(), 9);
    EXPECT_EQ(texts(QStringLiteral("callsTodayLine1")), QStringList({"Пропущено сегодня: 2"}));
    EXPECT_EQ(texts(QStringLiteral("callsTodayLine2")), QStringList({"Последний — Вера, 8:40"}));
}

TEST_F(CallsPageView, EmbeddedItHasNoHeaderNorSideColumnAndOpensRoomsThroughTheChatList)
{
    makePage(true);
    ASSERT_TRUE(dunmar::test::waitFor([&] { return !rowLines().isEmpty(); }));
    EXPECT_EQ(visibleOne(QStringLiteral("callsTitle")), nullptr);
    EXPECT_EQ(visibleOne(QStringLiteral("callsSideColumn")), nullptr);
    EXPECT_EQ(visibleOne(QStringLiteral("callsExplanationCard")), nullptr);
    EXPECT_EQ(visibleOne(QStringLiteral("callModeCard")), nullptr);
    EXPECT_EQ(visibleOne(QStringLiteral("callsQuickCallCard")), nullptr);
    // The week card between the today card and the list, in the one column.
    QQuickItem *today = visibleOne(QStringLiteral("callsTodayCard"));
    QQuickItem *week = visibleOne(QStringLiteral("callsWeekCard"));
    ASSERT_NE(today, nullptr);
    ASSERT_NE(week, nullptr);
    EXPECT_EQ(week->mapToScene(QPointF()).x(), today->mapToScene(QPointF()).x());
    QQuickItem *first = rowOf(borisID);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(dunmar::test::waitFor([&] {
        return week->mapToScene(QPointF()).y() >= today->mapToScene(QPointF(0, today->height())).y()
               && first->mapToScene(QPointF()).y() >= week->mapToScene(QPointF(0, week->height())).y();
    }));
    // Every row is made: the host shows the whole page.
    page->setProperty("shownHeight", page->implicitHeight());
    EXPECT_TRUE(dunmar::test::waitFor([&] { return rowLines().size() == 10; }));
    EXPECT_GE(page->implicitHeight(), first->height() * 10);

    QSignalSpy opened(page.get(), SIGNAL(openRoom(QString)));
    click(first);
    ASSERT_TRUE(dunmar::test::waitFor([&] { return menuUp(); }));
    choose(QStringLiteral("chat"));
    ASSERT_TRUE(dunmar::test::waitFor([&] { return opened.count() == 1; }));
    EXPECT_EQ(opened.first().first().toString(), QStringLiteral("dm:acc-boris:acc-me"));
    EXPECT_TRUE(nav.chatRoomToOpen.isEmpty());
    EXPECT_FALSE(nav.chatOpen());
}

// Embedded, its host scrolls it: only the rows within what the host shows
// are made.
TEST_F(CallsPageView, EmbeddedItMakesOnlyTheRowsItsHostShows)
{
    QUuid oldest;
    for (int i = 0; i < 60; ++i) {
        const Entry e = historyEntry("Гость", {"acc-guest"}, moscowAt(3, 10, 20).addSecs(-600 * i), Outcome::Answered,
                                     false, 30);
        oldest = e.id;
        log->add(e);
    }
    makePage(true, 500);
    ASSERT_TRUE(dunmar::test::waitFor([&] { return rowOf(borisID) != nullptr; }));
    // What 500 points hold of 66-point rows, and a row or two past the edges
    // as a list makes them.
    const qsizetype atMost = 500 / 66 + 1 + 2;
    EXPECT_EQ(rowOf(oldest), nullptr);
    EXPECT_LE(rowLines().size(), atMost);

    const qreal top = page->implicitHeight() - 500;
    page->setProperty("shownTop", top);
    EXPECT_TRUE(dunmar::test::waitFor([&] { return rowOf(oldest) != nullptr; }));
    EXPECT_EQ(rowOf(borisID), nullptr);
    EXPECT_LE(rowLines().size(), atMost);
}

TEST_F(CallsPageView, ACallUnderWayLeadsTheColumnAndTakesTheCallButtonsAway)
{
    makePage(false);
    ASSERT_TRUE(dunmar::test::waitFor([&] { return rowOf(borisID) != nullptr; }));
    QQuickItem *callBack = visibleOne(QStringLiteral("callsCallBack"));
    ASSERT_NE(callBack, nullptr);
    EXPECT_TRUE(callBack->isEnabled());
    EXPECT_EQ(callBack->opacity(), 1.0);

    engine.m->setTitle(QStringLiteral("Борис"));
    engine.m->setPhase({CallPhase::Kind::Active, {}});
    engine.m->setMinimized(true);
    ASSERT_TRUE(dunmar::test::waitFor([&] { return visibleOne(QStringLiteral("callsBanner")) != nullptr; }));
    QQuickItem *banner = visibleOne(QStringLiteral("callsBanner"));
    // First in the column, above the today card.
    QQuickItem *today = visibleOne(QStringLiteral("callsTodayCard"));
    EXPECT_TRUE(dunmar::test::waitFor([&] {
        return banner->mapToScene(QPointF(0, banner->height())).y() < today->mapToScene(QPointF()).y();
    }));
    // Half-faded and off while the call runs.
    EXPECT_FALSE(callBack->isEnabled());
    EXPECT_EQ(callBack->opacity(), 0.5);
    // The menu keeps no call buttons.
    click(rowOf(borisID));
    ASSERT_TRUE(dunmar::test::waitFor([&] { return menuUp(); }));
    EXPECT_EQ(menuButtons(), QStringList({"Открыть переписку", "Карточка человека", "Убрать из списка", "Отмена"}));
    choose(QStringLiteral("cancel"));
    ASSERT_TRUE(dunmar::test::waitFor([&] { return !menuUp(); }));
    // The banner brings the call window back.
    click(banner);
    EXPECT_TRUE(dunmar::test::waitFor([&] { return !engine.m->minimized(); }));

    // The call ended: no banner, the buttons back.
    engine.m->setPhase(CallPhase::ended(QStringLiteral("Звонок завершён")));
    EXPECT_TRUE(dunmar::test::waitFor([&] { return visibleOne(QStringLiteral("callsBanner")) == nullptr; }));
    engine.m->setPhase({CallPhase::Kind::Idle, {}});
    EXPECT_TRUE(dunmar::test::waitFor([&] { return callBack->isEnabled() && callBack->opacity() == 1.0; }));
}

TEST_F(CallsPageView, AnEmptyHistoryShowsTheEmptyCardAndStillTheSideColumn)
{
    log->clear();
    const struct {
        const char *style;
        const char *shows;
        const char *hides;
    } cases[] = {{"none", "callsEmptyPhone", "callsEmptyMascot"}, {"classic", "callsEmptyMascot", "callsEmptyPhone"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.style);
        settings.setValue(QStringLiteral("mascotStyle"), QString::fromLatin1(c.style));
        makePage(false);
        ASSERT_TRUE(dunmar::test::waitFor([&] { return visibleOne(QStringLiteral("callsEmptyCard")) != nullptr; }));
        EXPECT_NE(visibleOne(QString::fromLatin1(c.shows)), nullptr);
        EXPECT_EQ(visibleOne(QString::fromLatin1(c.hides)), nullptr);
        QStringList shownTexts;
        for (QQuickItem *item : dunmar::test::visibleItems(visibleOne(QStringLiteral("callsEmptyCard"))))
            if (item->metaObject()->indexOfProperty("text") >= 0)
                shownTexts << item->property("text").toString();
        EXPECT_TRUE(shownTexts.contains(QStringLiteral("Звонков пока не было")));
        for (const char *chip : {"Голос", "Видео", "Разбор"})
            EXPECT_TRUE(shownTexts.contains(QString::fromUtf8(chip))) << chip;
        // No cards of a history, no filters, no rows; the side column stays.
        EXPECT_EQ(visibleOne(QStringLiteral("callsTodayCard")), nullptr);
        EXPECT_EQ(visibleOne(QStringLiteral("callsWeekCard")), nullptr);
        EXPECT_EQ(visibleOne(QStringLiteral("callsFilter-0")), nullptr);
        EXPECT_TRUE(rowLines().isEmpty());
        EXPECT_NE(visibleOne(QStringLiteral("callModeCard")), nullptr);
        EXPECT_NE(visibleOne(QStringLiteral("callsExplanationCard")), nullptr);
        page.reset();
    }
}

TEST_F(CallsPageView, QuickCallsListTheLatestDirectRoomsAndCallThem)
{
    // Eight direct rooms, three of them never written in, and three groups.
    cloud::ChatRoomList list;
    const QDateTime base = moscowAt(3, 18, 11);
    for (int i = 0; i < 8; ++i) {
        cloud::ChatRoom r;
        r.id = QStringLiteral("dm-%1").arg(i);
        r.title = QStringLiteral("Коллега %1").arg(i);
        r.kind = QStringLiteral("direct");
        r.account = QStringLiteral("acc-%1").arg(i);
        if (i < 5)
            r.lastAt = base.addSecs(-600 * qint64((i * 3) % 5)); // 0, 3, 1, 4, 2 steps back
        list.rooms << r;
    }
    for (int i = 0; i < 3; ++i) {
        cloud::ChatRoom g;
        g.id = QStringLiteral("grp-%1").arg(i);
        g.title = QStringLiteral("Группа %1").arg(i);
        g.kind = QStringLiteral("group");
        g.lastAt = base.addSecs(60);
        list.rooms << g;
    }
    list.me = QStringLiteral("acc-me");
    makePage(false);
    snapshot.set(list);
    // Shown again: the rooms come from the snapshot (no back end here).
    page->setVisible(false);
    page->setVisible(true);
    ASSERT_TRUE(dunmar::test::waitFor([&] { return visibleNamed(QStringLiteral("callsQuickRow")).size() == 6; }));
    QList<QQuickItem *> rows = visibleNamed(QStringLiteral("callsQuickRow"));
    // Laid out one under another.
    ASSERT_TRUE(dunmar::test::waitFor([&] {
        QList<qreal> tops;
        for (QQuickItem *row : rows)
            tops << row->mapToScene(QPointF()).y();
        std::sort(tops.begin(), tops.end());
        return std::adjacent_find(tops.begin(), tops.end()) == tops.end();
    }));
    std::sort(rows.begin(), rows.end(), [](QQuickItem *a, QQuickItem *b) {
        return a->mapToScene(QPointF()).y() < b->mapToScene(QPointF()).y();
    });
    QStringList keys;
    for (QQuickItem *row : rows)
        keys << row->property("key").toString();
    // Latest first (rooms 0, 2, 4, 1, 3: 0 to 4 steps back), then one undated.
    ASSERT_EQ(keys.size(), 6);
    EXPECT_EQ(keys.mid(0, 5), QStringList({"dm-0", "dm-2", "dm-4", "dm-1", "dm-3"}));
    EXPECT_TRUE(QStringList({"dm-5", "dm-6", "dm-7"}).contains(keys[5]));

    // The first row's buttons: a voice call of two, then (the engine idle again) a video call.
    QSignalSpy requested(shown, &CallsViewModel::callRequested);
    click(dunmar::test::findItem(rows[0], QStringLiteral("callsQuickVoice")));
    ASSERT_TRUE(dunmar::test::waitFor([&] { return requested.size() == 1; }));
    EXPECT_EQ(requested[0], (QVariantList{"dm-0", "Коллега 0", false, 2}));
    engine.m->setPhase({CallPhase::Kind::Idle, {}});
    QQuickItem *video = dunmar::test::findItem(rows[1], QStringLiteral("callsQuickVideo"));
    ASSERT_TRUE(dunmar::test::waitFor([&] { return video->isEnabled(); }));
    click(video);
    ASSERT_TRUE(dunmar::test::waitFor([&] { return requested.size() == 2; }));
    EXPECT_EQ(requested[1], (QVariantList{"dm-2", "Коллега 2", true, 2}));
    // The contact opens the person's card at once.
    engine.m->setPhase({CallPhase::Kind::Idle, {}});
    click(dunmar::test::findItem(rows[2], QStringLiteral("callsQuickContact")));
    EXPECT_TRUE(dunmar::test::waitFor([&] { return routes()->personAccount() == QLatin1String("acc-4"); }));
    EXPECT_EQ(routes()->personName(), QStringLiteral("Коллега 4"));
}

TEST_F(CallsPageView, TabGoesFromTheChipsDownTheRowsAndShiftTabComesBack)
{
    makePage(false);
    window.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_TRUE(dunmar::test::waitFor([&] { return rowOf(borisID) != nullptr; }));
    QQuickItem *last = visibleOne(QStringLiteral("callsFilter-2"));
    ASSERT_NE(last, nullptr);
    last->forceActiveFocus(Qt::TabFocusReason);
    // Each Tab the next row down, newest first, then Shift+Tab back up.
    const auto focusedEntry = [&] {
        QQuickItem *focus = window.activeFocusItem();
        return focus && focus->objectName() == QLatin1String("callsRow")
                   ? focus->property("entry").toMap().value("name").toString() + " "
                         + focus->property("entry").toMap().value("time").toString()
                   : QStringLiteral("-");
    };
    QStringList reached;
    for (int n = 0; n < 4; ++n) {
        QTest::keyClick(&window, Qt::Key_Tab);
        reached << focusedEntry();
    }
    EXPECT_EQ(reached, QStringList({"Борис 9:05", "Вера 8:40", "Борис 8:10", "Вера 7:00"}));
    for (int n = 0; n < 3; ++n)
        QTest::keyClick(&window, Qt::Key_Backtab);
    EXPECT_EQ(focusedEntry(), QStringLiteral("Борис 9:05"));
}

TEST_F(CallsPageView, MissedCallsAreSeenOnlyWhileTheWindowIsActive)
{
    // Another window in front: the page shows, but nobody looks at it.
    QQuickWindow other;
    other.resize(200, 200);
    other.show();
    other.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    ASSERT_FALSE(window.isActive());
    makePage(false);
    ASSERT_TRUE(dunmar::test::waitFor([&] { return !rowLines().isEmpty(); }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(shown->active());
    EXPECT_EQ(log->unseenMissedCount(), 3);
    // The page's window comes to the front: they are seen.
    window.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_TRUE(dunmar::test::waitFor([&] { return log->unseenMissedCount() == 0; }));
    EXPECT_TRUE(shown->active());
}

} // namespace
} // namespace dunmar::calls::test
