#include "meetings/NoteDigest.h"

#include "kit/Formatters.h"
#include "kit/UiText.h"
#include "llm/TextModel.h"
#include "meetings/MeetingPlan.h"
#include "meetings/Prompts.h"
#include "platform/Clock.h"
#include "platform/JsonNumber.h"
#include "reminders/RepeatRule.h"
#include "tasks/DueLabels.h"
#include "tasks/DuePhrase.h"
#include "tasks/Priority.h"
#include "tasks/TaskRules.h"

#include <QJsonArray>
#include <QRegularExpression>

#include <cmath>

namespace dunmar::NoteDigest {

namespace {

constexpr int pieceWords = 1800;

qsizetype wordCount(const QString &line)
{
    return line.split(u' ', Qt::SkipEmptyParts).size();
}

// Whole numbers below 1e15 in magnitude.
std::optional<qint64> wholeNumber(const QJsonValue &v)
{
    constexpr qint64 limit = 999999999999999;
    return v.isDouble() ? json::toInteger(v.toDouble(), -limit, limit) : std::nullopt;
}

std::optional<Row> rowFrom(const QJsonValue &v)
{
    if (!v.isObject())
        return std::nullopt;
    const QJsonObject o = v.toObject();
    auto present = [&](const char *k) { return !o.value(QLatin1StringView(k)).isUndefined() && !o.value(QLatin1StringView(k)).isNull(); };
    Row r;
    if (!o.value("title").isString())
        return std::nullopt;
    r.title = o.value("title").toString();
    for (auto [key, field] : {std::pair{"note", &r.note}, std::pair{"when", &r.when}, std::pair{"repeat", &r.repeat}}) {
        if (!present(key))
            continue;
        if (!o.value(QLatin1StringView(key)).isString())
            return std::nullopt;
        *field = o.value(QLatin1StringView(key)).toString();
    }
    if (present("priority")) {
        r.priority = wholeNumber(o.value("priority"));
        if (!r.priority)
            return std::nullopt;
    }
    if (present("lines")) {
        if (!o.value("lines").isArray())
            return std::nullopt;
        QList<qint64> numbers;
        for (const QJsonValue &n : o.value("lines").toArray()) {
            const auto line = wholeNumber(n);
            if (!line)
                return std::nullopt;
            numbers << *line;
        }
        r.lines = numbers;
    }
    return r;
}

const QStringList &emptyNotePhrases()
{
    static const QStringList phrases = {"пустая строка", "нет", "нет подробностей", "без подробностей", "-", "—", "\"\"",
                                        "none", "no", "n/a", "na", "empty", "empty string", "no details", "nothing",
                                        "not specified"};
    return phrases;
}

QString trimPunctuation(const QString &s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && (s[b].isPunct() || s[b].isSpace()))
        ++b;
    while (e > b && (s[e - 1].isPunct() || s[e - 1].isSpace()))
        --e;
    return s.mid(b, e - b);
}

} // namespace

QList<QStringList> chunks(const QStringList &lines)
{
    QList<QStringList> out;
    QStringList current;
    qsizetype count = 0;
    for (const QString &line : lines) {
        const qsizetype words = wordCount(line);
        if (count + words > pieceWords && !current.isEmpty()) {
            out << current;
            current.clear();
            count = 0;
        }
        current << line;
        count += words;
    }
    if (!current.isEmpty())
        out << current;
    return out;
}

std::optional<Reply> parseReply(const QString &text)
{
    const auto o = replyObject(text);
    if (!o || !o->value("summary").isString() || !o->value("tasks").isArray())
        return std::nullopt;
    Reply reply;
    reply.summary = o->value("summary").toString();
    for (const QJsonValue &v : o->value("tasks").toArray()) {
        auto row = rowFrom(v);
        if (!row)
            return std::nullopt;
        if (row->title.trimmed().size() >= 4)
            reply.tasks << *row;
    }
    return reply;
}

