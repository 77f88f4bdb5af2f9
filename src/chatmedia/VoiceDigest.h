#pragma once

#include "tasks/TaskItem.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <qcorotask.h>

#include <functional>
#include <memory>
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
    // Compact JSON with the keys in the order "text", "summary", "tasks",
    // "digested"; the two optional ones only when present.
    QByteArray toBytes() const;
    // Strict: "text" and "tasks" required, every key present of its type;
    // other keys ignored.
    static std::optional<VoiceDigestResult> fromJson(const QJsonObject &o, QString *why = nullptr);
    static std::optional<VoiceDigestResult> fromBytes(const QByteArray &bytes, QString *why = nullptr);
    friend bool operator==(const VoiceDigestResult &, const VoiceDigestResult &) = default;
};

// Transcripts and digests by attachment key, made once: a memory map for the
// run and one sealed file per message in the caches folder "voice-digest".
class VoiceDigest : public QObject
{
    Q_OBJECT
public:
    // The chat-cache key of the signed-in account, or none (memory only).
    using KeySource = std::function<QCoro::Task<std::optional<QByteArray>>()>;

    static VoiceDigest *shared();
    explicit VoiceDigest(QObject *parent = nullptr);
    ~VoiceDigest() override;

    void setKeySource(KeySource source) { m_keySource = std::move(source); }

    // The memory's entry, else the file opened with the chat-cache key; a
    // file that does not open or decode is removed.
    QCoro::Task<std::optional<VoiceDigestResult>> load(QString id);
    // Into memory at once; the sealed file after.
    void save(const QString &id, VoiceDigestResult result);
    // The memory copy forgotten (the files go with the media purge); no
    // write begun before it lands after it.
    void purge();

    // "voice-digest" in the cache folder.
    static QString folder();
    // The hex SHA-256 of the id, ".json".
    static QString fileName(const QString &id);

private:
    struct Files;
    KeySource m_keySource;
    QHash<QString, VoiceDigestResult> m_memory;
    std::shared_ptr<Files> m_files;
};

} // namespace dunmar::chatmedia
