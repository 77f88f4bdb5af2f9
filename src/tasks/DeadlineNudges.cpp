#include "tasks/DeadlineNudges.h"

#include "kit/UiText.h"
#include "platform/Clock.h"
#include "platform/Notifications.h"
#include "platform/SettingsSuite.h"
#include "platform/WallTime.h"

#include <QSet>

namespace dunmar::DeadlineNudges {

namespace {

QString identifier(const QString &code, const char *which)
{
    return QStringLiteral("nudge-") + code + QLatin1Char('-') + QLatin1String(which);
}

QMap<QString, QString> senders(SettingsSuite *settings)
{
    QMap<QString, QString> out;
    const auto map = settings->mapValue(QString::fromLatin1(sendersKey));
    if (!map)
        return out;
    for (auto it = map->begin(); it != map->end(); ++it) {
        if (it.value().typeId() != QMetaType::QString)
            return {};
        out.insert(it.key(), it.value().toString());
    }
    return out;
}

} // namespace

void schedule(const QString &code, const QString &body, const QString &sender, const std::optional<QDateTime> &due)
{
    if (!due)
        return;
    const QString suffix = sender.isEmpty() ? QString() : uiText(" · от ") + sender;
    const QTimeZone zone = Clock::instance().timeZone();
    const QDate day = due->toTimeZone(zone).date();
    const QDateTime eve = wallTime(day.addDays(-1), QTime(17, 0), zone);
    const QDateTime onDay = wallTime(day, QTime(9, 30), zone);
    const QDateTime now = Clock::instance().now();
    const std::pair<QDateTime, std::pair<const char *, const char *>> moments[] = {
        {eve, {"eve", "Завтра срок"}}, {onDay, {"day", "Сегодня срок"}}};
    for (const auto &[when, names] : moments) {
        if (!when.isValid() || when <= now)
            continue;
        NotificationRequest request;
        request.identifier = identifier(code, names.first);
        request.title = uiText(names.second) + suffix;
        request.body = body;
        request.fireDate = when;
        request.userInfo = {{QStringLiteral("open"), QStringLiteral("today")}};
        NotificationCenter::shared().add(request);
    }
}

void cancel(const QString &code)
{
    NotificationCenter::shared().removePending({identifier(code, "eve"), identifier(code, "day")});
}

void reschedule(const QList<TaskItem> &tasks, bool enabled, SettingsSuite *settings)
{
    const QMap<QString, QString> known = senders(settings);
    QList<TaskItem> kept;
    QSet<QString> codes;
    for (const TaskItem &t : tasks) {
        if (!t.done && t.shareCode && known.contains(*t.shareCode)) {
            kept << t;
            codes.insert(*t.shareCode);
        }
    }
    if (codes.size() < known.size()) {
        QVariantMap pruned;
        for (const QString &code : codes)
            pruned.insert(code, known.value(code));
        settings->setValue(QString::fromLatin1(sendersKey), pruned);
    }
    QStringList old;
    for (auto it = known.begin(); it != known.end(); ++it)
        old << identifier(it.key(), "eve") << identifier(it.key(), "day");

    NotificationCenter &center = NotificationCenter::shared();
    QStringList remove;
    for (const NotificationRequest &r : center.pending()) {
        if (r.identifier.startsWith(QLatin1String("nudge-")) && (!enabled || old.contains(r.identifier)))
            remove << r.identifier;
    }
    center.removePending(remove);
    if (!enabled)
        return;
    for (const TaskItem &t : kept)
        schedule(*t.shareCode, t.title, known.value(*t.shareCode), t.dueDate);
}

} // namespace dunmar::DeadlineNudges
