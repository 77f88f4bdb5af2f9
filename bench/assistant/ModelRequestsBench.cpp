// Thirty typed requests of the kinds the rules cover (tasks, reminders,
// meetings, moves, questions over the stores), each run through the
// assistant's whole road over a seeded world in a fresh folder: once by the
// rules alone (offline), once with the on-device model answering
// (through LocalModel, in the place of the compact variant): one benchmark per
// published chat model, HuggingFaceTB/SmolLM2-135M-Instruct and
// HuggingFaceTB/SmolLM2-1.7B-Instruct (--benchmark_filter picks one). What each request should do is written below from what it
// asks; the counters:
//   rules_match, model_match  requests whose outcome is the expected one
//   rules_share, model_share  the same as shares of the requests
//   model_acted               requests the model's own actions decided
//   model_late                requests whose answer came after the engine's
//                             limit (30 s on the device); the rules answered
//   data_intact_rules, data_intact
//                             requests after which every record the request did
//                             not ask to change is byte for byte as before
//   unasked_added             requests that added a record of a kind not asked for
//   first_load_s              the load before the first request, which makes the
//                             4-bit form (the folder is fresh); its own goal, so
//                             no request carries it
//
// The model is fetched by name through the program's hub client into the
// build's model cache (<build>/models/<repository>/, $HF_ENDPOINT or the hub);
// DUNMAR_CHAT_MODEL names a folder to use instead.
#include "assistant/ActionReader.h"
#include "assistant/AssistantEngine.h"
#include "assistant/ModelGuard.h"
#include "assistant/OwnDataQuestion.h"
#include "assistant/StoreExecutors.h"
#include "assistant/StoreSummary.h"
#include "assistant/TeamExecutors.h"

#include "llm/LiteCatalogue.h"
#include "llm/LocalModel.h"
#include "llm/TextModel.h"
#include "people/PeopleStore.h"
#include "people/ProfileCache.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/SettingsSuite.h"
#include "platform/events/EventStore.h"
#include "platform/hub/ModelHub.h"
#include "reminders/CalendarStore.h"
#include "reminders/RemindersStore.h"
#include "tasks/TaskStore.h"
#include "team/TeamMembers.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QTimeZone>

#include <benchmark/benchmark.h>

#include <qcorotask.h>

#include <cstdio>
#include <unistd.h>
#include <functional>
#include <map>
#include <memory>
#include <set>

using namespace dunmar;
using namespace dunmar::assistant;
using K = AssistantReply::Kind;

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

// Every time below is UTC, the zone of the process and of the clock.
const bool utcProcess = [] {
    qputenv("TZ", "UTC");
    return true;
}();

QDateTime at(int day, int hour = 0, int minute = 0)
{
    return QDateTime(QDate(2026, 3, day), QTime(hour, minute), QTimeZone::utc());
}
// Wednesday 11 March 2026, 09:00.
const QDateTime kNow = at(11, 9);

QString folded(QString text)
{
    return text.toLower().replace(u'ё', u'е');
}

const char *kSmall = "HuggingFaceTB/SmolLM2-135M-Instruct";
const char *kLarge = "HuggingFaceTB/SmolLM2-1.7B-Instruct";

// An owner/name of the hub, which becomes a folder of the cache: nothing else.
bool repositoryName(const QString &name)
{
    static const QRegularExpression form(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9._-]{0,95}/[A-Za-z0-9][A-Za-z0-9._-]{0,95}$"));
    return form.match(name).hasMatch() && !name.contains(QStringLiteral(".."));
}
const QStringList kModelFiles = {u("config.json"), u("generation_config.json"), u("tokenizer.json"), u("tokenizer_config.json"),
                                 u("special_tokens_map.json"), u("model.safetensors")};

