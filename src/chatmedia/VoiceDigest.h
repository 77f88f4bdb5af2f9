#pragma once

#include "tasks/TaskItem.h"

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <qcorotask.h>

#include <optional>

namespace dunmar::chatmedia {

// The transcript of one voice message or circle with its digest.
struct VoiceDigestResult {
    QString text;
    std::optional<QString> summary;
    QList<TaskItem> tasks;
    std::optional<bool> digested;

    // The flag when set; else a summary or a task tells.
    bool isDigested() const;
    QJsonObject toJson() const;
    static std::optional<VoiceDigestResult> fromJson(const QJsonObject &o, QString *why = nullptr);
    friend bool operator==(const VoiceDigestResult &, const VoiceDigestResult &) = default;
};

// Transcripts and digests by attachment key, made once: a memory map for the
// run and one sealed file per message in the caches folder "voice-digest".
class VoiceDigest : public QObject
{
    Q_OBJECT
public:
    static VoiceDigest *shared();
    explicit VoiceDigest(QObject *parent = nullptr);
    ~VoiceDigest() override;

    // The memory's entry, else the file opened with the chat-cache key.
    QCoro::Task<std::optional<VoiceDigestResult>> load(QString id);
    // Into memory at once; the sealed file after.
    void save(const QString &id, VoiceDigestResult result);
    // The memory copy forgotten (the files go with the media purge).
    void purge();
};

} // namespace dunmar::chatmedia
