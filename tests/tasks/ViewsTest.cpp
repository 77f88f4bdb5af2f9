#include "TaskTestSupport.h"

#include "model/AppModel.h"
#include "platform/SettingsSuite.h"
#include "platform/Timer.h"
#include "platform/events/EventStore.h"
#include "support/TestSupport.h"
#include "tasks/StatusSender.h"
#include "tasks/TaskStore.h"
#include "tasks/TaskViews.h"
#include "tasks/WorkSchedule.h"
#include "team/TaskStatus.h"
#include "support/ModelSignals.h"
#include "support/QuickItems.h"
#include "kit/ViewRegistry.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QSignalSpy>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>

using namespace dunmar;
using test::local;
using test::makeTask;

class ViewsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        clock->setNow(local(2026, 12, 16, 9));
        events = std::make_shared<events::EventStore>(QDir(home.path()).filePath("calendars"));
        store = std::make_unique<TaskStore>(home.path(), events);
        tab.setStore(store.get());
    }
    QVariantMap firstRow() const { return tab.sections().first().toMap().value("rows").toList().first().toMap(); }

    test::ScopedHome home;
    ScopedVirtualClock clock;
    std::shared_ptr<events::EventStore> events;
    std::unique_ptr<TaskStore> store;
    TasksTabModel tab;
};

TEST_F(ViewsTest, RowDecisions)
{
    TaskItem shared = makeTask("Смета", TaskItem::Priority::Urgent);
    shared.shareCode = "ABC";
    shared.note = "см. https://Example.org/a и mailto:boss@example.org, и снова https://Example.org/a";
    shared.sourceLabel = "Дунмар";
    shared.dueDate = local(2026, 12, 17);
    store->add({shared});
    QVariantMap row = firstRow();
    EXPECT_TRUE(row.value("showStatusMenu").toBool());
    EXPECT_EQ(row.value("statusLabel").toString(), "ответить");
    EXPECT_EQ(row.value("statusSymbol").toString(), "arrowshape.turn.up.left");
    EXPECT_FALSE(row.value("statusAttention").toBool());
    EXPECT_TRUE(row.value("ringStrong").toBool());
    EXPECT_EQ(row.value("checkLabel").toString(), "Отметить сделанным");
    EXPECT_EQ(row.value("dateLabel").toString(), "Завтра");
    EXPECT_EQ(row.value("sourceLabel").toString(), "Дунмар");
    const QVariantList links = row.value("links").toList();
    ASSERT_EQ(links.size(), 2);
    EXPECT_EQ(links[0].toMap().value("text").toString(), "Example.org");
    EXPECT_EQ(links[1].toMap().value("text").toString(), "mailto:boss@example.org");

    const QString id = row.value("id").toString();
    tab.reportStatus(id, int(TaskStatus::Postpone));
    row = firstRow();
    EXPECT_EQ(row.value("statusLabel").toString(), "перенос");
    EXPECT_TRUE(row.value("statusAttention").toBool());
    EXPECT_EQ(store->tasks()[0].shareState, QStringLiteral("postpone"));

    EXPECT_TRUE(TaskRow::mayOpen(QUrl("https://example.org")));
    EXPECT_TRUE(TaskRow::mayOpen(QUrl("mailto:a@b.c")));
    EXPECT_FALSE(TaskRow::mayOpen(QUrl("file:///etc/passwd")));
    EXPECT_FALSE(TaskRow::mayOpen(QUrl("javascript:alert(1)")));
    EXPECT_FALSE(tab.openLink("file:///etc/passwd"));

    TaskItem plain = makeTask("Без заметки", TaskItem::Priority::Important, "На неделе");
    const QVariantMap described = TaskRow::describe(plain, false, true);
    EXPECT_FALSE(described.value("showStatusMenu").toBool());
    EXPECT_FALSE(described.value("ringStrong").toBool());
    EXPECT_EQ(described.value("dateLabel").toString(), "На неделе");
    EXPECT_EQ(described.value("noDetails").toString(), "Подробностей нет — только название.");
    EXPECT_EQ(StatusMenu::offered(), (QList<TaskStatus>{TaskStatus::Working, TaskStatus::Help, TaskStatus::Postpone}));
    EXPECT_EQ(StatusMenu::notice(TaskStatus::Working), "Отправителю: «В работе»");
}

