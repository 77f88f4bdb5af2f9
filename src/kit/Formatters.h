#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace dunmar {

// "m:ss", or "h:mm:ss" from an hour on; negative durations count as zero.
QString durationText(double seconds);

// A file size in decimal units as file lists show it: bytes whole, then "КБ"
// whole, "МБ" to one decimal and "ГБ" to two, trailing zeros dropped, with the
// language's decimal mark ("1,2 МБ"). Negative sizes count as zero.
QString byteCountText(qint64 bytes);

// English when the program carries an English translation and the first of the
// user's interface languages that it has is English; Russian otherwise.
// Computed once per run.
bool appLanguageIsEnglish();
bool languageIsEnglish(bool hasEnglishTranslation, const QStringList &uiLanguages);
// The word for n: Russian's one, few and many forms, or in English the first
// for one and the last otherwise; each through the translation table. The one
// rule for every number beside a noun; a negative n takes the third form.
QString pluralForm(qint64 n, const char *one, const char *few, const char *many);
QString pluralForm(qint64 n, const char *one, const char *few, const char *many, bool english);
// The one case rule for a moment inside a sentence, after a verb such as
// "Напомню": "сегодня в 10:00", "завтра", "в пятницу, 1 января, в 10:00",
// "во вторник, 5 января 2027" (the year when it is not this one); in English
// "today at 10:00", "on Friday, January 1, at 10:00". The day counts in the
// clock's zone.
QString momentInSentence(const QDateTime &moment, bool withTime);
QString momentInSentence(const QDateTime &moment, bool withTime, bool english);
// Where the English translation is kept.
QString englishTranslationPath();

// The formatters for QML.
class Format : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool english READ english CONSTANT)
public:
    static Format *create(QQmlEngine *, QJSEngine *);

    bool english() const { return appLanguageIsEnglish(); }
    Q_INVOKABLE QString duration(double seconds) const { return durationText(seconds); }
    Q_INVOKABLE QString bytes(qint64 count) const { return byteCountText(count); }
    Q_INVOKABLE QString time(const QDateTime &date) const;
    Q_INVOKABLE QString dayTime(const QDateTime &date) const;
    Q_INVOKABLE QString shortDayTime(const QDateTime &date) const;
    Q_INVOKABLE QString longDate(const QDateTime &date) const;
    Q_INVOKABLE QString weekday(const QDateTime &date) const;

private:
    Format() = default;
};

} // namespace dunmar
