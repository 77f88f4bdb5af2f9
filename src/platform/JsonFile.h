#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QString>

namespace dunmar {

// The program's own JSON files: atomic writes, and a file that exists but
// cannot be read is moved aside (never overwritten as if it were empty).
class JsonFile
{
public:
    enum class Status { Missing, Loaded, SetAside };

    struct Read {
        Status status = Status::Missing;
        QJsonDocument document;
        QString setAsidePath; // where an unreadable file went
    };

    // Waits first for a write of the same file still under way in this
    // process (JsonFileWriter), so a read always sees the last save. A long
    // top-level list is parsed in pieces on a few threads (JsonListParse).
    static Read read(const QString &path);

    // Writes atomically through replaceFile, creating the folder: on failure
    // the old file stays whole and `error` gets the reason. Files are private
    // to the user (0600).
    static bool write(const QString &path, const QJsonDocument &document);
    static bool writeBytes(const QString &path, const QByteArray &bytes, QString *error = nullptr);

    // Moves a damaged file aside to "<name>.unreadable-<yyyyMMdd-HHmmss>" and
    // writes a diagnostics line naming the reason. Returns the new path.
    static QString setAside(const QString &path, const QString &reason);
    // The same, but the file stays where it is (its good part is kept).
    static QString copyAside(const QString &path, const QString &reason);
};

} // namespace dunmar
