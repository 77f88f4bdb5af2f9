// The coming meetings and the preparation brief in a window over the shared
// app model: the chips, the actions menu and the deletion's confirmation by
// the mouse, a confirmed deletion's row easing out (at once with reduced
// motion), and the brief sheet's facts and its line when no model answers.
#include "kit/ViewEnvironment.h"
#include "model/AppModel.h"
#include "plans/PlanHost.h"
#include "platform/Clock.h"
#include "reminders/CalendarStore.h"
#include "support/QuickItems.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QPointer>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "support/TestSupport.h"

using namespace dunmar;

namespace {

class UpcomingMeetingsView : public ::testing::Test
{
protected:
    AppModel *app = nullptr;
    QQuickWindow window;
    QQmlEngine engine;
    std::unique_ptr<QQuickItem> view;
    QStringList made;

    void SetUp() override
    {
        app = AppModel::shared();
        app->calendar()->requestAccess();
        ASSERT_TRUE(test::waitFor([&] { return app->calendar()->access(); }));
        window.resize(520, 700);
        window.show();
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void TearDown() override
    {
        view.reset();
        for (const QString &id : made)
            app->calendar()->removeEvent(id);
        app->planHost()->closeBrief();
    }
    void add(const QString &title, qint64 inMinutes, const QStringList &people = {})
    {
        const auto e = app->calendar()->addEvent(title, Clock::instance().now().addSecs(inMinutes * 60), 30, people);
        ASSERT_TRUE(e);
        made << e->id;
    }
    void load(const QString &file)
    {
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Dunmar/Plans/") + file));
        view.reset(qobject_cast<QQuickItem *>(
            component.createWithInitialProperties({{QStringLiteral("app"), QVariant::fromValue<QObject *>(app)}})));
        ASSERT_NE(view, nullptr) << component.errorString().toStdString();
        view->setParentItem(window.contentItem());
        view->setWidth(window.width());
        view->setHeight(window.height());
    }
    // A shown item of the name anywhere in the window, popups included.
    QQuickItem *shown(const QString &name) const
    {
        for (QQuickItem *item : test::visibleItems(window.contentItem()))
            if (item->objectName() == name)
                return item;
        return nullptr;
    }
    QList<QQuickItem *> allShown(const QString &name) const
    {
        QList<QQuickItem *> out;
        for (QQuickItem *item : test::visibleItems(window.contentItem()))
            if (item->objectName() == name)
                out << item;
        return out;
    }
    void click(QQuickItem *item) { QTest::mouseClick(&window, Qt::LeftButton, {}, test::centreOf(item)); }
};

TEST_F(UpcomingMeetingsView, ChipsMenuAndDeletion)
{
    add("Планёрка", 10, {"Анна"});
    add("Обзор", 16 + 60);
    load("UpcomingMeetings.qml");
    ASSERT_TRUE(test::waitFor([&] { return allShown("upcomingPrepare").size() == 2; }));
    // Only the meeting 10 minutes ahead has its record chip.
    const auto record = allShown("upcomingRecordChip");
    ASSERT_EQ(record.size(), 1);
    EXPECT_EQ(record.first()->property("label").toString(), "Скоро · записать");

    click(allShown("upcomingPrepare").first());
    ASSERT_TRUE(test::waitFor([&] { return app->planHost()->briefOpen(); }));
    EXPECT_EQ(app->planHost()->briefEvent()->title, "Планёрка");
    app->planHost()->closeBrief();

    // The menu, then the confirmation: "Отмена" keeps the meeting.
    click(allShown("upcomingActions").first());
    ASSERT_TRUE(test::waitFor([&] { return shown("upcomingDelete") != nullptr; }));
    ASSERT_NE(shown("upcomingRecord"), nullptr);
    click(shown("upcomingDelete"));
    ASSERT_TRUE(test::waitFor([&] { return shown("upcomingDeleteDialog") != nullptr; }));
    click(shown("upcomingDeleteCancel"));
    ASSERT_TRUE(test::waitFor([&] { return shown("upcomingDeleteDialog") == nullptr; }));
    EXPECT_EQ(app->calendar()->upcomingCount(), 2);

    click(allShown("upcomingActions").first());
    ASSERT_TRUE(test::waitFor([&] { return shown("upcomingDelete") != nullptr; }));
    click(shown("upcomingDelete"));
    ASSERT_TRUE(test::waitFor([&] { return shown("upcomingDeleteConfirm") != nullptr; }));
    click(shown("upcomingDeleteConfirm"));
    ASSERT_TRUE(test::waitFor([&] { return allShown("upcomingPrepare").size() == 1; }));
    ASSERT_EQ(app->calendar()->upcomingCount(), 1);
    EXPECT_EQ(app->calendar()->upcoming().first().title, "Обзор");
}

// What a row and the card took on while a deletion ran: every value each
// was given, as it was given.
struct RemovalTrace {
    QList<qreal> goneOpacity; // the deleted row
    QList<qreal> nextY;       // the row below it
    QList<qreal> cardHeight;
};

TEST_F(UpcomingMeetingsView, AConfirmedDeletionEasesTheRowOutUnlessMotionIsReduced)
{
    struct Case {
        bool reduceMotion;
        bool eased;
    };
    const Case cases[] = {{false, true}, {true, false}};
    const auto fullMotionAgain = qScopeGuard([] { ViewEnvironment::shared()->setReduceMotion(false); });
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reduceMotion ? "reduced motion" : "full motion");
        ViewEnvironment::shared()->setReduceMotion(c.reduceMotion);
        add("Планёрка", 30);
        add("Обзор", 90);
        load("UpcomingMeetings.qml");
        const auto rowOf = [&](const QString &title) -> QQuickItem * {
            for (QQuickItem *row : allShown("upcomingRow"))
                if (row->property("row").toMap().value("title").toString() == title)
                    return row;
            return nullptr;
        };
        ASSERT_TRUE(test::waitFor([&] { return rowOf("Планёрка") && rowOf("Обзор"); }));
        QPointer<QQuickItem> gone = rowOf("Планёрка");
        QQuickItem *next = rowOf("Обзор");
        QQuickItem *card = shown("upcomingCard");
        ASSERT_NE(card, nullptr);
        click(test::findItem(gone, "upcomingActions"));
        ASSERT_TRUE(test::waitFor([&] { return shown("upcomingDelete") != nullptr; }));
        click(shown("upcomingDelete"));
        ASSERT_TRUE(test::waitFor([&] { return shown("upcomingDeleteConfirm") != nullptr; }));
        // The rows stand one under the other, the card holding both.
        ASSERT_EQ(next->y(), gone->height());
        ASSERT_EQ(card->height(), gone->height() + next->height());
        const qreal nextFrom = next->y();
        const qreal cardFrom = card->height();
        const qreal cardTo = next->height();