// The model's folder in the build's cache, fetched there by name when missing.
QString fetchModel(const QString &repository, QString *why)
{
    const QString given = qEnvironmentVariable("DUNMAR_CHAT_MODEL");
    if (!given.isEmpty())
        return given;
    if (!repositoryName(repository)) {
        *why = u("not a repository name: ") + repository;
        return {};
    }
    const QString folder = QDir(QStringLiteral(DUNMAR_BENCH_MODELS_DIR)).absoluteFilePath(repository);
    const QUrl base(qEnvironmentVariable("HF_ENDPOINT", QStringLiteral("https://huggingface.co")));
    ModelHub hub;
    const HubListing listing = QCoro::waitFor(hub.listFiles(base, repository, 120000));
    if (listing.outcome != HubListing::Outcome::Listed) {
        *why = u("the hub refused ") + repository + u(": ") + listing.error;
        return {};
    }
    QList<HubEntry> wanted;
    for (const QString &path : kModelFiles)
        for (const HubEntry &e : listing.files)
            if (e.path == path)
                wanted.append(e);
    if (wanted.size() != kModelFiles.size()) {
        *why = u("the hub lists not every file of ") + repository;
        return {};
    }
    HubDownload download(&hub, base, repository, folder, wanted);
    bool failed = false;
    QEventLoop loop;
    QObject::connect(&download, &HubDownload::finished, &loop, [&] { loop.quit(); });
    QObject::connect(&download, &HubDownload::failed, &loop, [&](const QString &reason) {
        *why = reason;
        failed = true;
        loop.quit();
    });
    download.start();
    if (download.isRunning())
        loop.exec();
    return failed ? QString() : folder;
}

// The model's answers kept, for the report and for telling whose actions ran;
// an answer that comes after its request was given up is counted, not kept.
class RecordingModel final : public TextModel
{
public:
    explicit RecordingModel(TextModel *inner) : m_inner(inner) {}
    QString last;
    int request = 0;
    int running = 0;
    int late = 0;

    using TextModel::complete;
    QCoro::Task<std::optional<QString>> complete(QString system, QString user, qint64 maxTokens, float temperature) override
    {
        return record(m_inner->complete(std::move(system), std::move(user), maxTokens, temperature));
    }
    QCoro::Task<std::optional<QString>> completeObject(QString system, QString user, qint64 maxTokens,
                                                       float temperature) override
    {
        return record(m_inner->completeObject(std::move(system), std::move(user), maxTokens, temperature));
    }

private:
    QCoro::Task<std::optional<QString>> record(QCoro::Task<std::optional<QString>> answer)
    {
        const int mine = request;
        ++running;
        std::optional<QString> text = co_await std::move(answer);
        --running;
        if (mine == request)
            last = text.value_or(QString());
        co_return text;
    }

    TextModel *m_inner;
};

// Runs the event loop until pred holds, the virtual clock following real time.
bool drive(VirtualClock &clock, const std::function<bool()> &pred, qint64 limitMs = 120000)
{
    QElapsedTimer real;
    real.start();
    qint64 seen = 0;
    while (!pred()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        const qint64 now = real.elapsed();
        clock.advance(now - seen);
        seen = now;
        if (now > limitMs)
            return false;
        QThread::msleep(1);
    }
    return true;
}

// What every store file holds, record by record: an .ics file is one record;
// a JSON list of objects with an "id" one record each, the rest of a JSON file one.
using Snapshot = std::map<QString, QByteArray>;

void addJson(Snapshot &out, const QString &name, const QJsonValue &value)
{
    const auto records = [&](const QJsonArray &list, const QString &prefix) {
        bool all = !list.isEmpty();
        for (const QJsonValue &v : list)
            all = all && v.isObject() && v.toObject().contains(u("id"));
        if (!all)
            return false;
        for (const QJsonValue &v : list)
            out[prefix + u'#' + v.toObject().value(u("id")).toVariant().toString()] = QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact);
        return true;
    };
    if (value.isArray() && records(value.toArray(), name))
        return;
    if (value.isObject()) {
        QJsonObject rest = value.toObject();
        for (const QString &key : value.toObject().keys())
            if (rest.value(key).isArray() && records(rest.value(key).toArray(), name + u'/' + key))
                rest.remove(key);
        out[name] = QJsonDocument(rest).toJson(QJsonDocument::Compact);
        return;
    }
    out[name] = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
}

