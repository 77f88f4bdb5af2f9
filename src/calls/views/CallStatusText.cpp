#include "calls/views/CallStatusText.h"

#include "calls/CallManager.h"

#include <cmath>

namespace dunmar::calls {

CallStatusFacts CallStatusFacts::of(const CallManager &call)
{
    CallStatusFacts facts;
    facts.phase = call.phase();
    facts.video = call.isVideoCall();
    facts.startedAt = call.startedAt();
    for (const auto *peer : call.peers()) {
        if (peer->reconnecting()) {
            facts.reconnecting = true;
            break;
        }
    }
    return facts;
}

QString callDurationText(double seconds)
{
    const qint64 s = std::isfinite(seconds) && seconds > 0 ? qint64(seconds) : 0;
    const auto two = [](qint64 n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    if (s < 3600)
        return two(s / 60) + QLatin1Char(':') + two(s % 60);
    return QString::number(s / 3600) + QLatin1Char(':') + two(s / 60 % 60) + QLatin1Char(':') + two(s % 60);
}

QString callStatusText(const CallStatusFacts &facts, bool compact, const QDateTime &now)
{
    using Kind = CallPhase::Kind;
    switch (facts.phase.kind) {
    case Kind::Idle:
        return {};
    case Kind::Outgoing:
        return QStringLiteral("Вызов…");
    case Kind::Incoming:
        return facts.video ? QStringLiteral("Входящий видеозвонок") : QStringLiteral("Входящий звонок");
    case Kind::Connecting:
        return QStringLiteral("Соединение…");
    case Kind::Active:
        if (!compact && facts.reconnecting)
            return QStringLiteral("Переподключение…");
        if (!facts.startedAt)
            return {};
        return callDurationText(double(facts.startedAt->msecsTo(now)) / 1000.0);
    case Kind::Ended:
        return facts.phase.reason;
    }
    return {};
}

} // namespace dunmar::calls
