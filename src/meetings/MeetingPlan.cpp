#include "meetings/MeetingPlan.h"

#include "meetings/TurnKeywordIndex.h"

#include "kit/Formatters.h"
#include "kit/UiText.h"
#include "platform/JsonNumber.h"
#include "tasks/DueLabels.h"
#include "tasks/DuePhrase.h"
#include "tasks/TaskRules.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <cmath>

namespace dunmar {

namespace {

// Strict reading of reply records: a present value of the wrong type fails.
struct Strict {
    const QJsonObject &o;
    bool ok = true;

    bool has(const char *key) const
    {
        const QJsonValue v = o.value(QLatin1StringView(key));
        return !v.isUndefined() && !v.isNull();
    }
    QJsonValue at(const char *key) const { return o.value(QLatin1StringView(key)); }
    QString text(const char *key)
    {
        if (!at(key).isString())
            ok = false;
        return at(key).toString();
    }
    std::optional<QString> optText(const char *key)
    {
        if (!has(key))
            return std::nullopt;
        return text(key);
    }
    std::optional<qint64> optInteger(const char *key)
    {
        if (!has(key))
            return std::nullopt;
        const QJsonValue v = at(key);
        constexpr qint64 limit = 1000000000000000;
        const auto n = v.isDouble() ? json::toInteger(v.toDouble(), -limit, limit) : std::nullopt;
        if (!n)
            ok = false;
        return n;
    }
    std::optional<QStringList> optTexts(const char *key)
    {
        if (!has(key))
            return std::nullopt;
        if (!at(key).isArray()) {
            ok = false;
            return std::nullopt;
        }
        QStringList out;
        for (const QJsonValue &v : at(key).toArray()) {
            if (!v.isString())
                ok = false;
            out << v.toString();
        }
        return out;
    }
    QJsonArray array(const char *key)
    {
        if (!at(key).isArray())
            ok = false;
        return at(key).toArray();
    }
};

QString trimmedOf(const QString &text, const QString &extra)
{
    qsizetype b = 0, e = text.size();
    auto strip = [&](QChar c) { return c.isSpace() || extra.contains(c); };
    while (b < e && strip(text[b]))
        ++b;
    while (e > b && strip(text[e - 1]))
        --e;
    return text.mid(b, e - b);
}

const QStringList &russianStopWords()
{
    static const QStringList words = {"нужно", "надо",  "сделать", "чтобы", "потом",
                                      "также", "этот", "будет",   "можно", "очень"};
    return words;
}

QString upperFirst(QString s)
{
    if (!s.isEmpty())
        s[0] = s[0].toUpper();
    return s;
}

PlanStage makeStage(const QString &title, const QString &goal, QList<PlanTask> tasks)
{
    PlanStage s;
    s.title = title;
    s.goal = goal;
    s.tasks = std::move(tasks);
    return s;
}

} // namespace

std::optional<QJsonObject> replyObject(const QString &answer)
{
    if (answer.size() > maxReplyBytes)
        return std::nullopt;
    const qsizetype open = answer.indexOf(u'{');
    const qsizetype close = answer.lastIndexOf(u'}');
    if (open < 0 || close < 0 || open > close)
        return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(answer.mid(open, close - open + 1).toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

QString tidySentence(const QString &text)
{
    return upperFirst(tidyTaskLine(text.trimmed()));
}

QSet<QString> keywordSet(const QString &text)
{
    QSet<QString> out;
    static const QRegularExpression nonLetter(QStringLiteral("[^\\p{L}]+"));
    for (const QString &part : text.toLower().split(nonLetter, Qt::SkipEmptyParts)) {
        if (part.size() < 4 || russianStopWords().contains(part) || isKeywordStopWord(part))
            continue;
        out.insert(stemWord(part));
    }
    return out;
}

namespace {

qsizetype shared(const QSet<QString> &a, const QSet<QString> &b)
{
    qsizetype n = 0;
    for (const QString &s : a)
        n += b.contains(s) ? 1 : 0;
    return n;
}

} // namespace

std::optional<qsizetype> sourceTurnIndex(const PlanTask &task, const QList<Turn> &turns)
{
    return TurnKeywordIndex(turns).sourceTurn(task);
}

namespace MeetingPlan {

std::optional<Row> Row::fromJson(const QJsonValue &v)
{
    if (!v.isObject())
        return std::nullopt;
    const QJsonObject o = v.toObject();
    Strict r{o};
    Row row;
    row.title = r.text("title");
    row.detail = r.optText("detail");
    row.owner = r.optText("owner");
    row.when = r.optText("when");
    row.priority = r.optInteger("priority");
    row.quote = r.optText("quote");
    return r.ok ? std::optional(row) : std::nullopt;
}

QJsonObject Row::toJson() const
{
    QJsonObject o{{"title", title}};
    if (detail) o["detail"] = *detail;
    if (owner) o["owner"] = *owner;
    if (when) o["when"] = *when;
    if (priority) o["priority"] = *priority;
    if (quote) o["quote"] = *quote;
    return o;
}

std::optional<PlanTask> Row::planTask(const QString &source, const QDateTime &now) const
{
    const QString trimmed = title.trimmed();
    if (trimmed.size() < 4)
        return std::nullopt;
    PlanTask t;
    t.title = tidySentence(trimmed);
    if (when && !when->isEmpty() && dueWordsInText(*when, source))
        t.due = parseDuePhrase(*when, now, false);
    if (detail && !detail->trimmed().isEmpty())
        t.detail = detail->trimmed();
    if (owner) {
        QString digits;
        for (QChar c : *owner)
            if (c.isDigit())
                digits += QChar(u'0' + c.digitValue());
        bool ok = false;
        const qint64 n = digits.left(15).toLongLong(&ok);
        if (ok && n >= 1 && digits.size() <= 15)
            t.owner = n - 1;
    }
    switch (priority.value_or(2)) {
    case 1: t.priority = TaskItem::Priority::Urgent; break;
    case 3: t.priority = TaskItem::Priority::Later; break;
    default: t.priority = TaskItem::Priority::Important; break;
    }
    if (quote) {
        const QString q = trimmedOf(*quote, QStringLiteral("«»\""));
        if (!q.isEmpty())
            t.quote = q;
    }
    return t;
}

std::optional<Chunk> Chunk::fromJson(const QJsonObject &o)
{
    Strict r{o};
    Chunk c;
    c.topic = r.optText("topic");
    c.summary = r.text("summary");
    c.decisions = r.optTexts("decisions");
    for (const QJsonValue &v : r.array("tasks")) {
        auto row = Row::fromJson(v);
        if (!row)
            return std::nullopt;
        c.tasks << *row;
    }
    c.questions = r.optTexts("questions");
    return r.ok ? std::optional(c) : std::nullopt;
}

QJsonObject Chunk::toJson() const
{
    QJsonObject o;
    if (topic) o["topic"] = *topic;
    o["summary"] = summary;
    if (decisions) o["decisions"] = QJsonArray::fromStringList(*decisions);
    QJsonArray rows;
    for (const Row &row : tasks)
        rows.append(row.toJson());
    o["tasks"] = rows;
    if (questions) o["questions"] = QJsonArray::fromStringList(*questions);
    return o;
}

std::optional<Outcome> Outcome::fromJson(const QJsonObject &o)
{
    Strict r{o};
    Outcome out;
    out.decisions = r.optTexts("decisions");
    out.questions = r.optTexts("questions");
    return r.ok ? std::optional(out) : std::nullopt;
}

std::optional<Stages> Stages::fromJson(const QJsonObject &o)
{
    Strict r{o};
    Stages out;
    out.title = r.optText("title");
    for (const QJsonValue &v : r.array("stages")) {
        if (!v.isObject())
            return std::nullopt;
        const QJsonObject so = v.toObject();
        Strict s{so};
        Stage stage;
        stage.title = s.text("title");
        stage.goal = s.optText("goal");
        for (const QJsonValue &n : s.array("tasks")) {
            const auto task = n.isDouble() ? json::toInteger(n.toDouble(), -1000000000, 1000000000) : std::nullopt;
            if (!task)
                return std::nullopt;
            stage.tasks << *task;
        }
        if (!s.ok)
            return std::nullopt;
        out.stages << stage;
    }
    return r.ok ? std::optional(out) : std::nullopt;
}

QJsonObject Stages::toJson() const
{
    QJsonObject o;
    if (title) o["title"] = *title;
    QJsonArray list;
    for (const Stage &s : stages) {
        QJsonObject so{{"title", s.title}};
        if (s.goal) so["goal"] = *s.goal;
        QJsonArray numbers;
        for (qint64 n : s.tasks)
            numbers.append(n);
        so["tasks"] = numbers;
        list.append(so);
    }
    o["stages"] = list;
    return o;
}

QList<PlanStage> Stages::byPriority(const QList<PlanTask> &tasks)
{
    struct Default { TaskItem::Priority priority; const char *title; const char *goal; };
    static const Default defaults[] = {
        {TaskItem::Priority::Urgent, "Срочное", "То, что мешает работать сейчас"},
        {TaskItem::Priority::Important, "Основное", "Главные дела по развитию"},
        {TaskItem::Priority::Later, "Потом", "Можно взять, когда будет время"},
    };
    QList<PlanStage> out;
    for (const Default &d : defaults) {
        QList<PlanTask> group;
        for (const PlanTask &t : tasks)
            if (t.priority == d.priority)
                group << t;
        if (!group.isEmpty())
            out << makeStage(uiText(d.title), uiText(d.goal), group);
    }
    return out;
}

QList<PlanStage> Stages::planStages(const std::optional<Stages> &reply, const QList<PlanTask> &tasks)
{
    if (!reply || reply->stages.isEmpty())
        return byPriority(tasks);
    QSet<qsizetype> used;
    QList<PlanStage> out;
    for (const Stage &s : reply->stages) {
        QList<PlanTask> collected;
        for (qint64 n : s.tasks) {
            const qint64 i = n - 1;
            if (i < 0 || i >= tasks.size() || used.contains(i))
                continue;
            used.insert(i);
            collected << tasks[i];
        }
        if (collected.isEmpty())
            continue;
        QString goal = s.goal.value_or(QString());
        while (!goal.isEmpty() && (goal.front() == u' ' || goal.front() == u'\t'))
            goal.remove(0, 1);
        while (!goal.isEmpty() && (goal.back() == u' ' || goal.back() == u'\t'))
            goal.chop(1);
        out << makeStage(upperFirst(tidyTaskLine(s.title.trimmed())), goal, collected);
    }
    QList<PlanTask> leftovers;
    for (qsizetype i = 0; i < tasks.size(); ++i)
        if (!used.contains(i))
            leftovers << tasks[i];
    if (!leftovers.isEmpty()) {
        if (out.isEmpty())
            return byPriority(tasks);
        out << makeStage(uiText("Остальное"), uiText("Дела, которые не вошли в этапы выше"), leftovers);
    }
    return out;
}

QList<PlanTask> extraTasks(const QStringList &lines, const QList<PlanTask> &existing)
{
    QList<QSet<QString>> known;
    for (const PlanTask &t : existing)
        known << keywordSet(t.title + u' ' + t.detail.value_or(QString()));
    static const QRegularExpression english(
        QStringLiteral("\\b(not urgent|later|someday|no rush|whenever|at some point|eventually)\\b"));
    static const QStringList russian = {"не срочно", "потом", "когда-нибудь", "не горит"};
    QList<PlanTask> out;
    for (const QString &line : lines) {
        const QSet<QString> k = keywordSet(line);
        if (k.size() < 2)
            continue;
        if (std::any_of(known.begin(), known.end(), [&](const QSet<QString> &s) { return shared(k, s) >= 2; }))
            continue;
        PlanTask t;
        t.title = tidySentence(line);
        const QString lower = line.toLower();
        const bool later = std::any_of(russian.begin(), russian.end(), [&](const QString &m) { return lower.contains(m); })
                           || english.match(lower).hasMatch();
        t.priority = later ? TaskItem::Priority::Later : TaskItem::Priority::Important;
        out << t;
    }
    return out;
}

QStringList transcriptChunks(const QList<Turn> &turns, int wordLimit)
{
    const bool english = appLanguageIsEnglish();
    QStringList pieces;
    QStringList lines;
    qint64 count = 0;
    for (const Turn &t : turns) {
        QString line = (english ? QStringLiteral("S") : QStringLiteral("С")) + QString::number(t.speaker + 1);
        if (t.marked.value_or(false))
            line += english ? QStringLiteral(" [MARKED]") : QStringLiteral(" [ОТМЕТКА]");
        line += QStringLiteral(": ") + t.text;
        const qint64 size = t.text.split(u' ', Qt::SkipEmptyParts).size();
        if (wordLimit < count + size && !lines.isEmpty()) {
            pieces << lines.join(u'\n');
            lines.clear();
            count = 0;
        }
        lines << line;
        count += size;
    }
    if (!lines.isEmpty())
        pieces << lines.join(u'\n');
    return pieces;
}

} // namespace MeetingPlan

} // namespace dunmar
