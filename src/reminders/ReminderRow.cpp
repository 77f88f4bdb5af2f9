#include "reminders/ReminderRow.h"

#include "kit/DateFormat.h"
#include "kit/Formatters.h"
#include "kit/UiText.h"

namespace dunmar {

QString colorText(quint32 rgb)
{
    return QStringLiteral("#%1").arg(rgb & 0xFFFFFF, 6, 16, QLatin1Char('0'));
}

QVariantMap reminderRowView(const ReminderItem &item, bool done, bool overdue, bool last, bool pinned)
{
    QString time;
    if (const auto text = item.timeText())
        time = appLanguageIsEnglish() && item.due ? timeFormatter().format(*item.due) : *text;
    return {
        {QStringLiteral("id"), item.id},
        {QStringLiteral("title"), item.title},
        {QStringLiteral("notes"), item.notes.value_or(QString())},
        {QStringLiteral("list"), item.list},
        {QStringLiteral("listColor"), colorText(item.color)},
        {QStringLiteral("repeatLabel"), item.repeatRule ? item.repeatRule->label() : QString()},
        {QStringLiteral("time"), time},
        {QStringLiteral("timeRole"), done ? QStringLiteral("muted") : overdue ? QStringLiteral("overdue") : QStringLiteral("accent")},
        {QStringLiteral("done"), done},
        {QStringLiteral("completed"), item.completed},
        {QStringLiteral("checkLabel"), done ? uiText("Снять отметку") : uiText("Отметить")},
        {QStringLiteral("divider"), !last},
        {QStringLiteral("pinned"), pinned},
    };
}

QString archiveToggleText(qint64 count)
{
    return uiText("Архив · %1").arg(count);
}

} // namespace dunmar