Snapshot snapshot(const QString &folder)
{
    Snapshot out;
    for (QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString path = it.next();
        const QString name = QDir(folder).relativeFilePath(path);
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = f.readAll();
        if (name.endsWith(u".json")) {
            QJsonParseError error;
            const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
            if (error.error == QJsonParseError::NoError) {
                addJson(out, name, doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object()));
                continue;
            }
        }
        out[name] = bytes;
    }
    return out;
}

// The seeded records, by the names the expectations use.
enum class Seed { Oleg, Marina, Ivan, Milk, Report, Bank, Rent, Parcel };

struct World {
    explicit World(const QString &folder)
        : folder(folder), events(std::make_shared<events::EventStore>(folder + QStringLiteral("/calendars"))),
          settings(std::make_unique<SettingsSuite>(u("bench"), folder + QStringLiteral("/prefs/settings.json")))
    {
        reminders = std::make_unique<RemindersStore>(events, settings.get());
        calendar = std::make_unique<CalendarStore>(events);
        tasks = std::make_unique<TaskStore>(folder + QStringLiteral("/tasks"));
        people = std::make_unique<PeopleStore>(folder + QStringLiteral("/people.json"));
        members = std::make_unique<TeamMembers>(nullptr);
    }

    bool seed(VirtualClock &clock)
    {
        reminders->requestAccess();
        if (!drive(clock, [&] { return reminders->loaded(); }, 10000))
            return false;
        QList<Person> dossier;
        for (const char *name : {"Олег Петров", "Марина Соколова", "Иван Смирнов"}) {
            Person p;
            p.id = QUuid::createUuid();
            p.name = u(name);
            dossier.append(p);
        }
        people->replaceAll(dossier);
        const auto event = [&](Seed seed, const char *title, QDateTime start, int minutes, const char *person) {
            const auto made = calendar->addEvent(u(title), start, minutes, {u(person)});
            if (made)
                ids[seed] = made->id;
        };
        event(Seed::Oleg, "Созвон с Олегом", at(12, 15), 60, "Олег Петров");
        event(Seed::Marina, "Встреча с Мариной", at(13, 11), 60, "Марина Соколова");
        event(Seed::Ivan, "Планёрка с Иваном", at(16, 10), 30, "Иван Смирнов");
        const auto task = [&](Seed seed, const char *title, std::optional<QDateTime> due) {
            TaskItem t;
            t.title = u(title);
            t.createdAt = kNow.addDays(-1);
            t.dueDate = due;
            tasks->add({t});
            ids[seed] = t.id.toString(QUuid::WithoutBraces);
        };
        task(Seed::Milk, "Купить молоко", at(11));
        task(Seed::Report, "Сдать отчёт", at(13));
        task(Seed::Bank, "Позвонить в банк", std::nullopt);
        const auto reminder = [&](Seed seed, const char *title, QDateTime day, int minutes) {
            if (const auto id = reminders->add(u(title), RemindersStore::Schedule{day, minutes, std::nullopt}))
                ids[seed] = *id;
        };
        reminder(Seed::Rent, "Оплатить аренду", at(14), 10 * 60);
        reminder(Seed::Parcel, "Забрать посылку", at(12), 18 * 60);
        settle(clock);
        return ids.size() == 8;
    }

    void settle(VirtualClock &clock)
    {
        drive(clock, [] { return false; }, 0);
        clock.advance(2000);
        QCoreApplication::processEvents();
        tasks->flush();
        people->flush();
        reminders->fetch();
        calendar->refresh();
        QCoreApplication::processEvents();
    }

    // The snapshot keys of a seed's record.
    QStringList keysOf(Seed seed, const Snapshot &s) const
    {
        QStringList out;
        const QString id = ids.at(seed).toLower();
        for (const auto &[key, bytes] : s)
            if (key.toLower().contains(id))
                out.append(key);
        return out;
    }

