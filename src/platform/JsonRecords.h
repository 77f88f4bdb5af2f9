#pragma once

#include "platform/JsonFile.h"
#include "platform/SharedWork.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <algorithm>
#include <optional>
#include <vector>
#include <type_traits>

namespace dunmar {

// The one reader of our files of records (tasks, notes, and every later
// store). Every record that decodes is kept. When some do not, each gets a
// diagnostics line with its index and reason, the file's original bytes are
// copied aside ("<name>.unreadable-<stamp>") and the file is rewritten with the
// records that decoded, so a damaged record never empties a store. A file that
// does not parse at all, or is not a list, is moved aside whole.
namespace JsonRecords {

struct Rejected {
    int index = 0;
    QString reason;
};

struct Report {
    JsonFile::Status status = JsonFile::Status::Missing; // Loaded even when records were rejected
    int total = 0;
    QList<Rejected> rejected;
    QString setAsidePath; // the moved or copied original, when there was damage
};

template <class T>
struct Records {
    QList<T> records;
    QJsonArray json; // the elements that decoded, as read: one per record
    Report report;
};

// Frees a parsed list on a worker of the global pool, for a caller that keeps
// only the records: freeing 10 000 objects takes milliseconds.
void releaseLater(QJsonArray json);

namespace detail {
// The array of the file (the whole file, or the value under `key` of its
// object); none when missing or set aside.
std::optional<QJsonArray> open(const QString &path, const QString &key, Report &report);
// Logs the rejected records, copies the original aside and writes back `good`.
void finish(const QString &path, const QString &key, const QJsonArray &good, Report &report);
QString notAnObject();
int threadsFor(int records);
inline constexpr int recordsPerTask = 500;
QString undecodable();
} // namespace detail

// `decode` is called with each element as an object, either as
// `std::optional<T>(const QJsonObject &)` or
// `std::optional<T>(const QJsonObject &, QString *why)`.
template <class T, class Decode>
Records<T> readArray(const QString &path, const QString &key, Decode &&decode)
{
    Records<T> out;
    const std::optional<QJsonArray> array = detail::open(path, key, out.report);
    if (!array)
        return out;
    const int n = int(array->size());
    out.report.total = n;
    // Decoded on a few threads when the list is long; `decode` must only read its object.
    std::vector<std::optional<T>> decoded(n);
    std::vector<QString> whys(n);
    const auto decodeRange = [&](int begin, int end) {
        for (int i = begin; i < end; ++i) {
            const QJsonValue v = array->at(i);
            if (!v.isObject())
                whys[i] = detail::notAnObject();
            else if constexpr (std::is_invocable_v<Decode, const QJsonObject &, QString *>)
                decoded[i] = decode(v.toObject(), &whys[i]);
            else
                decoded[i] = decode(v.toObject());
        }
    };
    const int chunks = (n + detail::recordsPerTask - 1) / detail::recordsPerTask;
    shareWork(chunks, detail::threadsFor(n) - 1, [&](int k) {
        decodeRange(k * detail::recordsPerTask, std::min(n, (k + 1) * detail::recordsPerTask));
    });
    out.records.reserve(n);
    for (int i = 0; i < n; ++i) {
        if (decoded[i])
            out.records.append(std::move(*decoded[i]));
        else
            out.report.rejected.append({i, whys[i].isEmpty() ? detail::undecodable() : whys[i]});
    }
    if (!out.report.rejected.isEmpty()) {
        QJsonArray good;
        int r = 0;
        for (int i = 0; i < array->size(); ++i) {
            if (r < out.report.rejected.size() && out.report.rejected[r].index == i)
                ++r;
            else
                good.append(array->at(i));
        }
        // Kept as the next load will read it: Qt's parser can leave one key twice
        // in an object (it drops a key's leading U+FEFF after comparing keys).
        good = QJsonDocument::fromJson(QJsonDocument(good).toJson(QJsonDocument::Compact)).array();
        detail::finish(path, key, good, out.report);
        out.json = good;
    } else {
        out.json = *array;
    }
    return out;
}

template <class T, class Decode>
Records<T> readArray(const QString &path, Decode &&decode)
{
    return readArray<T>(path, QString(), std::forward<Decode>(decode));
}

} // namespace JsonRecords
} // namespace dunmar