TEST_F(ViewsTest, TabSectionsArchiveAndDelayedTicks)
{
    EXPECT_TRUE(tab.empty());
    EXPECT_FALSE(tab.hasArchive());
    QList<TaskItem> done;
    for (int i = 0; i < 12; ++i) {
        TaskItem t = makeTask(QStringLiteral("done %1").arg(i));
        t.done = true;
        t.createdAt = clock->now().addSecs(i);
        done << t;
    }
    store->add(done);
    EXPECT_FALSE(tab.empty());
    EXPECT_TRUE(tab.sections().isEmpty());
    EXPECT_EQ(tab.archiveCount(), 8);
    EXPECT_EQ(tab.archive().value("title").toString(), "Архив · сделано");

    store->add({makeTask("open", TaskItem::Priority::Later, "Без срока")});
    const QString id = firstRow().value("id").toString();
    tab.toggleDone(id);
    EXPECT_TRUE(firstRow().value("done").toBool()); // shown at once
    EXPECT_FALSE(store->tasks()[0].done);
    clock->advance(200);
    tab.toggleDone(id); // the second tap does not cancel the first
    clock->advance(280);
    EXPECT_TRUE(store->tasks()[0].done);
    clock->advance(200);
    EXPECT_FALSE(store->tasks()[0].done);
    EXPECT_EQ(tab.sections().first().toMap().value("title").toString(), "Без срока");

    tab.togglePin(id);
    EXPECT_EQ(tab.sections().first().toMap().value("title").toString(), "Закреплено");
    EXPECT_TRUE(tab.sections().first().toMap().value("pinSymbol").toBool());
    tab.remove(id);
    EXPECT_TRUE(tab.sections().isEmpty());
}

TEST(FlowRow, Layout)
{
    const auto child = [](qreal w, qreal h) {
        return FlowRow::Child{QSizeF(w, h), [w, h](qreal width) { return QSizeF(width, h * std::ceil(w / width)); }};
    };
    const qreal inf = std::numeric_limits<qreal>::infinity();
    EXPECT_EQ(FlowRow::sizeThatFits({}, 100, 8, 4), QSizeF(0, 0));
    EXPECT_EQ(FlowRow::sizeThatFits({child(30, 10), child(40, 12)}, inf, 8, 4), QSizeF(78, 12));
    EXPECT_EQ(FlowRow::sizeThatFits({child(30, 10), child(40, 12)}, 77.5, 8, 4), QSizeF(77.5, 12));
    EXPECT_EQ(FlowRow::sizeThatFits({child(30, 10), child(40, 12)}, 77, 8, 4), QSizeF(40, 26));
    // A child wider than the line is squeezed to it and starts a line of its own.
    const auto rects = FlowRow::place({child(30, 10), child(250, 10)}, QRectF(0, 0, 100, inf), 8, 4);
    EXPECT_EQ(rects[0], QRectF(0, 0, 30, 10));
    EXPECT_EQ(rects[1], QRectF(0, 14, 100, 30));
}

TEST(EmptyCard, MascotUnlessSwitchedOff)
{
    EXPECT_TRUE(EmptyCardModel::showsMascotFor(QVariant()));
    EXPECT_TRUE(EmptyCardModel::showsMascotFor(QStringLiteral("capsule")));
    EXPECT_FALSE(EmptyCardModel::showsMascotFor(QStringLiteral("none")));
}

