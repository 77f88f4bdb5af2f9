// The cloud path: the test back end's "complete" answers from the table the
// scripted model answers from, and a request gives the same reply and the same
// files either way.
#include "assistant/AssistantEngine.h"
#include "assistant/StoreExecutors.h"

#include "kit/Navigation.h"
#include "backend/TestBackend.h"
#include "cloud/DunmarCloud.h"
#include "llm/TextModel.h"
#include "platform/Keychain.h"
#include "reminders/CalendarStore.h"
#include "reminders/RemindersStore.h"
#include "reminders/StoreFixture.h"
#include "tasks/TaskStore.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace dunmar;
using namespace dunmar::assistant;
using K = AssistantReply::Kind;

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

// Requests and the model's answers to them; an answer of nullptr is a silent model.
struct Scripted {
    const char *request;
    const char *answer;
};
const Scripted script[] = {
    {"слушай, закинь на пятницу созвон с Олегом часика в три",
     R"({"actions":[{"action":"meeting","title":"Созвон с Олегом","people":["Олег"],"date":"2026-03-13","time":"15:00","minutes":60,"remind_before":null}]})"},
    {"запиши на завтра купить корм коту", R"({"actions":[{"action":"task","title":"Купить корм коту","date":"2026-03-12"}]})"},
    // Out of bounds: refused whole, the request goes on as with a silent model.
    {"купить молоко", R"({"actions":[{"action":"task","title":"Купить молоко"},{"action":"meeting","title":"x","minutes":100000}]})"},
    {"почему небо синее", nullptr},
};

std::optional<QString> scriptedAnswer(const QString &user)
{
    for (const Scripted &row : script) {
        if (user.contains(u(row.request)))
            return row.answer ? std::optional(u(row.answer)) : std::nullopt;
    }
    return std::nullopt;
}

// The scripted model: answers from the table.
class TableModel final : public TextModel
{
public:
    using TextModel::complete;
    QCoro::Task<std::optional<QString>> complete(QString, QString user, qint64, float) override
    {
        co_return scriptedAnswer(user);
    }
};

// A model that never answers: what a refused answer must look like.
class SilentModel final : public TextModel
{
public:
    using TextModel::complete;
    QCoro::Task<std::optional<QString>> complete(QString, QString, qint64, float) override { co_return std::nullopt; }
};

struct Outcome {
    K kind;
    QString title;
    QString detail;
    QStringList saved; // what the stores hold afterwards
};

