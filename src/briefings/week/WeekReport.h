#pragma once

#include "briefings/week/WeekData.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include <qcorotask.h>

namespace dunmar {

class SettingsSuite;
class TextModel;

namespace WeekReport {

// The model's summary of one week, remembered under "weekReportAI".
struct Summary {
    QString week;        // the week's key, "yyyy-MM-dd" of its Monday
    QString lang;        // "ru" or "en"
    QString summary;     // the prose, never empty when stored
    QStringList focus;   // at most 3 steps
    QDateTime at;        // when it was made

    bool operator==(const Summary &) const = default;

    // "at" as seconds since 2001-01-01 00:00:00 UTC.
    QJsonObject toJson() const;
    // None unless all five keys are there with their types.
    static std::optional<Summary> fromJson(const QJsonObject &o);
};

// A reply read into its prose and its focus steps.
struct ParsedSummary {
    QString summary;
    QStringList focus;   // at most 3

    bool operator==(const ParsedSummary &) const = default;
};

// The instruction sent with the week's figures.
QString systemText(bool english);

// Reads a model reply: the prose before the focus heading (or before a line
// starting "1." / "1)"), less a leading "ИТОГ:" / "SUMMARY:" heading, and up to
// three steps without their list marks. Never fails.
ParsedSummary parseSummary(const QString &reply);

// The remembered summaries, newest first; absent or unreadable data gives none.
QList<Summary> loadSummaries(const SettingsSuite &suite);
// Puts a summary first, drops an older one of its week and language, keeps 8.
void saveSummary(SettingsSuite &suite, const Summary &summary);
// The remembered summary of a week in the current interface language.
std::optional<Summary> cachedSummary(const SettingsSuite &suite, const QString &weekKey);

// "weekReportPush": on unless stored as false.
bool pushEnabled(const SettingsSuite &suite);

// Where the language model comes from (none when no model is chosen).
using TextModelSource = std::function<QCoro::Task<TextModel *>()>;

// Asks the model for the week's summary (900 tokens, 0.3); remembers it in suite,
// when one is given, and returns it. None when there is no model, no reply or
// no prose in it.
QCoro::Task<std::optional<Summary>> summarize(WeekData data, TextModelSource models, SettingsSuite *suite);

// "<name>: сдал <done>, в работе <open>[, опаздывает <late>]".
QString personLine(const WeekPerson &person);
// Stable: more late first, then more open, then more done, then name by code points.
void sortPeople(QList<WeekPerson> &people);

// The whole report as plain text, for "Отправить текстом".
QString plainText(const WeekData &data, const std::optional<Summary> &summary);

// Seven two-letter weekday names in the interface language, Monday first.
QStringList weekdaySymbols();

} // namespace WeekReport

} // namespace dunmar