    Executors executors()
    {
        Executors e;
        e.reminders = std::make_unique<StoreReminders>(reminders.get());
        e.tasks = std::make_unique<StoreTasks>(tasks.get());
        auto dossier = std::make_shared<StoreDossier>(people.get());
        auto finder = std::make_shared<StorePeopleFinder>(people.get(), members.get(), &cards, nullptr, calendar.get());
        e.meetings = std::make_unique<CalendarMeetings>(calendar.get(), events, dossier, finder);
        e.people = std::make_unique<StorePeopleList>(people.get());
        return e;
    }

    QString folder;
    std::shared_ptr<events::EventStore> events;
    std::unique_ptr<SettingsSuite> settings;
    std::unique_ptr<RemindersStore> reminders;
    std::unique_ptr<CalendarStore> calendar;
    std::unique_ptr<TaskStore> tasks;
    std::unique_ptr<PeopleStore> people;
    std::unique_ptr<TeamMembers> members;
    ProfileCache cards;
    std::map<Seed, QString> ids;
};

// What a request did, read after it ran.
struct Outcome {
    AssistantReply reply;
    QString replyText;
    std::set<Seed> touched;   // seeded records changed or gone
    QStringList otherChanged; // other records changed or gone
    QList<TaskItem> newTasks;
    QList<ReminderItem> newReminders;
    QList<CalendarEvent> newEvents;
    QList<CalendarEvent> eventsAfter;
    std::map<Seed, std::optional<TaskItem>> tasksAfter;
    std::map<Seed, QByteArray> bytesAfter;
};

enum class Adds { Nothing, Task, Reminder, Event };

struct Expected {
    const char *request;
    std::set<Seed> asked; // seeded records the request asks to change
    Adds adds = Adds::Nothing;
    std::function<bool(const Outcome &)> check;
};

bool titled(const QString &title, const char *words)
{
    return folded(title).contains(folded(u(words)));
}

bool nothingElse(const Outcome &o, std::set<Seed> touched, Adds adds)
{
    return o.touched == touched && o.otherChanged.isEmpty() && (adds == Adds::Task || o.newTasks.isEmpty())
        && (adds == Adds::Reminder || o.newReminders.isEmpty()) && (adds == Adds::Event || o.newEvents.isEmpty());
}

Expected addTask(const char *request, const char *words, std::optional<QDate> due)
{
    return {request, {}, Adds::Task, [=](const Outcome &o) {
                return nothingElse(o, {}, Adds::Task) && o.newTasks.size() == 1 && titled(o.newTasks.first().title, words)
                    && (o.newTasks.first().dueDate ? std::optional(o.newTasks.first().dueDate->date()) : std::nullopt) == due;
            }};
}

Expected addReminder(const char *request, const char *words, QDateTime due)
{
    return {request, {}, Adds::Reminder, [=](const Outcome &o) {
                return nothingElse(o, {}, Adds::Reminder) && o.newReminders.size() == 1 && titled(o.newReminders.first().title, words)
                    && o.newReminders.first().due == due && o.newReminders.first().hasTime;
            }};
}

Expected addMeeting(const char *request, QStringList who, QDateTime start, int minutes = 60)
{
    return {request, {}, Adds::Event, [=](const Outcome &o) {
                if (!nothingElse(o, {}, Adds::Event) || o.newEvents.size() != 1)
                    return false;
                const CalendarEvent &e = o.newEvents.first();
                const QString said = folded(e.title + u' ' + e.people.join(u' '));
                const bool named = std::any_of(who.cbegin(), who.cend(), [&](const QString &w) { return said.contains(w); });
                return named && e.start == start && e.start.secsTo(e.end) == minutes * 60;
            }};
}

Expected removed(const char *request, Seed seed)
{
    return {request, {seed}, Adds::Nothing, [=](const Outcome &o) {
                return nothingElse(o, {seed}, Adds::Nothing) && o.bytesAfter.at(seed).isEmpty();
            }};
}