TEST(ScheduleEditor, PresetsDaysAndTimes)
{
    test::ScopedHome home;
    ScopedVirtualClock clock;
    SettingsSuite settings("standard", QDir(home.path()).filePath("s.json"));
    WorkScheduleStore store(&settings);
    WorkScheduleEditorModel editor(&store);
    EXPECT_EQ(editor.shownPreset(), int(WorkSchedule::Preset::FiveTwo));
    EXPECT_EQ(editor.summary(), QStringLiteral("пн–пт, 9:00–18:00"));
    EXPECT_EQ(editor.days().first().toMap().value("label").toString(), "Пн");
    EXPECT_EQ(editor.days().first().toMap().value("accessible").toString(), "пн");

    EXPECT_TRUE(editor.toggleDay(7));
    EXPECT_EQ(editor.shownPreset(), int(WorkSchedule::Preset::SixOne));
    EXPECT_EQ(store.schedule().days, (QSet<int>{2, 3, 4, 5, 6, 7}));

    editor.selectPreset(int(WorkSchedule::Preset::FiveTwo));
    EXPECT_TRUE(editor.selectPreset(int(WorkSchedule::Preset::Custom)));
    EXPECT_EQ(store.schedule().days.size(), 5); // the days stay
    editor.toggleDay(1);
    EXPECT_EQ(editor.shownPreset(), int(WorkSchedule::Preset::Custom));
    EXPECT_TRUE(editor.custom());
    editor.selectPreset(int(WorkSchedule::Preset::EveryDay));
    EXPECT_EQ(editor.summary(), QStringLiteral("каждый день, 9:00–18:00"));

    editor.selectPreset(int(WorkSchedule::Preset::FiveTwo));
    for (int d : {3, 4, 5, 6})
        editor.toggleDay(d);
    EXPECT_FALSE(editor.toggleDay(2)); // the last day stays
    EXPECT_EQ(store.schedule().days, QSet<int>{2});

    editor.setStart(WorkScheduleEditorModel::minutesOf(local(2026, 12, 16, 22)));
    editor.setEnd(360);
    EXPECT_EQ(store.schedule().start, 1320);
    EXPECT_EQ(store.schedule().end, 360);
    EXPECT_EQ(WorkScheduleEditorModel::minutesOf(WorkScheduleEditorModel::pickerMoment(1110)), 1110);

    WorkScheduleEditorModel fresh(&store);
    store.apply({2, 4}, 540, 1080);
    EXPECT_EQ(fresh.shownPreset(), int(WorkSchedule::Preset::Custom));
    EXPECT_FALSE(fresh.custom());
    EXPECT_EQ(WorkScheduleEditorModel::colorsFor(true).value("accent").toString(), "#5c86d8");
}

TEST(ScheduleEditor, TimeFieldsAreNamedAfterTheirRow)
{
    const QVariantList times = WorkScheduleEditorModel::times();
    ASSERT_EQ(times.size(), 2);
    const struct {
        bool start;
        const char *title, *hours, *minutes;
    } rows[] = {{true, "Начало работы", "Начало работы, часы", "Начало работы, минуты"},
                {false, "Конец работы", "Конец работы, часы", "Конец работы, минуты"}};
    for (int i = 0; i < 2; ++i) {
        const QVariantMap row = times.at(i).toMap();
        EXPECT_EQ(row.value("start").toBool(), rows[i].start) << i;
        EXPECT_EQ(row.value("title").toString(), QString::fromUtf8(rows[i].title)) << i;
        EXPECT_EQ(row.value("hoursName").toString(), QString::fromUtf8(rows[i].hours)) << i;
        EXPECT_EQ(row.value("minutesName").toString(), QString::fromUtf8(rows[i].minutes)) << i;
    }
}

