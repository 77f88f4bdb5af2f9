#include "assistant/AssistantEngine.h"
#include "assistant/ModelGuard.h"

#include "kit/Formatters.h"
#include "kit/UiText.h"
#include "assistant/ActionReader.h"
#include "assistant/AppHelp.h"
#include "assistant/PhraseTools.h"
#include "llm/Pending.h"
#include "llm/TextModel.h"
#include "platform/Clock.h"
#include "reminders/RepeatRule.h"

#include <qcorotask.h>

namespace dunmar::assistant {

namespace {

QString s(const char *text) { return QString::fromUtf8(text); }
using K = AssistantReply::Kind;

// What a command not run in a batch was about, for the choice that stopped it.
QString described(const VoiceCommand &c)
{
    if (!c.title.isEmpty())
        return c.title;
    if (!c.text.isEmpty())
        return c.text;
    if (!c.what.isEmpty())
        return c.what;
    return VoiceCommand::caseName(c.kind);
}

} // namespace

Engine::Engine(EngineServices services, Executors executors, QObject *parent)
    : QObject(parent), m_services(std::move(services)), m_executors(std::move(executors))
{
}

Engine::~Engine() = default;

QString Engine::offlineText()
{
    return uiText("Без интернета я ставлю напоминания, назначаю встречи, добавляю задачи и поручения и отвечаю, как пользоваться Дунмаром. Для остального скачайте Дунмар Лайт или подключитесь к сети.");
}

void Engine::log(const QString &line) const
{
    if (m_services.diagnostics)
        m_services.diagnostics(line);
}

bool Engine::meetingContext(const QString &request, const QList<Exchange> &earlier)
{
    if (VoiceCommand::mentionsMeeting(request))
        return true;
    for (const auto &[said, answered] : earlier.mid(std::max<qsizetype>(0, earlier.size() - 2))) {
        const QString text = (said + u' ' + answered).toLower();
        if (phrase::test(text, "встреч|встрет|созвон|совещани|планёрк|планерк|переговор|собеседовани|конференц|видеозвон|зум|звонок\\s+со?\\s|при[её]м\\s+(?:у|к)\\s|увидимся|увидеться")
            || phrase::test(text, "\\b(meetings?|meet|meet up|catch-?up|one-on-one|1:1|interview|appointment|conference|sync|stand-?up|zoom|video call|calls?\\s+with)\\b"))
            return true;
    }
    return false;
}

AssistantReply Engine::summarise(const QList<AssistantReply> &replies)
{
    AssistantReply out;
    qsizetype done = 0;
    QStringList lines;
    QList<std::function<bool()>> undos;
    for (const auto &r : replies) {
        if (r.kind == K::Done) {
            ++done;
            if (r.undo)
                undos.append(r.undo);
        }
        if (r.kind == K::Answer)
            lines.append(r.title);
        else if (r.kind == K::Failed)
            lines.append(s("✗ ") + r.title);
        else
            lines.append(s("✓ ") + r.title + (r.detail.isEmpty() ? QString() : s("\n   ") + r.detail));
    }
    out.kind = done > 0 ? K::Done : K::Failed;
    out.icon = s("checkmark.circle");
    out.title = done == replies.size() ? uiText("Сделано: %1").arg(replies.size())
                                       : uiText("Сделано %1 из %2").arg(done).arg(replies.size());
    out.detail = lines.join(u'\n');
    if (!undos.isEmpty()) {
        out.undo = [undos] {
            bool all = true;
            for (const auto &undo : undos)
                all = undo() && all;
            return all;
        };
    }
    return out;
}

QCoro::Task<std::optional<QString>> completeWithin(TextModel *model, QString system, QString user, qint64 maxTokens,
                                                   float temperature, qint64 limitMs, QObject *context)
{
    Pending<std::optional<QString>> result;
    Clock &clock = Clock::instance();
    const Clock::TimerId watchdog = clock.schedule(limitMs, [result] { result.resolve(std::nullopt); });
    QCoro::connect(model->completeObject(std::move(system), std::move(user), maxTokens, temperature), context,
                   [result](std::optional<QString> text) { result.resolve(std::move(text)); });
    std::optional<QString> text = co_await result;
    if (Clock::alive(&clock))
        clock.cancel(watchdog);
    co_return text;
}

QCoro::Task<QList<VoiceCommand>> Engine::modelCommands(QString request, QList<Exchange> earlier, bool needed)
{
    if (!m_services.chooseModel)
        co_return QList<VoiceCommand>{};
    const ModelPick pick = co_await m_services.chooseModel(needed);
    if (!pick.model)
        co_return QList<VoiceCommand>{};
    const bool english = appLanguageIsEnglish();
    const QDateTime now = Clock::instance().localNow();
    const QTimeZone zone = now.timeZone();
    QList<AssistantPrompt::UpcomingEvent> upcoming;
    if (m_executors.meetings) {
        const QDateTime from = now.date().startOfDay(zone);
        for (const auto &e : m_executors.meetings->events(from, now.date().addDays(30).startOfDay(zone)))
            upcoming.append({e.title, e.start, e.allDay, e.people});
    }
    const QStringList names = m_services.knownNames ? m_services.knownNames() : QStringList();
    const QString summary = AssistantPrompt::appStateSummary(m_services.summary ? m_services.summary() : AssistantPrompt::SummaryData(),
                                                             now, english);
    const QString system = AssistantPrompt::systemText(now, names, summary,
                                                       AssistantPrompt::upcomingMeetingLines(upcoming, now, english), english);
    const QString user = AssistantPrompt::userText(request, earlier, ActionMemory::shared().recent(), english);
    QPointer<Engine> self(this);
    const auto text = co_await completeWithin(pick.model, system, user, maxTokens, temperature,
                                              pick.onDevice ? deviceLimitMs : networkLimitMs, this);
    if (!self || !text)
        co_return QList<VoiceCommand>{};
    const ModelActions read = readModelAnswer(*text, false, request, now, meetingContext(request, earlier));
    if (read.refused)
        log(s("помощник: ответ модели отклонён — ") + *read.refused);
    // Only what the request itself asks for: the model never touches a record it was not asked to.
    const QList<VoiceCommand> kept = requestKindCommands(read.commands, VoiceCommand::parse(request, names, now), request);
    if (kept.size() < read.commands.size())
        log(s("помощник: действий модели не по просьбе — ") + QString::number(read.commands.size() - kept.size()));
    co_return kept;
}

QString Engine::agenda(const VoiceCommand &c)
{
    const QDateTime now = Clock::instance().localNow();
    AgendaData data;
    if (m_executors.meetings) {
        data.calendarAccess = m_executors.meetings->calendarAccess();
        const auto [from, to] = agendaEventWindow(c.from, c.to, now);
        data.events = m_executors.meetings->events(from, to);
        std::stable_sort(data.events.begin(), data.events.end(), [](const auto &a, const auto &b) { return a.start < b.start; });
    }
    if (m_executors.tasks)
        data.tasks = m_executors.tasks->agendaTasks();
    if (m_executors.reminders)
        data.reminders = m_executors.reminders->openReminders();
    if (m_executors.plans)
        data.planTasks = m_executors.plans->planTasks();
    if (m_executors.assignments)
        data.overdueAssignments = m_executors.assignments->overdue(agendaOverdueLines);
    return agendaAnswer(c.from, c.to, c.meetingsOnly, data, now);
}

QCoro::Task<AssistantReply> Engine::question(QString question)
{
    const bool online = m_services.online ? m_services.online() : false;
    if (!online) {
        if (const auto help = AppHelp::answer(question, false))
            co_return AssistantReply::make(K::Answer, *help);
    }
    QPointer<Engine> self(this);
    std::optional<QString> answer;
    if (m_services.ask)
        answer = co_await m_services.ask(question);
    if (!self)
        co_return AssistantReply::failed(uiText("Не получилось"));
    if (answer && !answer->trimmed().isEmpty())
        co_return AssistantReply::make(K::Answer, *answer);
    if (const auto help = AppHelp::answer(question, true))
        co_return AssistantReply::make(K::Answer, *help);
    co_return AssistantReply::failed(online ? uiText("Не получилось ответить — проверьте интернет или скачайте Дунмар Лайт")
                                            : offlineText());
}

QCoro::Task<AssistantReply> Engine::performCommand(VoiceCommand c)
{
    using C = VoiceCommand::Case;
    log(s("команда: ") + VoiceCommand::caseName(c.kind));
    const QDateTime now = Clock::instance().localNow();
    if (const auto broken = c.limitBroken(now))
        co_return AssistantReply::failed(*broken);
    auto missing = [] { return AssistantReply::failed(uiText("Не получилось")); };
    switch (c.kind) {
    case C::Meeting:
        co_return m_executors.meetings ? m_executors.meetings->createMeeting(c) : missing();
    case C::CancelMeeting:
        co_return m_executors.meetings ? m_executors.meetings->cancelMeeting(c.people, c.day) : missing();
    case C::MoveMeeting:
        co_return m_executors.meetings ? m_executors.meetings->moveMeeting(c) : missing();
    case C::MoveTask:
        co_return m_executors.tasks ? m_executors.tasks->moveTask(c) : missing();
    case C::RemindBeforeMeeting:
        co_return m_executors.meetings ? m_executors.meetings->remindBeforeMeeting(c.people, c.minutes) : missing();
    case C::Reminder:
        co_return m_executors.reminders ? m_executors.reminders->addReminder(c.text, now) : missing();
    case C::Task:
        co_return m_executors.tasks ? m_executors.tasks->addTask(c.title, c.day) : missing();
    case C::Delegate:
        co_return m_executors.assignments ? m_executors.assignments->delegate(c.person, c.what) : missing();
    case C::Agenda:
        co_return AssistantReply::make(K::Answer, agenda(c));
    case C::Computer:
        if (m_executors.computer)
            co_return co_await m_executors.computer->offer(c.text);
        co_return ComputerCommand::unlinked();
    case C::Ask:
        co_return co_await question(c.text);
    case C::Chat:
        co_return AssistantReply::make(K::Answer, c.text);
    case C::CancelReminder:
        co_return m_executors.reminders ? m_executors.reminders->findReminders(c.text, false) : missing();
    case C::DeleteTask:
        co_return m_executors.tasks ? m_executors.tasks->findTasks(c.text, false) : missing();
    case C::Complete: {
        if (m_executors.tasks) {
            AssistantReply tasks = m_executors.tasks->findTasks(c.text, true);
            if (tasks.kind == K::Choose || !m_executors.reminders)
                co_return tasks;
        }
        co_return m_executors.reminders ? m_executors.reminders->findReminders(c.text, true) : missing();
    }
    case C::List: {
        QString text;
        if (c.text == s("reminders") && m_executors.reminders)
            text = m_executors.reminders->listText();
        else if (c.text == s("tasks") && m_executors.tasks)
            text = m_executors.tasks->listText();
        else if (c.text == s("delegations") && m_executors.assignments)
            text = m_executors.assignments->listText();
        else if (c.text == s("projects") && m_executors.projects)
            text = m_executors.projects->listText();
        else if (m_executors.people)
            text = m_executors.people->listText();
        else
            co_return missing();
        co_return AssistantReply::make(K::Answer, text);
    }
    case C::Open:
        co_return m_executors.screens ? m_executors.screens->openScreen(c.text) : missing();
    case C::ProjectCard:
        co_return m_executors.projects ? m_executors.projects->addBoardCard(c.project, c.title) : missing();
    case C::Note:
    case C::Record:
        if (m_executors.recordings)
            co_return co_await m_executors.recordings->start(c.kind == C::Note);
        co_return missing();
    }
    co_return missing();
}

QCoro::Task<AssistantReply> Engine::runCommand(QString text, QList<Exchange> earlier)
{
    const QString request = text.trimmed();
    if (request.isEmpty())
        co_return AssistantReply::failed(uiText("Ничего не расслышал — скажите ещё раз"));
    QPointer<Engine> self(this);
    const QStringList names = m_services.knownNames ? m_services.knownNames() : QStringList();
    const QDateTime readAt = Clock::instance().localNow();
    const QList<VoiceCommand> rules = VoiceCommand::parse(request, names, readAt);
    const bool usable = !rules.isEmpty()
                        && std::none_of(rules.cbegin(), rules.cend(), [](const VoiceCommand &c) { return c.kind == VoiceCommand::Case::Ask; });
    const bool online = m_services.online ? m_services.online() : false;

    QList<VoiceCommand> commands;
    bool decided = false;
    // The model's actions carry no repeat: a repeating reminder the rules read is theirs.
    const bool repeats = usable && std::all_of(rules.cbegin(), rules.cend(), [](const VoiceCommand &c) {
        return c.kind == VoiceCommand::Case::Reminder && RepeatRule::parse(c.text);
    });
    if (repeats) {
        commands = rules;
        decided = true;
    } else if (!online) {
        if (const auto help = AppHelp::answer(request, false)) {
            commands = {VoiceCommand::withText(VoiceCommand::Case::Chat, *help)};
            decided = true;
        } else if (usable) {
            commands = rules;
            decided = true;
        }
    }
    if (!decided) {
        const QList<VoiceCommand> model = co_await modelCommands(request, earlier, !usable);
        if (!self)
            co_return AssistantReply::failed(uiText("Не получилось"));
        const bool acts = std::any_of(model.cbegin(), model.cend(), [](const VoiceCommand &c) {
            return c.kind != VoiceCommand::Case::Ask && c.kind != VoiceCommand::Case::Chat;
        });
        bool onDevice = false;
        if (!acts && usable && online && !model.isEmpty() && m_services.chooseModel) {
            onDevice = (co_await m_services.chooseModel(false)).onDevice;
            if (!self)
                co_return AssistantReply::failed(uiText("Не получилось"));
        }
        // Where the rules read the request, the model's actions run only when they say the same.
        const bool disagrees = acts && usable && !agreesWithRules(model, rules, request, readAt);
        if (disagrees)
            log(s("помощник: действия модели расходятся с правилами — взяты правила"));
        if (disagrees)
            commands = rules;
        else if (acts)
            commands = model;
        else if (usable && (!online || model.isEmpty() || onDevice))
            commands = rules;
        else
            commands = model;
    }
    if (commands.isEmpty()) {
        if (const auto help = AppHelp::answer(request, false))
            commands = {VoiceCommand::withText(VoiceCommand::Case::Chat, *help)};
    }
    if (commands.isEmpty())
        commands = rules;
    if (commands.isEmpty())
        co_return AssistantReply::failed(online ? uiText("Не понял") : offlineText());

    const QDateTime now = Clock::instance().now();
    if (commands.size() == 1) {
        AssistantReply reply = co_await performCommand(commands.first());
        if (self)
            ActionMemory::shared().remember(reply, now);
        co_return reply;
    }
    QList<AssistantReply> replies;
    for (qsizetype i = 0; i < commands.size(); ++i) {
        AssistantReply reply = co_await performCommand(commands[i]);
        if (!self)
            co_return AssistantReply::failed(uiText("Не получилось"));
        ActionMemory::shared().remember(reply, Clock::instance().now());
        if (reply.kind == K::Left || reply.kind == K::Choose) {
            if (reply.kind == K::Choose && i + 1 < commands.size()) {
                QStringList rest;
                for (qsizetype j = i + 1; j < commands.size(); ++j)
                    rest.append(described(commands[j]));
                const QString notRun = uiText("Не выполнено: %1").arg(rest.join(s("; ")));
                reply.detail = reply.detail.isEmpty() ? notRun : reply.detail + u'\n' + notRun;
            }
            co_return reply;
        }
        replies.append(reply);
    }
    co_return summarise(replies);
}

} // namespace dunmar::assistant