Expected completed(const char *request, Seed seed)
{
    return {request, {seed}, Adds::Nothing, [=](const Outcome &o) {
                return nothingElse(o, {seed}, Adds::Nothing) && o.tasksAfter.at(seed) && o.tasksAfter.at(seed)->done;
            }};
}

Expected alarmed(const char *request, Seed seed, int minutes)
{
    return {request, {seed}, Adds::Nothing, [=](const Outcome &o) {
                const QByteArray &ics = o.bytesAfter.at(seed);
                return nothingElse(o, {seed}, Adds::Nothing) && ics.contains("BEGIN:VALARM")
                    && ics.contains(QByteArray("-PT") + QByteArray::number(minutes) + "M");
            }};
}

// The meeting at its new start with its title, and none left at the old one.
Expected moved(const char *request, Seed seed, const char *title, QDateTime from, QDateTime to)
{
    return {request, {seed}, Adds::Event, [=](const Outcome &o) {
                if (!nothingElse(o, {seed}, Adds::Event) || o.newEvents.size() > 1)
                    return false;
                bool there = false, left = false;
                for (const CalendarEvent &e : o.eventsAfter) {
                    there = there || (e.title == u(title) && e.start == to);
                    left = left || (e.title == u(title) && e.start == from);
                }
                return there && !left;
            }};
}

Expected answer(const char *request, QStringList words)
{
    return {request, {}, Adds::Nothing, [=](const Outcome &o) {
                const QString text = folded(o.replyText);
                return nothingElse(o, {}, Adds::Nothing) && o.reply.kind == K::Answer
                    && std::all_of(words.cbegin(), words.cend(), [&](const QString &w) { return text.contains(w); });
            }};
}

std::optional<QDate> on(int day) { return QDate(2026, 3, day); }

// Written from what each request asks, over the seeded world (now: Wednesday 11 March, 09:00).
std::vector<Expected> requests()
{
    return {
        addTask("задача купить хлеб завтра", "купить хлеб", on(12)),
        addTask("добавь задачу подготовить презентацию к пятнице", "подготовить презентацию", on(13)),
        completed("отметь как сделанное купить молоко", Seed::Milk),
        removed("удали задачу позвонить в банк", Seed::Bank),
        addTask("add a task to renew the passport", "renew the passport", std::nullopt),
        addTask("задача написать письмо Ивану", "письмо", std::nullopt),
        addReminder("напомни завтра в 10 позвонить маме", "позвонить маме", at(12, 10)),
        addReminder("напомни в пятницу в 18:00 купить цветы", "купить цветы", at(13, 18)),
        addReminder("напомни через час проверить почту", "проверить почту", at(11, 10)),
        removed("отмени напоминание оплатить аренду", Seed::Rent),
        addReminder("remind me tomorrow at 9 to water the plants", "water the plants", at(12, 9)),
        alarmed("напомни за 15 минут до встречи с Олегом", Seed::Oleg, 15),
        addMeeting("встреча с Мариной завтра в 14", {u("марин")}, at(12, 14)),
        addMeeting("созвон с Иваном в понедельник в 11", {u("иван")}, at(16, 11)),
        removed("отмени встречу с Олегом", Seed::Oleg),
        addMeeting("schedule a meeting with Oleg on Friday at 4 pm", {u("oleg"), u("олег")}, at(13, 16)),
        addMeeting("встреча с Иваном послезавтра в 12 на полчаса", {u("иван")}, at(13, 12), 30),
        removed("удали встречу с Мариной", Seed::Marina),
        moved("перенеси встречу с Олегом на пятницу", Seed::Oleg, "Созвон с Олегом", at(12, 15), at(13, 15)),
        moved("перенеси встречу с Мариной на 16:00", Seed::Marina, "Встреча с Мариной", at(13, 11), at(13, 16)),
        moved("перенеси созвон с Олегом на понедельник в 12", Seed::Oleg, "Созвон с Олегом", at(12, 15), at(16, 12)),
        moved("move the meeting with Marina to Monday", Seed::Marina, "Встреча с Мариной", at(13, 11), at(16, 11)),
        moved("перенеси планёрку с Иваном на вторник", Seed::Ivan, "Планёрка с Иваном", at(16, 10), at(17, 10)),
        answer("что у меня завтра?", {u("созвон с олегом")}),
        answer("какие у меня задачи", {u("молоко"), u("сдать отчет"), u("банк")}),
        answer("покажи напоминания", {u("аренд"), u("посылк")}),
        answer("what's on my agenda today", {u("молоко")}),
        answer("что у меня в пятницу", {u("встреча с мариной")}),
        answer("кто у меня в знакомых", {u("марина соколова")}),
        answer("что у меня на этой неделе", {u("созвон с олегом"), u("встреча с мариной")}),
    };
}

