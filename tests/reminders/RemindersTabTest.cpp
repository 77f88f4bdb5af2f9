#include "reminders/RemindersTabModel.h"

#include "llm/TextModel.h"
#include "model/AppModel.h"
#include "platform/Paths.h"
#include "platform/Timer.h"
#include "reminders/CalendarStore.h"
#include "kit/CommandListener.h"
#include "people/PeopleStore.h"
#include "reminders/RemindersStore.h"

#include "StoreFixture.h"
#include "support/ScriptedRecogniser.h"

#include <QFile>
#include <QAbstractItemModelTester>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace dunmar;

namespace {

// The tab's listener over a scripted recogniser.
struct FakeListener {
    std::shared_ptr<test::ScriptedRecogniser> recogniser = std::make_shared<test::ScriptedRecogniser>();
    CommandListener *listener = new CommandListener(recogniser);
    QStringList startedWith() const { return recogniser->starts.isEmpty() ? QStringList() : recogniser->starts.back().hints; }
    void hear(const QString &t) { recogniser->partial(recogniser->starts.back().token, t); }
};

// Answers after 100 ms of virtual time.
class FakeModel final : public TextModel
{
public:
    QCoro::Task<std::optional<QString>> complete(QString system, QString user, qint64 maxTokens, float temperature) override
    {
        asked << user;
        lastSystem = system;
        lastTokens = maxTokens;
        lastTemperature = temperature;
        co_await sleepFor(100);
        co_return reply;
    }
    std::optional<QString> reply;
    QStringList asked;
    QString lastSystem;
    qint64 lastTokens = 0;
    float lastTemperature = 0;
};

class RemindersTabTest : public test::StoreFixture
{
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        group = std::make_unique<SettingsSuite>(QStringLiteral("group"), QDir(home.path()).filePath(QStringLiteral("group.json")));
        app = std::make_unique<AppModel>(settings.get(), group.get());
        tab.setNav(app->nav());
        tab.setStore(app->reminders());
        tab.setTasks(app->tasks());
    }
    void grant()
    {
        app->reminders()->requestAccess();
        ASSERT_TRUE(settle([&] { return app->reminders()->loaded(); }));
    }
    RemindersStore &store() { return *app->reminders(); }
    // Whether the process event store, which the app writes through, holds the
    // reminder as completed (a second store would learn of it only from its
    // folder watch, in real time).
    bool storedCompleted(const QString &id) const
    {
        const auto r = events::EventStore::shared()->reminder(id);
        EXPECT_TRUE(r.has_value()) << id.toStdString();
        return r && r->completed;
    }
    QStringList previewTexts() const
    {
        QStringList out;
        for (const QVariant &c : tab.preview())
            out << c.toMap().value("text").toString();
        return out;
    }

    std::unique_ptr<SettingsSuite> group;
    std::unique_ptr<AppModel> app;
    RemindersTabModel tab;
};

} // namespace

