#include "assistant/PhraseTools.h"
#include "assistant/Rules.h"

namespace dunmar::rules {

using namespace phrase;

namespace {
QString s(const char *text) { return QString::fromUtf8(text); }
} // namespace

const char *const englishComputerAddress =
    "^(?:hey\\s+)?(?:(?:tell|ask) (?:my |the )?computer[,:]?\\s+(?:to\\s+)?"
    "|(?:send to (?:my |the )?computer|on (?:my |the )?computer|computer)[,:]?\\s+)";

bool addressesEnglishComputer(const QString &lowered) { return test(lowered, englishComputerAddress); }

const char *const englishReminderLead =
    "^(?:please\\s+)?(?:remind(?:\\s+me)?|set\\s+(?:a\\s+|up\\s+a\\s+)?reminder|create\\s+(?:a\\s+)?reminder|add\\s+(?:a\\s+)?reminder|new\\s+reminder|reminder)\\s*(?:to|about|that|of|for|:)?\\s+";

std::optional<VoiceCommand> english(const QString &request, const QStringList &names, const QDateTime &now)
{
    using C = VoiceCommand::Case;
    const QString r = VoiceCommand::normalizeEnglishTime(VoiceCommand::normalizeRussianTime(request));
    const QString sl = r.toLower();
    const bool isEnglish = VoiceCommand::looksEnglish(sl);
    auto strip = [&](const char *pattern) { return VoiceCommand::textAfter(sl, r, s(pattern)); };
    auto match = [&](const char *pattern) { return VoiceCommand::regexGroups(r, s(pattern)); };

    // A phrase addressed to the computer is its task, meetings and lists named in it included.
    if (const auto rest = strip(englishComputerAddress))
        return VoiceCommand::withText(C::Computer, *rest);
    // 1. Cancel a meeting.
    if (isEnglish && test(sl, "\\b(cancel|call off|delete|remove|drop)\\b") && test(sl, "\\b(meetings?|calls?|appointments?)\\b")
        && !test(sl, "\\b(reminders?|tasks?)\\b")) {
        return VoiceCommand::cancelMeeting(VoiceCommand::englishParticipants(r, names).names,
                                           cancelDay(r, sl, now, {s("today's"), s("todays")},
                                                     {s("tomorrow's"), s("tomorrows")}));
    }
    // Move a meeting.
    if (isEnglish && movesEnglishMeeting(sl))
        return englishMove(r, names, now);
    // 2. Remind before a meeting.
    if (isEnglish && test(sl, "before (the |my |our |this )?(meeting|call|appointment)")) {
        if (const auto lead = VoiceCommand::englishLeadMinutes(sl))
            return VoiceCommand::remindBeforeMeeting(VoiceCommand::englishParticipants(r, names).names, *lead);
    }
    // 3–4. Cancel a reminder, delete a task.
    if (const auto rest = strip("^(?:please\\s+)?(?:cancel|delete|remove|erase|clear)\\s+(?:the\\s+|my\\s+|that\\s+)?reminders?\\s*(?:about|to|that|for|of|re|:)?\\s*"))
        return VoiceCommand::withText(C::CancelReminder, *rest);
    if (const auto rest = strip("^(?:please\\s+)?(?:delete|remove|erase)\\s+(?:the\\s+|my\\s+|that\\s+)?(?:task|to-?do)s?\\s*(?:about|to|for|called|:)?\\s*"))
        return VoiceCommand::withText(C::DeleteTask, *rest);
    // 5. Mark done.
    {
        auto g = match("^(?:please\\s+)?mark\\s+(?:the\\s+|my\\s+)?(?:task\\s+|reminder\\s+|to-?do\\s+)?(.+?)\\s+(?:as\\s+)?(?:done|complete|completed|finished)$");
        if (!g)
            g = match("^(?:please\\s+)?(?:tick off|check off|cross off|close|complete|finish)\\s+(?:the\\s+|my\\s+)?(?:task\\s+|reminder\\s+|to-?do\\s+)?(.+?)(?:\\s+(?:as\\s+)?(?:done|complete|completed|finished))?$");
        if (g) {
            const QString what = g->at(1).trimmed();
            if (!what.isEmpty())
                return VoiceCommand::withText(C::Complete, capitalised(what));
        }
    }
    // 6. Board card.
    {
        struct Card { const char *pattern; int title; int board; };
        static const Card cards[] = {
            {"^(?:please\\s+)?(?:add|create|put|make)\\s+(?:a\\s+|new\\s+|the\\s+)?(?:card|task)\\s+(.+?)\\s+(?:to|in|into|on)\\s+(?:the\\s+)?(?:project|board)\\s+[«\"“]?([^»\"”]+?)[»\"”]?$", 1, 2},
            {"^(?:please\\s+)?(?:add|create|put)\\s+(?:to|in|into|on)\\s+(?:the\\s+)?(?:project|board)\\s+[«\"“]?([^»\"”]+?)[»\"”]?\\s+(?:a\\s+|the\\s+)?(?:card|task)\\s+(.+)$", 2, 1},
            {"^(?:please\\s+)?(?:add|put)\\s+(?:a\\s+card\\s+|a\\s+task\\s+)?(.+?)\\s+(?:to|in|into|on)\\s+(?:the\\s+)?[«\"“]?([^»\"”]+?)[»\"”]?\\s+(?:project|board)$", 1, 2},
        };
        for (const Card &card : cards) {
            if (const auto g = match(card.pattern)) {
                const QString title = capitalised(trimSpaces(g->at(card.title)));
                if (!title.isEmpty() && !g->at(card.board).isEmpty())
                    return VoiceCommand::projectCard(g->at(card.board), title);
            }
        }
    }
    // 7. Open a screen.
    {
        static const char *const screens[] = {"settings", "preferences", "tasks", "to-?dos", "plans", "meetings",
                                              "delegations", "assignments", "reminders", "projects", "messages",
                                              "chats?", "my computer", "computer", "dunmar lite", "lite", "board",
                                              "awards", "rewards", "people", "contacts", "team", "daily brief",
                                              "brief", "summary"};
        for (const char *screen : screens) {
            const auto g = VoiceCommand::regexGroups(sl, s("^(?:please\\s+)?(?:open|show(?:\\s+me)?|go\\s+to|switch\\s+to|take\\s+me\\s+to)\\s+(?:the\\s+|my\\s+)?(")
                                                             + s(screen) + s(")\\b"));
            if (g)
                return VoiceCommand::withText(C::Open, g->at(1));
        }
    }
    // 8. List.
    if (isEnglish) {
        const auto g = VoiceCommand::regexGroups(sl, s("\\b(?:my|what|which|show|list|any)\\s+(?:are\\s+)?(?:my\\s+)?(?:open\\s+|current\\s+|pending\\s+)?(reminders?|tasks?|to-?dos?|delegations?|assignments?|delegated|projects?|contacts|people|acquaintances)\\b"));
        if (g && !test(sl, "today|tomorrow|tonight|week|weekend|month|monday|tuesday|wednesday|thursday|friday|saturday|sunday|\\d")) {
            const QString kind = g->at(1).toLower();
            QString what = s("people");
            if (kind.startsWith(s("remind")))
                what = s("reminders");
            else if (kind.startsWith(s("task")) || kind.startsWith(s("to")))
                what = s("tasks");
            else if (kind.startsWith(s("deleg")) || kind.startsWith(s("assign")))
                what = s("delegations");
            else if (kind.startsWith(s("project")))
                what = s("projects");
            return VoiceCommand::withText(C::List, what);
        }
    }
    // 9. Paired computer: read first, above.
    // 10. Reminder.
    if (const auto rest = strip(englishReminderLead))
        return VoiceCommand::withText(C::Reminder, VoiceCommand::reorderReminderText(*rest));
    // 11. Delegate, thing first.
    if (const auto g = match("^(?:please\\s+)?(?:delegate|assign|give)\\s+(.+?)\\s+to\\s+(\\p{L}+)$")) {
        if (!englishNotAPerson().contains(g->at(2).toLower())) {
            return VoiceCommand::delegate(VoiceCommand::matchKnownName(g->at(2), names).value_or(capitalised(g->at(2))),
                                          capitalised(g->at(1)));
        }
    }
    // 12. Delegate, person first.
    if (const auto g = match("^(?:please\\s+)?(?:delegate\\s+to|assign\\s+to|ask|tell|have|get)\\s+(\\p{L}+)[,:]?\\s+(?:to\\s+|that\\s+|he\\s+should\\s+|she\\s+should\\s+)?(.+)$")) {
        const QString who = g->at(1).toLower();
        if (!englishNotAPerson().contains(who) && who != s("dunmar")) {
            return VoiceCommand::delegate(VoiceCommand::matchKnownName(g->at(1), names).value_or(capitalised(g->at(1))),
                                          capitalised(g->at(2)));
        }
    }
    // 13–14. Task, need to.
    if (const auto rest = strip("^(?:please\\s+)?(?:(?:add|create|make|put|set|new)\\s+)?(?:a\\s+|new\\s+|the\\s+)?(?:task|to-?do)\\b\\s*(?::|to|called|named)?\\s*"))
        return taskFrom(*rest, now);
    if (const auto rest = strip("^(?:i\\s+)?(?:need\\s+to|have\\s+to|must|gotta|got\\s+to)\\s+"))
        return taskFrom(*rest, now);
    // 15. Agenda, meeting, note, recording.
    if (isEnglish) {
        const bool agendaWords = test(sl, "\\b(meetings?|plans?|schedule|agenda|calendar|busy|free|tasks?|to-?dos?|reminders?|appointments?|calls?|brief|summary|weekend|this week|next week|this month|next month)\\b|what do i have|what's on|whats on|what is on|my day");
        const bool question = request.trimmed().endsWith(u'?')
                              || test(sl, "^(what|which|do i|am i|are there|is there|any|show|tell me|how|when|have i|what's|whats|list|give me|read)\\b");
        const bool actionVerb = test(sl, "^(please\\s+)?(schedule|set up|book|plan|create|add|make|arrange|organi[sz]e|put|cancel|remind|delegate|ask|tell (?!me))");
        if (agendaWords && question && !actionVerb)
            return VoiceCommand::agendaCommand(sl, r, now);
        if (test(sl, "\\b(meeting|appointment|catch-?up|one-on-one|1:1)\\b|\\b(a|the)\\s+call\\b|\\bcall\\s+with\\b")
            && !test(sl, "^(record|start|begin|turn on)"))
            return englishMeeting(r, names, now);
        if (test(sl, "\\bnotes?\\b"))
            return VoiceCommand::bare(C::Note);
        if (test(sl, "\\b(record|recording|dictaphone|voice memo|transcrib\\w*|stand-?up|meeting)\\b"))
            return VoiceCommand::bare(C::Record);
    }
    return std::nullopt;
}

} // namespace dunmar::rules
