#include "tasks/TaskRules.h"

#include "kit/Formatters.h"
#include "kit/UiText.h"
#include "platform/Clock.h"
#include "platform/JsonCoding.h"
#include "speech/SentenceSplit.h"
#include "tasks/DueLabels.h"
#include "tasks/DuePhrase.h"
#include "tasks/Priority.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <limits>

namespace dunmar {

namespace {

QString trimPunctuation(const QString &piece)
{
    qsizetype b = 0, e = piece.size();
    while (b < e && piece[b].isPunct())
        ++b;
    while (e > b && piece[e - 1].isPunct())
        --e;
    return piece.mid(b, e - b);
}

QStringList spacePieces(const QString &text)
{
    QStringList out;
    for (const QString &p : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        out << trimPunctuation(p);
    return out;
}

bool beginsWithAny(const QString &text, const QStringList &openings)
{
    return std::any_of(openings.begin(), openings.end(), [&](const QString &o) { return text.startsWith(o); });
}

QString upperFirst(const QString &s)
{
    return s.isEmpty() ? s : s.left(1).toUpper() + s.mid(1);
}

} // namespace

std::optional<QString> russianDueLabel(const QString &l)
{
    // Whole words, in this order ("послезавтра" before "завтра"); a weekday
    // by any of its forms, as the due phrases read it.
    const QStringList words = phraseWords(l);
    static const QList<std::pair<const char *, const char *>> dayWords = {
        {"послезавтра", "Послезавтра"}, {"завтра", "Завтра"}, {"сегодня", "Сегодня"}};
    for (const auto &[word, label] : dayWords) {
        if (words.contains(QString::fromUtf8(word)))
            return uiText(label);
    }
    for (qsizetype i = 0; i + 1 < words.size(); ++i) {
        if (words[i] == QStringLiteral("на") && words[i + 1] == QStringLiteral("неделе"))
            return uiText("На неделе");
    }
    static const char *const weekdayLabels[] = {"Вс", "Пн", "Вт", "Ср", "Чт", "Пт", "Сб"}; // 1 Sunday … 7 Saturday
    std::optional<int> first;
    for (const QString &w : words) {
        if (const auto weekday = russianWeekdayOfWord(w); weekday && (!first || (*weekday + 5) % 7 < (*first + 5) % 7))
            first = weekday;
    }
    if (first)
        return uiText(weekdayLabels[*first - 1]);
    return std::nullopt;
}

std::optional<SentenceDue> englishDueOfSentence(const QString &l)
{
    if (const auto day = parseEnglishDuePhrase(l, Clock::instance().now(), false))
        return SentenceDue{dueLabel(*day), day};
    static const QRegularExpression thisWeek(QStringLiteral("\\b(this week|later this week|sometime this week|during the week)\\b"));
    if (thisWeek.match(l).hasMatch())
        return SentenceDue{uiText("На неделе"), std::nullopt};
    return std::nullopt;
}

bool isActionSentence(const QString &sentence)
{
    static const QStringList modal = {"быть", "стать", "иметь", "мочь", "хотеть", "понимать", "знать"};
    static const QStringList endings = {"ть", "ться", "ти", "чь"};
    for (const QString &w : spacePieces(sentence.toLower())) {
        if (w.size() >= 5 && !modal.contains(w)
            && std::any_of(endings.begin(), endings.end(), [&](const QString &e) { return w.endsWith(e); }))
            return true;
    }
    return isEnglishActionSentence(sentence);
}

bool isEnglishActionSentence(const QString &sentence)
{
    QString s = sentence.toLower();
    s.replace(QChar(0x2019), QLatin1Char('\''));
    s = QLatin1Char(' ') + s + QLatin1Char(' ');
    static const QStringList markers = {"need to",  "needs to",      "have to",       "has to",      "got to",
                                        "gotta",    "must ",         "should ",       "don't forget", "do not forget",
                                        "dont forget", "remember to", "remind me",    "make sure",   "i'll ",
                                        "i will ",  "we'll ",        "let's ",        "going to ",   "want to ",
                                        "i'd like to "};
    for (const QString &m : markers) {
        if (s.contains(QLatin1Char(' ') + m))
            return true;
    }
    static const QSet<QString> filler = {"today", "tonight", "tomorrow", "also", "then", "and", "first",
                                         "next",  "later",   "please",   "so",   "ok",   "okay"};
    static const QSet<QString> verbs = {
        "call",     "phone",    "ring",     "text",     "message",  "email",   "e-mail",  "mail",     "send",
        "write",    "reply",    "respond",  "answer",   "ask",      "tell",    "remind",  "contact",  "meet",
        "visit",    "buy",      "order",    "purchase", "get",      "pick",    "grab",    "bring",    "take",
        "return",   "drop",     "pay",      "transfer", "invoice",  "bill",    "book",    "reserve",  "schedule",
        "reschedule", "plan",   "organize", "organise", "arrange",  "prepare", "draft",   "finish",   "complete",
        "submit",   "file",     "sign",     "print",    "scan",     "upload",  "download", "install", "update",
        "upgrade",  "fix",      "repair",   "check",    "review",   "read",    "look",    "research", "find",
        "figure",   "sort",     "clean",    "wash",     "cook",     "make",    "create",  "build",    "design",
        "test",     "deploy",   "ship",     "deliver",  "post",     "publish", "cancel",  "renew",    "confirm",
        "finalize", "finalise", "follow",   "set",      "add",      "remove",  "delete",  "move",     "change",
        "talk",     "discuss",  "present",  "record",   "count",    "calculate", "collect", "start",  "launch",
        "help",     "hire",     "train",    "back",     "charge",   "feed",    "walk",    "water"};
    for (const QString &w : spacePieces(s)) {
        if (w.isEmpty() || filler.contains(w))
            continue;
        return verbs.contains(w);
    }
    return false;
}

QString shapeTaskTitle(const QString &sentence)
{
    QString title = sentence.trimmed();
    static const QString ends = QStringLiteral(".!?;");
    while (!title.isEmpty() && ends.contains(title.front()))
        title.remove(0, 1);
    while (!title.isEmpty() && ends.contains(title.back()))
        title.chop(1);
    static const QStringList leadIns = {
        "мне нужно ", "мне надо ", "мне необходимо ", "нужно ", "надо ", "необходимо ", "я должен ", "я должна ",
        "мы должны ", "потом ", "ещё ", "еще ", "и ", "а ", "давай ", "давайте ", "так ", "также ", "плюс ",
        "i need to ", "i have to ", "i've got to ", "i've got ", "i got to ", "i must ", "i should ",
        "i also need to ", "we also need to ", "also need to ", "we need to ", "we have to ", "we must ",
        "we should ", "we've got to ", "need to ", "needs to ", "have to ", "has to ", "got to ", "gotta ",
        "must ", "should ", "don't forget to ", "do not forget to ", "dont forget to ", "remember to ",
        "remind me to ", "make sure to ", "make sure you ", "be sure to ", "i'll ", "i will ", "we'll ",
        "we will ", "i'm going to ", "we're going to ", "going to ", "i want to ", "i'd like to ", "let's ",
        "let me ", "please ", "also ", "and ", "then ", "so ", "okay ", "ok ", "plus "};
    bool removed = true;
    while (removed) {
        removed = false;
        for (const QString &lead : leadIns) {
            if (title.toLower().startsWith(lead)) {
                title.remove(0, lead.size());
                removed = true;
            }
        }
    }
    return upperFirst(title);
}

namespace {
ReminderSentenceReader &sharedReminderReader()
{
    static ReminderSentenceReader reader;
    return reader;
}
} // namespace

void setReminderSentenceReader(ReminderSentenceReader reader)
{
    sharedReminderReader() = std::move(reader);
}

QList<TaskItem> extractTasksByRules(const QString &text, const QString &sourceLabel)
{
    static const QStringList continuations = {
        "там ", "где ", "чтобы ", "чтоб ", "причём ", "причем ", "при этом ", "в нём ", "в нем ", "в нёмже",
        "то есть ", "а именно ", "например ", "so that ", "so it ", "in order to ", "where ", "which ",
        "namely ", "that is ", "i mean ", "for example ", "for instance ", "e.g. ", "it should ", "it must ",
        "it has to ", "it needs to ", "there should ", "there needs to ", "including "};
    static const QStringList references = {"и это ",    "это ",      "всё это ",       "все это ",  "и всё это ",
                                           "and it's ", "it's ",     "and this is ",   "this is ",  "and that's ",
                                           "that's ",   "it is ",    "all of this ",   "all this ", "and it ",
                                           "both "};
    static const QSet<QString> greetings = {"привет", "спасибо", "здравствуй", "пока", "ага",  "да",
                                            "нет",    "hi",      "hello",      "thanks", "thank you", "bye",
                                            "ok",     "okay",    "yes",        "no",   "yeah"};
    using P = TaskItem::Priority;
    QList<TaskItem> tasks;
    const ReminderSentenceReader &readReminder = sharedReminderReader();
    const QDateTime now = Clock::instance().localNow();
    for (const QString &sentence : splitSentences(text)) {
        // A reminder sentence, read as the command rules read it: its own task, with the one reminder at its time.
        if (const auto reminder = readReminder ? readReminder(sentence, now) : std::nullopt) {
            TaskItem t;
            t.title = reminder->title;
            t.source = TaskItem::Source::Voice;
            t.sourceLabel = sourceLabel;
            t.due = dueLabel(reminder->at);
            t.dueDate = reminder->at;
            if (reminder->hasTime && reminder->at > Clock::instance().now())
                t.remindAt = reminder->at;
            t.priority = priorityFromWords(sentence.toLower(), P::Important);
            t.createdAt = Clock::instance().now();
            t.isFresh = true;
            tasks << t;
            continue;
        }
        QString l = sentence.toLower();
        l.replace(QChar(0x2019), QLatin1Char('\''));
        std::optional<SentenceDue> due;
        if (const auto ru = russianDueLabel(l))
            due = SentenceDue{*ru, std::nullopt};
        else
            due = englishDueOfSentence(l);
        const P p = priorityFromWords(l, P::Later);
        const bool continuation = beginsWithAny(l, continuations);
        const bool reference = beginsWithAny(l, references);
        const bool action = isActionSentence(sentence);
        if (!tasks.isEmpty() && (continuation || reference || !action)) {
            TaskItem &last = tasks.last();
            if (due) {
                last.due = due->label;
                last.dueDate = due->day;
            }
            if (moreUrgent(p, last.priority))
                last.priority = p;
            if (continuation) {
                const QString add = upperFirst(sentence);
                last.note = last.note ? *last.note + QLatin1Char(' ') + add : add;
            }
            continue;
        }
        if (!action || greetings.contains(l) || sentence.size() <= 7)
            continue;
        TaskItem t;
        t.title = shapeTaskTitle(sentence);
        t.source = TaskItem::Source::Voice;
        t.sourceLabel = sourceLabel;
        t.due = due ? due->label : uiText("На неделе");
        t.dueDate = due ? due->day : std::nullopt;
        t.priority = p;
        if ((t.due == uiText("Сегодня") || t.due == uiText("Завтра")) && t.priority == P::Later)
            t.priority = P::Important;
        t.createdAt = Clock::instance().now();
        t.isFresh = true;
        tasks << t;
    }
    return tasks;
}

QString tidyTaskLine(const QString &line)
{
    const QStringList pieces = line.split(QLatin1Char(' '), Qt::KeepEmptyParts);
    int letterWords = 0, capitalised = 0;
    for (const QString &p : pieces) {
        if (!p.isEmpty() && p.front().isLetter()) {
            ++letterWords;
            if (p.front().isUpper())
                ++capitalised;
        }
    }
    if (letterWords < 3 || double(capitalised) / letterWords < 0.7)
        return line;
    QStringList out;
    for (int i = 0; i < pieces.size(); ++i) {
        const QString &p = pieces[i];
        if (i == 0) {
            out << p;
        } else if (p == QLatin1String("I") || p.startsWith(QLatin1String("I'")) || p.startsWith(QStringLiteral("I\u2019"))) {
            out << QLatin1Char('I') + p.mid(1).toLower();
        } else if (p.size() >= 2 && p == p.toUpper() && std::any_of(p.begin(), p.end(), [](QChar c) { return c.isLetter(); })) {
            out << p;
        } else {
            out << p.toLower();
        }
    }
    return out.join(QLatin1Char(' '));
}

QString stemWord(const QString &word)
{
    const bool ascii = std::all_of(word.begin(), word.end(), [](QChar c) { return c.unicode() < 128; });
    if (appLanguageIsEnglish() && ascii) {
        static const QStringList endings = {"ing", "ed", "es", "s", "e"};
        for (const QString &e : endings) {
            if (word.endsWith(e) && !word.endsWith(QLatin1String("ss")) && word.size() - e.size() > 2)
                return word.left(word.size() - e.size());
        }
        return word;
    }
    return word.left(std::max<qsizetype>(word.size() - 2, 4));
}

bool isKeywordStopWord(const QString &word)
{
    static const QSet<QString> stop = {"need",  "needs",  "have",  "make",   "that",   "this", "with",  "from",
                                       "they",  "them",   "their", "there",  "then",   "also", "will",  "would",
                                       "should", "could", "about", "just",   "really", "very", "want",  "going",
                                       "what",  "when",   "which", "your",   "into",   "some", "been",  "were",
                                       "does",  "done",   "know",  "like",   "it's",   "it\u2019s", "these", "those",
                                       "than",  "maybe"};
    return stop.contains(word);
}

QList<QList<int>> parseDuplicateGroups(const QString &reply, int taskCount)
{
    const qsizetype open = reply.indexOf(QLatin1Char('['));
    const qsizetype close = reply.lastIndexOf(QLatin1Char(']'));
    if (open < 0 || close < 0 || close <= open)
        return {};
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(reply.mid(open, close - open + 1).toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        return {};
    QList<QList<int>> decoded;
    for (const QJsonValue &g : doc.array()) {
        if (!g.isArray())
            return {};
        QList<int> group;
        for (const QJsonValue &n : g.toArray()) {
            const auto number = n.isDouble() ? json::toInteger(n.toDouble(), std::numeric_limits<qint64>::min(),
                                                                std::numeric_limits<qint64>::max())
                                             : std::nullopt;
            if (!number)
                return {};
            group << (*number >= 1 && *number <= taskCount ? int(*number) : 0); // 0 names no task
        }
        decoded << group;
    }
    QSet<int> used;
    QList<QList<int>> out;
    for (const QList<int> &g : decoded) {
        QList<int> positions;
        for (int n : g) {
            const int p = n - 1;
            if (p < 0 || p >= taskCount || used.contains(p) || positions.contains(p))
                continue;
            positions << p;
        }
        std::sort(positions.begin(), positions.end());
        if (positions.size() >= 2) {
            for (int p : positions)
                used.insert(p);
            out << positions;
        }
    }
    return out;
}

QList<TaskItem> mergeDuplicateTasks(const QList<QList<int>> &groups, const QList<TaskItem> &tasks)
{
    if (groups.isEmpty())
        return tasks;
    static const QStringList reminderPhrases = {"установить напоминание", "поставить напоминание", "создать напоминание",
                                                "сделать напоминание",    "set a reminder",        "set reminder",
                                                "set up a reminder",      "create a reminder",     "add a reminder",
                                                "make a reminder",        "remind me"};
    const auto isReminder = [&](const TaskItem &t) { return beginsWithAny(t.title.toLower(), reminderPhrases); };
    QList<std::optional<TaskItem>> slots;
    for (const TaskItem &t : tasks)
        slots << t;
    for (const QList<int> &group : groups) {
        QList<TaskItem> members;
        for (int p : group)
            members << tasks[p];
        QList<int> candidates;
        for (int i = 0; i < members.size(); ++i) {
            if (!isReminder(members[i]))
                candidates << i;
        }
        if (candidates.isEmpty()) {
            for (int i = 0; i < members.size(); ++i)
                candidates << i;
        }
        int base = candidates.first();
        for (int i : candidates) {
            if (moreUrgent(members[i].priority, members[base].priority))
                base = i;
        }
        TaskItem merged = members[base];
        if (!merged.repeatRule) {
            for (const TaskItem &m : members) {
                if (m.repeatRule) {
                    merged.repeatRule = m.repeatRule;
                    break;
                }
            }
        }
        for (const TaskItem &m : members) {
            if (moreUrgent(m.priority, merged.priority))
                merged.priority = m.priority;
        }
        if (!merged.dueDate) {
            for (const TaskItem &m : members) {
                if (m.dueDate && (!merged.dueDate || *m.dueDate < *merged.dueDate))
                    merged.dueDate = m.dueDate;
            }
        }
        if (merged.dueDate)
            merged.due = dueLabel(*merged.dueDate);
        QStringList collected;
        const auto collect = [&](const QString &text) {
            const bool seen = std::any_of(collected.begin(), collected.end(),
                                          [&](const QString &c) { return c.compare(text, Qt::CaseInsensitive) == 0; });
            if (!seen)
                collected << text;
        };
        for (int i = 0; i < members.size(); ++i) {
            if (i != base && !isReminder(members[i]))
                collect(members[i].title);
            if (members[i].note)
                collect(*members[i].note);
        }
        merged.note = collected.isEmpty() ? std::nullopt : std::optional<QString>(collected.join(QStringLiteral("; ")));
        slots[group.first()] = merged;
        for (int k = 1; k < group.size(); ++k)
            slots[group[k]].reset();
    }
    QList<TaskItem> out;
    for (const auto &s : slots) {
        if (s)
            out << *s;
    }
    return out;
}

} // namespace dunmar
