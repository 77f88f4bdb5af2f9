#include "briefings/week/WeekReport.h"

#include "kit/Formatters.h"
#include "llm/TextModel.h"
#include "platform/Clock.h"
#include "platform/SettingsSuite.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QRegularExpression>

#include <cmath>

namespace dunmar::WeekReport {

namespace {

const QString summariesKey = QStringLiteral("weekReportAI");
constexpr qsizetype maxSummaries = 8;
constexpr qsizetype maxFocus = 3;
constexpr qint64 maxSummaryTokens = 900;
constexpr float summaryTemperature = 0.3f;

// 2001-01-01 00:00:00 UTC, where the stored "at" counts from.
constexpr qint64 referenceEpochMs = 978307200000;

QString languageCode(bool english)
{
    return english ? QStringLiteral("en") : QStringLiteral("ru");
}

} // namespace

QJsonObject Summary::toJson() const
{
    QJsonArray steps;
    for (const QString &s : focus)
        steps.append(s);
    return QJsonObject{{QStringLiteral("week"), week},
                       {QStringLiteral("lang"), lang},
                       {QStringLiteral("summary"), summary},
                       {QStringLiteral("focus"), steps},
                       {QStringLiteral("at"), double(at.toMSecsSinceEpoch() - referenceEpochMs) / 1000.0}};
}

std::optional<Summary> Summary::fromJson(const QJsonObject &o)
{
    const QJsonValue week = o.value(QStringLiteral("week")), lang = o.value(QStringLiteral("lang")),
                     text = o.value(QStringLiteral("summary")), focus = o.value(QStringLiteral("focus")),
                     at = o.value(QStringLiteral("at"));
    if (!week.isString() || !lang.isString() || !text.isString() || !focus.isArray() || !at.isDouble())
        return std::nullopt;
    const double seconds = at.toDouble();
    // Beyond a few hundred thousand years a moment has no meaning here.
    if (!std::isfinite(seconds) || std::abs(seconds) > 1e13)
        return std::nullopt;
    Summary s;
    s.week = week.toString();
    s.lang = lang.toString();
    s.summary = text.toString();
    for (const QJsonValue &step : focus.toArray()) {
        if (!step.isString())
            return std::nullopt;
        s.focus.append(step.toString());
    }
    s.at = QDateTime::fromMSecsSinceEpoch(qint64(std::llround(seconds * 1000.0)) + referenceEpochMs, QTimeZone::utc());
    return s;
}

ParsedSummary parseSummary(const QString &reply)
{
    static const QRegularExpression focusHeading(QStringLiteral("(?m)^[ \\t#*]*(фокус|focus)[^\\n]{0,40}$"),
                                                 QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression firstStep(QStringLiteral("(?m)^[ \\t]*1[.)][ \\t]"));
    static const QRegularExpression summaryHeading(QStringLiteral("^[ \\t#*]*(итог|итоги|summary)[^\\n]{0,30}:[ \\t]*\\n?"),
                                                   QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression stepMark(QStringLiteral("^\\s*(\\d+[.)]|[-•*–])\\s*"));

    QString text = reply;
    text.remove(QStringLiteral("**"));
    text.remove(QStringLiteral("##"));

    QString summaryPart = text;
    QString focusPart;
    if (const QRegularExpressionMatch m = focusHeading.match(text); m.hasMatch()) {
        summaryPart = text.left(m.capturedStart());
        focusPart = text.mid(m.capturedEnd());
    } else if (const QRegularExpressionMatch n = firstStep.match(text); n.hasMatch()) {
        summaryPart = text.left(n.capturedStart());
        focusPart = text.mid(n.capturedStart());
    }

    ParsedSummary parsed;
    if (const QRegularExpressionMatch h = summaryHeading.match(summaryPart); h.hasMatch())
        summaryPart.remove(0, h.capturedLength());
    parsed.summary = summaryPart.trimmed();

    const QStringList lines = focusPart.split(u'\n', Qt::SkipEmptyParts);
    for (QString line : lines) {
        if (parsed.focus.size() == maxFocus)
            break;
        if (const QRegularExpressionMatch mark = stepMark.match(line); mark.hasMatch())
            line.remove(0, mark.capturedLength());
        line = line.trimmed();
        if (!line.isEmpty())
            parsed.focus.append(line);
    }
    return parsed;
}

QList<Summary> loadSummaries(const SettingsSuite &suite)
{
    const std::optional<QByteArray> data = suite.dataValue(summariesKey);
    if (!data)
        return {};
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(*data, &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        return {};
    QList<Summary> list;
    const QJsonArray array = doc.array();
    for (const QJsonValue &v : array) {
        // One record that does not read spoils the list, as a whole-array read does.
        const std::optional<Summary> s = v.isObject() ? Summary::fromJson(v.toObject()) : std::nullopt;
        if (!s)
            return {};
        list.append(*s);
    }
    return list;
}

void saveSummary(SettingsSuite &suite, const Summary &summary)
{
    if (!summary.at.isValid())
        return; // a moment that cannot be written: nothing is stored
    QList<Summary> list{summary};
    for (const Summary &s : loadSummaries(suite)) {
        if (s.week != summary.week || s.lang != summary.lang)
            list.append(s);
    }
    QJsonArray array;
    for (const Summary &s : list.mid(0, maxSummaries))
        array.append(s.toJson());
    suite.setValue(summariesKey, QVariant(QJsonDocument(array).toJson(QJsonDocument::Compact)));
}

std::optional<Summary> cachedSummary(const SettingsSuite &suite, const QString &weekKey)
{
    const QString lang = languageCode(appLanguageIsEnglish());
    for (const Summary &s : loadSummaries(suite)) {
        if (s.week == weekKey && s.lang == lang)
            return s;
    }
    return std::nullopt;
}

bool pushEnabled(const SettingsSuite &suite)
{
    return suite.boolValue(QStringLiteral("weekReportPush")).value_or(true);
}

QCoro::Task<std::optional<Summary>> summarize(WeekData data, TextModelSource models, SettingsSuite *suite)
{
    QPointer<SettingsSuite> store(suite);
    TextModel *model = models ? co_await models() : nullptr;
    if (!model)
        co_return std::nullopt;
    const bool english = appLanguageIsEnglish();
    const std::optional<QString> reply =
        co_await model->complete(systemText(english), data.promptText(english), maxSummaryTokens, summaryTemperature);
    if (!reply)
        co_return std::nullopt;
    ParsedSummary parsed = parseSummary(*reply);
    if (parsed.summary.isEmpty())
        co_return std::nullopt;
    Summary made{data.key, languageCode(english), std::move(parsed.summary), std::move(parsed.focus),
                 Clock::instance().now()};
    if (store)
        saveSummary(*store, made);
    co_return made;
}

} // namespace dunmar::WeekReport
