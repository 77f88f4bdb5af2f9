#include "desktop/ReleaseRecord.h"

#include "cloud/DunmarCloud.h"
#include "platform/JsonNumber.h"

#include <QJsonDocument>
#include <QJsonValue>
#include <QStringList>

#include <algorithm>
#include <limits>

namespace dunmar {

namespace {

// Absent and null give none; a text gives the text; anything else fails.
bool readOptionalText(const QJsonObject &object, const QString &key, std::optional<QString> &out)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull()) {
        out.reset();
        return true;
    }
    if (!value.isString())
        return false;
    out = value.toString();
    return true;
}

std::optional<qint64> readBuild(const QJsonValue &value)
{
    if (value.isString())
        return readBuildNumber(value.toString());
    if (!value.isDouble())
        return std::nullopt;
    if (value.toVariant().metaType().id() == QMetaType::LongLong)
        return value.toInteger();
    return json::toInteger(value.toDouble(), std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
}

std::optional<ReleaseRecord> rejected(QString *error, const QString &key)
{
    if (error)
        *error = key;
    return std::nullopt;
}

// Reads one version part as a signed decimal integer; 0 when it is none.
qint64 versionPart(const QString &part)
{
    return readBuildNumber(part).value_or(0);
}

} // namespace

std::optional<QString> ReleaseRecord::notes(bool english) const
{
    const std::optional<QString> &first = english ? notesEn : notesRu;
    const std::optional<QString> &second = english ? notesRu : notesEn;
    const std::optional<QString> &chosen = first ? first : second;
    if (!chosen)
        return std::nullopt;
    const QString trimmed = chosen->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

std::optional<ReleaseRecord> ReleaseRecord::fromJson(const QJsonObject &object, QString *error)
{
    ReleaseRecord release;
    const QJsonValue version = object.value(QLatin1String("version"));
    if (!version.isString())
        return rejected(error, QStringLiteral("version"));
    release.version = version.toString();

    const std::optional<qint64> build = readBuild(object.value(QLatin1String("build")));
    if (!build)
        return rejected(error, QStringLiteral("build"));
    release.build = *build;

    const QJsonValue urlValue = object.value(QLatin1String("url"));
    if (!urlValue.isString())
        return rejected(error, QStringLiteral("url"));
    const QString urlText = urlValue.toString();
    const QUrl url(urlText, QUrl::StrictMode);
    // The scheme is compared as written: QUrl would lower its case.
    if (!url.isValid() || !urlText.startsWith(QLatin1String("https:")) || url.host().isEmpty()
        || !DunmarCloud::webHosts().contains(url.host()))
        return rejected(error, QStringLiteral("url"));
    release.url = url;

    if (!readOptionalText(object, QStringLiteral("sha256"), release.sha256))
        return rejected(error, QStringLiteral("sha256"));
    if (!readOptionalText(object, QStringLiteral("notes_ru"), release.notesRu))
        return rejected(error, QStringLiteral("notes_ru"));
    if (!readOptionalText(object, QStringLiteral("notes_en"), release.notesEn))
        return rejected(error, QStringLiteral("notes_en"));
    return release;
}

std::optional<ReleaseRecord> ReleaseRecord::fromBody(const QByteArray &body, QString *error)
{
    QJsonParseError parse;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parse);
    if (parse.error != QJsonParseError::NoError || !document.isObject())
        return rejected(error, QString());
    return fromJson(document.object(), error);
}

std::optional<qint64> readBuildNumber(const QString &text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    if (i == text.size())
        return std::nullopt;
    // Gathered as a negative number, whose range reaches one further.
    qint64 value = 0;
    constexpr qint64 lowest = std::numeric_limits<qint64>::min();
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = c - u'0';
        if (value < (lowest + digit) / 10)
            return std::nullopt;
        value = value * 10 - digit;
    }
    if (!negative) {
        if (value == lowest)
            return std::nullopt;
        return -value;
    }
    return value;
}

VersionOrder compareVersions(const QString &a, const QString &b)
{
    const QStringList left = a.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    const QStringList right = b.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    const qsizetype length = std::max(left.size(), right.size());
    for (qsizetype i = 0; i < length; ++i) {
        const qint64 x = i < left.size() ? versionPart(left[i]) : 0;
        const qint64 y = i < right.size() ? versionPart(right[i]) : 0;
        if (x != y)
            return x < y ? VersionOrder::Ascending : VersionOrder::Descending;
    }
    return VersionOrder::Same;
}

} // namespace dunmar
