#include "assistant/ModelGuard.h"

#include "assistant/Search.h"
#include "reminders/ReminderPhrase.h"

#include <algorithm>

namespace dunmar::assistant {

namespace {

using C = VoiceCommand::Case;

bool acting(const VoiceCommand &c)
{
    return c.kind != C::Ask && c.kind != C::Chat;
}

// Half the words of one found in the other, either way round.
bool alike(const QString &a, const QString &b)
{
    if (a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0)
        return true;
    return std::max(matchScore(a, b), matchScore(b, a)) >= 0.5;
}

bool samePeople(const QStringList &a, const QStringList &b)
{
    if (a.size() != b.size())
        return false;
    return std::all_of(a.cbegin(), a.cend(), [&](const QString &name) {
        return std::any_of(b.cbegin(), b.cend(), [&](const QString &other) { return alike(name, other); });
    });
}

std::optional<QDate> dayOf(const std::optional<QDateTime> &moment, const QDateTime &now)
{
    if (!moment || !moment->isValid())
        return std::nullopt;
    return moment->toTimeZone(now.timeZone()).date();
}

bool agrees(const VoiceCommand &m, const VoiceCommand &r, const QDateTime &now)
{
    if (m.kind != r.kind)
        return false;
    switch (r.kind) {
    case C::Meeting:
        return alike(m.title, r.title) && dayOf(m.start, now) == dayOf(r.start, now);
    case C::Task:
        return alike(m.title, r.title) && dayOf(m.day, now) == dayOf(r.day, now);
    case C::Reminder: {
        const auto mine = ReminderPhrase::parse(m.text, now), theirs = ReminderPhrase::parse(r.text, now);
        return alike(mine.title, theirs.title) && dayOf(mine.due, now) == dayOf(theirs.due, now);
    }
    case C::CancelMeeting:
        return samePeople(m.people, r.people) && dayOf(m.day, now) == dayOf(r.day, now);
    case C::MoveMeeting:
        return samePeople(m.people, r.people) && dayOf(m.day, now) == dayOf(r.day, now)
            && dayOf(m.start, now) == dayOf(r.start, now);
    case C::MoveTask:
        return alike(m.text, r.text) && dayOf(m.start, now) == dayOf(r.start, now);
    case C::RemindBeforeMeeting:
        return samePeople(m.people, r.people);
    case C::Delegate:
        return alike(m.person, r.person) && alike(m.what, r.what);
    case C::Agenda:
        return dayOf(m.from, now) == dayOf(r.from, now) && dayOf(m.to, now) == dayOf(r.to, now);
    case C::ProjectCard:
        return alike(m.project, r.project) && alike(m.title, r.title);
    case C::List:
    case C::Open:
        return m.text == r.text;
    case C::Computer:
    case C::CancelReminder:
    case C::DeleteTask:
    case C::Complete:
        return alike(m.text, r.text);
    case C::Note:
    case C::Record:
    case C::Ask:
    case C::Chat:
        return true;
    }
    return false;
}

// What a command is about, in words.
QString wordsOf(const VoiceCommand &c)
{
    return QStringList{c.title, c.text, c.what, c.project}.join(u' ');
}

} // namespace

bool agreesWithRules(const QList<VoiceCommand> &model, const QList<VoiceCommand> &rules, const QString &request,
                     const QDateTime &now)
{
    QList<VoiceCommand> mine, theirs;
    std::copy_if(model.cbegin(), model.cend(), std::back_inserter(mine), acting);
    std::copy_if(rules.cbegin(), rules.cend(), std::back_inserter(theirs), acting);
    // A note or a recording is read from one word anywhere ("запиши"): no reading to hold the model to.
    if (std::all_of(theirs.cbegin(), theirs.cend(), [](const VoiceCommand &r) { return r.kind == C::Note || r.kind == C::Record; }))
        return true;
    // Each of the rules' commands in order, met by one of the model's.
    QList<bool> used(mine.size(), false);
    qsizetype from = 0;
    for (const VoiceCommand &r : theirs) {
        qsizetype i = from;
        while (i < mine.size() && !agrees(mine[i], r, now))
            ++i;
        if (i == mine.size())
            return false;
        used[i] = true;
        from = i + 1;
    }
    // The rest: other kinds than the rules read, about what the request says.
    for (qsizetype i = 0; i < mine.size(); ++i) {
        if (used[i])
            continue;
        const bool readKind = std::any_of(theirs.cbegin(), theirs.cend(), [&](const VoiceCommand &r) { return r.kind == mine[i].kind; });
        if (readKind || !saidInRequest(wordsOf(mine[i]), request))
            return false;
    }
    return true;
}

} // namespace dunmar::assistant
