#include "assistant/PhraseTools.h"
#include "assistant/Rules.h"
#include "reminders/ReminderPhrase.h"

namespace dunmar::rules {

using namespace phrase;

namespace {
QString s(const char *text) { return QString::fromUtf8(text); }
} // namespace

QDateTime startOfDay(const QDateTime &moment, const QDateTime &now)
{
    return moment.toTimeZone(now.timeZone()).date().startOfDay(now.timeZone());
}

std::optional<QDateTime> cancelDay(const QString &text, const QString &lowered, const QDateTime &now,
                                   const QStringList &todayWords, const QStringList &tomorrowWords)
{
    std::optional<QDateTime> day = VoiceCommand::explicitDay(text, now);
    if (!day)
        day = ReminderPhrase::parse(VoiceCommand::stripDayOfMonth(text), now).due;
    for (const QString &w : todayWords) {
        if (lowered.contains(w)) {
            day = now;
            break;
        }
    }
    for (const QString &w : tomorrowWords) {
        if (lowered.contains(w)) {
            day = now.toTimeZone(now.timeZone()).addDays(1);
            break;
        }
    }
    if (!day)
        return std::nullopt;
    return startOfDay(*day, now);
}

VoiceCommand taskFrom(const QString &rest, const QDateTime &now)
{
    const auto read = ReminderPhrase::parse(rest, now);
    if (const auto day = VoiceCommand::explicitDay(rest, now))
        return VoiceCommand::task(read.title, day);
    return VoiceCommand::task(read.title, read.due);
}

const char *const russianComputerAddress =
    "^(?:скажи компьютеру|передай компьютеру|попроси компьютер|задача компьютеру|на компьютере|компьютер)[,:]?\\s+";

bool addressesRussianComputer(const QString &lowered) { return test(lowered, russianComputerAddress); }

const char *const russianReminderLead =
    "^(?:напомни(?:те)?(?:\\s+мне)?|поставь напоминание|создай напоминание|напоминание)\\s*(?:о|об|про|что|чтобы)?\\s+";

VoiceCommand russian(const QString &request, const QStringList &names, const QDateTime &now)
{
    using C = VoiceCommand::Case;
    const QString t = VoiceCommand::normalizeRussianTime(request);
    const QString w = t.toLower();
    auto strip = [&](const char *pattern) { return VoiceCommand::textAfter(w, t, s(pattern)); };

    // A phrase addressed to the computer is its task, meetings and lists named in it included.
    if (const auto rest = strip(russianComputerAddress))
        return VoiceCommand::withText(C::Computer, *rest);
    // 1. Cancel a meeting.
    if (test(w, "отмен|удали|убери") && test(w, "встреч|созвон") && !test(w, "напоминани|задач")) {
        return VoiceCommand::cancelMeeting(VoiceCommand::russianParticipants(t, names).names,
                                           cancelDay(t, w, now, {s("сегодняшн")}, {s("завтрашн")}));
    }
    // Move a meeting: the one found goes to the new day or time.
    if (movesRussianMeeting(w))
        return russianMove(t, names, now);
    // Move a task: the one its words name goes to the new day or time.
    if (movesRussianTask(w))
        return russianTaskMove(t, now);
    // 2. Remind before a meeting.
    if (w.contains(s("до встреч"))) {
        if (const auto lead = VoiceCommand::russianLeadMinutes(w))
            return VoiceCommand::remindBeforeMeeting(VoiceCommand::russianParticipants(t, names).names, *lead);
    }
    // 3–5. Cancel a reminder, delete a task, mark done.
    if (const auto rest = strip("^(?:отмени|удали|убери|сотри)\\s+напоминани[ея]\\s*(?:о|об|про|что|чтобы)?\\s*"))
        return VoiceCommand::withText(C::CancelReminder, *rest);
    if (const auto rest = strip("^(?:удали|убери|сотри)\\s+задач[уи]\\s*"))
        return VoiceCommand::withText(C::DeleteTask, *rest);
    if (const auto rest = strip("^(?:отметь|закрой|выполни|заверши)\\s+(?:как\\s+)?(?:сделанн\\w+|выполненн\\w+|задачу|дело|напоминание)?\\s*"))
        return VoiceCommand::withText(C::Complete, *rest);
    // 6. Board card.
    if (const auto g = VoiceCommand::regexGroups(w, s("^(?:добавь|создай|запиши)\\s+(?:в\\s+проект|на\\s+доску)\\s+[«\"]?([^»\"]+?)[»\"]?\\s+(?:карточку|задачу)\\s+(.+)$"))) {
        const QString title = capitalised(trimSpaces(g->at(2)));
        if (!g->at(1).isEmpty() && !title.isEmpty())
            return VoiceCommand::projectCard(g->at(1), title);
    }
    // 7. Open a screen.
    static const char *const screens[] = {"настройки", "задачи", "планы", "совещания", "поручения",
                                          "напоминания", "проекты", "сообщения", "чат", "мой компьютер",
                                          "компьютер", "дунмар лайт", "лайт", "доску", "награды", "людей",
                                          "знакомства"};
    for (const char *screen : screens) {
        if (VoiceCommand::regexGroups(w, s("^(?:открой|покажи|перейди\\s+в|зайди\\s+в)\\s+") + s(screen)))
            return VoiceCommand::withText(C::Open, s(screen));
    }
    // 8. List.
    if (const auto g = VoiceCommand::regexGroups(w, s("(?:мои|какие|покажи|список|что)\\s+(?:у меня\\s+)?(?:есть\\s+)?(напоминани\\w*|задач\\w*|дела|поручени\\w*|поручено|проект\\w*|знакомы\\w*|люд\\w*)"));
        g && !test(w, "сегодня|завтра|недел|выходн|понедельник|вторник|сред|четверг|пятниц|суббот|воскрес|\\d")) {
        const QString kind = g->at(1).toLower();
        QString what = s("people");
        if (kind.startsWith(s("напомин")))
            what = s("reminders");
        else if (kind.startsWith(s("задач")) || kind == s("дела"))
            what = s("tasks");
        else if (kind.startsWith(s("поруч")))
            what = s("delegations");
        else if (kind.startsWith(s("проект")))
            what = s("projects");
        return VoiceCommand::withText(C::List, what);
    }
    // 9. Paired computer: read first, above.
    // 10. Reminder.
    if (const auto rest = strip(russianReminderLead))
        return VoiceCommand::withText(C::Reminder, *rest);
    // 11. Delegate.
    if (const auto g = VoiceCommand::regexGroups(t, s("^(?:поручи|попроси|передай|скажи)\\s+([А-ЯЁа-яё]+)\\s+(?:чтобы\\s+|что\\s+|сделать\\s+)?(.+)$"))) {
        const QString what = capitalised(trimSpaces(g->at(2)));
        if (!what.isEmpty())
            return VoiceCommand::delegate(VoiceCommand::nominativeFromDative(g->at(1), names), what);
    }
    // 12–13. Task.
    if (const auto rest = strip("^(?:добавь|запиши|создай|новая|поставь)?\\s*задач[уаи]\\s*"))
        return taskFrom(*rest, now);
    if (const auto rest = strip("^(?:надо|нужно)\\s+"))
        return taskFrom(*rest, now);
    // 14. Agenda.
    const bool question = request.trimmed().endsWith(u'?') || test(w, "^(какие|какая|что|есть ли|чем|покажи|расскажи|сводк|я |у меня)");
    const bool agendaWords = test(w, "встреч|план|дел[аоу]?\\b|задач|напоминан|расписан|занят|свобод|что у меня|что сегодня|что завтра|сводк|выходн|на недел|в месяц");
    const bool actionVerb = test(w, "^(назнач|запланир|поставь|создай|добавь|организ|устрой|сделай|отмен|напомни|поручи)");
    if (agendaWords && question && !actionVerb)
        return VoiceCommand::agendaCommand(w, t, now);
    // 15. Meeting.
    if (test(w, "встреч|созвон|переговор|совещание с |звонок\\s+со?\\s|видеозвон|собеседовани|при[её]м\\s+(?:у|к)\\s")
        && !test(w, "^(запиш|начни|включи)"))
        return russianMeeting(t, names, now);
    // 16–17. Voice note, recording.
    if (w.contains(s("заметк")))
        return VoiceCommand::bare(C::Note);
    if (test(w, "запиш|запись|записыв|совещани|планёрк|планерк|диктофон"))
        return VoiceCommand::bare(C::Record);
    // 18. Question.
    if (question || test(w, "^(сколько|когда|где|как|почему|зачем|кто|чем|какой|какая|какое|какие|что|есть ли|можно ли|how|what|when|where|why|who|which|do |does |is |are |can |could |will |should )"))
        return VoiceCommand::withText(C::Ask, t);
    // 19. Reminder or task by its time.
    const auto read = ReminderPhrase::parse(t, now);
    if (!read.due || read.title.size() < 3)
        return VoiceCommand::withText(C::Ask, t);
    // A repeat is a reminder's, read again as the reminders field reads it.
    if (read.hasTime || read.repeatRule)
        return VoiceCommand::withText(C::Reminder, t);
    return VoiceCommand::task(read.title, read.due);
}

} // namespace dunmar::rules
