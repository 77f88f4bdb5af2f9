#include "assistant/AskBoxModel.h"
#include "assistant/AssistantEngine.h"
#include "assistant/ChatModel.h"
#include "assistant/ModelGuard.h"
#include "assistant/OwnDataQuestion.h"
#include "assistant/ProjectExecutors.h"
#include "assistant/ReminderSentences.h"
#include "assistant/StoreExecutors.h"
#include "assistant/StoreSummary.h"
#include "assistant/TeamExecutors.h"
#include "assistant/VoiceRecordings.h"

#include "kit/Navigation.h"
#include "llm/FakeService.h"
#include "llm/OwnModel.h"
#include "llm/Pending.h"
#include "platform/Keychain.h"
#include "llm/TextModel.h"
#include "meetings/MeetingStore.h"
#include "people/PeopleStore.h"
#include "people/ProfileCache.h"
#include "projects/ProjectStore.h"
#include "reminders/CalendarStore.h"
#include "reminders/RemindersStore.h"
#include "reminders/StoreFixture.h"
#include "tasks/DueLabels.h"
#include "tasks/TaskRules.h"
#include "tasks/TaskStore.h"
#include "reminders/ReminderPhrase.h"
#include "team/TeamMembers.h"
#include "team/TeamStore.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace dunmar;
using namespace dunmar::assistant;
using K = AssistantReply::Kind;

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

// A model that answers from a script, holds until told, and records what it
// was asked.
class ScriptedModel final : public TextModel
{
public:
    std::optional<QString> answer;
    bool hold = false;
    Pending<std::optional<QString>> held;
    QStringList systems, users;
    qint64 tokens = 0;
    float temperature = 0;

    using TextModel::complete;
    QCoro::Task<std::optional<QString>> complete(QString system, QString user, qint64 maxTokens, float t) override
    {
        systems.append(system);
        users.append(user);
        tokens = maxTokens;
        temperature = t;
        if (hold)
            co_return co_await held;
        co_return answer;
    }
};

