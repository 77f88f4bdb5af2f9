#include "reminders/DictationPolish.h"

#include "kit/DateFormat.h"

namespace dunmar::DictationPolish {

QStringList hints(bool english)
{
    if (english)
        return {QStringLiteral("remind me"), QStringLiteral("tomorrow"), QStringLiteral("day after tomorrow")};
    return {QString::fromUtf8("напомни"), QString::fromUtf8("завтра"), QString::fromUtf8("послезавтра")};
}

QString systemText(const QDateTime &now, bool english)
{
    static const DateFormatter dateRu = ruDateFormatter(QStringLiteral("d MMMM yyyy"), false);
    static const DateFormatter dayRu = ruDateFormatter(QStringLiteral("EE"), false);
    static const DateFormatter dateEn = ruDateFormatter(QStringLiteral("d MMMM yyyy"), true);
    static const DateFormatter dayEn = ruDateFormatter(QStringLiteral("EE"), true);
    const QString today = (english ? dateEn : dateRu).format(now) + QStringLiteral(", ") + (english ? dayEn : dayRu).format(now);
    if (english)
        return QStringLiteral("You turn a dictated phrase into a reminder. Reply with one line in English: what to do and when, "
                              "briefly, like \"Call the courier tomorrow at 10\" or \"Pay the rent on Friday at 12:00\". "
                              "Take the time and day only from the phrase, do not invent them. Today is ")
             + today + QStringLiteral(". No quotation marks and no explanations.");
    return QString::fromUtf8("Ты делаешь напоминание из надиктованной фразы. Ответь одной строкой по-русски: что сделать и когда, "
                             "коротко, как «Позвонить в ПЭК завтра в 10» или «Оплатить аренду в пятницу в 12:00». "
                             "Время и день бери только из фразы, не выдумывай. Сегодня ")
         + today + QString::fromUtf8(". Без кавычек и пояснений.");
}

QString cleanReply(const QString &reply)
{
    const QStringList lines = reply.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (lines.isEmpty())
        return {};
    const QString line = lines.front();
    const auto clean = [](QChar c) {
        return c == u' ' || c == u'«' || c == u'»' || c == u'"' || c == u'\'' || c == u'.';
    };
    qsizetype a = 0, b = line.size();
    while (a < b && clean(line.at(a)))
        ++a;
    while (b > a && clean(line.at(b - 1)))
        --b;
    return line.mid(a, b - a);
}

} // namespace dunmar::DictationPolish
