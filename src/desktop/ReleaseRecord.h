#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <optional>

namespace dunmar {

// One record of the release feed: what the newest published build is and
// where it is downloaded. The "sha256" field is carried as it came and never
// checked: the program downloads and installs nothing itself.
struct ReleaseRecord
{
    QString version;
    qint64 build = 0;
    QUrl url;
    std::optional<QString> sha256;
    std::optional<QString> notesRu;
    std::optional<QString> notesEn;

    friend bool operator==(const ReleaseRecord &, const ReleaseRecord &) = default;

    // The notes for the interface's language, the other language's when it
    // has none, trimmed; none when both are missing or blank.
    std::optional<QString> notes(bool english) const;

    // Reads one record. A "url" that is not https, has no host, or whose host
    // is not one of the maker's web hosts rejects the whole record, and so
    // does a "build" that is no integer. `error` names the failing key.
    static std::optional<ReleaseRecord> fromJson(const QJsonObject &object, QString *error = nullptr);
    // The body of a reply: one JSON object.
    static std::optional<ReleaseRecord> fromBody(const QByteArray &body, QString *error = nullptr);
};

// A build number as text: an optional "+" or "-", then decimal digits only,
// no spaces, within 64 bits.
std::optional<qint64> readBuildNumber(const QString &text);

enum class VersionOrder { Ascending, Same, Descending };

// Orders two dotted versions part by part: empty parts dropped, a part that
// is not an integer counts as 0, a missing part as 0 (1.2 = 1.2.0).
// Ascending when a is older than b.
VersionOrder compareVersions(const QString &a, const QString &b);

} // namespace dunmar