class EngineTest : public test::StoreFixture
{
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        ActionMemory::shared().clear();
        reminders = std::make_unique<RemindersStore>(events, settings.get());
        reminders->requestAccess();
        ASSERT_TRUE(settle([&] { return reminders->loaded(); }));
        calendar = std::make_unique<CalendarStore>(events);
        tasks = std::make_unique<TaskStore>(QDir(home.path()).filePath(QStringLiteral("tasks")));
        people = std::make_unique<PeopleStore>(QDir(home.path()).filePath(QStringLiteral("people.json")));
        nav = std::make_unique<Navigation>();
        team = std::make_unique<TeamStore>(QDir(home.path()).filePath(QStringLiteral("team.json")));
        projects = std::make_unique<ProjectStore>(QDir(home.path()).filePath(QStringLiteral("projects.json")));
        meetings = std::make_unique<MeetingStore>(QDir(home.path()).filePath(QStringLiteral("meetings")));
        members = std::make_unique<TeamMembers>(nullptr);
        EngineServices services;
        services.online = [this] { return online; };
        services.knownNames = [] { return QStringList{u("Олег Петров")}; };
        services.diagnostics = [this](const QString &line) { diag.append(line); };
        services.chooseModel = [this](bool needed) -> QCoro::Task<ModelPick> {
            asks << needed;
            co_return ModelPick{hasModel ? chosen : nullptr, onDevice};
        };
        services.summary = [this] {
            return summaryData({reminders.get(), tasks.get(), team.get(), projects.get(), meetings.get(), false, teamName});
        };
        Executors executors;
        executors.reminders = std::make_unique<StoreReminders>(reminders.get());
        executors.tasks = std::make_unique<StoreTasks>(tasks.get());
        auto dossier = std::make_shared<StoreDossier>(people.get());
        auto finder = std::make_shared<StorePeopleFinder>(people.get(), members.get(), &cards, nullptr, calendar.get());
        executors.meetings = std::make_unique<CalendarMeetings>(calendar.get(), events, dossier, finder);
        executors.screens = std::make_unique<NavigationScreens>(nav.get());
        executors.assignments = std::make_unique<StoreAssignments>(team.get(), nav.get(), finder, dossier);
        executors.projects = std::make_unique<StoreProjects>(projects.get());
        executors.people = std::make_unique<StorePeopleList>(people.get());
        executors.recordings = std::make_unique<VoiceFlowRecordings>(nullptr, nav.get());
        executors.plans = std::make_unique<StorePlanTasks>(meetings.get());
        engine = std::make_unique<Engine>(std::move(services), std::move(executors));
    }
    void TearDown() override
    {
        engine.reset();
        people->flush();
        team->flush();
        projects->flush();
        StoreFixture::TearDown();
    }

    // Runs a request to its end, moving the clock while it waits.
    AssistantReply run(const char *text, QList<Exchange> earlier = {})
    {
        std::optional<AssistantReply> out;
        QCoro::connect(engine->runCommand(u(text), std::move(earlier)), engine.get(),
                       [&](AssistantReply r) { out = std::move(r); });
        EXPECT_TRUE(settle([&] { return out.has_value(); })) << text;
        return out.value_or(AssistantReply::failed(u("не дождался")));
    }

    QStringList icsFiles() const
    {
        QStringList out;
        for (QDirIterator it(root, {QStringLiteral("*.ics")}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
            out.append(it.next());
        out.sort();
        return out;
    }
    QByteArray bytesOf(const QString &path) const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    bool online = false;
    bool hasModel = false;
    bool onDevice = false;
    QList<bool> asks; // each model choice: whether the rules had no answer
    ScriptedModel model;
    TextModel *chosen = &model;
    QStringList diag;
    std::unique_ptr<RemindersStore> reminders;
    std::unique_ptr<CalendarStore> calendar;
    std::unique_ptr<TaskStore> tasks;
    std::unique_ptr<PeopleStore> people;
    std::unique_ptr<Navigation> nav;
    std::unique_ptr<TeamStore> team;
    std::unique_ptr<ProjectStore> projects;
    std::unique_ptr<MeetingStore> meetings;
    std::unique_ptr<TeamMembers> members;
    ProfileCache cards;
    std::optional<QString> teamName;
    std::unique_ptr<Engine> engine;
};

AssistantReply perform(Engine &engine, VoiceCommand command) { return QCoro::waitFor(engine.performCommand(std::move(command))); }

TEST_F(EngineTest, BlankRequest)
{
    const auto r = run("   \n ");
    EXPECT_EQ(r.kind, K::Failed);
    EXPECT_EQ(r.title, u("Ничего не расслышал — скажите ещё раз"));
    EXPECT_TRUE(diag.isEmpty());
}

TEST_F(EngineTest, OfflineReminderAndItsUndo)
{
    const auto r = run("напомни завтра в 10 позвонить маме");
    ASSERT_EQ(r.kind, K::Done) << r.title.toStdString();
    EXPECT_EQ(r.icon, u("bell.badge"));
    EXPECT_EQ(diag, (QStringList{u("команда: reminder")}));
    ASSERT_EQ(reminders->openItems().size(), 1);
    EXPECT_EQ(r.title, reminders->openItems().first().title);
    EXPECT_EQ(icsFiles().size(), 1);
    ASSERT_TRUE(r.undo);
    EXPECT_TRUE(r.undo());
    EXPECT_TRUE(reminders->openItems().isEmpty());
    EXPECT_TRUE(icsFiles().isEmpty());
    // A second undo has nothing left to undo and says so.
    EXPECT_FALSE(r.undo());
    EXPECT_EQ(ActionMemory::shared().recent().count(u("• ")), 1);
}

// A reminder that could not be saved is a failure, never "Напомню …".
TEST_F(EngineTest, FailedReminderSaveIsAFailure)
{
    events->setAccess(events::EventStore::Access::Failing);
    const auto r = run("напомни завтра в 10 позвонить маме");
    EXPECT_EQ(r.kind, K::Failed);
    EXPECT_EQ(r.title, u("Напоминание не сохранилось"));
    EXPECT_FALSE(r.undo);
}

TEST_F(EngineTest, OfflineHowToAndQuestions)
{
    auto r = run("как поставить напоминание?");
    EXPECT_EQ(r.kind, K::Answer);
    EXPECT_TRUE(r.title.startsWith(u("Напоминания:")));
    r = run("почему небо синее");
    EXPECT_EQ(r.kind, K::Failed);
    EXPECT_EQ(r.title, Engine::offlineText());
}

TEST_F(EngineTest, TasksAndAChoice)
{
    auto r = run("задача купить молоко завтра");
    ASSERT_EQ(r.kind, K::Done);
    EXPECT_EQ(r.icon, u("checkmark.square"));
    ASSERT_EQ(tasks->openTasks().size(), 1);
    EXPECT_EQ(tasks->openTasks().first().dueDate, at(3, 12));
    run("задача купить молоко и хлеб");
    ASSERT_EQ(tasks->openTasks().size(), 2);
    const auto choice = run("отметь как сделанное купить молоко");
    ASSERT_EQ(choice.kind, K::Choose);
    ASSERT_EQ(choice.choices.size(), 2);
    EXPECT_TRUE(choice.choices[0].preselected);
    EXPECT_TRUE(choice.choices[1].preselected);
    EXPECT_EQ(choice.apply({choice.choices[1].id}), u("Сделано: 1"));
    EXPECT_EQ(tasks->openTasks().size(), 1);
    ASSERT_TRUE(r.undo);
    EXPECT_TRUE(r.undo());
    ASSERT_EQ(tasks->tasks().size(), 1);
    EXPECT_EQ(tasks->tasks().first().title, u("Купить молоко и хлеб"));
}

// A typed task for today at 15:00, online with no model to answer: the rules
// add it, ask for a model without need (so no "cloud is off" alert), and no
// reminder moment already past is made for it.
TEST_F(EngineTest, ATaskForTodayByTheRulesNeedsNoModel)
{
    online = true;
    auto r = run("добавь задачу купить хлеб сегодня");
    ASSERT_EQ(r.kind, K::Done);
    ASSERT_EQ(tasks->openTasks().size(), 1);
    EXPECT_EQ(tasks->openTasks().first().title, u("Купить хлеб"));
    const auto remindAt = tasks->openTasks().first().remindAt;
    EXPECT_TRUE(!remindAt || *remindAt > clock->now()) << remindAt->toString().toStdString();
    EXPECT_EQ(asks, QList<bool>{false});

    // Nothing the rules read: the model was needed.
    asks.clear();
    run("сочини стихотворение про осень");
    ASSERT_FALSE(asks.isEmpty());
    EXPECT_TRUE(asks.first());
}

Delegation assignment(const char *person, const char *title, std::optional<QDateTime> due = std::nullopt,
                      std::optional<QString> state = std::nullopt, bool sent = false, bool done = false)
{
    Delegation d = Delegation::make(u(title), u(person));
    d.due = due;
    d.state = state;
    d.sentAt = sent ? std::optional(d.createdAt) : std::nullopt;
    d.done = done;
    return d;
}

Project board(const char *name, QStringList columns, QList<std::pair<qint64, const char *>> cards = {},
              bool shared = false, bool archived = false)
{
    Project p;
    p.id = QUuid::createUuid();
    p.name = u(name);
    p.columns = std::move(columns);
    for (const auto &[column, title] : cards) {
        Project::Card c;
        c.id = QUuid::createUuid();
        c.title = u(title);
        c.column = column;
        p.cards.append(c);
    }
    if (shared)
        p.shareCode = u("k7Q2");
    if (archived)
        p.archived = true;
    return p;
}

Person acquaintance(const char *name, const char *company = "", const char *role = "",
                    std::optional<QString> account = std::nullopt)
{
    Person p;
    p.id = QUuid::createUuid();
    p.name = u(name);
    p.company = u(company);
    p.role = u(role);
    p.account = std::move(account);
    return p;
}

class EngineAreasTest : public EngineTest
{
protected:
    // Stored in the order given.
    void seedTeam(const QList<Delegation> &items)
    {
        for (qsizetype i = items.size() - 1; i >= 0; --i)
            team->insertFront(items[i]);
    }
    void seedPeople(const QList<Person> &items)
    {
        for (qsizetype i = items.size() - 1; i >= 0; --i)
            people->insertFront(items[i]);
    }
    QString list(const char *what) { return perform(*engine, VoiceCommand::withText(VoiceCommand::Case::List, u(what))).title; }
    QStringList ru(std::initializer_list<const char *> lines)
    {
        QStringList out;
        for (const char *l : lines)
            out.append(u(l));
        return out;
    }
};

// Today is Wednesday 11 March 2026 in the fixture.
TEST_F(EngineAreasTest, ListsOfAssignmentsProjectsAndPeopleOverTheStores)
{
    seedTeam({assignment("Лена", "Смета", at(3, 9, 12), std::nullopt, true),
              assignment("Олег", "Макет", at(3, 12, 18), u("working")),
              assignment("Ира", "Отчёт"),
              assignment("Ира", "Счёт", std::nullopt, std::nullopt, true, true),
              assignment("Гоша", "Вёрстка", at(3, 11, 10), u("later"), true),
              assignment("Дина", "Тексты", at(3, 1), u("postpone"))});
    projects->replaceAll({board("Ремонт", ru({"Надо", "В работе", "Готово"}), {{0, "Плитка"}, {1, "Шпаклёвка"}, {2, "Обои"}}),
                          board("Архив", ru({"Надо"}), {}, false, true),
                          board("Сайт", ru({"Идеи", "Сделано"}), {}, true)});
    seedPeople({acquaintance("Лена Смирнова", "Ромашка", "дизайнер"), acquaintance("Олег", "", "сосед"),
                acquaintance("Гоша")});
    struct Case {
        const char *word;
        const char *text;
    };
    const Case cases[] = {
        {"delegations", "Поручения (5):\n"
                        "• Лена: Смета — отправлено, просрочено\n"
                        "• Олег: Макет — в работе, срок завтра\n"
                        "• Ира: Отчёт — не отправлено\n"
                        "• Гоша: Вёрстка — отправлено, срок сегодня\n"
                        "• Дина: Тексты — просит перенести срок, просрочено"},
        {"projects", "Проекты:\n"
                     "• Ремонт — 2 открыто, 1 готово\n"
                     "• Сайт — 0 открыто, 0 готово, общий"},
        {"people", "Люди (3):\n"
                   "• Лена Смирнова — дизайнер · Ромашка\n"
                   "• Олег — сосед\n"
                   "• Гоша"},
        {"Tasks", "Люди (3):\n"
                  "• Лена Смирнова — дизайнер · Ромашка\n"
                  "• Олег — сосед\n"
                  "• Гоша"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(list(c.word), u(c.text)) << c.word;
}

TEST_F(EngineAreasTest, EmptyStoresListNothing)
{
    projects->replaceAll({board("Архив", ru({"Надо"}), {{0, "Ящик"}}, false, true)});
    team->insertFront(assignment("Ира", "Счёт", std::nullopt, std::nullopt, true, true));
    EXPECT_EQ(list("delegations"), u("Открытых поручений нет."));
    EXPECT_EQ(list("projects"), u("Проектов пока нет."));
    EXPECT_EQ(list("people"), u("Знакомых пока нет."));
}

// The header counts every open assignment or person; the lines stop at 20 and 25.
TEST_F(EngineAreasTest, LongListsAreCutButCountedWhole)
{
    QList<Delegation> many;
    QList<Person> dossier;
    for (int i = 1; i <= 30; ++i) {
        many.append(assignment("Лена", QStringLiteral("Дело %1").arg(i).toUtf8().constData(), std::nullopt, std::nullopt, true));
        dossier.append(acquaintance(QStringLiteral("Человек %1").arg(i).toUtf8().constData()));
    }
    seedTeam(many);
    seedPeople(dossier);
    const QStringList assignments = list("delegations").split(u'\n');
    ASSERT_EQ(assignments.size(), 21);
    EXPECT_EQ(assignments.first(), u("Поручения (30):"));
    EXPECT_EQ(assignments.last(), u("• Лена: Дело 20 — отправлено"));
    const QStringList lines = list("people").split(u'\n');
    ASSERT_EQ(lines.size(), 26);
    EXPECT_EQ(lines.first(), u("Люди (30):"));
    EXPECT_EQ(lines.last(), u("• Человек 25"));
}

TEST_F(EngineAreasTest, BoardCardGoesToTheFirstColumnOfTheFirstBestBoard)
{
    const Project repair = board("Ремонт", ru({"Надо", "Готово"}), {{1, "Обои"}});
    const Project kitchen = board("Ремонт кухни", ru({"Идеи", "Готово"}));
    projects->replaceAll({repair, kitchen});
    const auto r = run("добавь в проект «Ремонт» карточку купить плитку");
    ASSERT_EQ(r.kind, K::Done) << r.title.toStdString();
    EXPECT_EQ(diag, (QStringList{u("команда: projectCard")}));
    EXPECT_EQ(r.icon, u("rectangle.3.group"));
    EXPECT_EQ(r.detail, u("В проекте «Ремонт», колонка «Надо»"));
    const Project *after = projects->find(repair.id);
    ASSERT_EQ(after->cards.size(), 2);
    EXPECT_EQ(after->cards.first().title, r.title);
    EXPECT_EQ(after->cards.first().column, 0);
    EXPECT_TRUE(projects->find(kitchen.id)->cards.isEmpty());
    ASSERT_TRUE(r.undo);
    EXPECT_TRUE(r.undo());
    ASSERT_EQ(projects->find(repair.id)->cards.size(), 1);
    EXPECT_EQ(projects->find(repair.id)->cards.first().title, u("Обои"));
    EXPECT_FALSE(r.undo());

    const auto none = perform(*engine, VoiceCommand::projectCard(u("Дача"), u("Полить")));
    EXPECT_EQ(none.kind, K::Failed);
    EXPECT_EQ(none.title, u("Не нашёл проект «Дача»"));
    EXPECT_EQ(projects->find(kitchen.id)->cards.size(), 0);
}

TEST_F(EngineAreasTest, DelegateWithNobodyFoundFillsTheComposerAsSpoken)
{
    nav->setChatOpen(true);
    nav->showDesk(AppDesk::of(AppDesk::Kind::Assistant));
    const auto r = perform(*engine, VoiceCommand::delegate(u("Вася"), u("подготовить смету")));
    EXPECT_EQ(r.kind, K::Left);
    EXPECT_EQ(r.icon, u("paperplane"));
    EXPECT_EQ(r.title, u("Поручение Вася"));
    EXPECT_EQ(nav->composeFor(), u("Вася"));
    EXPECT_EQ(nav->composeWhat(), u("подготовить смету"));
    EXPECT_EQ(nav->screen().kind, AppScreen::Kind::App);
    EXPECT_EQ(nav->tab(), AppTab::Value::Team);
    EXPECT_EQ(nav->desk().kind, AppDesk::Kind::Tab);
    EXPECT_FALSE(nav->chatOpen());
    EXPECT_TRUE(people->people().isEmpty());
    EXPECT_TRUE(team->items().isEmpty());
}

// A team member and the dossier entry of the same name are one person: the
// entry is linked to the member's account.
TEST_F(EngineAreasTest, DelegateToATeamMemberLinksTheirDossierEntry)
{
    seedPeople({acquaintance("лена")});
    members->set({{u("acc-lena"), u("Лена"), false, false}, {u("acc-me"), u("Лена"), true, true}});
    const auto r = run("поручи Лене подготовить смету к пятнице");
    ASSERT_EQ(r.kind, K::Left) << r.title.toStdString();
    EXPECT_EQ(r.title, u("Поручение Лена"));
    EXPECT_EQ(nav->composeFor(), u("Лена"));
    EXPECT_EQ(nav->composeWhat(), u("Подготовить смету к пятнице"));
    ASSERT_EQ(people->people().size(), 1);
    EXPECT_EQ(people->people().first().account, u("acc-lena"));
}

TEST_F(EngineAreasTest, DelegateToOneOfTwoAsksAndNewTakesTheSpokenName)
{
    members->set({{u("acc-1"), u("Саша"), false, false}, {u("acc-2"), u("Саша"), false, false}});
    cards.store({u("acc-3"), u("Саша Орлова")});
    const auto pick = perform(*engine, VoiceCommand::delegate(u("Саша"), u("макет")));
    ASSERT_EQ(pick.kind, K::Choose);
    EXPECT_EQ(pick.title, u("Какой Саша?"));
    ASSERT_EQ(pick.choices.size(), 4);
    EXPECT_EQ(pick.choices[0].id, u("acc:acc-1"));
    EXPECT_EQ(pick.choices[1].id, u("acc:acc-2"));
    EXPECT_EQ(pick.choices[2].id, u("acc:acc-3"));
    EXPECT_EQ(pick.choices[2].detail, u("в Дунмаре"));
    EXPECT_EQ(pick.choices[3].id, u("new"));
    EXPECT_TRUE(nav->composeFor().isEmpty());
    EXPECT_EQ(pick.apply({pick.choices[2].id}), u("Поручение Саша Орлова"));
    EXPECT_EQ(nav->composeFor(), u("Саша Орлова"));
    nav->setComposeFor({});
    EXPECT_EQ(pick.apply({}), u("Поручение Саша"));
    EXPECT_EQ(nav->composeFor(), u("Саша"));
    EXPECT_TRUE(people->people().isEmpty());
}

TEST_F(EngineAreasTest, AnswersAfterTheExecutorsAreGoneFail)
{
    members->set({{u("acc-1"), u("Саша"), false, false}, {u("acc-2"), u("Саша"), false, false}});
    const auto pick = perform(*engine, VoiceCommand::delegate(u("Саша"), u("макет")));
    ASSERT_EQ(pick.kind, K::Choose);
    engine.reset();
    EXPECT_EQ(pick.pickPerson(u("acc:acc-1")).title, u("Не получилось"));
    EXPECT_TRUE(nav->composeFor().isEmpty());
}

// Without a voice flow nothing records; the reply still says what was asked.
TEST_F(EngineAreasTest, RecordingCommandsAnswerWhatTheyRecord)
{
    const auto note = run("запиши заметку");
    EXPECT_EQ(note.kind, K::Left);
    EXPECT_EQ(note.icon, u("mic.fill"));
    EXPECT_EQ(note.title, u("Записываю заметку"));
    std::optional<AssistantReply> recorded;
    QCoro::connect(engine->performCommand(VoiceCommand::bare(VoiceCommand::Case::Record)), engine.get(),
                   [&](AssistantReply r) { recorded = std::move(r); });
    ASSERT_TRUE(settle([&] { return recorded.has_value(); }));
    const AssistantReply meeting = *recorded;
    EXPECT_EQ(meeting.icon, u("person.3.fill"));
    EXPECT_EQ(meeting.title, u("Записываю совещание"));
    EXPECT_EQ(nav->sheet().kind, AppSheet::Kind::None);
    EXPECT_EQ(diag, (QStringList{u("команда: note"), u("команда: record")}));
}

TEST_F(EngineAreasTest, TodaysAgendaNamesPlanTasksAndOverdueAssignments)
{
    ASSERT_TRUE(settle([&] { return meetings->isLoaded(); }));
    Meeting ready;
    ready.title = u("Бюджет");
    ready.status = Meeting::Status::Ready;
    PlanStage stage;
    for (const auto &[title, due, done] : {std::tuple{"Согласовать смету", std::optional(at(3, 11, 18)), false},
                                           std::tuple{"Позвонить в банк", std::optional(at(3, 12, 10)), false},
                                           std::tuple{"Найти подрядчика", std::optional<QDateTime>(), false},
                                           std::tuple{"Сверить счета", std::optional(at(3, 10, 9)), true}}) {
        PlanTask task;
        task.title = u(title);
        task.due = due;
        task.done = done;
        stage.tasks.append(task);
    }
    ready.stages.append(stage);
    Meeting processing = ready;
    processing.id = QUuid::createUuid();
    processing.title = u("Черновик");
    processing.status = Meeting::Status::Processing;
    meetings->put(ready);
    meetings->put(processing);
    seedTeam({assignment("Лена", "Смета", at(3, 9, 12), std::nullopt, true),
              assignment("Олег", "Макет", at(3, 12, 18), u("working")),
              assignment("Ира", "Отчёт", at(3, 10), std::nullopt, false, true)});
    const auto today = run("что у меня сегодня");
    EXPECT_EQ(today.kind, K::Answer);
    EXPECT_EQ(today.title, u("По планам совещаний:\n"
                             "• Согласовать смету — «Бюджет»\n"
                             "\n"
                             "Просрочено у людей: Лена — Смета"));
    // Tomorrow's period holds no today: no overdue line.
    const auto tomorrow = run("что у меня завтра");
    EXPECT_EQ(tomorrow.title, u("По планам совещаний:\n• Позвонить в банк — «Бюджет»"));
}

TEST_F(EngineAreasTest, SummaryAndKnownNamesReadTheTeamAndTheBoards)
{
    seedTeam({assignment("Лена", "Смета", at(3, 9, 12), std::nullopt, true),
              assignment("Олег", "Макет", at(3, 12, 18), u("working")),
              assignment("Лена", "Счёт", std::nullopt, std::nullopt, true, true),
              assignment("Гоша", "Тексты", std::nullopt, u("later"))});
    projects->replaceAll({board("Ремонт", ru({"Надо", "В работе", "Готово"}), {{2, "Обои"}, {0, "Плитка"}, {1, "Шпаклёвка"}}),
                          board("Старое", ru({"Надо"}), {{0, "Ящик"}}, false, true),
                          board("Пусто", {}, {{0, "Ничья"}})});
    seedPeople({acquaintance("Лена Смирнова"), acquaintance("Олег")});
    members->set({{u("acc-1"), u("Маша"), true, false}, {u("acc-me"), u("Я"), false, true}});
    SummaryStores stores;
    stores.team = team.get();
    stores.projects = projects.get();
    stores.teamName = u("Студия");
    const QStringList lines = AssistantPrompt::appStateSummary(summaryData(stores), at(3, 11, 15), false).split(u'\n');
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[2], u("Поручения: Лена: «Смета» — отправлено, просрочено; Олег: «Макет» — в работе; Гоша: «Тексты» — отправлено"));
    EXPECT_EQ(lines[3], u("Проекты: «Ремонт» (Надо/В работе/Готово; открыто: Плитка, Шпаклёвка); «Пусто» (; открыто: )"));
    EXPECT_EQ(lines[5], u("Дунмар Лайт скачан: нет; команда: Студия"));
    EXPECT_EQ(knownNamesOf(people.get(), members.get(), team.get()),
              ru({"Лена Смирнова", "Олег", "Маша", "Лена", "Гоша", "Олег"}));
}

TEST_F(EngineAreasTest, ANewUserIsSummarisedAsHavingNothing)
{
    const QStringList lines = AssistantPrompt::appStateSummary(summaryData({}), at(3, 11, 15), false).split(u'\n');
    EXPECT_EQ(lines, ru({"Напоминания: нет", "Задачи: нет", "Поручения: нет", "Проекты: нет", "Совещания: нет",
                         "Дунмар Лайт скачан: нет; команда: нет"}));
    EXPECT_TRUE(knownNamesOf(people.get(), members.get(), team.get()).isEmpty());
}

// A task due on a day shows the day alone; a wall time only when it has one.
TEST_F(EngineTest, TaskRepliesShowATimeOnlyWhenTheTaskHasOne)
{
    const auto day = run("задача купить молоко завтра");
    ASSERT_EQ(day.kind, K::Done);
    EXPECT_TRUE(day.detail.startsWith(u("Срок: "))) << day.detail.toStdString();
    EXPECT_FALSE(day.detail.contains(u(":00"))) << day.detail.toStdString();
    EXPECT_TRUE(day.detail.contains(u("12"))) << day.detail.toStdString();
    const auto timed = QCoro::waitFor(engine->performCommand(VoiceCommand::task(u("Позвонить в банк"), at(3, 12, 15, 30))));
    ASSERT_EQ(timed.kind, K::Done);
    EXPECT_TRUE(timed.detail.endsWith(u(", 15:30"))) << timed.detail.toStdString();
}

TEST_F(EngineTest, AgendaAndScreens)
{
    run("задача сдать отчёт завтра");
    const auto agenda = run("что у меня завтра?");
    EXPECT_EQ(agenda.kind, K::Answer);
    EXPECT_EQ(agenda.title, u("Дела:\n• Сдать отчёт"));
    const auto open = run("открой настройки");
    EXPECT_EQ(open.kind, K::Left);
    EXPECT_EQ(nav->screen().kind, AppScreen::Kind::Settings);
    // A page no area offers gets no "Открываю".
    const auto engineOpen = QCoro::waitFor(engine->performCommand(VoiceCommand::withText(VoiceCommand::Case::Open, u("кухню"))));
    EXPECT_EQ(engineOpen.kind, K::Failed);
}

TEST_F(EngineTest, LimitsOfSpokenValuesAreNamed)
{
    const auto r = run("встреча на 100000 часов");
    EXPECT_EQ(r.kind, K::Failed);
    EXPECT_EQ(r.title, u("Встреча может длиться от 1 минуты до 24 часов"));
    EXPECT_TRUE(calendar->events(at(3, 1), at(4, 1)).isEmpty());
}

TEST_F(EngineTest, MeetingCancelAndUndoBringTheVeryEventBack)
{
    const auto made = run("встреча с Олегом завтра в 15");
    ASSERT_EQ(made.kind, K::Done) << made.title.toStdString();
    ASSERT_EQ(icsFiles().size(), 1);
    const QString file = icsFiles().first();
    const QByteArray before = bytesOf(file);
    const auto cancelled = run("отмени встречу с Олегом");
    ASSERT_EQ(cancelled.kind, K::Done) << cancelled.title.toStdString();
    EXPECT_TRUE(icsFiles().isEmpty());
    ASSERT_TRUE(cancelled.undo);
    EXPECT_TRUE(cancelled.undo());
    ASSERT_EQ(icsFiles(), (QStringList{file}));
    EXPECT_EQ(bytesOf(file), before);
}

// Several matching meetings: the user chooses, none is cancelled unasked.
TEST_F(EngineTest, SeveralMatchesAsk)
{
    run("встреча с Олегом завтра в 15");
    run("встреча с Олегом послезавтра в 11");
    ASSERT_EQ(icsFiles().size(), 2);
    const auto r = run("отмени встречу с Олегом");
    ASSERT_EQ(r.kind, K::Choose);
    ASSERT_EQ(r.choices.size(), 2);
    EXPECT_FALSE(r.choices[0].preselected || r.choices[1].preselected);
    EXPECT_EQ(icsFiles().size(), 2);
    EXPECT_EQ(r.apply({r.choices[1].id}), u("Отменено встреч: 1"));
    EXPECT_EQ(icsFiles().size(), 1);
}

// --- moving a meeting ------------------------------------------------------------

// What a meeting in the calendar is made of, for comparing before and after a move.
struct Kept {
    QString title;
    QDateTime start;
    qint64 minutes;
    QStringList people;
    QList<qint64> alarmMinutes;
};

class MoveTest : public EngineTest
{
protected:
    // The events of the coming month as the store keeps them.
    QList<Kept> meetings() const
    {
        QList<Kept> out;
        for (const events::Event &e : events->events(at(3, 1), at(4, 30))) {
            Kept k{e.title.value_or(QString()), e.start, e.start.secsTo(e.end) / 60, {}, {}};
            for (const auto &a : e.attendees)
                k.people.append(a.name);
            if (k.people.isEmpty() && e.notes)
                k.people = CalendarStore::peopleFromNotes(*e.notes);
            for (const auto &alarm : e.alarms)
                k.alarmMinutes.append(-alarm.offsetSeconds / 60);
            std::sort(k.alarmMinutes.begin(), k.alarmMinutes.end());
            out.append(k);
        }
        std::sort(out.begin(), out.end(), [](const Kept &a, const Kept &b) { return a.start < b.start; });
        return out;
    }
    void seedOleg(const QDateTime &start)
    {
        const auto made = perform(*engine, VoiceCommand::meeting(u("Встреча с Олегом про бюджет"), {u("Олег")}, start, 45, 30));
        ASSERT_EQ(made.kind, K::Done) << made.title.toStdString();
    }
};

// One match: the meeting goes whole to its new day or time and nothing else is
// made; the one undo brings the very file of the old one back.
TEST_F(MoveTest, OneMatchMovesTheMeetingWithItsFields)
{
    struct Case {
        const char *request;
        QDateTime start;
    };
    // Seeded Thursday 12 March at 15:00 (UTC, the clock's zone); it is Wednesday.
    const Case cases[] = {
        {"перенеси встречу с Олегом на пятницу", at(3, 13, 15)},
        {"встречу с Олегом перенеси на 17", at(3, 12, 17)},
        {"перенеси встречу с Олегом на понедельник в 10:30", at(3, 16, 10, 30)},
    };
    for (const Case &c : cases) {
        seedOleg(at(3, 12, 15));
        ASSERT_EQ(icsFiles().size(), 1);
        const QString oldFile = icsFiles().first();
        const QByteArray oldBytes = bytesOf(oldFile);
        const auto r = run(c.request);
        ASSERT_EQ(r.kind, K::Done) << c.request << " " << r.title.toStdString();
        EXPECT_EQ(r.title, u("Перенесена: Встреча с Олегом про бюджет")) << c.request;
        EXPECT_TRUE(diag.contains(u("команда: moveMeeting"))) << c.request;
        const auto now = meetings();
        ASSERT_EQ(now.size(), 1) << c.request;
        EXPECT_EQ(now[0].title, u("Встреча с Олегом про бюджет")) << c.request;
        EXPECT_EQ(now[0].start, c.start) << c.request;
        EXPECT_EQ(now[0].minutes, 45) << c.request;
        EXPECT_EQ(now[0].people, (QStringList{u("Олег")})) << c.request;
        EXPECT_EQ(now[0].alarmMinutes, (QList<qint64>{15, 30})) << c.request;
        ASSERT_EQ(icsFiles().size(), 1) << c.request;
        EXPECT_NE(icsFiles().first(), oldFile) << c.request;

        ASSERT_TRUE(r.undo) << c.request;
        EXPECT_TRUE(r.undo()) << c.request;
        ASSERT_EQ(icsFiles(), (QStringList{oldFile})) << c.request;
        EXPECT_EQ(bytesOf(oldFile), oldBytes) << c.request;
        EXPECT_FALSE(r.undo()) << c.request;
        // The next case starts from an empty calendar.
        calendar->removeEvent(events->events(at(3, 1), at(4, 30)).first().id);
        ASSERT_TRUE(icsFiles().isEmpty()) << c.request;
    }
}

// Several matches: the user picks which, nothing moves before; the picked one moves.
TEST_F(MoveTest, SeveralMatchesAskWhich)
{
    seedOleg(at(3, 12, 15));
    seedOleg(at(3, 17, 11));
    const auto r = run("перенеси встречу с Олегом на пятницу");
    ASSERT_EQ(r.kind, K::Choose) << r.title.toStdString();
    EXPECT_EQ(r.title, u("Какую встречу перенести?"));
    EXPECT_EQ(r.confirm, u("Перенести"));
    ASSERT_EQ(r.choices.size(), 2);
    EXPECT_FALSE(r.choices[0].preselected || r.choices[1].preselected);
    ASSERT_EQ(meetings().size(), 2);
    EXPECT_EQ(meetings()[0].start, at(3, 12, 15));
    EXPECT_EQ(meetings()[1].start, at(3, 17, 11));
    // The choices come in start order: the second is Tuesday's.
    EXPECT_EQ(r.apply({r.choices[1].id}), u("Перенесено встреч: 1"));
    const auto after = meetings();
    ASSERT_EQ(after.size(), 2);
    EXPECT_EQ(after[0].start, at(3, 12, 15));
    EXPECT_EQ(after[1].start, at(3, 13, 11));
    EXPECT_EQ(icsFiles().size(), 2);
}

// No match: nothing is made and the answer says so.
TEST_F(MoveTest, NoMatchMakesNothing)
{
    seedOleg(at(3, 12, 15));
    const QString file = icsFiles().first();
    const QByteArray bytes = bytesOf(file);
    for (const char *request : {"перенеси встречу с Анной на пятницу", "перенеси встречу с Олегом с понедельника на пятницу"}) {
        const auto r = run(request);
        EXPECT_EQ(r.kind, K::Failed) << request;
        EXPECT_EQ(r.title, u("Не нашёл такую встречу")) << request;
        EXPECT_EQ(icsFiles(), (QStringList{file})) << request;
        EXPECT_EQ(bytesOf(file), bytes) << request;
    }
}

// The chat and the ask box move the same way, and their undo brings the old meeting back.
TEST_F(MoveTest, TheChatAndTheAskBoxMoveAndUndo)
{
    const auto wait = [&](const std::function<bool()> &done) { return settle(done); };
    {
        seedOleg(at(3, 12, 15));
        const QString oldFile = icsFiles().first();
        ChatModel chat;
        chat.setEngine(engine.get());
        chat.send(u("перенеси встречу с Олегом на пятницу"));
        ASSERT_TRUE(wait([&] { return chat.count() == 2 && !chat.thinking(); }));
        ASSERT_EQ(meetings().size(), 1);
        EXPECT_EQ(meetings()[0].start, at(3, 13, 15));
        EXPECT_EQ(chat.data(chat.index(1), ChatModel::TextRole).toString(), u("Перенесена: Встреча с Олегом про бюджет"));
        ASSERT_TRUE(chat.data(chat.index(1), ChatModel::UndoRole).toBool());
        chat.undo(chat.data(chat.index(1), ChatModel::IdRole).toString());
        EXPECT_EQ(chat.data(chat.index(2), ChatModel::TextRole).toString(), u("Отменил"));
        EXPECT_EQ(icsFiles(), (QStringList{oldFile}));
        EXPECT_EQ(meetings()[0].start, at(3, 12, 15));
        calendar->removeEvent(events->events(at(3, 1), at(4, 30)).first().id);
    }
    {
        seedOleg(at(3, 12, 15));
        const QString oldFile = icsFiles().first();
        AskBoxModel box;
        box.setEngine(engine.get());
        box.setAsk(u("перенеси встречу с Олегом на пятницу"));
        box.submitAsk();
        ASSERT_TRUE(wait([&] { return box.hasAnswer() && !box.thinking(); }));
        ASSERT_EQ(meetings().size(), 1);
        EXPECT_EQ(meetings()[0].start, at(3, 13, 15));
        EXPECT_TRUE(box.answerText().startsWith(u("Перенесена: Встреча с Олегом про бюджет\n"))) << box.answerText().toStdString();
        ASSERT_TRUE(box.hasUndo());
        box.undo();
        EXPECT_EQ(box.answerText(), u("Отменил"));
        EXPECT_FALSE(box.hasUndo());
        EXPECT_EQ(icsFiles(), (QStringList{oldFile}));
        EXPECT_EQ(meetings()[0].start, at(3, 12, 15));

        // Two matches: the box offers the choice and moves the ticked one.
        seedOleg(at(3, 17, 11));
        box.setAsk(u("перенеси встречу с Олегом на пятницу"));
        box.submitAsk();
        ASSERT_TRUE(wait([&] { return !box.thinking() && box.choices().size() == 2; }));
        EXPECT_EQ(box.answerText(), u("Какую встречу перенести?"));
        EXPECT_EQ(box.confirm(), u("Перенести"));
        EXPECT_FALSE(box.canConfirm());
        box.toggleChoice(box.choices()[0].toMap().value("id").toString());
        EXPECT_TRUE(box.canConfirm());
        box.applyChoices();
        EXPECT_EQ(box.answerText(), u("Перенесено встреч: 1"));
        EXPECT_TRUE(box.choices().isEmpty());
        const auto after = meetings();
        ASSERT_EQ(after.size(), 2);
        EXPECT_EQ(after[0].start, at(3, 13, 15));
        EXPECT_EQ(after[1].start, at(3, 17, 11));
    }
}

// A meeting the assistant made or moved and that was changed since is no
// longer its to take back: the undo says it did not undo and leaves it, and
// the moved meeting's old time does not come back beside it.
TEST_F(MoveTest, UndoLeavesAMeetingChangedSince)
{
    const auto editTitle = [&](const QString &title) {
        const QString id = events->events(at(3, 1), at(4, 30)).first().id;
        std::optional<events::Event> event = events->event(id);
        ASSERT_TRUE(event);
        event->title = title;
        ASSERT_TRUE(bool(events->saveEvent(*event)));
    };

    seedOleg(at(3, 12, 15));
    const auto moved = run("перенеси встречу с Олегом на пятницу");
    ASSERT_EQ(moved.kind, K::Done) << moved.title.toStdString();
    ASSERT_TRUE(moved.undo);
    editTitle(u("Бюджет, перенесли ещё раз"));
    const QByteArray changed = bytesOf(icsFiles().first());
    EXPECT_FALSE(moved.undo());
    ASSERT_EQ(icsFiles().size(), 1);
    EXPECT_EQ(bytesOf(icsFiles().first()), changed);
    ASSERT_EQ(meetings().size(), 1);
    EXPECT_EQ(meetings()[0].start, at(3, 13, 15));
    calendar->removeEvent(events->events(at(3, 1), at(4, 30)).first().id);
    ASSERT_TRUE(icsFiles().isEmpty());

    const auto made = run("встреча с Олегом завтра в 15");
    ASSERT_EQ(made.kind, K::Done) << made.title.toStdString();
    ASSERT_TRUE(made.undo);
    editTitle(u("Встреча с Олегом и Анной"));
    const QByteArray edited = bytesOf(icsFiles().first());
    EXPECT_FALSE(made.undo());
    ASSERT_EQ(icsFiles().size(), 1);
    EXPECT_EQ(bytesOf(icsFiles().first()), edited);
}

// --- moving a task ---------------------------------------------------------------

class TaskMoveTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        tasks->connectReminders();
        ASSERT_TRUE(tasks->remindersAvailable());
    }
    QUuid seed(const char *title, std::optional<QDateTime> due)
    {
        TaskItem t;
        t.title = u(title);
        t.createdAt = clock->now();
        t.dueDate = due;
        tasks->add({t});
        return t.id;
    }
    // The task's reminder as the event store keeps it: its day and its alarm's moment.
    std::pair<std::optional<QDate>, std::optional<QDateTime>> reminderOf(const QUuid &id) const
    {
        const auto task = tasks->task(id);
        if (!task || !task->reminderID)
            return {};
        const auto r = events::EventStore::shared()->reminder(*task->reminderID);
        if (!r)
            return {};
        std::optional<QDateTime> alarm;
        for (const auto &a : r->alarms)
            if (a.absolute)
                alarm = *a.absolute;
        return {r->due ? std::optional(r->due->date) : std::nullopt, alarm};
    }
};