QStringList clauses(const QString &line)
{
    static const QRegularExpression sentence(QStringLiteral("([.!?;])\\s+"));
    static const QRegularExpression russian(QStringLiteral("(?i),?\\s+(и|а также|также|а ещё|а еще|ещё|еще)\\s+"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression english(QStringLiteral("(?i),?\\s+(and also|as well as|and|also)\\s+"));
    QString s = line;
    s.replace(sentence, QStringLiteral("\\1\u0001"));
    s.replace(russian, QStringLiteral("\u0001\\1 "));
    s.replace(english, QStringLiteral("\u0001\\1 "));
    QStringList out;
    for (const QString &part : s.split(QChar(1))) {
        const QString t = part.trimmed();
        if (!t.isEmpty())
            out << t;
    }
    return out;
}

QSet<QString> keywords(const QString &text)
{
    static const QStringList stop = {"нужно", "надо", "сделать", "чтобы", "потом", "также",
                                     "этот",  "было", "будет",   "можно", "очень"};
    static const QRegularExpression nonLetter(QStringLiteral("[^\\p{L}]+"));
    QSet<QString> out;
    for (const QString &w : text.toLower().split(nonLetter, Qt::SkipEmptyParts))
        if (w.size() > 3 && !stop.contains(w) && !isKeywordStopWord(w))
            out.insert(stemWord(w));
    return out;
}

QStringList rowSources(const QList<Row> &rows, const QStringList &lines)
{
    if (rows.isEmpty())
        return {};
    QList<QSet<QString>> rowKeys;
    for (const Row &r : rows)
        rowKeys << keywords(r.title + u' ' + r.note.value_or(QString()));
    QList<QStringList> parts(rows.size());
    int previous = -1;
    for (qsizetype li = 0; li < lines.size(); ++li) {
        for (const QString &clause : clauses(lines[li])) {
            const QSet<QString> keys = keywords(clause);
            int best = -1;
            qsizetype bestScore = 0;
            for (qsizetype r = 0; r < rows.size(); ++r) {
                qsizetype score = 0;
                for (const QString &k : keys)
                    score += rowKeys[r].contains(k) ? 2 : 0;
                if (rows[r].lines && rows[r].lines->contains(li + 1))
                    score += 1;
                if (score >= 2 && score > bestScore) {
                    bestScore = score;
                    best = int(r);
                }
            }
            if (best < 0)
                best = previous;
            if (best >= 0)
                parts[best] << clause.trimmed();
            previous = best;
        }
    }
    QStringList out;
    for (const QStringList &p : parts)
        out << p.join(QStringLiteral(". "));
    return out;
}

bool mentionsRestOfTasks(const QString &text)
{
    const QString t = text.toLower();
    if ((t.contains(QStringLiteral("остальн")) || t.contains(QStringLiteral("други")))
        && (t.contains(QStringLiteral("задач")) || t.contains(QStringLiteral("дел"))))
        return true;
    static const QRegularExpression english(
        QStringLiteral("\\b(other|remaining|rest of( the)?)\\s+(tasks?|things|stuff|items|to-?dos)\\b"));
    return english.match(t).hasMatch();
}

bool isVagueDue(const QString &text)
{
    const QString t = text.toLower();
    for (const char *p : {"на неделе", "не срочно", "не горит", "когда-нибудь", "как-нибудь"})
        if (t.contains(QString::fromUtf8(p)))
            return true;
    static const QRegularExpression english(QStringLiteral(
        "\\b(sometime this week|later this week|during the week|not urgent|no rush|no hurry|someday|some day|whenever|at "
        "some point|eventually)\\b"));
    return english.match(t).hasMatch();
}

TaskItem Row::taskItem(const QString &sourceLabel, const QString &sourceText, const QDateTime &now) const
{
    TaskItem::Priority p = TaskItem::Priority::Later;
    if (priority == 1)
        p = TaskItem::Priority::Urgent;
    else if (priority == 2)
        p = TaskItem::Priority::Important;
    const TaskItem::Priority hint =
        priority == 1 || priority == 2 ? TaskItem::Priority::Important : TaskItem::Priority::Later;
    const std::optional<QDateTime> modelDue = when ? parseDuePhrase(*when, now, false) : std::nullopt;
    std::optional<QDateTime> due = modelDue;
    if (!sourceText.isEmpty()) {
        due = parseDuePhrase(sourceText, now, true);
        if (!due)
            due = isVagueDue(sourceText) ? std::nullopt : modelDue;
        p = priorityFromWords(QStringList{sourceText, note.value_or(QString()), title}.join(QStringLiteral(". ")), hint);
    }
    std::optional<QString> cleanNote;
    if (note) {
        const QString n = note->trimmed();
        const QString lower = n.toLower();
        if (!emptyNotePhrases().contains(lower) && !emptyNotePhrases().contains(trimPunctuation(lower)) && !n.isEmpty())
            cleanNote = n;
    }
    if (due && p == TaskItem::Priority::Later) {
        const QDate today = now.toTimeZone(Clock::instance().timeZone()).date();
        if (today.daysTo(due->toTimeZone(Clock::instance().timeZone()).date()) <= 1)
            p = TaskItem::Priority::Important;
    }
    std::optional<RepeatRule> rule;
    for (const QString &text : {repeat.value_or(QString()), sourceText, title})
        if (const auto found = RepeatRule::parse(text)) {
            rule = found->rule;
            break;
        }
    if (rule && cleanNote) {
        if (const auto inNote = RepeatRule::parse(*cleanNote); inNote && inNote->rule.unit == rule->unit
                                                                && inNote->rule.interval == rule->interval) {
            QString rest = cleanNote->remove(inNote->start, inNote->length);
            static const QString edge = QStringLiteral(" ,.;—-");
            while (!rest.isEmpty() && edge.contains(rest.front()))
                rest.remove(0, 1);
            while (!rest.isEmpty() && edge.contains(rest.back()))
                rest.chop(1);
            cleanNote = rest.isEmpty() ? std::nullopt : std::optional(rest);
        }
    }
    QString t = title.trimmed();
    if (const auto found = RepeatRule::parse(t)) {
        t.remove(found->start, found->length);
        static const QRegularExpression spaces(QStringLiteral("\\s+"));
        t = t.replace(spaces, QStringLiteral(" ")).trimmed();
    }
    TaskItem item;
    item.title = t;
    item.source = TaskItem::Source::Voice;
    item.sourceLabel = sourceLabel;
    item.due = due ? dueLabel(*due) : uiText("Без срока");
    item.priority = p;
    item.createdAt = now;
    item.isFresh = true;
    item.note = cleanNote;
    item.dueDate = due;
    item.repeatRule = rule;
    return item;
}

QCoro::Task<std::optional<Result>> digest(QStringList lines, TextModel &model, QString sourceLabel, Progress progress,
                                          Cancelled cancelled)
{
    auto report = [&](int stage, const QString &label) {
        if (progress)
            progress(stage, label);
    };
    const QList<QStringList> pieces = chunks(lines);
    const bool english = appLanguageIsEnglish();
    const QString dateLine = promptDateLine(Clock::instance().now(), english);
    QStringList summaries;
    QList<TaskItem> tasks;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (cancelled && cancelled())
            co_return std::nullopt;
        report(1, pieces.size() == 1 ? QString() : uiText("часть %1 из %2").arg(i + 1).arg(pieces.size()));
        const QStringList &piece = pieces[i];
        QStringList numbered;
        for (qsizetype k = 0; k < piece.size(); ++k)
            numbered << QString::number(k + 1) + QStringLiteral(") ") + piece[k];
        const auto answer = co_await model.complete(dictationPrompt(dateLine, english), numbered.join(u'\n'), 1600);
        const auto reply = answer ? parseReply(*answer) : std::nullopt;
        if (!reply) {
            qInfo("Дунмар: кусок %lld модель не разобрала", qlonglong(i + 1));
            continue;
        }
        summaries << reply->summary;
        QList<Row> rows;
        for (const Row &r : reply->tasks)
            if (!mentionsRestOfTasks(r.title))
                rows << r;
        const QStringList sources = rowSources(rows, piece);
        const QString pieceText = piece.join(u' ');
        const QDateTime now = Clock::instance().now();
        for (qsizetype r = 0; r < rows.size(); ++r) {
            Row row = rows[r];
            const QString rowText = QStringList{sources[r], row.note.value_or(QString()), row.title}.join(u' ');
            if (row.when && !(dueWordsInText(*row.when, rowText) && dueWordsInText(*row.when, pieceText)))
                row.when.reset();
            tasks << row.taskItem(sourceLabel, sources[r], now);
        }
    }
    if (summaries.isEmpty())
        co_return std::nullopt;
    QString summary = summaries.first();
    if (summaries.size() > 1) {
        report(1, uiText("свожу выжимку"));
        QStringList numbered;
        for (qsizetype k = 0; k < summaries.size(); ++k)
            numbered << QString::number(k + 1) + QStringLiteral(". ") + summaries[k];
        const auto merged = co_await model.complete(noteMergePrompt(english), numbered.join(u'\n'), 700, 0.2f);
        summary = merged && merged->size() <= maxReplyBytes ? *merged : summaries.join(u' ');
    }
    if (tasks.size() >= 2) {
        report(2, uiText("ищу повторы"));
        QStringList numbered;
        for (qsizetype k = 0; k < tasks.size(); ++k)
            numbered << QString::number(k + 1) + QStringLiteral(". ") + tasks[k].title
                            + (tasks[k].note ? QStringLiteral(" — ") + *tasks[k].note : QString());
        const auto answer = co_await model.complete(taskDuplicatePrompt(english), numbered.join(u'\n'), 300, 0.0f);
        if (answer && answer->size() <= maxReplyBytes)
            tasks = mergeDuplicateTasks(parseDuplicateGroups(*answer, int(tasks.size())), tasks);
    }
    for (TaskItem &t : tasks)
        t.title = tidyTaskLine(t.title);
    co_return Result{summary, tasks};
}

} // namespace dunmar::NoteDigest