TEST(TasksViews, QmlViewsLoad)
{
    TaskItem shown = makeTask("Показать", TaskItem::Priority::Urgent, "Завтра");
    shown.note = "https://example.org";
    shown.shareCode = "X";
    AppModel::shared()->tasks()->add({shown});
    QStringList warnings;
    static QStringList *sink = &warnings;
    const auto previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
        if (type != QtDebugMsg && text.contains("qml"))
            *sink << text;
    });
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml")); // the kit's QML types, as the program sees them
    // The tab is handed the app model, as the shell hands it.
    const QVariantMap app{{"app", QVariant::fromValue<QObject *>(AppModel::shared())}};
    const struct {
        const char *file;
        QVariantMap properties;
    } views[] = {{"TasksTab.qml", app}, {"WorkScheduleEditor.qml", {}}, {"EmptyCard.qml", {}}};
    for (const auto &v : views) {
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Dunmar/Tasks/") + QLatin1String(v.file)));
        std::unique_ptr<QObject> object(component.createWithInitialProperties(v.properties));
        EXPECT_TRUE(object) << v.file << " " << component.errorString().toStdString();
    }
    qInstallMessageHandler(previous);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join("\n").toStdString();
}

TEST(TasksViews, TabWithTasksLaysOutInAWindow)
{
    // A row's text column once held a child sized by the column itself,
    // which sent the layout round in circles once a window polished it.
    AppModel::shared()->tasks()->add({makeTask("Позвонить Ивану по договору поставки и уточнить сроки", TaskItem::Priority::Urgent, "Завтра"),
                                      makeTask("Купить кофе", TaskItem::Priority::Later, "")});
    QStringList warnings;
    static QStringList *sink = &warnings;
    const auto previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
        if (type != QtDebugMsg)
            *sink << text;
    });
    QQuickView view;
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(820, 600);
    view.setInitialProperties({{"app", QVariant::fromValue<QObject *>(AppModel::shared())}});
    view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Dunmar/Tasks/TasksTab.qml")));
    ASSERT_EQ(view.status(), QQuickView::Ready);
    view.show();
    const QImage picture = view.grabWindow();
    qInstallMessageHandler(previous);
    EXPECT_FALSE(picture.isNull());
    auto *list = view.rootObject()->findChild<QObject *>(QStringLiteral("tasksList"));
    ASSERT_NE(list, nullptr);
    EXPECT_GT(list->property("contentHeight").toDouble(), 100);
    for (const QString &w : warnings)
        EXPECT_FALSE(w.contains("polish")) << w.toStdString();
}

