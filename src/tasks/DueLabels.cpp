#include "tasks/DueLabels.h"

#include "kit/Formatters.h"
#include "kit/UiText.h"
#include "platform/Clock.h"

#include <QMutex>
#include <QRegularExpression>
#include <QSet>

#include <map>
#include <memory>

namespace dunmar {

const DateFormatter &cachedDateFormatter(const QString &format, const QString &locale, bool isTemplate)
{
    static QMutex lock;
    static std::map<QString, std::unique_ptr<DateFormatter>> cache;
    const QString key = locale + (isTemplate ? QStringLiteral("|t|") : QStringLiteral("|f|")) + format;
    QMutexLocker guard(&lock);
    auto &slot = cache[key];
    if (!slot) {
        const QString pattern = isTemplate ? dateFormatFromTemplate(format, locale).value_or(format) : format;
        slot = std::make_unique<DateFormatter>(pattern, QLocale(locale));
    }
    return *slot;
}

QString dueLabel(const QDateTime &day)
{
    if (!day.isValid())
        return uiText("Сегодня");
    const QTimeZone zone = Clock::instance().timeZone();
    const qint64 count = Clock::instance().localNow().date().daysTo(day.toTimeZone(zone).date());
    if (count == 0)
        return uiText("Сегодня");
    if (count < 0)
        return uiText("Просрочено");
    if (count == 1)
        return uiText("Завтра");
    const bool english = appLanguageIsEnglish();
    if (count <= 6) {
        // Qt's short Russian weekday ("пн") is the form the six-letter pattern stands for.
        const QString name = english ? cachedDateFormatter(QStringLiteral("EEE"), QStringLiteral("en_US"), false).format(day)
                                     : cachedDateFormatter(QStringLiteral("EEE"), QStringLiteral("ru_RU"), false).format(day);
        return name.isEmpty() ? name : name.left(1).toUpper() + name.mid(1);
    }
    return english ? cachedDateFormatter(QStringLiteral("MMM d"), QStringLiteral("en_US"), false).format(day)
                   : cachedDateFormatter(QStringLiteral("d MMM"), QStringLiteral("ru_RU"), false).format(day);
}

QStringList normalizedWords(const QString &text, const QHash<QString, QString> &numberMap)
{
    static const QRegularExpression digitLetter(QStringLiteral("([0-9])([a-z])"));
    QString t = text.toLower();
    t.replace(digitLetter, QStringLiteral("\\1 \\2"));
    QStringList words;
    QString current;
    for (const QChar c : t) {
        if (c.isLetter() || c.isDigit()) {
            current += c;
        } else if (!current.isEmpty()) {
            words << current;
            current.clear();
        }
    }
    if (!current.isEmpty())
        words << current;
    for (QString &w : words)
        w = numberMap.value(w, w);
    return words;
}

bool dueWordsInText(const QString &duePhrase, const QString &sourceText)
{
    static const QSet<QString> stop = {
        "к", "до", "в", "во", "на", "через", "по", "с", "не", "позже", "чем", "это", "by", "on", "in",
        "at", "the", "of", "until", "till", "before", "no", "not", "later", "than", "this", "it", "for",
        "a", "an", "to", "within", "from", "am", "pm", "p", "m", "o", "clock", "st", "nd", "rd", "th"};
    static const QHash<QString, QString> numbers = {
        {"one", "1"}, {"two", "2"}, {"three", "3"}, {"four", "4"}, {"five", "5"}, {"six", "6"},
        {"seven", "7"}, {"eight", "8"}, {"nine", "9"}, {"ten", "10"}, {"eleven", "11"}, {"twelve", "12"}};
    const QStringList phrase = normalizedWords(duePhrase, numbers);
    const QStringList source = normalizedWords(sourceText, numbers);
    bool any = false;
    for (const QString &w : phrase) {
        if (stop.contains(w))
            continue;
        any = true;
        const int n = int(w.size());
        const QString stem = n >= 6 ? w.left(n - 2) : n >= 4 ? w.left(n - 1) : w;
        const bool found = std::any_of(source.begin(), source.end(), [&](const QString &s) { return s.startsWith(stem); });
        if (!found)
            return false;
    }
    return any;
}

} // namespace dunmar
