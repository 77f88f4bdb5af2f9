#include "FuzzTargets.h"

#include "platform/JsonListParse.h"
#include "platform/JsonRecords.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

namespace dunmar::fuzz {

namespace {

struct Record
{
    QString id;
    double n = 0;
};

// A record needs a text id; "n" is a number when present.
std::optional<Record> decodeRecord(const QJsonObject &o, QString *why)
{
    const QJsonValue id = o.value(QLatin1String("id")), n = o.value(QLatin1String("n"));
    if (!id.isString() || (!n.isUndefined() && !n.isDouble())) {
        *why = QStringLiteral("no id");
        return std::nullopt;
    }
    return Record{id.toString(), n.toDouble()};
}

// Two lists hold the same JSON. Qt's QJsonArray == can tell apart lists of
// equal elements by how their strings are kept inside, so the text decides.
bool sameJson(const QJsonArray &a, const QJsonArray &b)
{
    return QJsonDocument(a).toJson(QJsonDocument::Compact) == QJsonDocument(b).toJson(QJsonDocument::Compact);
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One pass of the records reader over `bytes` written to a file: every
// element is a record or a rejection, in order; damage is copied or moved
// aside whole, and a rewritten file reads back as exactly the records kept.
bool readRecords(const QString &folder, const QByteArray &bytes, const QString &key)
{
    const QString path = folder + QStringLiteral("/records.json");
    {
        QFile f(path);
        FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Buffered bytes that reach no disk fail at the flush, not the write.
        FUZZ_CHECK(f.write(bytes) == bytes.size() && f.flush());
    }
    const auto read = JsonRecords::readArray<Record>(path, key, decodeRecord);
    const JsonRecords::Report &r = read.report;
    FUZZ_CHECK(r.status != JsonFile::Status::Missing);
    if (r.status == JsonFile::Status::SetAside) {
        FUZZ_CHECK(read.records.isEmpty());
        FUZZ_CHECK(!QFile::exists(path));
        FUZZ_CHECK(readAll(r.setAsidePath) == bytes);
        return false;
    }
    FUZZ_CHECK(read.records.size() + r.rejected.size() == r.total);
    FUZZ_CHECK(read.json.size() == read.records.size());
    for (qsizetype i = 0; i < r.rejected.size(); ++i) {
        FUZZ_CHECK(r.rejected[i].index >= 0 && r.rejected[i].index < r.total);
        FUZZ_CHECK(i == 0 || r.rejected[i].index > r.rejected[i - 1].index);
        FUZZ_CHECK(!r.rejected[i].reason.isEmpty());
    }
    for (qsizetype i = 0; i < read.records.size(); ++i)
        FUZZ_CHECK(read.json[i].toObject().value(QLatin1String("id")).toString() == read.records[i].id);
    if (r.rejected.isEmpty()) {
        FUZZ_CHECK(readAll(path) == bytes);
    } else if (!r.setAsidePath.isEmpty()) {
        FUZZ_CHECK(readAll(r.setAsidePath) == bytes);
        const auto again = JsonRecords::readArray<Record>(path, key, decodeRecord);
        FUZZ_CHECK(again.report.status == JsonFile::Status::Loaded);
        FUZZ_CHECK(again.report.rejected.isEmpty());
        FUZZ_CHECK(sameJson(again.json, read.json));
    }
    return true;
}

} // namespace

// A JSON list file: the list cut into pieces is the list parsed whole, and
// the records reader keeps every record that decodes.
int jsonList(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    QJsonParseError error;
    const QJsonDocument whole = QJsonDocument::fromJson(bytes, &error);
    const bool isList = error.error == QJsonParseError::NoError && whole.isArray();
    for (int parts = 2; parts <= 8; parts += 3) {
        const std::vector<qsizetype> cuts = JsonListParse::cuts(bytes, parts);
        FUZZ_CHECK(int(cuts.size()) <= parts - 1);
        for (std::size_t i = 0; i < cuts.size(); ++i) {
            FUZZ_CHECK(cuts[i] > 0 && cuts[i] < bytes.size() && bytes[cuts[i]] == ',');
            FUZZ_CHECK(i == 0 || cuts[i] > cuts[i - 1]);
        }
        if (const std::optional<QJsonArray> list = JsonListParse::parse(bytes, parts)) {
            FUZZ_CHECK(isList);
            FUZZ_CHECK(sameJson(*list, whole.array()));
        }
    }

    static QTemporaryDir folder;
    FUZZ_CHECK(folder.isValid());
    const QByteArray copy(bytes.constData(), bytes.size());
    bool reached = readRecords(folder.path(), copy, QString());
    reached = readRecords(folder.path(), copy, QStringLiteral("items")) || reached;
    // Set-aside copies are dropped so that the folder stays small.
    for (const QString &name : QDir(folder.path()).entryList(QDir::Files))
        QFile::remove(folder.path() + QLatin1Char('/') + name);
    return reached ? 1 : 0;
}

} // namespace dunmar::fuzz