        RemovalTrace trace;
        QObject::connect(gone, &QQuickItem::opacityChanged, gone, [&trace, row = gone.data()] { trace.goneOpacity << row->opacity(); });
        QObject::connect(next, &QQuickItem::yChanged, next, [&trace, next] { trace.nextY << next->y(); });
        QObject::connect(card, &QQuickItem::heightChanged, card, [&trace, card] { trace.cardHeight << card->height(); });
        click(shown("upcomingDeleteConfirm"));

        const auto between = [](const QList<qreal> &values, qreal a, qreal b) {
            return std::any_of(values.cbegin(), values.cend(), [&](qreal v) { return v > std::min(a, b) && v < std::max(a, b); });
        };
        if (c.eased) {
            // While it runs the row is part faded, the next one part way up
            // and the card part way down.
            ASSERT_TRUE(test::waitFor([&] {
                return between(trace.goneOpacity, 0, 1) && between(trace.nextY, nextFrom, 0) &&
                       between(trace.cardHeight, cardFrom, cardTo);
            }));
        }
        // Then the row is gone and the next one sits at the top of a card its size.
        ASSERT_TRUE(test::waitFor([&] {
            return allShown("upcomingRow").size() == 1 && next->y() == 0 && card->height() == cardTo;
        }));
        EXPECT_EQ(app->calendar()->upcomingCount(), 1);
        EXPECT_EQ(rowOf("Обзор"), next) << "the row below is the same item, moved";
        if (!c.eased) {
            EXPECT_FALSE(between(trace.goneOpacity, 0, 1));
            EXPECT_FALSE(between(trace.nextY, nextFrom, 0));
            EXPECT_FALSE(between(trace.cardHeight, cardFrom, cardTo));
        }
        view.reset();
        for (const QString &id : made)
            app->calendar()->removeEvent(id);
        made.clear();
    }
}

TEST_F(UpcomingMeetingsView, TheBriefShowsItsFactsAndTheLineWhenNoModelAnswers)
{
    CalendarEvent e;
    e.id = "x";
    e.title = "Разбор продаж";
    e.start = Clock::instance().now().addSecs(3600);
    e.end = e.start.addSecs(1800);
    app->planHost()->setBriefEvent(e);
    load("BriefSheet.qml");
    auto *title = shown("briefTitle");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->property("text").toString(), "Разбор продаж");
    // No model is set up here: the failure line under the facts.
    ASSERT_TRUE(test::waitFor([&] {
        for (QQuickItem *item : test::visibleItems(view.get()))
            if (item->property("text").toString() == "Облако не ответило — выше то, что Дунмар знает сам.")
                return true;
        return false;
    }));
    EXPECT_EQ(shown("briefText"), nullptr);
}

} // namespace
