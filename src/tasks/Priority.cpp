#include "tasks/Priority.h"

#include <QRegularExpression>

#include <algorithm>

namespace dunmar {

namespace {

qsizetype occurrences(const QString &text, const QString &what)
{
    return text.count(what);
}

QList<QRegularExpression> patterns(const QStringList &entries, bool guarded)
{
    static const QString guard = QStringLiteral("(?<!not )(?<!no )(?<!n't )(?<!isn't )");
    QList<QRegularExpression> out;
    for (const QString &e : entries)
        out << QRegularExpression((guarded ? guard : QString()) + QStringLiteral("\\b") + QRegularExpression::escape(e)
                                      + QStringLiteral("\\b"),
                                  QRegularExpression::UseUnicodePropertiesOption);
    return out;
}

bool findsAny(const QString &text, const QList<QRegularExpression> &list)
{
    return std::any_of(list.begin(), list.end(), [&](const QRegularExpression &p) { return p.match(text).hasMatch(); });
}

} // namespace

TaskItem::Priority priorityFromWords(const QString &input, TaskItem::Priority fallback)
{
    using P = TaskItem::Priority;
    QString text = input.toLower();
    static const QStringList ruUrgent = {"срочно", "сегодня же", "как можно скорее", "как можно быстрее",
                                         "очень быстро", "горит", "немедленно"};
    static const QStringList ruLater = {"не срочно", "не горит", "не к спеху", "на неделе",
                                        "когда-нибудь", "как-нибудь", "не обязательно"};
    static const QStringList ruImportant = {"важно", "не забыть", "обязательно"};
    qsizetype urgent = 0;
    for (const QString &e : ruUrgent)
        urgent += occurrences(text, e) - occurrences(text, QStringLiteral("не ") + e);
    if (urgent > 0)
        return P::Urgent;
    for (const QString &e : ruLater) {
        if (text.contains(e))
            return P::Later;
    }
    for (const QString &e : ruImportant) {
        if (text.contains(e))
            return P::Important;
    }
    text.replace(QChar(0x2019), QLatin1Char('\''));
    static const QStringList enUrgent = {"urgent", "urgently", "asap", "as soon as possible", "right away",
                                         "immediately", "right now", "top priority", "critical"};
    static const QStringList enLater = {"not urgent", "no rush", "no hurry", "not a priority", "low priority",
                                        "whenever", "someday", "some day", "sometime", "at some point",
                                        "eventually", "not important", "later this week", "sometime this week",
                                        "during the week", "when i have time", "not necessarily"};
    static const QStringList enImportant = {"important", "don't forget", "do not forget", "make sure",
                                            "must", "definitely", "high priority"};
    static const auto urgentPatterns = patterns(enUrgent, true);
    static const auto laterPatterns = patterns(enLater, false);
    static const auto importantPatterns = patterns(enImportant, true);
    if (findsAny(text, urgentPatterns))
        return P::Urgent;
    if (findsAny(text, laterPatterns))
        return P::Later;
    if (findsAny(text, importantPatterns))
        return P::Important;
    return fallback;
}

} // namespace dunmar
