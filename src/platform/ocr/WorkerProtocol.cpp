#include "platform/ocr/WorkerProtocol.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace dunmar::ocr {

namespace {

constexpr QByteArrayView magic = "DOCR1 ";

std::optional<int> readNumber(QByteArrayView &rest, char end)
{
    const qsizetype stop = rest.indexOf(end);
    if (stop <= 0 || stop > 6)
        return std::nullopt;
    int value = 0;
    for (const char c : rest.first(stop)) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    rest = rest.sliced(stop + 1);
    return value;
}

bool insideUnit(double v)
{
    return std::isfinite(v) && v >= 0.0 && v <= 1.0;
}

} // namespace

QByteArray encodePicture(const GreyPicture &picture)
{
    QByteArray out = magic.toByteArray();
    out += QByteArray::number(picture.width) + ' ' + QByteArray::number(picture.height) + '\n';
    out += picture.pixels;
    return out;
}

std::optional<GreyPicture> decodePicture(QByteArrayView bytes)
{
    if (!bytes.startsWith(magic))
        return std::nullopt;
    QByteArrayView rest = bytes.sliced(magic.size());
    const auto width = readNumber(rest, ' ');
    if (!width)
        return std::nullopt;
    const auto height = readNumber(rest, '\n');
    if (!height || *width <= 0 || *height <= 0)
        return std::nullopt;
    const qint64 count = qint64(*width) * *height;
    if (count > maxPicturePixels || rest.size() != count)
        return std::nullopt;
    return GreyPicture{*width, *height, rest.toByteArray()};
}

QByteArray encodeFragments(const TextFragments &fragments)
{
    QJsonArray list;
    for (const TextFragment &f : fragments)
        list.append(QJsonObject{{QStringLiteral("text"), f.text},
                                {QStringLiteral("box"), QJsonArray{f.box.x(), f.box.y(), f.box.width(), f.box.height()}}});
    return QJsonDocument(QJsonObject{{QStringLiteral("fragments"), list}}).toJson(QJsonDocument::Compact);
}

TextFragments decodeFragments(QByteArrayView json)
{
    TextFragments out;
    const QJsonArray list = QJsonDocument::fromJson(json.toByteArray()).object().value(QStringLiteral("fragments")).toArray();
    for (const QJsonValue &value : list) {
        const QJsonObject o = value.toObject();
        const QString text = o.value(QStringLiteral("text")).toString().trimmed();
        const QJsonArray box = o.value(QStringLiteral("box")).toArray();
        if (text.isEmpty() || box.size() != 4)
            continue;
        const double x = box[0].toDouble(-1), y = box[1].toDouble(-1), w = box[2].toDouble(-1), h = box[3].toDouble(-1);
        if (!insideUnit(x) || !insideUnit(y) || !insideUnit(w) || !insideUnit(h) || x + w > 1.0 + 1e-9 || y + h > 1.0 + 1e-9)
            continue;
        out.append({text, QRectF(x, y, w, h)});
    }
    return out;
}

} // namespace dunmar::ocr
