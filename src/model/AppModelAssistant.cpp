#include "model/AppModel.h"
#include "model/AssistantComputerLink.h"

#include "kit/Formatters.h"
#include "assistant/AssistantEngine.h"
#include "assistant/MeetingTexts.h"
#include "assistant/OwnDataQuestion.h"
#include "assistant/ScreenshotTasks.h"
#include "assistant/ProjectExecutors.h"
#include "assistant/StoreExecutors.h"
#include "assistant/StoreSummary.h"
#include "assistant/TeamExecutors.h"
#include "assistant/VoiceRecordings.h"
#include "cloud/DataVault.h"
#include "cloud/DunmarCloud.h"
#include "cloud/NetStatus.h"
#include "llm/LocalModel.h"
#include "people/PeopleStore.h"
#include "people/ProfileCache.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/events/EventStore.h"
#include "reminders/CalendarStore.h"
#include "reminders/RemindersStore.h"

namespace dunmar {

assistant::Engine *AppModel::assistantEngine()
{
    if (m_assistant)
        return m_assistant;
    assistant::EngineServices services;
    services.knownNames = [this] { return knownNames(); };
    services.online = [] { return NetStatus::shared()->reachable; };
    services.chooseModel = [this](bool needed) -> QCoro::Task<assistant::ModelPick> {
        TextModel *model = co_await textModel(needed);
        co_return assistant::ModelPick{model, model && model == static_cast<TextModel *>(m_localModel)};
    };
    services.summary = [this] {
        assistant::SummaryStores stores{m_reminders, m_tasks, m_team, m_projects, m_meetings,
                                        m_localModel && m_localModel->isDownloaded(), std::nullopt};
        if (const auto team = m_cloud->team())
            stores.teamName = team->name;
        return assistant::summaryData(stores);
    };
    services.diagnostics = [](const QString &line) { platform::log(line); };
    services.ask = [this](QString question) -> QCoro::Task<std::optional<QString>> {
        QPointer<AppModel> self(this);
        const auto answer = co_await ask(std::move(question));
        if (!self || !answer)
            co_return std::nullopt;
        co_return answer->first;
    };
    assistant::Executors executors;
    executors.reminders = std::make_unique<assistant::StoreReminders>(m_reminders);
    executors.tasks = std::make_unique<assistant::StoreTasks>(m_tasks);
    auto dossier = std::make_shared<assistant::StoreDossier>(m_people);
    auto finder = std::make_shared<assistant::StorePeopleFinder>(m_people, m_members, ProfileCache::shared(), m_cloud,
                                                                 m_calendar);
    executors.meetings = std::make_unique<assistant::CalendarMeetings>(m_calendar, events::EventStore::shared(), dossier,
                                                                     finder);
    executors.screens = std::make_unique<assistant::NavigationScreens>(m_nav);
    executors.assignments = std::make_unique<assistant::StoreAssignments>(m_team, m_nav, finder, dossier);
    executors.projects = std::make_unique<assistant::StoreProjects>(m_projects);
    executors.people = std::make_unique<assistant::StorePeopleList>(m_people);
    executors.recordings = std::make_unique<assistant::VoiceFlowRecordings>(m_voice, m_nav);
    executors.plans = std::make_unique<assistant::StorePlanTasks>(m_meetings);
    // Each computer command works on a link of its own.
    executors.computer = std::make_unique<assistant::ComputerCommand>(
        [cloud = QPointer<DunmarCloud>(m_cloud), settings = standardSuite()]()
            -> std::shared_ptr<assistant::ComputerLinkPort> {
            if (!cloud)
                return nullptr;
            return std::make_shared<AssistantComputerLink>(cloud, DataVault::shared(), settings);
        },
        [this](const QString &icon, const QString &text) { m_nav->showNotice(icon, text); });
    m_assistant = new assistant::Engine(std::move(services), std::move(executors), this);
    return m_assistant;
}

ScreenshotTasks *AppModel::screenshots()
{
    if (m_screenshots)
        return m_screenshots;
    ScreenshotHooks hooks;
    hooks.textModel = [this]() -> QCoro::Task<TextModel *> {
        TextModel *model = co_await textModel();
        co_return model;
    };
    hooks.deviceModel = [this]() -> TextModel * { return m_localModel; };
    hooks.notice = [this](const QString &icon, const QString &text) { m_nav->showNotice(icon, text); };
    hooks.bringForward = [this] {
        m_nav->setScreen(AppScreen::of(AppScreen::Kind::App));
        m_nav->setDesk(AppDesk::of(AppDesk::Kind::Tab));
        m_nav->setTab(AppTab::Value::Tasks);
        m_nav->setShowProjects(false);
    };
    hooks.shelfFolder = [] { return Paths::supportDir() + QStringLiteral("/PanelShelf"); };
    hooks.english = appLanguageIsEnglish;
    hooks.tasks = m_tasks;
    m_screenshots = new ScreenshotTasks(std::move(hooks), this);
    return m_screenshots;
}

QCoro::Task<std::optional<std::pair<QString, QList<Meeting>>>> AppModel::ask(QString question,
                                                                            QList<std::pair<QString, QString>> history)
{
    QPointer<AppModel> self(this);
    TextModel *model = co_await textModel();
    if (!self || !model)
        co_return std::nullopt;
    const auto answer = co_await OwnDataQuestion::ask(model, std::move(question), std::move(history), m_meetings->meetings(),
                                                      m_tasks->tasks(), assistant::askAssignments(m_team), Clock::instance().localNow());
    if (!answer)
        co_return std::nullopt;
    co_return std::pair{answer->text, answer->cited};
}

namespace {

MeetingTexts::FindPerson dossierOf(PeopleStore *people)
{
    QPointer<PeopleStore> store = people;
    return [store](const QString &name) -> std::optional<MeetingTexts::PersonLines> {
        if (!store)
            return std::nullopt;
        const auto person = store->findByName(name);
        if (!person)
            return std::nullopt;
        MeetingTexts::PersonLines lines;
        if (!person->notes.isEmpty())
            lines.lastNote = person->notes.last().text;
        lines.metWhere = person->metWhere;
        QStringList last;
        for (const auto &note : person->notes.mid(std::max<qsizetype>(0, person->notes.size() - 3)))
            last.append(note.text);
        const QString subtitle = person->subtitle();
        lines.notesLine = person->name + (subtitle.isEmpty() ? QString() : QStringLiteral(" (") + subtitle + u')')
                          + QStringLiteral(": ") + last.join(QStringLiteral("; "));
        return lines;
    };
}

} // namespace

QStringList AppModel::personBriefText(const QStringList &attendees, const QString &topic) const
{
    return MeetingTexts::personBriefText(attendees, topic, m_meetings->meetings(), assistant::askAssignments(m_team),
                                         dossierOf(m_people), Clock::instance().localNow());
}

QCoro::Task<std::optional<QString>> AppModel::meetingBrief(QString title, QDateTime start, QStringList people)
{
    QPointer<AppModel> self(this);
    TextModel *model = co_await textModel();
    if (!self || !model)
        co_return std::nullopt;
    // A named value, not a braced temporary: GCC 12 destroys a braced
    // temporary argument of a coroutine call inside co_await twice.
    MeetingTexts::CalendarMeeting meeting{std::move(title), start, std::move(people)};
    co_return co_await MeetingTexts::meetingBrief(model, std::move(meeting), m_meetings->meetings(), m_tasks->tasks(),
                                                  assistant::askAssignments(m_team), dossierOf(m_people),
                                                  Clock::instance().localNow());
}

QString AppModel::meetingSummaryText(const Meeting &meeting) const
{
    return MeetingTexts::summaryText(meeting, m_settings->myName());
}

QCoro::Task<std::optional<QString>> AppModel::writeFollowUpEmail(Meeting meeting)
{
    QPointer<AppModel> self(this);
    TextModel *model = co_await textModel();
    if (!self || !model)
        co_return std::nullopt;
    co_return co_await MeetingTexts::writeFollowUpEmail(model, std::move(meeting), m_settings->myName());
}

QCoro::Task<AssistantReply> AppModel::runCommand(QString text, QList<std::pair<QString, QString>> earlier)
{
    return assistantEngine()->runCommand(std::move(text), std::move(earlier));
}

} // namespace dunmar