// The words name the task («звонок» the kin of «позвонить»): it goes to the
// new day with its reminder; no task is added; the one undo brings both back.
TEST_F(TaskMoveTest, TheTaskTheWordsNameMovesWithItsReminder)
{
    // It is Wednesday 11 March, 15:00; the task is due tomorrow, its reminder at the reminder hour (10:00).
    const QUuid bank = seed("Позвонить в банк", at(3, 12));
    const QUuid milk = seed("Купить молоко", at(3, 12));
    ASSERT_EQ(reminderOf(bank), std::pair(std::optional(QDate(2026, 3, 12)), std::optional(at(3, 12, 10))));
    const auto milkBefore = tasks->task(milk);

    const auto r = run("Перенеси звонок в банк на понедельник");
    ASSERT_EQ(r.kind, K::Done) << r.title.toStdString();
    EXPECT_EQ(r.title, u("Перенесена: Позвонить в банк"));
    EXPECT_TRUE(diag.contains(u("команда: moveTask")));
    ASSERT_EQ(tasks->tasks().size(), 2);
    EXPECT_EQ(tasks->task(bank)->dueDate, at(3, 16));
    EXPECT_EQ(tasks->task(bank)->due, dueLabel(at(3, 16)));
    EXPECT_EQ(tasks->task(bank)->remindAt, at(3, 16, 10));
    EXPECT_EQ(reminderOf(bank), std::pair(std::optional(QDate(2026, 3, 16)), std::optional(at(3, 16, 10))));
    EXPECT_EQ(tasks->task(milk), milkBefore);

    ASSERT_TRUE(r.undo);
    EXPECT_TRUE(r.undo());
    EXPECT_EQ(tasks->task(bank)->dueDate, at(3, 12));
    EXPECT_EQ(reminderOf(bank), std::pair(std::optional(QDate(2026, 3, 12)), std::optional(at(3, 12, 10))));
    EXPECT_FALSE(r.undo());

    // A time said is the due's time; the day stays.
    const auto timed = run("перенеси задачу позвонить в банк на 17:30");
    ASSERT_EQ(timed.kind, K::Done) << timed.title.toStdString();
    EXPECT_EQ(tasks->task(bank)->dueDate, at(3, 12, 17, 30));
    EXPECT_EQ(tasks->tasks().size(), 2);
}