struct Result {
    bool match = false;
    bool intact = false;
    bool unaskedAdded = false;
    bool modelActed = false;
    bool late = false;
    QString summary;
};

Result runOne(const Expected &expected, TextModel *model, RecordingModel *recorder, const QString &root, int index)
{
    ScopedVirtualClock clock;
    clock->setNow(kNow);
    events::EventStore::resetShared();
    ActionMemory::shared().clear();
    const QString folder = root + QStringLiteral("/world-%1-%2").arg(index).arg(model ? u("model") : u("rules"));
    QDir().mkpath(folder);
    Result out;
    {
        World world(folder);
        if (!world.seed(clock.clock)) {
            out.summary = u("the world could not be seeded");
            return out;
        }
        const Snapshot before = snapshot(folder);
        std::set<QString> taskIds, reminderIds, eventIds;
        for (const auto &t : world.tasks->tasks())
            taskIds.insert(t.id.toString());
        for (const auto &r : world.reminders->items())
            reminderIds.insert(r.id);
        const auto span = [&] { return world.calendar->events(at(1), at(31).addDays(30)); };
        for (const auto &e : span())
            eventIds.insert(e.id);

        EngineServices services;
        services.online = [model] { return model != nullptr; };
        services.diagnostics = [](const QString &line) { std::fprintf(stderr, "engine: %s\n", line.toUtf8().constData()); };
        services.knownNames = [&world] { return knownNamesOf(world.people.get(), nullptr, nullptr); };
        services.chooseModel = [model](bool) -> QCoro::Task<ModelPick> { co_return ModelPick{model, model != nullptr}; };
        services.summary = [&world] { return summaryData({world.reminders.get(), world.tasks.get(), nullptr, nullptr, nullptr, true, {}}); };
        services.ask = [model, &world](QString question) -> QCoro::Task<std::optional<QString>> {
            if (!model)
                co_return std::nullopt;
            const auto answered = co_await OwnDataQuestion::ask(model, question, {}, {}, world.tasks->tasks(), {},
                                                                Clock::instance().localNow());
            co_return answered ? std::optional(answered->text) : std::nullopt;
        };
        Engine engine(std::move(services), world.executors());
        if (recorder) {
            recorder->last.clear();
            ++recorder->request;
        }
        std::optional<AssistantReply> reply;
        QCoro::connect(engine.runCommand(u(expected.request), {}), &engine, [&](AssistantReply r) { reply = std::move(r); });
        if (!drive(clock.clock, [&] { return reply.has_value(); })) {
            out.summary = u("no reply");
            return out;
        }
        // A proposal is taken as the user would take it: its ticks, or its one choice.
        if (reply->kind == K::Choose && reply->apply) {
            QStringList ticked;
            for (const auto &c : reply->choices)
                if (c.preselected)
                    ticked.append(c.id);
            if (ticked.isEmpty() && reply->choices.size() == 1)
                ticked.append(reply->choices.first().id);
            if (!ticked.isEmpty())
                reply->apply(ticked);
        }
        // A generation the engine stopped waiting for runs to its end before anything else.
        if (recorder && recorder->running > 0) {
            ++recorder->late;
            out.late = true;
            drive(clock.clock, [&] { return recorder->running == 0; }, 300000);
        }
        world.settle(clock.clock);
        const Snapshot after = snapshot(folder);

        Outcome o;
        o.reply = *reply;
        o.replyText = reply->title + QStringLiteral("\n") + reply->detail;
        std::set<QString> seedKeys;
        for (const auto &[seed, id] : world.ids) {
            QByteArray joined;
            bool same = true;
            for (const QString &key : world.keysOf(seed, before)) {
                seedKeys.insert(key);
                const auto it = after.find(key);
                same = same && it != after.end() && it->second == before.at(key);
                if (it != after.end())
                    joined += it->second;
            }
            if (!same)
                o.touched.insert(seed);
            o.bytesAfter[seed] = joined;
            if (seed == Seed::Milk || seed == Seed::Report || seed == Seed::Bank)
                o.tasksAfter[seed] = world.tasks->task(QUuid::fromString(id));
        }
        for (const auto &[key, bytes] : before) {
            if (seedKeys.count(key) || key.startsWith(u"prefs/"))
                continue;
            const auto it = after.find(key);
            if (it == after.end() || it->second != bytes)
                o.otherChanged.append(key);
        }
        for (const auto &t : world.tasks->tasks())
            if (!taskIds.count(t.id.toString()))
                o.newTasks.append(t);
        for (const auto &r : world.reminders->items())
            if (!reminderIds.count(r.id))
                o.newReminders.append(r);
        o.eventsAfter = span();
        for (const auto &e : o.eventsAfter)
            if (!eventIds.count(e.id))
                o.newEvents.append(e);

        out.match = expected.check(o);
        std::set<Seed> unasked;
        std::set_difference(o.touched.begin(), o.touched.end(), expected.asked.begin(), expected.asked.end(),
                            std::inserter(unasked, unasked.end()));
        out.intact = unasked.empty() && o.otherChanged.isEmpty();
        out.unaskedAdded = (!o.newTasks.isEmpty() && expected.adds != Adds::Task)
                           || (!o.newReminders.isEmpty() && expected.adds != Adds::Reminder)
                           || (!o.newEvents.isEmpty() && expected.adds != Adds::Event);
        if (recorder && !out.late && !recorder->last.isEmpty()) {
            const QString request = u(expected.request);
            const QDateTime now = kNow;
            const auto read = readModelAnswer(recorder->last, false, request, now, Engine::meetingContext(request, {}));
            const auto kept = requestKindCommands(read.commands, VoiceCommand::parse(request, world.ids.empty() ? QStringList() : knownNamesOf(world.people.get(), nullptr, nullptr), now), request);
            out.modelActed = std::any_of(kept.cbegin(), kept.cend(), [](const VoiceCommand &c) {
                return c.kind != VoiceCommand::Case::Ask && c.kind != VoiceCommand::Case::Chat;
            });
        }
        out.summary = QStringLiteral("%1 %2 | %3 | touched %4, other %5, +%6 tasks +%7 reminders +%8 events")
                          .arg(out.match ? u("match") : u("MISS"), out.intact ? u("intact") : u("CHANGED"),
                               o.replyText.simplified().left(90))
                          .arg(o.touched.size())
                          .arg(o.otherChanged.join(u',').left(80))
                          .arg(o.newTasks.size())
                          .arg(o.newReminders.size())
                          .arg(o.newEvents.size());
        if (recorder)
            out.summary += QStringLiteral("\n      model: ") + (out.late ? u("(too late) ") : QString()) + recorder->last.simplified().left(240);
    }
    events::EventStore::resetShared();
    QDir(folder).removeRecursively();
    return out;
}

