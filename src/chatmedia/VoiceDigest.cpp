#include "chatmedia/VoiceDigest.h"

#include "messenger/SealedFile.h"
#include "platform/Paths.h"
#include "platform/crypto/Crypto.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutex>
#include <QPointer>
#include <QtConcurrent>
#include <qcorofuture.h>

namespace dunmar::chatmedia {

namespace {

// One JSON value as compact text.
QByteArray jsonText(const QJsonValue &value)
{
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

} // namespace

bool VoiceDigestResult::isDigested() const { return digested.value_or(summary.has_value() || !tasks.isEmpty()); }

QJsonObject VoiceDigestResult::toJson() const
{
    QJsonObject o{{"text", text}, {"tasks", dunmar::toJson(tasks)}};
    if (summary)
        o.insert("summary", *summary);
    if (digested)
        o.insert("digested", *digested);
    return o;
}

QByteArray VoiceDigestResult::toBytes() const
{
    QByteArray out = "{\"text\":" + jsonText(text);
    if (summary)
        out += ",\"summary\":" + jsonText(*summary);
    out += ",\"tasks\":" + QJsonDocument(dunmar::toJson(tasks)).toJson(QJsonDocument::Compact);
    if (digested)
        out += ",\"digested\":" + jsonText(*digested);
    return out + '}';
}

std::optional<VoiceDigestResult> VoiceDigestResult::fromJson(const QJsonObject &o, QString *why)
{
    const auto fail = [why](const char *reason) -> std::optional<VoiceDigestResult> {
        if (why)
            *why = QString::fromUtf8(reason);
        return std::nullopt;
    };
    VoiceDigestResult r;
    if (!o.value("text").isString())
        return fail("text");
    r.text = o.value("text").toString();
    if (!o.value("tasks").isArray())
        return fail("tasks");
    const auto tasks = tasksFromJson(o.value("tasks").toArray());
    if (!tasks)
        return fail("tasks");
    r.tasks = *tasks;
    if (const QJsonValue s = o.value("summary"); !s.isUndefined() && !s.isNull()) {
        if (!s.isString())
            return fail("summary");
        r.summary = s.toString();
    }
    if (const QJsonValue d = o.value("digested"); !d.isUndefined() && !d.isNull()) {
        if (!d.isBool())
            return fail("digested");
        r.digested = d.toBool();
    }
    return r;
}

std::optional<VoiceDigestResult> VoiceDigestResult::fromBytes(const QByteArray &bytes, QString *why)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        if (why)
            *why = QStringLiteral("json");
        return std::nullopt;
    }
    return fromJson(doc.object(), why);
}

// The files' side, shared with the workers: reads, writes and removals one
// at a time, a write only while it is the newest of its file and no purge
// came after it.
struct VoiceDigest::Files {
    QMutex lock;
    quint64 generation = 0;
    quint64 sequence = 0;
    QHash<QString, quint64> newest; // file name → the sequence of its last save
    QDateTime purgedAt;             // files older than this are the purge's, not yet removed
};

VoiceDigest *VoiceDigest::shared()
{
    static auto *digest = new VoiceDigest;
    return digest;
}

VoiceDigest::VoiceDigest(QObject *parent) : QObject(parent), m_files(std::make_shared<Files>()) {}
VoiceDigest::~VoiceDigest() = default;

QString VoiceDigest::folder()
{
    return QDir(Paths::cacheDir()).filePath(QStringLiteral("voice-digest"));
}

QString VoiceDigest::fileName(const QString &id)
{
    return QString::fromLatin1(crypto::sha256(id.toUtf8()).toHex()) + QStringLiteral(".json");
}

QCoro::Task<std::optional<VoiceDigestResult>> VoiceDigest::load(QString id)
{
    if (const auto found = m_memory.constFind(id); found != m_memory.constEnd())
        co_return *found;
    if (!m_keySource)
        co_return std::nullopt;
    QPointer<VoiceDigest> self(this);
    const std::shared_ptr<Files> files = m_files;
    quint64 generation;
    {
        QMutexLocker locked(&files->lock);
        generation = files->generation;
    }
    const KeySource source = m_keySource; // kept in this frame while it runs
    const std::optional<QByteArray> key = co_await source();
    if (!self || !key)
        co_return std::nullopt;
    const QString path = QDir(folder()).filePath(fileName(id));
    const QByteArray sealKey = *key;
    QFuture<std::optional<VoiceDigestResult>> reading = QtConcurrent::run([files, path, sealKey] {
        QMutexLocker locked(&files->lock);
        const QFileInfo file(path);
        if (!file.exists())
            return std::optional<VoiceDigestResult>();
        if (files->purgedAt.isValid() && file.lastModified() < files->purgedAt) {
            QFile::remove(path);
            return std::optional<VoiceDigestResult>();
        }
        const std::optional<QByteArray> plain = readSealedFile(path, sealKey);
        std::optional<VoiceDigestResult> result = plain ? VoiceDigestResult::fromBytes(*plain) : std::nullopt;
        // A cache: what does not open or decode is made again.
        if (!result)
            QFile::remove(path);
        return result;
    });
    co_await reading;
    if (!self)
        co_return std::nullopt;
    // A save meanwhile is newer than the file.
    if (const auto found = m_memory.constFind(id); found != m_memory.constEnd())
        co_return *found;
    std::optional<VoiceDigestResult> result = reading.result();
    {
        QMutexLocker locked(&files->lock);
        if (generation != files->generation)
            co_return std::nullopt;
    }
    if (result)
        m_memory.insert(id, *result);
    co_return result;
}

void VoiceDigest::save(const QString &id, VoiceDigestResult result)
{
    m_memory.insert(id, result);
    if (!m_keySource)
        return;
    const QString name = fileName(id);
    quint64 generation, sequence;
    {
        QMutexLocker locked(&m_files->lock);
        generation = m_files->generation;
        sequence = ++m_files->sequence;
        m_files->newest.insert(name, sequence);
    }
    [](KeySource source, std::shared_ptr<Files> files, QString name, QByteArray plain, quint64 generation,
       quint64 sequence) -> QCoro::Task<> {
        const std::optional<QByteArray> key = co_await source();
        if (!key)
            co_return;
        const QString path = QDir(folder()).filePath(name);
        const QByteArray sealKey = *key;
        QFuture<void> writing = QtConcurrent::run([files, path, name, plain, sealKey, generation, sequence] {
            QMutexLocker locked(&files->lock);
            if (files->generation != generation || files->newest.value(name) != sequence)
                return;
            Paths::ensureDir(QFileInfo(path).absolutePath(), true);
            writeSealedFile(path, sealKey, plain);
        });
        co_await writing;
    }(m_keySource, m_files, name, result.toBytes(), generation, sequence);
}

void VoiceDigest::purge()
{
    {
        QMutexLocker locked(&m_files->lock);
        ++m_files->generation;
        m_files->newest.clear();
        m_files->purgedAt = QDateTime::currentDateTime();
    }
    m_memory.clear();
}

} // namespace dunmar::chatmedia