// Several tasks the words name alike: the user says which, nothing moves before.
// None named: nothing changes and the answer says so.
TEST_F(TaskMoveTest, SeveralAskWhichAndNoneChangesNothing)
{
    const QUuid first = seed("Позвонить в банк про карту", at(3, 12));
    const QUuid second = seed("Позвонить в банк про вклад", std::nullopt);
    seed("Купить молоко", std::nullopt);
    const auto r = run("перенеси звонок в банк на пятницу");
    ASSERT_EQ(r.kind, K::Choose) << r.title.toStdString();
    EXPECT_EQ(r.title, u("Какую задачу перенести?"));
    EXPECT_EQ(r.confirm, u("Перенести"));
    ASSERT_EQ(r.choices.size(), 2);
    EXPECT_TRUE(r.choices[0].preselected && r.choices[1].preselected);
    EXPECT_EQ(tasks->task(first)->dueDate, at(3, 12));
    EXPECT_EQ(tasks->task(second)->dueDate, std::nullopt);
    const QString secondId = second.toString(QUuid::WithoutBraces).toUpper();
    EXPECT_EQ(r.apply({secondId}), u("Перенесено задач: 1"));
    EXPECT_EQ(tasks->task(first)->dueDate, at(3, 12));
    EXPECT_EQ(tasks->task(second)->dueDate, at(3, 13));
    EXPECT_EQ(tasks->tasks().size(), 3);

    const QByteArray file = [&] {
        tasks->flush();
        QFile f(tasks->tasksPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    const auto none = run("перенеси отчёт на пятницу");
    EXPECT_EQ(none.kind, K::Failed);
    EXPECT_EQ(none.title, u("Не нашёл задачу про «отчёт»"));
    tasks->flush();
    QFile f(tasks->tasksPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), file);
}

// A note's reminder sentence, with no model, is read as the command rules read
// it: one task with the command's title, due at the time said, and its one
// reminder at that time; the command sheet reads the same words the same way.
TEST_F(TaskMoveTest, ANoteReadsAReminderSentenceAsTheCommandDoes)
{
    shareReminderReading();
    const QString sentence = u("Напомни в пятницу в десять отправить смету Олегу");
    const auto read = extractTasksByRules(sentence + u(". Купить молоко."), u("Заметка"));
    setReminderSentenceReader({});
    ASSERT_EQ(read.size(), 2);
    // It is Wednesday 11 March: Friday is the 13th.
    EXPECT_EQ(read[0].title, u("Отправить смету Олегу"));
    EXPECT_EQ(read[0].dueDate, at(3, 13, 10));
    EXPECT_EQ(read[0].remindAt, at(3, 13, 10));
    EXPECT_EQ(read[1].title, u("Купить молоко"));
    EXPECT_EQ(read[1].remindAt, std::nullopt);

    tasks->add({read[0]});
    const auto all = events::EventStore::shared()->reminders({});
    ASSERT_EQ(all.size(), 1);
    ASSERT_TRUE(all.first().due);
    EXPECT_EQ(all.first().due->date, QDate(2026, 3, 13));
    EXPECT_EQ(all.first().due->time, QTime(10, 0));
    ASSERT_EQ(all.first().alarms.size(), 1);
    EXPECT_EQ(all.first().alarms.first().absolute, at(3, 13, 10));
    EXPECT_EQ(all.first().title, u("Отправить смету Олегу"));

    // The command reads the same title and moment.
    const auto command = VoiceCommand::parse(sentence, {}, clock->now());
    ASSERT_EQ(command.size(), 1);
    ASSERT_EQ(command.first().kind, VoiceCommand::Case::Reminder);
    const auto phrase = ReminderPhrase::parse(command.first().text, clock->now());
    EXPECT_EQ(phrase.title, u("Отправить смету Олегу"));
    EXPECT_EQ(phrase.due, at(3, 13, 10));
}

// The ask box reads a repeat as the reminders field does: one weekly reminder on Monday.
TEST_F(EngineTest, ARepeatInTheAskBoxIsAWeeklyReminder)
{
    AskBoxModel box;
    box.setEngine(engine.get());
    box.setAsk(u("каждый понедельник отчёт"));
    box.submitAsk();
    ASSERT_TRUE(settle([&] { return box.hasAnswer() && !box.thinking(); }));
    EXPECT_TRUE(tasks->tasks().isEmpty());
    ASSERT_EQ(reminders->openItems().size(), 1);
    const ReminderItem item = reminders->openItems().first();
    EXPECT_EQ(item.title, u("Отчёт"));
    ASSERT_TRUE(item.due);
    EXPECT_EQ(item.due->date(), QDate(2026, 3, 16));
    ASSERT_TRUE(item.repeatRule);
    EXPECT_EQ(*item.repeatRule, (RepeatRule{RepeatRule::Unit::Week, 1, 2}));
    ASSERT_EQ(icsFiles().size(), 1);
    EXPECT_TRUE(bytesOf(icsFiles().first()).contains("RRULE:FREQ=WEEKLY;BYDAY=MO")) << bytesOf(icsFiles().first()).toStdString();
    // The same words in the reminders field give the same reminder.
    reminders->addPhrase(u("каждый понедельник отчёт"));
    ASSERT_EQ(reminders->openItems().size(), 2);
    EXPECT_EQ(reminders->openItems()[0].repeatRule, item.repeatRule);
    EXPECT_EQ(reminders->openItems()[0].due, item.due);

    // Online the model's answer cannot carry the repeat: the rules' reading stands.
    online = true;
    hasModel = true;
    model.answer = u(R"({"actions":[{"action":"task","title":"Отчёт","date":"2026-03-16"}]})");
    const auto r = run("каждый понедельник отчёт");
    EXPECT_EQ(r.kind, K::Done);
    EXPECT_TRUE(tasks->tasks().isEmpty());
    EXPECT_EQ(reminders->openItems().size(), 3);
    EXPECT_TRUE(model.users.isEmpty());
}

TEST_F(EngineTest, ABatchStoppedByAChoiceNamesWhatDidNotRun)
{
    run("встреча с Олегом завтра в 15");
    run("встреча с Олегом послезавтра в 11");
    online = true;
    hasModel = true;
    model.answer = u(R"({"actions":[{"action":"cancel_meeting","people":["Олег"]},{"action":"task","title":"Купить хлеб"}]})");
    // (a request the rules read as the cancel, which the model's actions meet)
    const auto r = run("отмени встречу с Олегом и купи хлеб");
    ASSERT_EQ(r.kind, K::Choose) << diag.join(u'\n').toStdString() << r.title.toStdString();
    EXPECT_EQ(r.detail, u("Не выполнено: Купить хлеб"));
    EXPECT_TRUE(tasks->openTasks().isEmpty());
    EXPECT_EQ(icsFiles().size(), 2);
}


QStringList dossierNames(const PeopleStore &store)
{
    QStringList out;
    for (const auto &p : store.people())
        out.append(p.name);
    return out;
}

// A known person is taken from the dossier; one met for the first time is
// added to it, named in the reply and taken away again by the undo.
TEST_F(EngineTest, MeetingPeopleAreResolvedAgainstTheDossier)
{
    people->insertFront(acquaintance("Олег"));
    const auto r = perform(*engine, VoiceCommand::meeting(u("Встреча"), {u("Олег"), u("Анна")}, at(3, 12, 15), 60));
    ASSERT_EQ(r.kind, K::Done) << r.title.toStdString();
    EXPECT_TRUE(r.detail.endsWith(u("\nДобавил в знакомства: Анна"))) << r.detail.toStdString();
    EXPECT_EQ(dossierNames(*people), (QStringList{u("Анна"), u("Олег")}));
    const auto made = calendar->events(at(3, 12), at(3, 13));
    ASSERT_EQ(made.size(), 1);
    EXPECT_EQ(made.first().people, (QStringList{u("Олег"), u("Анна")}));
    ASSERT_TRUE(r.undo);
    EXPECT_TRUE(r.undo());
    EXPECT_TRUE(calendar->events(at(3, 12), at(3, 13)).isEmpty());
    EXPECT_EQ(dossierNames(*people), (QStringList{u("Олег")}));

    // Known people only: nothing added, no line about it.
    const auto known = perform(*engine, VoiceCommand::meeting(u("Встреча"), {u("Олег")}, at(3, 12, 15), 60));
    EXPECT_FALSE(known.detail.contains(u("Добавил"))) << known.detail.toStdString();
    EXPECT_EQ(people->count(), 1);
}

// Two acquaintances of one name: the user is asked; "new" makes a third.
TEST_F(EngineTest, AnAmbiguousNameAsksAndNewAddsAnEntry)
{
    people->insertFront(acquaintance("Анна"));
    people->insertFront(acquaintance("Анна"));
    const auto ask = perform(*engine, VoiceCommand::meeting(u("Встреча"), {u("Анна")}, at(3, 12, 15), 60));
    ASSERT_EQ(ask.kind, K::Choose);
    EXPECT_EQ(ask.title, u("Какой Анна?"));
    ASSERT_EQ(ask.choices.size(), 3);
    EXPECT_TRUE(icsFiles().isEmpty());
    EXPECT_EQ(people->count(), 2);
    ask.apply({u("new")});
    EXPECT_EQ(people->count(), 3);
    EXPECT_EQ(icsFiles().size(), 1);
}

// Re-making with the other person saves the new meeting, then drops the old
// one and the acquaintance only the old one added.
TEST_F(EngineTest, RemakingWithAnotherPersonKeepsOneMeeting)
{
    const Person first = acquaintance("Анна");
    const Person second = acquaintance("Анна");
    people->insertFront(first);
    people->insertFront(second);
    const auto ask = perform(*engine, VoiceCommand::meeting(u("Встреча"), {u("Анна"), u("Пётр")}, at(3, 12, 15), 60));
    ASSERT_EQ(ask.kind, K::Choose);
    ASSERT_TRUE(ask.pickPerson);
    const QString firstId = u("doc:") + first.id.toString(QUuid::WithoutBraces).toUpper();
    const QString secondId = u("doc:") + second.id.toString(QUuid::WithoutBraces).toUpper();
    const auto made = ask.pickPerson(firstId);
    ASSERT_EQ(made.kind, K::Done) << made.title.toStdString();
    EXPECT_EQ(people->count(), 3); // Пётр added
    ASSERT_EQ(icsFiles().size(), 1);
    const QString oldFile = icsFiles().first();
    ASSERT_TRUE(made.pickPerson);
    const auto remade = made.pickPerson(secondId);
    ASSERT_EQ(remade.kind, K::Done) << remade.title.toStdString();
    ASSERT_EQ(icsFiles().size(), 1);
    EXPECT_NE(icsFiles().first(), oldFile);
    // Пётр is the new meeting's now: still there, and its undo takes him.
    EXPECT_EQ(people->count(), 3);
    EXPECT_TRUE(remade.undo());
    EXPECT_TRUE(icsFiles().isEmpty());
    EXPECT_EQ(people->count(), 2);
}

TEST(EngineSummary, FoldsReplies)
{
    QStringList undone;
    auto done = [&](const char *title, const char *detail = "") {
        auto r = AssistantReply::make(K::Done, QString::fromUtf8(title), QString::fromUtf8(detail));
        r.undo = [&undone, title] { undone.append(QString::fromUtf8(title)); return true; };
        return r;
    };
    auto all = Engine::summarise({done("A"), done("B", "деталь"), done("C")});
    EXPECT_EQ(all.kind, K::Done);
    EXPECT_EQ(all.icon, QStringLiteral("checkmark.circle"));
    EXPECT_EQ(all.title, QString::fromUtf8("Сделано: 3"));
    EXPECT_EQ(all.detail, QString::fromUtf8("✓ A\n✓ B\n   деталь\n✓ C"));
    ASSERT_TRUE(all.undo);
    EXPECT_TRUE(all.undo());
    EXPECT_EQ(undone, (QStringList{"A", "B", "C"}));
    const auto mixed = Engine::summarise({done("A"), AssistantReply::failed(QString::fromUtf8("нет"))});
    EXPECT_EQ(mixed.title, QString::fromUtf8("Сделано 1 из 2"));
    EXPECT_EQ(mixed.detail, QString::fromUtf8("✓ A\n✗ нет"));
    const auto none = Engine::summarise({AssistantReply::failed("x"), AssistantReply::failed("y")});
    EXPECT_EQ(none.kind, K::Failed);
    EXPECT_EQ(none.title, QString::fromUtf8("Сделано 0 из 2"));
    EXPECT_FALSE(none.undo);
}

TEST(EngineContext, MeetingsInTheLastTwoExchanges)
{
    EXPECT_TRUE(Engine::meetingContext(QString::fromUtf8("созвон завтра"), {}));
    const QList<Exchange> talk = {{QString::fromUtf8("есть созвон?"), QString::fromUtf8("да")},
                                  {QString::fromUtf8("a"), QString::fromUtf8("b")},
                                  {QString::fromUtf8("c"), QString::fromUtf8("d")}};
    EXPECT_FALSE(Engine::meetingContext(QString::fromUtf8("перенеси на четверг"), talk));
    EXPECT_TRUE(Engine::meetingContext(QString::fromUtf8("перенеси на четверг"), talk.mid(0, 2)));
}

// --- the model path ------------------------------------------------------------

TEST_F(EngineTest, OnlineTheModelIsAskedAndItsActionsRun)
{
    online = true;
    hasModel = true;
    model.answer = u(R"(Конечно! {"actions":[{"action":"task","title":"Позвонить в банк","date":"2026-03-13"}]} Готово.)");
    const auto r = run("надо бы как-то банку позвонить в пятницу");
    ASSERT_EQ(r.kind, K::Done);
    ASSERT_EQ(tasks->openTasks().size(), 1);
    EXPECT_EQ(tasks->openTasks().first().title, u("Позвонить в банк"));
    EXPECT_EQ(model.tokens, 700);
    EXPECT_FLOAT_EQ(model.temperature, 0.1f);
    ASSERT_EQ(model.systems.size(), 1);
    EXPECT_TRUE(model.systems.first().startsWith(u("Ты — помощник Дунмара")));
    EXPECT_TRUE(model.systems.first().contains(u("Знакомые: Олег Петров.")));
    EXPECT_EQ(model.users.first(), u("надо бы как-то банку позвонить в пятницу"));
}

TEST_F(EngineTest, ChatFromTheModelWinsUnlessOnDevice)
{
    online = true;
    hasModel = true;
    model.answer = u(R"({"actions":[{"action":"chat","answer":"Хорошо"}]})");
    auto r = run("напомни завтра в 10 позвонить маме");
    EXPECT_EQ(r.kind, K::Answer);
    EXPECT_TRUE(reminders->openItems().isEmpty());
    onDevice = true;
    r = run("напомни завтра в 10 позвонить маме");
    EXPECT_EQ(r.kind, K::Done);
    EXPECT_EQ(reminders->openItems().size(), 1);
}

// A model that does not answer in time is given up on the clock; the rules decide.
TEST_F(EngineTest, LateModelIsGivenUp)
{
    online = true;
    hasModel = true;
    model.hold = true;
    const auto r = run("напомни завтра в 10 позвонить маме");
    EXPECT_EQ(r.kind, K::Done);
    EXPECT_EQ(reminders->openItems().size(), 1);
    model.held.resolve(u(R"({"actions":[{"action":"task","title":"Поздно"}]})"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(tasks->openTasks().isEmpty());
}

// The model on the device has 30 s: past the network's 8 s it is still
// waited for; past its own 30 s it is given up and the rules decide.
TEST_F(EngineTest, TheDeviceModelHasItsOwnTimeLimit)
{
    online = true;
    hasModel = true;
    onDevice = true;
    model.hold = true;
    auto start = [&](const char *text) {
        auto out = std::make_shared<std::optional<AssistantReply>>();
        QCoro::connect(engine->runCommand(u(text), {}), engine.get(), [out](AssistantReply r) { *out = std::move(r); });
        return out;
    };
    auto wait = [&](qint64 ms) {
        for (qint64 passed = 0; passed < ms; passed += 1000) {
            clock->advance(1000);
            QCoreApplication::processEvents();
        }
    };
    const auto slow = start("надо бы как-то банку позвонить в пятницу");
    wait(10000);
    EXPECT_FALSE(slow->has_value());
    model.held.resolve(u(R"({"actions":[{"action":"task","title":"Позвонить в банк","date":"2026-03-13"}]})"));
    ASSERT_TRUE(settle([&] { return slow->has_value(); }));
    EXPECT_EQ((*slow)->kind, K::Done);
    ASSERT_EQ(tasks->openTasks().size(), 1);
    EXPECT_EQ(tasks->openTasks().first().title, u("Позвонить в банк"));

    model.held = {};
    const auto late = start("напомни завтра в 10 позвонить маме");
    wait(29000);
    EXPECT_FALSE(late->has_value());
    wait(2000);
    ASSERT_TRUE(settle([&] { return late->has_value(); }));
    EXPECT_EQ((*late)->kind, K::Done);
    EXPECT_EQ(reminders->openItems().size(), 1);
    EXPECT_EQ(tasks->openTasks().size(), 1);
}

// A hostile or oversized answer changes no file and gets the reply of a silent model.
TEST_F(EngineTest, HostileAnswersChangeNothing)
{
    online = true;
    hasModel = true;
    const QStringList hostile = {
        u(R"({"actions":[{"action":"task","title":"ok"},{"action":"meeting","title":"x","minutes":100000}]})"),
        u(R"({"actions":[{"action":"reminder","title":"x","date":"2099-01-01"}]})"),
        u(R"({"actions":[{"action":"chat","answer":"x"}]})") + QString(70 * 1024, u' '),
        u(R"({"actions":[{"action":"cancel_meeting","people":[)") + QStringList(30, u("\"A\"")).join(u',') + u("]}]}"),
    };
    for (const QString &answer : hostile) {
        model.answer = answer;
        const auto r = run("почему небо синее");
        EXPECT_EQ(r.kind, K::Failed);
        EXPECT_EQ(r.title, u("Не получилось ответить — проверьте интернет или скачайте Дунмар Лайт"));
        EXPECT_TRUE(icsFiles().isEmpty());
        EXPECT_TRUE(tasks->openTasks().isEmpty());
    }
    EXPECT_EQ(diag.filter(u("ответ модели отклонён")).size(), hostile.size());
    model.answer.reset();
    const auto silent = run("почему небо синее");
    EXPECT_EQ(silent.title, u("Не получилось ответить — проверьте интернет или скачайте Дунмар Лайт"));
}

// The model's actions on records the request does not name, or of another kind
// than the request, leave those records byte for byte as they were.
TEST_F(EngineTest, TheModelTouchesOnlyWhatTheRequestAsks)
{
    run("встреча с Олегом завтра в 15");
    run("встреча с Мариной сегодня в 17");
    run("задача купить молоко");
    run("задача позвонить в банк");
    ASSERT_EQ(icsFiles().size(), 2);
    ASSERT_EQ(tasks->openTasks().size(), 2);
    const auto oleg = calendar->events(at(3, 12), at(3, 13));
    const auto marina = calendar->events(at(3, 11), at(3, 12));
    ASSERT_EQ(oleg.size(), 1);
    ASSERT_EQ(marina.size(), 1);
    const auto fileWith = [&](const QString &id) {
        const QStringList files = icsFiles().filter(id);
        return files.isEmpty() ? QString() : files.first();
    };
    const QString olegFile = fileWith(oleg.first().id), marinaFile = fileWith(marina.first().id);
    const QByteArray olegBytes = bytesOf(olegFile), marinaBytes = bytesOf(marinaFile);
    const auto taskState = [&](const char *title) {
        for (const auto &t : tasks->tasks())
            if (t.title == u(title))
                return QString(t.done ? u("сделана") : u("открыта"));
        return u("нет");
    };

    online = true;
    hasModel = true;
    struct Row {
        const char *request;
        const char *answer;
        bool olegKept, marinaKept;
        const char *milk, *bank; // the tasks after it
        int tasksAfter;
    };
    const Row rows[] = {
        // A question over the stores: nothing removed, nothing added.
        {"что у меня завтра?", R"({"actions":[{"action":"cancel_meeting","people":["Олег"]}]})", true, true, "открыта", "открыта", 2},
        {"что у меня завтра?", R"({"actions":[{"action":"task","title":"Лишняя"}]})", true, true, "открыта", "открыта", 2},
        {"какие у меня задачи", R"({"actions":[{"action":"delete_task","query":"купить молоко"}]})", true, true, "открыта", "открыта", 2},
        // A new task: the model's deletion does not run, the rules' task does.
        {"задача купить хлеб завтра", R"({"actions":[{"action":"delete_task","query":"молоко"}]})", true, true, "открыта", "открыта", 3},
        // Requests the rules do not read: nothing existing is touched.
        {"почему небо синее", R"({"actions":[{"action":"cancel_meeting","people":["Олег"]}]})", true, true, "открыта", "открыта", 2},
        {"почему небо синее", R"({"actions":[{"action":"complete","query":"позвонить в банк"}]})", true, true, "открыта", "открыта", 2},
        // The right kind, another record: the one the request names goes, the other stays.
        {"отмени встречу с Олегом", R"({"actions":[{"action":"cancel_meeting","people":["Марина"]}]})", false, true, "открыта", "открыта", 2},
        {"отмени сегодняшнюю встречу", R"({"actions":[{"action":"cancel_meeting","date":"2026-03-12"}]})", true, false, "открыта",
         "открыта", 2},
        // (completing asks which ones, the named one ticked)
        {"отметь как сделанное купить молоко", R"({"actions":[{"action":"complete","query":"позвонить в банк"}]})", true, true,
         "открыта", "открыта", 2},
    };
    int checked = 0;
    for (const Row &row : rows) {
        model.answer = u(row.answer);
        const auto r = run(row.request);
        EXPECT_EQ(QFile::exists(olegFile), row.olegKept) << row.request << " " << row.answer;
        EXPECT_EQ(QFile::exists(marinaFile), row.marinaKept) << row.request << " " << row.answer;
        if (row.olegKept)
            EXPECT_EQ(bytesOf(olegFile), olegBytes) << row.request << " " << row.answer;
        if (row.marinaKept)
            EXPECT_EQ(bytesOf(marinaFile), marinaBytes) << row.request << " " << row.answer;
        EXPECT_EQ(taskState("Купить молоко"), u(row.milk)) << row.request << " " << row.answer;
        EXPECT_EQ(taskState("Позвонить в банк"), u(row.bank)) << row.request << " " << row.answer;
        EXPECT_EQ(tasks->tasks().size(), row.tasksAfter) << row.request << " " << row.answer;
        EXPECT_EQ(icsFiles().size(), int(row.olegKept) + int(row.marinaKept)) << row.request << " " << row.answer;
        // Put back what the asked action did, for the next row.
        if (r.undo)
            r.undo();
        ASSERT_EQ(icsFiles().size(), 2) << row.request;
        ASSERT_EQ(bytesOf(olegFile).isEmpty(), false) << row.request;
        ++checked;
    }
    EXPECT_EQ(checked, int(std::size(rows)));
    EXPECT_EQ(diag.filter(u("действий модели не по просьбе")).size(), int(std::size(rows)));
}

// Where the rules read the request, a model's action of another kind, title
// or day is not carried out: the rules' answer is. What each request should
// do is written from its words (it is Wednesday 11 March, 15:00).
TEST_F(MoveTest, AModelThatSaysOtherwiseThanTheRulesIsNotCarriedOut)
{
    online = true;
    hasModel = true;
    seedOleg(at(3, 12, 15));
    struct Row {
        const char *request;
        const char *answer;
    };
    const Row rows[] = {
        // Another title: a reminder about the bank for one about the plants.
        {"remind me tomorrow at 9 to water the plants",
         R"({"actions":[{"action":"reminder","title":"Позвонить в банк","date":"2026-03-12","time":"09:00"}]})"},
        // Another day: today for the day after tomorrow, and an unreadable date.
        {"встреча с Иваном послезавтра в 12 на полчаса",
         R"({"actions":[{"action":"meeting","title":"Встреча с Иваном","people":["Иван"],"date":"2026-03-11","time":"12:00","minutes":120}]})"},
        {"встреча с Иваном послезавтра в 12 на полчаса",
         R"({"actions":[{"action":"meeting","title":"Встреча с Иваном","people":["Иван"],"date":"послезавтра","time":"12:00","minutes":120}]})"},
        {"встреча с Иваном послезавтра в 12 на полчаса",
         R"({"actions":[{"action":"meeting","title":"Встреча с Иваном","people":["Иван"],"minutes":120}]})"},
        // Another kind: a second meeting for a move.
        {"перенеси созвон с Олегом на понедельник в 12",
         R"({"actions":[{"action":"meeting","title":"Встреча с Олегом","people":["Олег"],"date":"2026-03-16","time":"12:00","minutes":60}]})"},
    };
    for (const Row &row : rows) {
        model.answer = u(row.answer);
        const auto r = run(row.request);
        ASSERT_EQ(r.kind, K::Done) << row.request << " " << r.title.toStdString();
        const QString request = u(row.request);
        if (request.startsWith(u("remind"))) {
            ASSERT_EQ(reminders->openItems().size(), 1) << row.answer;
            const auto made = reminders->openItems().first();
            EXPECT_TRUE(made.title.contains(u("water the plants"), Qt::CaseInsensitive)) << made.title.toStdString();
            EXPECT_EQ(made.due, at(3, 12, 9));
            reminders->remove(made.id);
        } else if (request.startsWith(u("встреча"))) {
            const auto all = meetings();
            ASSERT_EQ(all.size(), 2) << row.answer;
            EXPECT_EQ(all[0].start, at(3, 12, 15));
            EXPECT_EQ(all[1].start, at(3, 13, 12)) << row.answer;
            EXPECT_EQ(all[1].minutes, 30) << row.answer;
            ASSERT_TRUE(r.undo && r.undo()) << row.answer;
        } else {
            const auto all = meetings();
            ASSERT_EQ(all.size(), 1) << row.answer;
            EXPECT_EQ(all[0].title, u("Встреча с Олегом про бюджет"));
            EXPECT_EQ(all[0].start, at(3, 16, 12));
            ASSERT_TRUE(r.undo && r.undo());
        }
        EXPECT_TRUE(tasks->tasks().isEmpty()) << row.answer;
        ASSERT_EQ(meetings().size(), 1) << row.answer;
        EXPECT_EQ(meetings()[0].start, at(3, 12, 15)) << row.answer;
    }
    EXPECT_EQ(diag.filter(u("действия модели расходятся с правилами")).size(), 4);
    EXPECT_EQ(diag.filter(u("команда: reminder")).size() + diag.filter(u("команда: meeting")).size()
                  + diag.filter(u("команда: moveMeeting")).size(),
              int(std::size(rows)) + 1);
}

// Model actions that say what the rules read run as the model wrote them;
// beside them the model may add only other kinds the request speaks of.
TEST(ModelAgreement, TheRulesReadingIsMet)
{
    const QDateTime now(QDate(2026, 3, 11), QTime(15, 0), QTimeZone::utc());
    const QDateTime friday(QDate(2026, 3, 13), QTime(15, 0), QTimeZone::utc());
    const QDateTime fridayAt3(QDate(2026, 3, 13), QTime(3, 0), QTimeZone::utc());
    const auto meeting = [](const char *title, QDateTime start, qint64 minutes = 60) {
        return VoiceCommand::meeting(u(title), {u("Олег")}, start, minutes);
    };
    const auto chat = VoiceCommand::withText(VoiceCommand::Case::Chat, u("Готово"));
    const auto bread = VoiceCommand::task(u("Купить хлеб"), std::nullopt);
    struct Row {
        const char *request;
        QList<VoiceCommand> model, rules;
        bool agrees;
    };
    const Row rows[] = {
        // Same day and a like title: the model's hour and length stand.
        {"закинь на пятницу созвон с Олегом часика в три", {meeting("Созвон с Олегом", friday)},
         {meeting("Встреча с Олегом", fridayAt3, 30)}, true},
        {"закинь на пятницу созвон с Олегом", {meeting("Созвон с Олегом", friday), chat},
         {meeting("Встреча с Олегом", fridayAt3)}, true},
        {"закинь на пятницу созвон с Олегом", {meeting("Созвон с Олегом", friday.addDays(-2))},
         {meeting("Встреча с Олегом", fridayAt3)}, false},
        {"закинь на пятницу созвон с Олегом", {meeting("Обед", friday)}, {meeting("Встреча с Олегом", fridayAt3)}, false},
        {"закинь на пятницу созвон с Олегом", {}, {meeting("Встреча с Олегом", fridayAt3)}, false},
        // Another kind the request speaks of may be added; one it does not, or a second of the rules' kind, may not.
        {"отмени встречу с Олегом и добавь задачу купить хлеб",
         {VoiceCommand::cancelMeeting({u("Олег")}, std::nullopt), bread}, {VoiceCommand::cancelMeeting({u("Олег Петров")}, std::nullopt)}, true},
        {"отмени встречу с Олегом", {VoiceCommand::cancelMeeting({u("Олег")}, std::nullopt), bread},
         {VoiceCommand::cancelMeeting({u("Олег")}, std::nullopt)}, false},
        {"отмени встречу с Олегом", {VoiceCommand::cancelMeeting({u("Марина")}, std::nullopt)},
         {VoiceCommand::cancelMeeting({u("Олег")}, std::nullopt)}, false},
        {"задача купить хлеб завтра", {VoiceCommand::task(u("Купить хлеб"), now), bread},
         {VoiceCommand::task(u("Купить хлеб"), now)}, false},
        // Tasks by title and day; a reminder by the title and day its text reads.
        {"надо бы банку позвонить в пятницу", {VoiceCommand::task(u("Позвонить в банк"), friday)},
         {VoiceCommand::task(u("Бы банку позвонить"), friday)}, true},
        {"надо бы банку позвонить в пятницу", {VoiceCommand::task(u("Позвонить в банк"), std::nullopt)},
         {VoiceCommand::task(u("Бы банку позвонить"), friday)}, false},
        {"напомни завтра в 10 позвонить маме", {VoiceCommand::withText(VoiceCommand::Case::Reminder, u("Позвонить маме 12 марта в 10:00"))},
         {VoiceCommand::withText(VoiceCommand::Case::Reminder, u("завтра в 10 позвонить маме"))}, true},
        {"напомни завтра в 10 позвонить маме", {VoiceCommand::withText(VoiceCommand::Case::Reminder, u("Позвонить маме 13 марта в 10:00"))},
         {VoiceCommand::withText(VoiceCommand::Case::Reminder, u("завтра в 10 позвонить маме"))}, false},
        // A move met by a cancel and a new meeting is another kind: the rules' move runs.
        {"перенеси созвон с Олегом на понедельник",
         {VoiceCommand::cancelMeeting({u("Олег")}, std::nullopt), meeting("Созвон с Олегом", friday.addDays(3))},
         {VoiceCommand::moveMeeting({u("Олег")}, std::nullopt, friday.addDays(3), std::nullopt)}, false},
        {"перенеси звонок в банк на понедельник", {VoiceCommand::task(u("Перенеси звонок в банк"), friday.addDays(3))},
         {VoiceCommand::moveTask(u("звонок в банк"), friday.addDays(3), std::nullopt)}, false},
        // A recording read from one word holds the model to nothing.
        {"запиши на завтра купить корм коту", {VoiceCommand::task(u("Купить корм коту"), now.addDays(1))},
         {VoiceCommand::bare(VoiceCommand::Case::Record)}, true},
    };
    int checked = 0;
    for (const Row &row : rows) {
        EXPECT_EQ(agreesWithRules(row.model, row.rules, u(row.request), now), row.agrees) << row.request << " #" << checked;
        ++checked;
    }
    EXPECT_EQ(checked, int(std::size(rows)));
}

TEST(ModelGuard, KeepsTheRequestsOwnKind)
{
    const QTimeZone zone = QTimeZone::utc();
    const QDateTime now(QDate(2026, 3, 11), QTime(15, 0), zone);
    const auto day = [&](int d) { return std::optional(QDateTime(QDate(2026, 3, d), QTime(0, 0), zone)); };
    using C = VoiceCommand::Case;
    const VoiceCommand cancelOleg = VoiceCommand::cancelMeeting({u("Олег")}, std::nullopt);
    const VoiceCommand meetingOleg = VoiceCommand::meeting(u("Встреча с Олегом"), {u("Олег")}, QDateTime(QDate(2026, 3, 13), QTime(15, 0), zone), 60);
    const VoiceCommand task = VoiceCommand::task(u("Купить хлеб"), std::nullopt);
    struct Row {
        const char *request;
        QList<VoiceCommand> model;
        qsizetype kept;
    };
    const Row rows[] = {
        // The model writes a move as a cancel and a new meeting.
        {"перенеси встречу с Олегом на пятницу", {cancelOleg, meetingOleg}, 2},
        {"перенеси встречу с Олегом на пятницу", {VoiceCommand::cancelMeeting({u("Марина")}, std::nullopt), meetingOleg}, 1},
        // Case endings of the name in the request.
        {"отмени созвон с Олегом Петровым", {VoiceCommand::cancelMeeting({u("Олег Петров")}, std::nullopt)}, 1},
        {"отмени встречу с Олегом", {VoiceCommand::cancelMeeting({u("Олег Петров")}, std::nullopt)}, 0},
        {"отмени сегодняшнюю встречу", {VoiceCommand::cancelMeeting({}, day(11))}, 1},
        {"отмени сегодняшнюю встречу", {VoiceCommand::cancelMeeting({}, std::nullopt)}, 0},
        {"удали задачу купить хлеб", {VoiceCommand::withText(C::DeleteTask, u("купить хлеб"))}, 1},
        {"удали задачу купить хлеб", {VoiceCommand::withText(C::DeleteTask, u("хлеб и молоко"))}, 0},
        {"удали задачу купить хлеб", {VoiceCommand::withText(C::Complete, u("купить хлеб"))}, 0},
        {"что я сделал вчера", {VoiceCommand::withText(C::DeleteTask, u("вчера"))}, 0},
        {"Олег не придёт завтра", {cancelOleg}, 0},
        {"напомни за 15 минут до встречи с Олегом", {VoiceCommand::remindBeforeMeeting({u("Олег")}, 15)}, 1},
        {"напомни завтра в 10 позвонить маме", {VoiceCommand::remindBeforeMeeting({u("Мама")}, 15)}, 0},
        // New records, answers and agendas as the model says, except for a question.
        {"надо бы как-то банку позвонить в пятницу", {task, VoiceCommand::withText(C::Chat, u("Хорошо"))}, 2},
        {"что у меня завтра", {task, VoiceCommand::agenda(*day(12), *day(13), false)}, 1},
        {"отмени встречу с Олегом и добавь задачу купить хлеб", {cancelOleg, task}, 2},
    };
    int checked = 0;
    for (const Row &row : rows) {
        const QString request = u(row.request);
        const auto kept = requestKindCommands(row.model, VoiceCommand::parse(request, {u("Олег Петров")}, now), request);
        EXPECT_EQ(kept.size(), row.kept) << row.request;
        for (const VoiceCommand &c : kept)
            EXPECT_TRUE(row.model.contains(c)) << row.request;
        ++checked;
    }
    EXPECT_EQ(checked, int(std::size(rows)));
}

} // namespace

namespace {

// The undo of a cancelled occurrence puts the whole series back as it was.
TEST_F(EngineTest, RestoringARepeatingEventUndoesTheRemovedOccurrence)
{
    events::Event e;
    e.calendarId = events->defaultCalendar(events::CalendarKind::Events)->id;
    e.title = u("Планёрка");
    e.start = at(3, 12, 9);
    e.end = at(3, 12, 9, 30);
    e.recurrences = {events::Recurrence{}};
    ASSERT_TRUE(events->saveEvent(e));
    const QString file = icsFiles().first();
    const QByteArray before = bytesOf(file);
    const auto occurrences = events->events(at(3, 13), at(3, 14));
    ASSERT_EQ(occurrences.size(), 1);
    const QString occurrence = occurrences.first().id;
    const auto snapshot = events->snapshot(occurrence);
    ASSERT_TRUE(snapshot);
    ASSERT_TRUE(events->removeEvent(occurrence));
    EXPECT_TRUE(events->events(at(3, 13), at(3, 14)).isEmpty());
    EXPECT_NE(bytesOf(file), before);
    ASSERT_TRUE(events->restore(*snapshot));
    EXPECT_EQ(bytesOf(file), before);
    EXPECT_EQ(events->events(at(3, 13), at(3, 14)).size(), 1);
    EXPECT_FALSE(events->snapshot(u("no-such-id")));
}

} // namespace

namespace {

// The own model on loopback, as a "compatible" endpoint that answers from a script.
class LoopbackEngineTest : public EngineTest
{
protected:
    void SetUp() override
    {
        Keychain::setShared(std::make_unique<MemoryKeychain>());
        EngineTest::SetUp();
        own = std::make_unique<OwnModel>();
        own->setProvider(OwnModel::Provider::Compatible);
        own->setModelName(OwnModel::defaultModelName(OwnModel::Provider::Compatible));
        own->setBaseURL(fake.root() + QStringLiteral("/api/v1"));
        own->saveKey(QStringLiteral("sk-test"));
        chosen = own.get();
        online = true;
        hasModel = true;
    }
    void TearDown() override
    {
        own.reset();
        EngineTest::TearDown();
        Keychain::setShared(nullptr);
    }
    // The model's 8 s run on the virtual clock while the loopback exchange
    // takes real time, so the clock stands still until the reply is in, or
    // moves once the service holds the request unanswered.
    AssistantReply run(const char *text, QList<Exchange> earlier = {})
    {
        std::optional<AssistantReply> out;
        const std::size_t asked = fake.requests.size();
        QCoro::connect(engine->runCommand(u(text), std::move(earlier)), engine.get(),
                       [&](AssistantReply r) { out = std::move(r); });
        EXPECT_TRUE(test::waitFor([&] { return out || (fake.reply.hold && fake.requests.size() > asked); })) << text;
        if (!out)
            EXPECT_TRUE(settle([&] { return out.has_value(); })) << text;
        return out.value_or(AssistantReply::failed(u("не дождался")));
    }
    void answerWith(const QString &content)
    {
        const QJsonObject body{{"choices", QJsonArray{QJsonObject{{"message", QJsonObject{{"role", "assistant"}, {"content", content}}}}}}};
        fake.reply = {200, QJsonDocument(body).toJson(QJsonDocument::Compact)};
    }

    test::FakeService fake;
    std::unique_ptr<OwnModel> own;
};

TEST_F(LoopbackEngineTest, ASpokenMeetingBecomesACalendarEvent)
{
    answerWith(u(R"({"actions":[{"action":"meeting","title":"Созвон с Олегом","people":["Олег"],"date":"2026-03-13","time":"15:00","minutes":60,"remind_before":null}]})"));
    const auto r = run("слушай, закинь на пятницу созвон с Олегом часика в три");
    ASSERT_EQ(r.kind, K::Done) << r.title.toStdString();
    const auto events = calendar->events(at(3, 13), at(3, 14));
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events.first().title, u("Созвон с Олегом"));
    EXPECT_EQ(events.first().start, at(3, 13, 15));
    ASSERT_EQ(fake.requests.size(), 1u);
    const QJsonObject body = fake.requests.front().json();
    EXPECT_EQ(body["max_tokens"], QJsonValue(700));
    EXPECT_NEAR(body["temperature"].toDouble(), 0.1, 1e-6);
    const QJsonArray messages = body["messages"].toArray();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[0].toObject()["content"].toString().startsWith(u("Ты — помощник Дунмара")));
    EXPECT_TRUE(messages[0].toObject()["content"].toString().endsWith(u("с коротким уточняющим вопросом.")));
    EXPECT_EQ(messages[1].toObject()["content"].toString(), u("слушай, закинь на пятницу созвон с Олегом часика в три"));
}

// Held past 8 s on the clock, the model is given up and the rules decide;
// a failing or hostile endpoint changes no file and answers as a silent one.
TEST_F(LoopbackEngineTest, HeldFailingOrHostileEndpoints)
{
    fake.reply.hold = true;
    auto r = run("напомни завтра в 10 позвонить маме");
    EXPECT_EQ(r.kind, K::Done);
    EXPECT_EQ(reminders->openItems().size(), 1);
    ASSERT_TRUE(r.undo && r.undo());
    fake.reply = {500, "oops"};
    r = run("почему небо синее");
    EXPECT_EQ(r.title, u("Не получилось ответить — проверьте интернет или скачайте Дунмар Лайт"));
    answerWith(u(R"({"actions":[{"action":"task","title":"x","date":"1999-01-01"}]})"));
    r = run("почему небо синее");
    EXPECT_EQ(r.title, u("Не получилось ответить — проверьте интернет или скачайте Дунмар Лайт"));
    EXPECT_TRUE(tasks->tasks().isEmpty());
    EXPECT_TRUE(icsFiles().isEmpty());
}

// The request's system text pictures the assignments, the boards and the team.
TEST_F(LoopbackEngineTest, TheModelIsToldOfTheAssignmentsBoardsAndTeam)
{
    team->insertFront(assignment("Олег", "Макет", std::nullopt, u("working")));
    team->insertFront(assignment("Лена", "Смета", at(3, 9, 12), std::nullopt, true));
    projects->replaceAll({board("Ремонт", {u("Надо"), u("Готово")}, {{0, "Плитка"}, {1, "Обои"}}, true)});
    teamName = u("Студия");
    answerWith(u(R"({"actions":[{"action":"chat","text":"Готово"}]})"));
    run("как там у меня дела с людьми");
    ASSERT_EQ(fake.requests.size(), 1u);
    const QString system = fake.requests.front().json()["messages"].toArray()[0].toObject()["content"].toString();
    for (const char *line : {"Поручения: Лена: «Смета» — отправлено, просрочено; Олег: «Макет» — в работе",
                             "Проекты: «Ремонт» (Надо/Готово; открыто: Плитка)",
                             "Дунмар Лайт скачан: нет; команда: Студия"})
        EXPECT_TRUE(system.split(u'\n').contains(u(line))) << line;
}

// A question over the meetings carries every assignment in its context.
TEST_F(LoopbackEngineTest, AQuestionOverMeetingsCarriesTheAssignments)
{
    team->insertFront(assignment("Ира", "Счёт", std::nullopt, std::nullopt, true, true));
    team->insertFront(assignment("Лена", "Смета", at(3, 9, 12), std::nullopt, true));
    Meeting ready;
    ready.title = u("Бюджет");
    ready.status = Meeting::Status::Ready;
    ready.summary = u("Обсудили смету");
    answerWith(u("Смету готовит Лена."));
    const auto answer = QCoro::waitFor(OwnDataQuestion::ask(own.get(), u("что решили по смете"), {}, {ready}, {},
                                                            askAssignments(team.get()), at(3, 11, 15)));
    ASSERT_TRUE(answer.has_value());
    ASSERT_EQ(fake.requests.size(), 1u);
    const QString user = fake.requests.front().json()["messages"].toArray()[1].toObject()["content"].toString();
    EXPECT_TRUE(user.contains(u("\nПОРУЧЕНИЯ:\n- Лена: Смета (Просрочено, отправлено, ПРОСРОЧЕНО)\n- Ира: Счёт (без срока, сделано)\n")))
        << user.toStdString();
}

} // namespace

