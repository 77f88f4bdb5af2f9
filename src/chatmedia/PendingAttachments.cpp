#include "chatmedia/PendingAttachments.h"

#include "kit/Formatters.h"
#include "kit/UiText.h"

#include <QFileInfo>
#include <QUrl>

#include <algorithm>

namespace dunmar::chatmedia {

QStringList pendingCleanupFiles(const QString &path)
{
    if (path.isEmpty())
        return {};
    const QFileInfo file(path);
    const QString folder = file.path();
    if (QFileInfo(folder).fileName().startsWith(QLatin1String("chat-import-")))
        return {path, folder};
    return {path};
}

double pendingPhotoRatio(int width, int height)
{
    if (width <= 0 || height <= 0)
        return 1.0;
    return std::clamp(double(height) / double(width), 0.6, 1.4);
}

QVariantMap pendingRow(const PendingSend &entry)
{
    const bool photo = entry.kind == QLatin1String("photo");
    const bool voice = entry.kind == QLatin1String("voice");
    return {
        {QStringLiteral("label"), voice ? uiText("Голосовое") + QStringLiteral(" · ") + durationText(entry.duration)
                                        : entry.name},
        {QStringLiteral("icon"), voice ? QStringLiteral("waveform") : QStringLiteral("doc.fill")},
        {QStringLiteral("id"), entry.id.toString(QUuid::WithoutBraces)},
        {QStringLiteral("kind"), entry.kind},
        {QStringLiteral("name"), entry.name},
        {QStringLiteral("source"),
         photo && !entry.copying && !entry.path.isEmpty() ? QUrl::fromLocalFile(entry.path).toString() : QString()},
        {QStringLiteral("photoHeight"), pendingPhotoWidth * pendingPhotoRatio(entry.width, entry.height)},
        // a circle plays from its own file while it is on its way
        {QStringLiteral("file"), entry.kind == QLatin1String("video") ? entry.path : QString()},
        {QStringLiteral("opacity"), entry.failed ? 0.6 : 0.85},
        {QStringLiteral("failed"), entry.failed},
        {QStringLiteral("status"), entry.failed ? QString() : uiText("отправляю")},
        {QStringLiteral("progress"), entry.copying ? std::clamp(*entry.copying, 0.0, 1.0) : -1.0},
        {QStringLiteral("retryText"), uiText("Повторить")},
        {QStringLiteral("deleteText"), uiText("Удалить")},
    };
}

PendingAttachments::PendingAttachments(QObject *parent) : KeyedListModel(parent) {}

const PendingSend *PendingAttachments::find(const QUuid &id) const
{
    for (const PendingSend &e : m_entries)
        if (e.id == id)
            return &e;
    return nullptr;
}

void PendingAttachments::append(const PendingSend &entry)
{
    m_entries.append(entry);
    publish();
}

bool PendingAttachments::update(const QUuid &id, const std::function<void(PendingSend &)> &change)
{
    for (PendingSend &e : m_entries)
        if (e.id == id) {
            change(e);
            publish();
            return true;
        }
    return false;
}

bool PendingAttachments::remove(const QUuid &id)
{
    const qsizetype removed = m_entries.removeIf([&](const PendingSend &e) { return e.id == id; });
    if (removed)
        publish();
    return removed > 0;
}

void PendingAttachments::publish()
{
    QList<QVariantMap> rows;
    QStringList keys;
    rows.reserve(m_entries.size());
    for (const PendingSend &e : m_entries) {
        rows.append(pendingRow(e));
        keys.append(e.id.toString(QUuid::WithoutBraces));
    }
    setRows(std::move(rows), std::move(keys));
}

} // namespace dunmar::chatmedia
