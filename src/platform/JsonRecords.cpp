#include "platform/JsonRecords.h"

#include "platform/Log.h"

#include <QFileInfo>
#include <QThreadPool>

#include <thread>

namespace dunmar::JsonRecords {

void releaseLater(QJsonArray json)
{
    if (json.size() < 2000)
        return; // freed here
    QThreadPool::globalInstance()->start([json = std::move(json)] {});
}

} // namespace dunmar::JsonRecords

namespace dunmar::JsonRecords::detail {

namespace {
constexpr int loggedRecords = 20; // lines for single records; the rest are counted
}

QString notAnObject()
{
    return QStringLiteral("не объект");
}

int threadsFor(int records)
{
    if (records < 2000)
        return 1;
    const int cores = int(std::thread::hardware_concurrency());
    return std::clamp(std::min(cores, records / 1000), 1, 8);
}

QString undecodable()
{
    return QStringLiteral("не читается");
}

std::optional<QJsonArray> open(const QString &path, const QString &key, Report &report)
{
    const JsonFile::Read read = JsonFile::read(path);
    report.status = read.status;
    report.setAsidePath = read.setAsidePath;
    if (read.status != JsonFile::Status::Loaded)
        return std::nullopt;
    if (key.isEmpty()) {
        if (read.document.isArray())
            return read.document.array();
    } else if (read.document.isObject()) {
        const QJsonValue v = read.document.object().value(key);
        if (v.isUndefined())
            return QJsonArray();
        if (v.isArray())
            return v.toArray();
    }
    report.status = JsonFile::Status::SetAside;
    report.setAsidePath = JsonFile::setAside(path, QStringLiteral("не список записей"));
    return std::nullopt;
}

void finish(const QString &path, const QString &key, const QJsonArray &good, Report &report)
{
    const QString name = QFileInfo(path).fileName();
    for (int i = 0; i < report.rejected.size() && i < loggedRecords; ++i) {
        const Rejected &r = report.rejected[i];
        platform::log(QStringLiteral("файлы: %1, запись %2 не читается — %3").arg(name).arg(r.index).arg(r.reason));
    }
    if (report.rejected.size() > loggedRecords)
        platform::log(QStringLiteral("файлы: %1, не читаются ещё %2 записей").arg(name).arg(report.rejected.size() - loggedRecords));

    report.setAsidePath = JsonFile::copyAside(
        path, QStringLiteral("%1 из %2 записей не читаются").arg(report.rejected.size()).arg(report.total));
    if (report.setAsidePath.isEmpty())
        return; // without a copy the original stays as it is
    QJsonDocument doc(good);
    if (!key.isEmpty()) {
        QJsonObject root = JsonFile::read(path).document.object();
        root.insert(key, good);
        doc = QJsonDocument(root);
    }
    if (!JsonFile::write(path, doc))
        platform::log(QStringLiteral("файлы: не записан %1").arg(name));
}

} // namespace dunmar::JsonRecords::detail
