#include "developer/ConsoleRows.h"

#include "kit/UiText.h"
#include "platform/Graphemes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QSet>

namespace dunmar::developer {

QString statusKind(const QString &status)
{
    if (status == QLatin1String("done") || status == QLatin1String("failed") || status == QLatin1String("running"))
        return status;
    return QStringLiteral("waiting");
}

bool stoppable(const QString &status)
{
    return status == QLatin1String("queued") || status == QLatin1String("running") || status == QLatin1String("waiting")
           || status == QLatin1String("held");
}

QString jobTime(const QDateTime &at, const QDateTime &now, const QTimeZone &zone)
{
    const QDateTime local = at.toTimeZone(zone);
    const QLocale locale;
    if (local.date() == now.toTimeZone(zone).date())
        return locale.toString(local.time(), QStringLiteral("H:mm"));
    return locale.toString(local, QStringLiteral("d MMM, H:mm"));
}

JobRows jobRows(const QList<computer::ComputerJob> &jobs, const QString &computer, const QDateTime &now,
                const QTimeZone &zone)
{
    JobRows out;
    out.rows.reserve(jobs.size());
    out.keys.reserve(jobs.size());
    QSet<QString> seen;
    seen.reserve(jobs.size());
    for (const computer::ComputerJob &j : jobs) {
        if (!computer.isEmpty() && !j.computer.isEmpty() && j.computer != computer)
            continue;
        if (seen.contains(j.id))
            continue;
        seen.insert(j.id);
        const bool answer = !j.result.isEmpty();
        out.rows.append(QVariantMap{
            {QStringLiteral("id"), j.id},
            {QStringLiteral("text"), j.text},
            {QStringLiteral("status"), j.status},
            {QStringLiteral("kind"), statusKind(j.status)},
            {QStringLiteral("line"), j.statusText() + QStringLiteral(" · ") + jobTime(j.at, now, zone)},
            {QStringLiteral("dir"), j.dir},
            {QStringLiteral("result"), j.result},
            // A plain answer from a computer that seals is a warning, not an answer.
            {QStringLiteral("copyable"), answer && !j.unsealed},
            {QStringLiteral("unsealed"), j.unsealed},
            {QStringLiteral("stoppable"), stoppable(j.status)},
        });
        out.keys.append(j.id);
    }
    return out;
}

RowChanges rowChanges(JobRows rows, const QList<QVariantMap> &shown)
{
    RowChanges out;
    out.sameKeys = shown.size() == rows.rows.size();
    for (qsizetype i = 0; out.sameKeys && i < shown.size(); ++i)
        out.sameKeys = shown.at(i).value(QStringLiteral("id")).toString() == rows.keys.at(i);
    if (out.sameKeys) {
        for (qsizetype i = 0; i < rows.rows.size(); ++i) {
            if (rows.rows.at(i) != shown.at(i))
                out.changed.append(i);
        }
    }
    out.rows = std::move(rows);
    return out;
}

QMap<QString, QString> readFolderMap(const QString &text)
{
    QMap<QString, QString> map;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    if (!doc.isObject())
        return map;
    const QJsonObject o = doc.object();
    for (auto it = o.begin(); it != o.end(); ++it) {
        if (it.value().isString() && !it.key().isEmpty() && !it.value().toString().isEmpty())
            map.insert(it.key(), it.value().toString());
    }
    return map;
}

QString writeFolderMap(const QMap<QString, QString> &map)
{
    QJsonObject o;
    for (auto it = map.begin(); it != map.end(); ++it)
        o.insert(it.key(), it.value());
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

QString chosenFolder(const computer::Computer &c, const QMap<QString, QString> &map, const QString &legacy)
{
    const QString chosen = c.id.isEmpty() ? legacy : map.value(c.id);
    return c.folders.contains(chosen) ? chosen : QString();
}

QStringList readQuick(const QString &text)
{
    QStringList quick;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    if (!doc.isArray())
        return quick;
    for (const QJsonValue &v : doc.array()) {
        const QString t = leftGraphemes(v.toString().trimmed(), quickLimit);
        if (!t.isEmpty() && !quick.contains(t))
            quick.append(t);
    }
    return quick;
}

QString writeQuick(const QStringList &quick)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(quick)).toJson(QJsonDocument::Compact));
}

QStringList builtInQuick()
{
    return {uiText("Запусти тесты и расскажи, что упало"), uiText("Найди все TODO в проекте и сгруппируй"),
            uiText("Объясни последние изменения"), uiText("Почему не собирается проект? Найди и исправь")};
}

QString rekeyLabel(const computer::Computer &c)
{
    return uiText("Новый ключ для «%1» (прежний перестанет работать)").arg(c.displayName());
}

} // namespace dunmar::developer