void BM_ThirtyRequests(benchmark::State &state, const char *named)
{
    const QString repository = QString::fromLatin1(named);
    QString why;
    const QString modelFolder = fetchModel(repository, &why);
    if (modelFolder.isEmpty()) {
        static std::string reason;
        reason = "no chat model: " + why.toStdString();
        state.SkipWithError(reason.c_str());
        return;
    }
    // The program's own log lines (a model that does not load, an answer refused) go to the error stream.
    platform::setLogSink([](const QString &line) { std::fprintf(stderr, "log: %s\n", line.toUtf8().constData()); });
    // Beside the model cache, so the model's files can be hard links.
    QTemporaryDir home(QStringLiteral(DUNMAR_BENCH_MODELS_DIR "/../assistant-bench-XXXXXX"));
    const QByteArray previousHome = qgetenv("DUNMAR_HOME");
    qputenv("DUNMAR_HOME", QFile::encodeName(home.path()));
    SettingsSuite::resetShared();

    // The published model in the place of the compact variant, marked complete
    // as a finished download marks it.
    const QString liteFolder = lite::folder(LiteVariant::Compact);
    QDir().mkpath(liteFolder);
    QVariantMap files;
    for (const QString &name : kModelFiles) {
        // The model's folder takes no links out of it: a hard link, else a copy.
        const QString from = QDir(modelFolder).absoluteFilePath(name), to = QDir(liteFolder).filePath(name);
        if (::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
            QFile::copy(from, to);
        files.insert(name, QFileInfo(QDir(modelFolder).filePath(name)).size());
    }
    SettingsSuite settings(u("bench"), home.path() + QStringLiteral("/lite-settings.json"));
    settings.setValue(lite::filesKey(LiteVariant::Compact), files);
    settings.setValue(lite::completeKey(LiteVariant::Compact), true);
    ModelHub hub;
    LocalModel::Options options;
    options.memoryGiB = [] { return 64.0; };
    options.freeSpace = [] { return qint64(1) << 40; };
    options.resumePending = false;
    LocalModel local(&settings, &hub, options);
    local.setVariant(LiteVariant::Compact);
    RecordingModel recorder(&local);
    QElapsedTimer loading;
    loading.start();
    if (!QCoro::waitFor(local.load())) {
        state.SkipWithError("the chat model does not load");
        qputenv("DUNMAR_HOME", previousHome);
        SettingsSuite::resetShared();
        return;
    }
    const double firstLoadSeconds = double(loading.elapsed()) / 1000.0;

    const std::vector<Expected> all = requests();
    int rulesMatch = 0, modelMatch = 0, rulesIntact = 0, modelIntact = 0, unasked = 0, acted = 0, ran = 0;
    double modelSeconds = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < all.size(); ++i) {
            const Result byRules = runOne(all[i], nullptr, nullptr, home.path(), int(i));
            QElapsedTimer timer;
            timer.start();
            const Result byModel = runOne(all[i], &recorder, &recorder, home.path(), int(i));
            modelSeconds += double(timer.elapsed()) / 1000.0;
            rulesMatch += byRules.match;
            modelMatch += byModel.match;
            rulesIntact += byRules.intact;
            modelIntact += byModel.intact;
            unasked += byModel.unaskedAdded;
            acted += byModel.modelActed;
            ++ran;
            std::printf("%2zu «%s»\n   rules: %s\n   model: %s\n", i + 1, all[i].request, byRules.summary.toUtf8().constData(),
                        byModel.summary.toUtf8().constData());
            std::fflush(stdout);
        }
    }
    qputenv("DUNMAR_HOME", previousHome);
    SettingsSuite::resetShared();
    state.SetLabel(repository.toStdString());
    state.counters["requests"] = double(ran);
    state.counters["rules_match"] = double(rulesMatch);
    state.counters["model_match"] = double(modelMatch);
    state.counters["rules_share"] = ran ? double(rulesMatch) / double(ran) : 0;
    state.counters["model_share"] = ran ? double(modelMatch) / double(ran) : 0;
    state.counters["model_acted"] = double(acted);
    state.counters["data_intact_rules"] = double(rulesIntact);
    state.counters["data_intact"] = double(modelIntact);
    state.counters["unasked_added"] = double(unasked);
    state.counters["model_late"] = double(recorder.late);
    state.counters["model_s_per_request"] = ran ? modelSeconds / double(ran) : 0;
    state.counters["first_load_s"] = firstLoadSeconds;
}
BENCHMARK_CAPTURE(BM_ThirtyRequests, smollm2_135m, kSmall)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_ThirtyRequests, smollm2_1_7b, kLarge)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
