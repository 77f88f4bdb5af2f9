#pragma once

#include "cloud/CloudRecords.h"
#include "kit/KeyedListModel.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QVariantMap>

#include <functional>
#include <optional>

// A room's attachments on their way: each picked photo, video or file is an
// entry from the moment its copy into the scratch folder starts until its
// message comes back; a failed send stays with "Повторить" and "Удалить".
namespace dunmar::chatmedia {

struct PendingSend {
    QUuid id;
    QString path; // the local file to send
    QString kind; // "photo", "file", "voice" or "video" (a circle)
    QString name; // sent with the file, shown for a file
    double duration = 0; // seconds, a video's or a voice message's
    int width = 0, height = 0; // a photo's pixels
    std::optional<cloud::ChatReply> reply;
    bool failed = false;
    // While the file is still being copied: how far, 0 to 1.
    std::optional<double> copying;
    // A voice take's segment files: they stay until the entry is sent or deleted.
    QStringList segments;
    bool operator==(const PendingSend &) const = default;
};

// What goes once the entry of that file was sent or deleted: the file, and
// its folder too when the folder is an import's own ("chat-import-…").
QStringList pendingCleanupFiles(const QString &path);

// The photo bubble's height over its width: height / width, kept within 0.6
// and 1.4; 1 while the size is unknown.
double pendingPhotoRatio(int width, int height);
inline constexpr double pendingPhotoWidth = 220;

// The row a pending entry shows: "id", "kind", "name", "label" and "icon"
// (a voice message's "Голосовое · 0:03" with "waveform", else the name with
// "doc.fill"), "source" (the file's
// URL for a photo), "photoHeight", "opacity", "failed", "status" ("отправляю"
// while on its way, empty once failed), "progress" (0 to 1 while copying, -1
// otherwise), "retryText", "deleteText".
QVariantMap pendingRow(const PendingSend &entry);

// The queue in order, as a list model keyed by the entries' ids.
class PendingAttachments : public KeyedListModel
{
    Q_OBJECT
public:
    explicit PendingAttachments(QObject *parent = nullptr);

    const QList<PendingSend> &entries() const { return m_entries; }
    const PendingSend *find(const QUuid &id) const;
    void append(const PendingSend &entry);
    // Changes the first entry of that id; false when there is none.
    bool update(const QUuid &id, const std::function<void(PendingSend &)> &change);
    // Removes every entry of that id; false when there was none.
    bool remove(const QUuid &id);

private:
    void publish();
    QList<PendingSend> m_entries;
};

} // namespace dunmar::chatmedia