namespace {

// The model over the network has 8 s: a millisecond before them the request
// still waits for it; at them it is given up and the rules decide.
TEST_F(EngineTest, TheNetworkModelIsGivenUpAtEightSeconds)
{
    online = true;
    hasModel = true;
    model.hold = true;
    std::optional<AssistantReply> out;
    QCoro::connect(engine->runCommand(u("напомни завтра в 10 позвонить маме"), {}), engine.get(),
                   [&](AssistantReply r) { out = std::move(r); });
    ASSERT_TRUE(test::waitFor([&] { return model.users.size() == 1; }));
    clock->advance(8000 - 1);
    QCoreApplication::processEvents();
    EXPECT_FALSE(out.has_value());
    clock->advance(1);
    ASSERT_TRUE(test::waitFor([&] { return out.has_value(); }));
    EXPECT_EQ(out->kind, K::Done);
    EXPECT_EQ(reminders->openItems().size(), 1);
}

// An undo the event store refuses says it did not undo and leaves the result;
// once the store takes writes again the same undo works.
TEST_F(EngineTest, AnUndoTheStoreRefusesSaysSo)
{
    const auto reminder = run("напомни завтра в 10 позвонить маме");
    ASSERT_EQ(reminder.kind, K::Done);
    ASSERT_TRUE(reminder.undo);
    events->setAccess(events::EventStore::Access::Failing);
    EXPECT_FALSE(reminder.undo());
    EXPECT_EQ(reminders->openItems().size(), 1);
    EXPECT_EQ(icsFiles().size(), 1);
    events->setAccess(events::EventStore::Access::Granted);
    EXPECT_TRUE(reminder.undo());
    EXPECT_TRUE(icsFiles().isEmpty());

    const auto made = run("встреча с Олегом завтра в 15");
    ASSERT_EQ(made.kind, K::Done) << made.title.toStdString();
    ASSERT_TRUE(made.undo);
    events->setAccess(events::EventStore::Access::Failing);
    EXPECT_FALSE(made.undo());
    EXPECT_EQ(icsFiles().size(), 1);
    events->setAccess(events::EventStore::Access::Granted);

    const QByteArray before = bytesOf(icsFiles().first());
    const auto cancelled = run("отмени встречу с Олегом");
    ASSERT_EQ(cancelled.kind, K::Done) << cancelled.title.toStdString();
    ASSERT_TRUE(cancelled.undo);
    events->setAccess(events::EventStore::Access::Failing);
    EXPECT_FALSE(cancelled.undo());
    EXPECT_TRUE(icsFiles().isEmpty());
    events->setAccess(events::EventStore::Access::Granted);
    EXPECT_TRUE(cancelled.undo());
    ASSERT_EQ(icsFiles().size(), 1);
    EXPECT_EQ(bytesOf(icsFiles().first()), before);
}

} // namespace