// The clock stands at 09:00 on 16 December.
TEST_F(ViewsTest, RowsChangeOneAtATimeAndMidnightMovesThePastDue)
{
    QAbstractItemModelTester tester(tab.rows(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    TaskItem due = makeTask("Смета", TaskItem::Priority::Urgent);
    due.dueDate = local(2026, 12, 16, 18);
    store->add({due, makeTask("Без срока", TaskItem::Priority::Later, "Без срока")});
    ASSERT_EQ(tab.rows()->count(), 2);
    const QString todayTitle = tab.rows()->get(0)["section"].toString();
    EXPECT_NE(todayTitle, "Просрочено");

    QSignalSpy changed(tab.rows(), &QAbstractItemModel::dataChanged);
    QSignalSpy removed(tab.rows(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(tab.rows(), &QAbstractItemModel::modelReset);
    const QString id = tab.rows()->get(1)["id"].toString();
    tab.toggleDone(id);
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0][0].toModelIndex().row(), 1);
    clock->advance(TasksTabModel::toggleDelayMs);
    EXPECT_EQ(removed.size(), 1);
    EXPECT_EQ(tab.archiveCount(), 1);
    EXPECT_EQ(tab.archiveRows()->count(), 0); // folded: its rows are not made
    tab.setArchiveOpen(true);
    EXPECT_EQ(tab.archiveRows()->count(), 1);
    EXPECT_EQ(reset.size(), 0);

    clock->advance(qint64(15) * 60 * 60 * 1000); // 00:00 on 17 December
    ASSERT_EQ(tab.rows()->count(), 1);
    EXPECT_EQ(tab.rows()->get(0)["section"].toString(), "Просрочено");
    EXPECT_EQ(tab.rows()->get(0)["colorRole"].toString(), "warning");
}

namespace {

// Today (16 December, 09:00): A urgent, B later; tomorrow: C important; no
// date: D later, E urgent. Rows: A B | C | E D.
QList<TaskItem> fiveTasks()
{
    TaskItem a = makeTask("A", TaskItem::Priority::Urgent);
    a.dueDate = local(2026, 12, 16, 18);
    TaskItem b = makeTask("B", TaskItem::Priority::Later);
    b.dueDate = local(2026, 12, 16, 12);
    TaskItem c = makeTask("C", TaskItem::Priority::Important);
    c.dueDate = local(2026, 12, 17, 10);
    return {a, b, c, makeTask("D", TaskItem::Priority::Later, "Без срока"), makeTask("E", TaskItem::Priority::Urgent, "Без срока")};
}

// Each row as "title section count", with a "*" on a section's first row.
QStringList shownRows(const KeyedListModel &rows)
{
    QStringList out;
    for (int i = 0; i < rows.count(); ++i) {
        const QVariantMap row = rows.get(i);
        out << row["title"].toString() + (row["sectionFirst"].toBool() ? "*" : "") + " " + row["section"].toString() + " "
                   + row["count"].toString();
    }
    return out;
}

struct OneChange {
    const char *name;
    std::function<void(TaskStore &, TasksTabModel &)> change;
    QStringList rows;
    int archive;
    int moved, inserted, removed, changed;
    bool tapped = false; // a tap not yet taken by the store: a tab made afresh does not know it
};

QUuid idOf(const TaskStore &store, const QString &title)
{
    for (const TaskItem &t : store.tasks())
        if (t.title == title)
            return t.id;
    return {};
}

} // namespace

class TabAfterOneChange : public ViewsTest, public ::testing::WithParamInterface<OneChange>
{
};

// One change moves, adds or drops the rows it touches and words anew the rows
// whose section it changed; the rest stand. The rows are those a tab made
// afresh would show.
TEST_P(TabAfterOneChange, RowsFollow)
{
    QAbstractItemModelTester tester(tab.rows(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    store->replaceTasks(fiveTasks());
    const QString today = "Сегодня, 16 декабря", tomorrow = "Завтра, 17 декабря";
    ASSERT_EQ(shownRows(*tab.rows()), QStringList({"A* " + today + " 2", "B " + today + " 2", "C* " + tomorrow + " 1",
                                                   "E* Без срока 2", "D Без срока 2"}));
    test::ModelSignals spy(tab.rows());
    GetParam().change(*store, tab);
    QStringList expected;
    for (QString row : GetParam().rows)
        expected << row.replace("today", today).replace("tomorrow", tomorrow);
    EXPECT_EQ(shownRows(*tab.rows()), expected);
    EXPECT_EQ(tab.archiveCount(), GetParam().archive);
    EXPECT_EQ(spy.moved.size(), GetParam().moved);
    EXPECT_EQ(spy.inserted.size(), GetParam().inserted);
    EXPECT_EQ(spy.removed.size(), GetParam().removed);
    EXPECT_EQ(spy.changed.size(), GetParam().changed);
    EXPECT_EQ(spy.reset.size(), 0);
    if (GetParam().tapped)
        return;
    TasksTabModel afresh;
    afresh.setStore(store.get());
    EXPECT_EQ(tab.rows()->rows(), afresh.rows()->rows());
}

INSTANTIATE_TEST_SUITE_P(
    Tasks, TabAfterOneChange,
    ::testing::Values(
        OneChange{"PinUp", [](TaskStore &s, TasksTabModel &) { s.togglePin(idOf(s, "C")); },
                  {"C* Закреплено 1", "A* today 2", "B today 2", "E* Без срока 2", "D Без срока 2"}, 0, 1, 0, 0, 1},
        OneChange{"PinTheLast", [](TaskStore &s, TasksTabModel &) { s.togglePin(idOf(s, "D")); },
                  {"D* Закреплено 1", "A* today 2", "B today 2", "C* tomorrow 1", "E* Без срока 1"}, 0, 1, 0, 0, 2},
        OneChange{"PinAndUnpin",
                  [](TaskStore &s, TasksTabModel &) {
                      s.togglePin(idOf(s, "B"));
                      s.togglePin(idOf(s, "B"));
                  },
                  {"A* today 2", "B today 2", "C* tomorrow 1", "E* Без срока 2", "D Без срока 2"}, 0, 2, 0, 0, 4},
        OneChange{"Done", [](TaskStore &s, TasksTabModel &) { s.toggle(idOf(s, "B")); },
                  {"A* today 1", "C* tomorrow 1", "E* Без срока 2", "D Без срока 2"}, 1, 0, 0, 1, 1},
        OneChange{"Added",
                  [](TaskStore &s, TasksTabModel &) {
                      TaskItem f = makeTask("F", TaskItem::Priority::Urgent);
                      f.dueDate = local(2026, 12, 17, 15);
                      s.add({f});
                  },
                  {"A* today 2", "B today 2", "F* tomorrow 2", "C tomorrow 2", "E* Без срока 2", "D Без срока 2"}, 0, 0, 1,
                  0, 1},
        OneChange{"Removed", [](TaskStore &s, TasksTabModel &) { s.remove(*s.task(idOf(s, "A"))); },
                  {"B* today 1", "C* tomorrow 1", "E* Без срока 2", "D Без срока 2"}, 0, 0, 0, 1, 1},
        OneChange{"AnswerKept", [](TaskStore &s, TasksTabModel &) { s.setShareState(idOf(s, "D"), taskStatusRaw(TaskStatus::Working)); },
                  {"A* today 2", "B today 2", "C* tomorrow 1", "E* Без срока 2", "D Без срока 2"}, 0, 0, 0, 0, 1},
        OneChange{"TappedDone",
                  [](TaskStore &s, TasksTabModel &tab) { tab.toggleDone(idOf(s, "E").toString(QUuid::WithoutBraces)); },
                  {"A* today 2", "B today 2", "C* tomorrow 1", "E* Без срока 2", "D Без срока 2"}, 0, 0, 0, 0, 1, true}),
    [](const auto &info) { return std::string(info.param.name); });

// A row words its date relative to today: past midnight it is worded anew
// even where its section keeps its title.
TEST_F(ViewsTest, ARowsDateIsWordedAnewOnANewDay)
{
    // Seven days ahead: a date; six days ahead: the weekday (23 December 2026 is a Wednesday).
    TaskItem later = makeTask("Отчёт", TaskItem::Priority::Urgent);
    later.dueDate = local(2026, 12, 23, 12);
    store->add({later});
    ASSERT_EQ(tab.rows()->count(), 1);
    const QString section = tab.rows()->get(0)["section"].toString();
    EXPECT_NE(tab.rows()->get(0)["dateLabel"].toString(), "Ср");
    clock->advance(qint64(15) * 60 * 60 * 1000 + 1000); // just past 00:00 on 17 December
    EXPECT_EQ(tab.rows()->get(0)["section"].toString(), section);
    EXPECT_EQ(tab.rows()->get(0)["dateLabel"].toString(), "Ср");
}

namespace {

// Takes (or refuses) a status after 200 ms of virtual time.
class FakeSender final : public StatusSender
{
public:
    bool configured() const override { return isConfigured; }
    QCoro::Task<bool> send(QString code, QString raw) override
    {
        sent << code + ":" + raw;
        co_await sleepFor(200);
        co_return takes;
    }
    bool isConfigured = true;
    bool takes = true;
    QStringList sent;
};

} // namespace

// The confirmation comes only once the back end has taken the status; without
// a back end the choice is kept here and the notice says so.
TEST_F(ViewsTest, TheStatusNoticeTellsWhatBecameOfTheAnswer)
{
    TaskItem shared = makeTask("Смета");
    shared.shareCode = "ABC";
    store->add({shared});
    const QString id = firstRow().value("id").toString();
    QSignalSpy notices(&tab, &TasksTabModel::statusReported);

    struct Case {
        bool configured, takes;
        TaskStatus status;
        const char *notice;
        int sends;
    };
    const Case cases[] = {
        {false, true, TaskStatus::Help, "Сохранено здесь: «Нужна помощь» — сервер не настроен, отправителю ничего не ушло", 0},
        {true, true, TaskStatus::Working, "Отправителю: «В работе»", 1},
        {true, false, TaskStatus::Postpone, "Не отправлено: «Прошу перенести срок» — сервер не ответил, ответ сохранён здесь", 1},
    };
    for (const Case &c : cases) {
        auto sender = std::make_unique<FakeSender>();
        sender->isConfigured = c.configured;
        sender->takes = c.takes;
        FakeSender *fake = sender.get();
        tab.setStatusSender(std::move(sender));
        notices.clear();
        tab.reportStatus(id, int(c.status));
        EXPECT_EQ(store->tasks()[0].shareState, taskStatusRaw(c.status)); // kept here at once
        EXPECT_EQ(fake->sent.size(), c.sends);
        if (c.sends)
            EXPECT_TRUE(notices.isEmpty()); // nothing confirmed before the answer
        SCOPED_TRACE(c.notice);
        clock->advance(200);
        ASSERT_TRUE(test::waitFor([&] { return notices.size() == 1; }, 1000));
        EXPECT_EQ(notices[0][2].toString(), QString::fromUtf8(c.notice));
    }
    // The program's own sender without a cloud counts as not configured.
    tab.setStatusSender(std::make_unique<CloudStatusSender>(nullptr));
    notices.clear();
    tab.reportStatus(id, int(TaskStatus::Help));
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0][2].toString().startsWith("Сохранено здесь"));
}

TEST(TasksViews, TheDeveloperEntryShowsWhileTheConsoleIsOfferedAndOpensIt)
{
    // Withdrawn first: the program's table offers it.
    const QUrl console = QUrl(QStringLiteral("qrc:/qt/qml/Dunmar/Developer/ConsolePage.qml"));
    ViewRegistry::shared()->add(QStringLiteral("cover.developer"), QUrl());
    QQuickView view;
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(600, 900);
    view.setInitialProperties({{"app", QVariant::fromValue<QObject *>(AppModel::shared())}});
    view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Dunmar/Tasks/TasksTab.qml")));
    ASSERT_EQ(view.status(), QQuickView::Ready);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QQuickItem *entry = nullptr;
    ASSERT_TRUE(test::waitFor([&] { return (entry = test::findItem(view.rootObject(), "tasksDeveloperEntry")) != nullptr; }));
    EXPECT_FALSE(entry->isVisible());

    ViewRegistry::shared()->add(QStringLiteral("cover.developer"), console);
    ASSERT_TRUE(test::waitFor([&] { return entry->isVisible() && entry->height() > 0; }));
    AppModel::shared()->setDeveloperOpen(false);
    entry->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_TRUE(AppModel::shared()->developerOpen());
    AppModel::shared()->setDeveloperOpen(false);
    ViewRegistry::shared()->add(QStringLiteral("cover.developer"), QUrl());
    EXPECT_TRUE(test::waitFor([&] { return !entry->isVisible(); }));
    ViewRegistry::shared()->add(QStringLiteral("cover.developer"), console);
}
