#include "platform/JsonFile.h"

#include "platform/Clock.h"
#include "platform/JsonFileWriter.h"
#include "platform/JsonListParse.h"
#include "platform/Log.h"
#include "platform/ReplaceFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace dunmar {

JsonFile::Read JsonFile::read(const QString &path)
{
    JsonFileWriter::waitFor(path);
    Read result;
    QFile file(path);
    if (!file.exists())
        return result;
    if (!file.open(QIODevice::ReadOnly)) {
        result.status = Status::SetAside;
        result.setAsidePath = setAside(path, file.errorString());
        return result;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    if (std::optional<QJsonArray> list = JsonListParse::parse(bytes, JsonListParse::partsFor(bytes.size()))) {
        result.status = Status::Loaded;
        result.document = QJsonDocument(*list);
        return result;
    }
    QJsonParseError error;
    QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || doc.isNull()) {
        result.status = Status::SetAside;
        result.setAsidePath = setAside(path, error.errorString());
        return result;
    }
    result.status = Status::Loaded;
    result.document = std::move(doc);
    return result;
}

bool JsonFile::write(const QString &path, const QJsonDocument &document)
{
    return writeBytes(path, document.toJson(QJsonDocument::Compact));
}

bool JsonFile::writeBytes(const QString &path, const QByteArray &bytes, QString *error)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    return replaceFile(path, bytes, privateFile, error);
}

namespace {

QString freeAsidePath(const QString &path)
{
    const QString stamp = Clock::instance().now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = path + QStringLiteral(".unreadable-") + stamp;
    for (int n = 2; QFile::exists(aside); ++n)
        aside = path + QStringLiteral(".unreadable-") + stamp + QLatin1Char('-') + QString::number(n);
    return aside;
}

} // namespace

QString JsonFile::copyAside(const QString &path, const QString &reason)
{
    const QString aside = freeAsidePath(path);
    if (!QFile::copy(path, aside)) {
        platform::log(QStringLiteral("файлы: %1 — %2; копию отложить не удалось").arg(QFileInfo(path).fileName(), reason));
        return {};
    }
    QFile::setPermissions(aside, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    platform::log(QStringLiteral("файлы: %1 — %2; копия отложена как %3")
                      .arg(QFileInfo(path).fileName(), reason, QFileInfo(aside).fileName()));
    return aside;
}

QString JsonFile::setAside(const QString &path, const QString &reason)
{
    const QString aside = freeAsidePath(path);
    if (!QFile::rename(path, aside)) {
        platform::log(QStringLiteral("файлы: не читается %1 — %2; отложить не удалось").arg(QFileInfo(path).fileName(), reason));
        return {};
    }
    platform::log(QStringLiteral("файлы: не читается %1 — %2; отложен как %3")
                      .arg(QFileInfo(path).fileName(), reason, QFileInfo(aside).fileName()));
    return aside;
}

} // namespace dunmar
