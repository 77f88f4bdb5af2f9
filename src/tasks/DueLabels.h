#pragma once

#include "kit/DateFormat.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

namespace dunmar {

// The short label of a due day: "Сегодня", "Завтра", "Просрочено", a weekday
// within the week, else day and month. Reads the current time itself.
QString dueLabel(const QDateTime &day);

// A shared formatter for a format (fixed, or a template the locale arranges)
// and a locale ("ru_RU", "en_US"); the same arguments give the same object.
const DateFormatter &cachedDateFormatter(const QString &format, const QString &locale, bool isTemplate);

// The words of a text for the spoken-due check, numbers written as digits.
QStringList normalizedWords(const QString &text, const QHash<QString, QString> &numberMap);

// Whether the significant words of a due phrase were said in the source text.
bool dueWordsInText(const QString &duePhrase, const QString &sourceText);

} // namespace dunmar