TEST_F(RemindersTabTest, TypedPhraseBecomesAWeeklyReminderWithItsAlarm)
{
    grant();
    tab.setInput(QString::fromUtf8("напомни завтра в 9 позвонить Ивану каждую неделю"));
    ASSERT_TRUE(tab.canAdd());
    EXPECT_EQ(previewTexts(), (QStringList{QString::fromUtf8("Напомни позвонить Ивану"), QString::fromUtf8("завтра"),
                                           QStringLiteral("9:00"), QString::fromUtf8("каждую неделю")}));
    EXPECT_EQ(tab.trailing(), QStringLiteral("send"));
    tab.submit();
    EXPECT_TRUE(tab.input().isEmpty());

    ASSERT_EQ(store().items().size(), 1);
    const auto item = store().items().front();
    const auto reminder = app->reminders()->items().front();
    QFile file(QDir(Paths::supportDir()).filePath(QStringLiteral("calendars/") + *item.listID + QStringLiteral("/") + item.id
                                                   + QStringLiteral(".ics")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    const QString ics = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(ics.contains(QStringLiteral("BEGIN:VTODO")));
    EXPECT_TRUE(ics.contains(QStringLiteral("RRULE:FREQ=WEEKLY"))) << ics.toStdString();
    EXPECT_TRUE(ics.contains(QStringLiteral("DUE")) && ics.contains(QStringLiteral("20260312T090000"))) << ics.toStdString();
    EXPECT_TRUE(ics.contains(QStringLiteral("BEGIN:VALARM")));
    EXPECT_TRUE(ics.contains(QString::fromUtf8("SUMMARY:Напомни позвонить Ивану")));

    // The new reminder shows in tomorrow's section, with its time and rule.
    const auto sections = tab.sections();
    ASSERT_EQ(sections.size(), 1);
    const auto row = sections[0].toMap()["rows"].toList()[0].toMap();
    EXPECT_EQ(row["time"].toString(), QStringLiteral("09:00"));
    EXPECT_EQ(row["repeatLabel"].toString(), QString::fromUtf8("каждую неделю"));
    EXPECT_EQ(row["divider"].toBool(), false);
}

TEST_F(RemindersTabTest, TheAppModelOwnsOneReminderAndOneCalendarStore)
{
    ASSERT_NE(app->reminders(), nullptr);
    ASSERT_NE(app->calendar(), nullptr);
    EXPECT_EQ(app->reminders()->parent(), app.get());
    // Each app model has stores of its own, and they go with it.
    auto other = std::make_unique<AppModel>(settings.get(), group.get());
    const QPointer<RemindersStore> reminders = other->reminders();
    const QPointer<CalendarStore> calendar = other->calendar();
    ASSERT_TRUE(reminders && calendar);
    EXPECT_NE(reminders.data(), app->reminders());
    EXPECT_NE(calendar.data(), app->calendar());
    other->reminders()->requestAccess();
    ASSERT_TRUE(settle([&] { return reminders->loaded(); }));
    EXPECT_EQ(other->reminders(), reminders.data()) << "the store stays the one the app model made";
    other.reset();
    EXPECT_TRUE(reminders.isNull());
    EXPECT_TRUE(calendar.isNull());
}

TEST_F(RemindersTabTest, ScreenStatesFollowTheStore)
{
    EXPECT_FALSE(tab.access());
    EXPECT_FALSE(tab.showEmpty());
    // Sending clears the input even when the store refuses the reminder.
    tab.setInput(QString::fromUtf8("купить хлеб"));
    tab.submit();
    EXPECT_TRUE(tab.input().isEmpty());
    EXPECT_TRUE(store().items().isEmpty());
    grant();
    EXPECT_TRUE(tab.access());
    EXPECT_TRUE(tab.showEmpty());
    const QString id = *store().add(QStringLiteral("Сделано"), {});
    store().toggle(*store().item(id));
    EXPECT_FALSE(tab.showEmpty());
    EXPECT_TRUE(tab.sections().isEmpty());
    EXPECT_EQ(tab.archiveCount(), 1);
    EXPECT_EQ(tab.archiveLabel(), QString::fromUtf8("Архив · 1"));
}

TEST_F(RemindersTabTest, QuickInputDecisions)
{
    grant();
    tab.setInput(QStringLiteral("   "));
    EXPECT_FALSE(tab.canAdd());
    EXPECT_TRUE(tab.preview().isEmpty());
    EXPECT_EQ(tab.trailing(), QStringLiteral("mic"));
    tab.submit();
    EXPECT_EQ(tab.input(), QStringLiteral("   "));
    EXPECT_TRUE(store().items().isEmpty());

    tab.setInput(QString::fromUtf8("позвонить в ПЭК завтра в 10"));
    EXPECT_EQ(previewTexts(), (QStringList{QString::fromUtf8("Позвонить в ПЭК"), QString::fromUtf8("завтра"), QStringLiteral("10:00")}));

    tab.setInput(QString::fromUtf8("купить хлеб"));
    const auto chips = tab.preview();
    ASSERT_EQ(chips.size(), 3);
    EXPECT_EQ(chips[1].toMap()["text"].toString(), QString::fromUtf8("без срока"));
    EXPECT_EQ(chips[1].toMap()["style"].toString(), QStringLiteral("accent"));
    EXPECT_EQ(chips[2].toMap()["text"].toString(), QString::fromUtf8("без времени"));
    EXPECT_EQ(chips[2].toMap()["style"].toString(), QStringLiteral("dim"));
}

TEST_F(RemindersTabTest, CompletionShowsAtOnceAndIsWrittenLater)
{
    grant();
    const QString id = *store().add(QStringLiteral("Позвонить"), {at(3, 12), 600, std::nullopt});
    QSignalSpy celebrations(&tab, &RemindersTabModel::celebrate);
    tab.toggleItem(id);
    auto row = tab.sections()[0].toMap()["rows"].toList()[0].toMap();
    EXPECT_TRUE(row["done"].toBool());
    EXPECT_FALSE(storedCompleted(id));
    clock->advance(RemindersTabModel::commitDelayMs);
    EXPECT_TRUE(storedCompleted(id));
    EXPECT_TRUE(tab.sections().isEmpty());
    EXPECT_EQ(tab.archive().size(), 1);
    EXPECT_EQ(celebrations.count(), 1);

    // Reopening from the archive celebrates nothing.
    tab.toggleItem(id);
    clock->advance(RemindersTabModel::commitDelayMs);
    EXPECT_FALSE(storedCompleted(id));
    EXPECT_EQ(celebrations.count(), 1);

    // Two presses within the delay: two flips, both celebrate.
    tab.toggleItem(id);
    clock->advance(100);
    tab.toggleItem(id);
    clock->advance(RemindersTabModel::commitDelayMs);
    EXPECT_FALSE(storedCompleted(id));
    EXPECT_EQ(celebrations.count(), 3);
    EXPECT_TRUE(tab.pending().isEmpty());
}

TEST_F(RemindersTabTest, RowActions)
{
    grant();
    const QString a = *store().add(QStringLiteral("А"), {});
    const QString b = *store().add(QStringLiteral("Б"), {});
    tab.pinItem(b);
    auto sections = tab.sections();
    ASSERT_EQ(sections.size(), 2);
    EXPECT_EQ(sections[0].toMap()["title"].toString(), QString::fromUtf8("Закреплено"));
    EXPECT_EQ(sections[0].toMap()["headerRole"].toString(), QStringLiteral("accent"));
    tab.deleteItem(a);
    EXPECT_FALSE(store().item(a));
    tab.setFocused(true);
    tab.openEditor(b);
    EXPECT_FALSE(tab.focused());
    EXPECT_EQ(app->sheet(), AppSheet::editReminder(b));
}

TEST_F(RemindersTabTest, DictationIsRewrittenUnlessTheUserChangedIt)
{
    FakeListener fake;
    FakeListener *ear = &fake;
    tab.setListener(ear->listener);
    FakeModel model;
    tab.setTextModel(&model);
    model.reply = QString::fromUtf8("\n«Позвонить в ПЭК завтра в 10.»\nГотово");

    tab.toggleDictation();
    EXPECT_TRUE(tab.listening());
    EXPECT_EQ(ear->startedWith(), (QStringList{QString::fromUtf8("напомни"), QString::fromUtf8("завтра"), QString::fromUtf8("послезавтра")}));
    ear->hear(QString::fromUtf8("напомни позвонить в пэк завтра в десять "));
    EXPECT_EQ(tab.fieldText(), QString::fromUtf8("напомни позвонить в пэк завтра в десять "));
    EXPECT_EQ(tab.prompt(), QString::fromUtf8("Говорите…"));
    tab.toggleDictation(); // stop
    EXPECT_EQ(tab.input(), QString::fromUtf8("напомни позвонить в пэк завтра в десять"));
    EXPECT_TRUE(tab.polishing());
    clock->advance(100);
    ASSERT_TRUE(test::waitFor([&] { return !tab.polishing(); }));
    EXPECT_EQ(tab.input(), QString::fromUtf8("Позвонить в ПЭК завтра в 10"));
    EXPECT_EQ(model.lastTokens, 60);
    EXPECT_FLOAT_EQ(model.lastTemperature, 0.1f);
    EXPECT_TRUE(model.lastSystem.startsWith(QString::fromUtf8("Ты делаешь напоминание")));
    EXPECT_TRUE(model.lastSystem.contains(QString::fromUtf8("Сегодня 11 марта 2026, ср. Без кавычек и пояснений.")))
        << model.lastSystem.toStdString();

    // The user types while the rewrite runs: the reply is dropped.
    tab.takeDictation(QString::fromUtf8("оплатить аренду"));
    tab.setInput(QString::fromUtf8("оплатить аренду!"));
    clock->advance(100);
    ASSERT_TRUE(test::waitFor([&] { return !tab.polishing(); }));
    EXPECT_EQ(tab.input(), QString::fromUtf8("оплатить аренду!"));

    // No usable line, or no model: the dictated text stays.
    model.reply = QStringLiteral("\n « . » \n");
    tab.takeDictation(QString::fromUtf8("купить молоко"));
    clock->advance(100);
    ASSERT_TRUE(test::waitFor([&] { return !tab.polishing(); }));
    EXPECT_EQ(tab.input(), QString::fromUtf8("купить молоко"));
    tab.setTextModel(nullptr);
    tab.takeDictation(QString::fromUtf8("купить сыр"));
    EXPECT_FALSE(tab.polishing());
    EXPECT_EQ(tab.input(), QString::fromUtf8("купить сыр"));

    // Heard only spaces: nothing changes.
    tab.takeDictation(QStringLiteral("   "));
    EXPECT_EQ(tab.input(), QString::fromUtf8("купить сыр"));
}

// The people's names come first, in the store's order, empty and repeated
// ones kept; the reminder words of the language follow.
TEST_F(RemindersTabTest, DictationHearsThePeoplesNamesFirst)
{
    FakeListener fake;
    tab.setListener(fake.listener);
    QTemporaryDir peopleHome;
    PeopleStore people(QDir(peopleHome.path()).filePath(QStringLiteral("people.json")));
    tab.setPeople(&people);
    // A new dossier goes to the front: the list reads in the reverse order of adding.
    for (const char *name : {"Тимур Абаев", "Ярослава", "", "Ярослава"}) {
        Person p;
        p.id = QUuid::createUuid();
        p.name = QString::fromUtf8(name);
        people.insertFront(p);
    }
    tab.toggleDictation();
    ASSERT_TRUE(tab.listening());
    EXPECT_EQ(fake.startedWith(), (QStringList{QString::fromUtf8("Ярослава"), QString(), QString::fromUtf8("Ярослава"),
                                               QString::fromUtf8("Тимур Абаев"), QString::fromUtf8("напомни"),
                                               QString::fromUtf8("завтра"), QString::fromUtf8("послезавтра")}));
    tab.toggleDictation(); // stop

    // Read when dictation starts: a name added since is heard the next time.
    Person added;
    added.id = QUuid::createUuid();
    added.name = QString::fromUtf8("Зоя");
    people.insertFront(added);
    tab.toggleDictation();
    ASSERT_TRUE(tab.listening());
    EXPECT_EQ(fake.startedWith().value(0), QString::fromUtf8("Зоя"));
    EXPECT_EQ(fake.startedWith().size(), 8);
    tab.toggleDictation(); // stop
}

TEST_F(RemindersTabTest, RowsReachTheViewAsOneRowChangeEach)
{
    grant();
    QAbstractItemModelTester tester(tab.rows(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    const QString today = *store().add(QStringLiteral("Сегодня"), {at(3, 11), 1000, std::nullopt});
    const QString tomorrow = *store().add(QStringLiteral("Завтра"), {at(3, 12), 600, std::nullopt});
    *store().add(QStringLiteral("Без даты"), {});
    ASSERT_EQ(tab.rows()->count(), 3);
    EXPECT_EQ(tab.rows()->indexOf(today), 0);

    QSignalSpy changed(tab.rows(), &QAbstractItemModel::dataChanged);
    QSignalSpy removed(tab.rows(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(tab.rows(), &QAbstractItemModel::modelReset);
    tab.toggleItem(tomorrow); // shown done at once: that row alone
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0][0].toModelIndex().row(), 1);
    EXPECT_TRUE(tab.rows()->get(1)["done"].toBool());
    clock->advance(RemindersTabModel::commitDelayMs); // written: the row leaves for the archive
    ASSERT_EQ(removed.size(), 1);
    EXPECT_EQ(removed[0][1].toInt(), 1);
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(reset.size(), 0);
    EXPECT_EQ(tab.archiveRows()->count(), 0); // folded
    tab.setArchiveOpen(true);
    EXPECT_EQ(tab.archiveRows()->count(), 1);
    EXPECT_EQ(tab.archiveRows()->get(0)["id"].toString(), tomorrow);
}

// The fixture's clock stands at 15:00 on Wednesday 11 March (UTC).
TEST_F(RemindersTabTest, SectionsAreDrawnAgainAtDueMomentsAndAtMidnight)
{
    grant();
    const QString id = *store().add(QStringLiteral("Позвонить"), {at(3, 11), 16 * 60, std::nullopt});
    ASSERT_EQ(tab.rows()->count(), 1);
    EXPECT_EQ(tab.rows()->get(0)["timeRole"].toString(), QStringLiteral("accent"));
    const QString todayTitle = tab.rows()->get(0)["section"].toString();

    clock->advance(60 * 60 * 1000); // 16:00: due, still today's
    EXPECT_EQ(tab.rows()->get(0)["timeRole"].toString(), QStringLiteral("overdue"));
    EXPECT_EQ(tab.rows()->get(0)["section"].toString(), todayTitle);

    clock->advance(8 * 60 * 60 * 1000); // midnight: yesterday's now
    EXPECT_EQ(tab.rows()->get(0)["section"].toString(), QString::fromUtf8("Просрочено"));
    EXPECT_EQ(tab.rows()->get(0)["headerRole"].toString(), QStringLiteral("overdue"));
    EXPECT_EQ(tab.rows()->get(0)["id"].toString(), id);
}