class CloudPathTest : public test::StoreFixture
{
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        ActionMemory::shared().clear();
        ASSERT_TRUE(backend.start());
        backend.handle(QStringLiteral("complete"), test::TestBackend::Access::Account, [this](const test::BackendCall &c) {
            users.append(c.body.value(QLatin1String("user")).toString());
            const auto answer = scriptedAnswer(c.body.value(QLatin1String("user")).toString());
            // No text in the reply: the cloud is silent.
            return answer ? test::BackendReply::ok(QJsonObject{{QStringLiteral("text"), *answer}}) : test::BackendReply::ok();
        });
        settings->setValue(DunmarCloud::rootUrlKey, backend.url().toString());
        cloud = std::make_unique<DunmarCloud>(settings.get(), &keychain);
        cloud->setSslConfiguration(backend.clientConfiguration());
        bool registered = false;
        QCoro::connect(cloud->registerDevice(), cloud.get(), [&] { registered = true; });
        ASSERT_TRUE(settle([&] { return registered; }));
        ASSERT_TRUE(cloud->account());
    }
    void TearDown() override
    {
        engine.reset();
        StoreFixture::TearDown();
    }

    // A fresh engine over fresh stores in a folder of its own, asking `model`.
    Outcome run(TextModel *model, const QString &request)
    {
        engine.reset();
        tasks.reset();
        calendar.reset();
        reminders.reset();
        folder = QDir(home.path()).filePath(QStringLiteral("run%1").arg(++runs));
        events = std::make_shared<events::EventStore>(QDir(folder).filePath(QStringLiteral("calendars")));
        reminders = std::make_unique<RemindersStore>(events, settings.get());
        reminders->requestAccess();
        EXPECT_TRUE(settle([&] { return reminders->loaded(); }));
        calendar = std::make_unique<CalendarStore>(events);
        tasks = std::make_unique<TaskStore>(QDir(folder).filePath(QStringLiteral("tasks")));
        EngineServices services;
        services.online = [] { return true; };
        services.knownNames = [] { return QStringList{}; };
        services.diagnostics = [](const QString &) {};
        services.chooseModel = [model](bool) -> QCoro::Task<ModelPick> { co_return ModelPick{model, false}; };
        Executors executors;
        executors.reminders = std::make_unique<StoreReminders>(reminders.get());
        executors.tasks = std::make_unique<StoreTasks>(tasks.get());
        executors.meetings = std::make_unique<CalendarMeetings>(calendar.get(), events);
        executors.screens = std::make_unique<NavigationScreens>(&nav);
        engine = std::make_unique<Engine>(std::move(services), std::move(executors));

        std::optional<AssistantReply> out;
        QCoro::connect(engine->runCommand(request, {}), engine.get(), [&](AssistantReply r) { out = std::move(r); });
        EXPECT_TRUE(settle([&] { return out.has_value(); })) << request.toStdString();
        // Saves are debounced: let them land.
        int steps = 0;
        settle([&] { return ++steps > 10; });
        const AssistantReply reply = out.value_or(AssistantReply::failed(u("не дождался")));
        Outcome o{reply.kind, reply.title, reply.detail, {}};
        for (const auto &task : tasks->tasks())
            o.saved.append(u("task ") + task.title + u' ' + task.dueDate.value_or(QDateTime()).toString(Qt::ISODate));
        for (const auto &e : calendar->events(at(1, 1), at(12, 31)))
            o.saved.append(u("event ") + e.title + u' ' + e.start.toString(Qt::ISODate));
        o.saved.sort();
        return o;
    }
    static QStringList contents(const Outcome &o) { return o.saved; }

    test::TestBackend backend;
    MemoryKeychain keychain;
    std::unique_ptr<DunmarCloud> cloud;
    QStringList users;
    Navigation nav;
    int runs = 0;
    QString folder;
    std::unique_ptr<RemindersStore> reminders;
    std::unique_ptr<CalendarStore> calendar;
    std::unique_ptr<TaskStore> tasks;
    std::unique_ptr<Engine> engine;
};

TEST_F(CloudPathTest, AnswersLikeTheScriptedModel)
{
    TableModel table;
    for (const Scripted &row : script) {
        const QString request = u(row.request);
        const Outcome scripted = run(&table, request);
        const Outcome viaCloud = run(cloud.get(), request);
        EXPECT_EQ(viaCloud.kind, scripted.kind) << row.request;
        EXPECT_EQ(viaCloud.title, scripted.title) << row.request;
        EXPECT_EQ(viaCloud.detail, scripted.detail) << row.request;
        EXPECT_EQ(contents(viaCloud), contents(scripted)) << row.request;
    }
    // Every request went to the back end as the user text.
    ASSERT_EQ(users.size(), int(std::size(script)));
    for (qsizetype i = 0; i < users.size(); ++i)
        EXPECT_TRUE(users[i].contains(u(script[i].request))) << script[i].request;
}

TEST_F(CloudPathTest, ActionsRunAndRefusedAnswersChangeNothing)
{
    const Outcome meeting = run(cloud.get(), u(script[0].request));
    ASSERT_EQ(meeting.kind, K::Done) << meeting.title.toStdString();
    const auto events = calendar->events(at(3, 13), at(3, 14));
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events.first().title, u("Созвон с Олегом"));
    EXPECT_EQ(events.first().start, at(3, 13, 15));

    const Outcome task = run(cloud.get(), u(script[1].request));
    ASSERT_EQ(task.kind, K::Done) << task.title.toStdString();
    ASSERT_EQ(tasks->openTasks().size(), 1);
    EXPECT_EQ(tasks->openTasks().first().title, u("Купить корм коту"));
    EXPECT_EQ(tasks->openTasks().first().dueDate.value_or(QDateTime()).date(), QDate(2026, 3, 12));

    // The out-of-bounds answer: no task, and the reply a silent model gets.
    SilentModel silent;
    const Outcome refused = run(cloud.get(), u(script[2].request));
    EXPECT_TRUE(tasks->openTasks().isEmpty());
    const Outcome quiet = run(&silent, u(script[2].request));
    EXPECT_EQ(refused.kind, quiet.kind);
    EXPECT_EQ(refused.title, quiet.title);
    EXPECT_EQ(contents(refused), contents(quiet));
}

} // namespace
