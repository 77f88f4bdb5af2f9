#include "calls/CallSignalPayload.h"

#include "platform/JsonCoding.h"

#include <cmath>
#include <limits>

namespace dunmar::calls {

namespace {

const QString kType = QStringLiteral("type");
const QString kDevice = QStringLiteral("device");
const QString kTo = QStringLiteral("to");
const QString kSdp = QStringLiteral("sdp");
const QString kCandidate = QStringLiteral("candidate");
const QString kIndex = QStringLiteral("index");
const QString kMid = QStringLiteral("mid");
const QString kVideo = QStringLiteral("video");
const QString kMuted = QStringLiteral("muted");
const QString kScreen = QStringLiteral("screen");
const QString kOn = QStringLiteral("on");

// The media line index: 0 when absent or not an integer, none outside 32 bits.
std::optional<int> lineIndex(const QJsonValue &value)
{
    if (!value.isDouble())
        return 0;
    const double d = value.toDouble();
    if (!std::isfinite(d) || std::trunc(d) != d)
        return 0;
    const auto n = json::toInteger(d, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max());
    if (!n)
        return std::nullopt;
    return int(*n);
}

} // namespace

CallSignalPayload CallSignalPayload::of(const QString &type, std::optional<QString> to)
{
    CallSignalPayload p;
    p.type = type;
    p.to = std::move(to);
    return p;
}

CallSignalPayload CallSignalPayload::description(const QString &type, const QString &sdp, const QString &to)
{
    CallSignalPayload p = of(type, to);
    p.sdp = sdp;
    return p;
}

CallSignalPayload CallSignalPayload::iceCandidate(const QString &candidate, int index, std::optional<QString> mid,
                                                  const QString &to)
{
    CallSignalPayload p = of(ice, to);
    p.candidate = candidate;
    p.index = index;
    p.mid = std::move(mid);
    return p;
}

CallSignalPayload CallSignalPayload::mediaFlags(bool video, bool muted, bool screen, const QString &to)
{
    CallSignalPayload p = of(media, to);
    p.video = video;
    p.muted = muted;
    p.screen = screen;
    return p;
}

CallSignalPayload CallSignalPayload::recordingFlag(bool on, const QString &to)
{
    CallSignalPayload p = of(recording, to);
    p.on = on;
    return p;
}

QJsonObject CallSignalPayload::toJson() const
{
    QJsonObject out{{kType, type}, {kDevice, device}};
    if (to)
        out.insert(kTo, *to);
    if (type == offer || type == answer) {
        out.insert(kSdp, sdp);
    } else if (type == ice) {
        out.insert(kCandidate, candidate);
        out.insert(kIndex, index);
        if (mid)
            out.insert(kMid, *mid);
    } else if (type == media) {
        out.insert(kVideo, video);
        out.insert(kMuted, muted);
        out.insert(kScreen, screen);
    } else if (type == recording) {
        out.insert(kOn, on);
    }
    return out;
}

std::optional<CallSignalPayload> CallSignalPayload::fromJson(const QJsonObject &data)
{
    CallSignalPayload p;
    p.type = data.value(kType).toString();
    p.device = data.value(kDevice).toString();
    p.to = json::optString(data, QLatin1String("to"));
    if (p.type == offer || p.type == answer) {
        const QJsonValue sdp = data.value(kSdp);
        if (!sdp.isString())
            return std::nullopt;
        p.sdp = sdp.toString();
    } else if (p.type == ice) {
        const QJsonValue candidate = data.value(kCandidate);
        if (!candidate.isString())
            return std::nullopt;
        p.candidate = candidate.toString();
        const std::optional<int> index = lineIndex(data.value(kIndex));
        if (!index)
            return std::nullopt;
        p.index = *index;
        p.mid = json::optString(data, QLatin1String("mid"));
    } else if (p.type == media) {
        p.video = json::boolean(data, QLatin1String("video"));
        p.muted = json::boolean(data, QLatin1String("muted"));
        p.screen = json::boolean(data, QLatin1String("screen"));
    } else if (p.type == recording) {
        p.on = json::boolean(data, QLatin1String("on"));
    }
    return p;
}

} // namespace dunmar::calls
