#include "assistant/ModelGuard.h"

#include "assistant/PhraseTools.h"

#include <QRegularExpression>

#include <algorithm>

namespace dunmar::assistant {

namespace {

using C = VoiceCommand::Case;

bool readsOnly(C kind)
{
    return kind == C::Agenda || kind == C::List || kind == C::Open;
}

bool answersOnly(C kind)
{
    return readsOnly(kind) || kind == C::Ask || kind == C::Chat;
}

QStringList wordsOf(const QString &text)
{
    static const QRegularExpression separators(QStringLiteral("[^\\p{L}\\p{N}]+"));
    return text.toLower().replace(u'ё', u'е').split(separators, Qt::SkipEmptyParts);
}

// A word said in the request in any case ending: its first letters (all but
// the last two, at least three) start one of the request's words.
bool said(const QString &word, const QStringList &requestWords)
{
    const QString stem = word.left(std::max<qsizetype>(3, word.size() - 2));
    return std::any_of(requestWords.cbegin(), requestWords.cend(), [&](const QString &w) { return w.startsWith(stem); });
}

bool peopleNamed(const QStringList &people, const QStringList &requestWords)
{
    return std::all_of(people.cbegin(), people.cend(), [&](const QString &person) {
        const QStringList parts = wordsOf(person);
        return !parts.isEmpty() && std::all_of(parts.cbegin(), parts.cend(), [&](const QString &p) { return said(p, requestWords); });
    });
}

bool searchNamed(const QString &query, const QStringList &requestWords)
{
    QStringList long_;
    for (const QString &w : wordsOf(query))
        if (w.size() >= 4)
            long_.append(w);
    return !long_.isEmpty()
        && std::all_of(long_.cbegin(), long_.cend(), [&](const QString &w) { return said(w, requestWords); });
}

bool pointsAtPeople(C kind)
{
    return kind == C::CancelMeeting || kind == C::MoveMeeting || kind == C::RemindBeforeMeeting;
}

// The rules' command whose kind allows the model's `kind` on an existing record.
const VoiceCommand *sameKind(C kind, const QList<VoiceCommand> &rules)
{
    for (const VoiceCommand &r : rules)
        if (r.kind == kind || (kind == C::CancelMeeting && r.kind == C::MoveMeeting))
            return &r;
    return nullptr;
}

// Whether the request's own words ask for that kind of change: a word
// starting like one of the kind's verbs.
bool verbSaid(C kind, const QString &request)
{
    const char *cancel = "отмен|удал|убер|убрать|сотри|стере|cancel|delete|remove|drop|call off";
    const char *move = "перенес|перенос|передвин|сдвин|move|reschedul|postpone|push|shift";
    QString pattern;
    switch (kind) {
    case C::CancelMeeting:
        pattern = QString::fromUtf8(cancel) + u'|' + QString::fromUtf8(move);
        break;
    case C::MoveMeeting:
    case C::MoveTask:
        pattern = QString::fromUtf8(move);
        break;
    case C::RemindBeforeMeeting:
        pattern = QStringLiteral("напомн.*\\b(?:до|перед)\\s|remind.*\\bbefore\\b");
        break;
    case C::CancelReminder:
    case C::DeleteTask:
        pattern = QString::fromUtf8(cancel);
        break;
    case C::Complete:
        pattern = QStringLiteral("отмет|сделал|сделан|выполн|готов|закр|complete|done|finish|mark");
        break;
    default:
        return false;
    }
    return phrase::test(request, QStringLiteral("(?i)\\b(?:") + pattern + QStringLiteral(")"));
}
} // namespace

bool saidInRequest(const QString &text, const QString &request)
{
    return searchNamed(text, wordsOf(request));
}

bool touchesExisting(C kind)
{
    switch (kind) {
    case C::CancelMeeting:
    case C::MoveMeeting:
    case C::MoveTask:
    case C::RemindBeforeMeeting:
    case C::CancelReminder:
    case C::DeleteTask:
    case C::Complete:
        return true;
    default:
        return false;
    }
}

QList<VoiceCommand> requestKindCommands(const QList<VoiceCommand> &model, const QList<VoiceCommand> &rules,
                                        const QString &request)
{
    QList<VoiceCommand> read;
    for (const VoiceCommand &r : rules)
        if (r.kind != C::Ask)
            read.append(r);
    const bool question = !read.isEmpty()
                          && std::all_of(read.cbegin(), read.cend(), [](const VoiceCommand &r) { return readsOnly(r.kind); });
    const QStringList requestWords = wordsOf(request);

    QList<VoiceCommand> kept;
    for (const VoiceCommand &c : model) {
        if (answersOnly(c.kind)) {
            kept.append(c);
            continue;
        }
        if (!touchesExisting(c.kind)) {
            if (!question)
                kept.append(c);
            continue;
        }
        const VoiceCommand *rule = sameKind(c.kind, read);
        if (!rule && !verbSaid(c.kind, request))
            continue;
        bool named = false;
        if (!pointsAtPeople(c.kind))
            named = searchNamed(c.text, requestWords);
        else if (!c.people.isEmpty())
            named = peopleNamed(c.people, requestWords);
        else // no one named: only as the rules read it
            named = rule && rule->people.isEmpty() && (c.kind != C::CancelMeeting || c.day == rule->day);
        if (named)
            kept.append(c);
    }
    return kept;
}

} // namespace dunmar::assistant
