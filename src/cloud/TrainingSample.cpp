#include "cloud/TrainingSample.h"

#include "platform/NameTagger.h"

#include <QRegularExpression>

namespace dunmar::training {

namespace {

constexpr auto kUnicode = QRegularExpression::UseUnicodePropertiesOption;

const QRegularExpression &regex(const char *pattern)
{
    // Compiled once per pattern; the table below holds them all.
    static thread_local QHash<const char *, QRegularExpression> compiled;
    auto it = compiled.find(pattern);
    if (it == compiled.end())
        it = compiled.insert(pattern, QRegularExpression(QString::fromUtf8(pattern), kUnicode));
    return *it;
}

const char *const kShield = R"(\b\d{4}-\d{2}-\d{2}(?:[T ]\d{2}:\d{2}(?::\d{2})?)?\b|\b\d{1,2}:\d{2}\b)";
struct Replacement {
    const char *pattern;
    const char *with;
};
const Replacement kReplacements[] = {
    {R"([\w.+-]+@[\w-]+\.[\w.]+)", "[почта]"},
    {R"(https?://\S+|www\.\S+)", "[ссылка]"},
    {R"((\+7|8)[\s(-]*\d{3}[\s)-]*\d{3}[\s-]*\d{2}[\s-]*\d{2})", "[телефон]"},
    {R"(\+?\d[\d\s()-]{8,}\d)", "[номер]"},
    {R"(\b\d{5,}\b)", "[номер]"},
};

QString placeholder(qsizetype index)
{
    return QChar(0xE000) + QString::number(index) + QChar(0xE001);
}

QString aliasIn(QHash<QString, QString> &map, const QString &name, const char *word)
{
    const QString key = name.toLower();
    auto it = map.constFind(key);
    if (it != map.constEnd())
        return *it;
    const QString alias = QString::fromUtf8(word) + u' ' + QString::number(map.size() + 1);
    map.insert(key, alias);
    return alias;
}

bool contains(const QString &text, const char *word) { return text.contains(QLatin1String(word)); }
bool containsUtf8(const QString &text, const char *word) { return text.contains(QString::fromUtf8(word)); }

} // namespace

QJsonObject Sample::toJson() const
{
    return {{QStringLiteral("kind"), kind},
            {QStringLiteral("system"), system},
            {QStringLiteral("input"), input},
            {QStringLiteral("output"), output}};
}

std::optional<Sample> Sample::fromJson(const QJsonObject &object, QString *why)
{
    const auto fail = [&](const QString &reason) -> std::optional<Sample> {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    if (object.size() != 4)
        return fail(QStringLiteral("members other than the four texts"));
    Sample s;
    for (auto [key, field] : {std::pair{"kind", &s.kind}, std::pair{"system", &s.system},
                              std::pair{"input", &s.input}, std::pair{"output", &s.output}}) {
        const QJsonValue value = object.value(QLatin1String(key));
        if (!value.isString())
            return fail(QStringLiteral("\"%1\" is not a text").arg(QLatin1String(key)));
        *field = value.toString();
    }
    return s;
}

QString Aliases::person(const QString &name) { return aliasIn(persons, name, "Человек"); }
QString Aliases::company(const QString &name) { return aliasIn(companies, name, "Компания"); }

QString sampleKind(const QString &system, bool english)
{
    const QString s = system.toLower();
    if (containsUtf8(s, "помощник дунмара"))
        return QStringLiteral("assistant");
    if (containsUtf8(s, "план") && containsUtf8(s, "совещан"))
        return QStringLiteral("meeting-plan");
    if (containsUtf8(s, "задач"))
        return QStringLiteral("tasks");
    if (containsUtf8(s, "сводк") || containsUtf8(s, "итог"))
        return QStringLiteral("summary");
    if (containsUtf8(s, "письм"))
        return QStringLiteral("letter");
    if (english) {
        if (contains(s, "assistant of dunmar"))
            return QStringLiteral("assistant");
        if (contains(s, "plan") && contains(s, "meeting"))
            return QStringLiteral("meeting-plan");
        if (contains(s, "task"))
            return QStringLiteral("tasks");
        if (contains(s, "summar") || contains(s, "recap") || contains(s, "outcome"))
            return QStringLiteral("summary");
        if (contains(s, "email") || contains(s, "letter"))
            return QStringLiteral("letter");
    }
    return QStringLiteral("other");
}

QString scrub(const QString &input, Aliases &aliases, const QStringList &knownNames)
{
    QString text = input;

    // Dates and clock times are kept through the number replacements.
    QStringList shielded;
    {
        QString out;
        qsizetype at = 0;
        auto it = regex(kShield).globalMatch(text);
        while (it.hasNext()) {
            const auto m = it.next();
            out += QStringView(text).mid(at, m.capturedStart() - at);
            out += placeholder(shielded.size());
            shielded.append(m.captured());
            at = m.capturedEnd();
        }
        if (!shielded.isEmpty()) {
            out += QStringView(text).mid(at);
            text = out;
        }
    }

    for (const Replacement &r : kReplacements)
        text.replace(regex(r.pattern), QString::fromUtf8(r.with));

    // Known names, whole and word by word, with up to three letters of case ending.
    const QString lowered = input.toLower();
    for (const QString &name : knownNames) {
        if (name.size() <= 2)
            continue;
        const QString alias = aliases.person(name);
        QStringList candidates{name};
        candidates += name.split(u' ', Qt::SkipEmptyParts);
        for (const QString &candidate : candidates) {
            // A name absent from the input cannot match; most names are.
            if (candidate.size() <= 2 || !lowered.contains(candidate.toLower()))
                continue;
            const QRegularExpression pattern(QStringLiteral("\\b") + QRegularExpression::escape(candidate) + QStringLiteral("\\w{0,3}\\b"),
                                             kUnicode | QRegularExpression::CaseInsensitiveOption);
            text.replace(pattern, alias);
        }
    }

    // Names the tagger finds, from the last to the first.
    const QList<TaggedName> tagged = tagNames(text);
    for (auto it = tagged.crbegin(); it != tagged.crend(); ++it) {
        const QString found = text.mid(it->start, it->length);
        if (found.startsWith(QStringLiteral("Человек")) || found.startsWith(QStringLiteral("Компания")))
            continue;
        const QString alias =
            it->kind == TaggedName::Kind::Person ? aliases.person(found) : aliases.company(found);
        text.replace(it->start, it->length, alias);
    }

    for (qsizetype i = 0; i < shielded.size(); ++i)
        text.replace(placeholder(i), shielded[i]);
    return text;
}

} // namespace dunmar::training
