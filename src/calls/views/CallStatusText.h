#pragma once

#include "calls/CallPhase.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace dunmar::calls {

class CallManager;

// What the one-line status of a call is made from.
struct CallStatusFacts {
    CallPhase phase;
    bool video = false;        // offered as a video call
    bool reconnecting = false; // some peer is reconnecting
    std::optional<QDateTime> startedAt;

    static CallStatusFacts of(const CallManager &call);
};

// The running duration: "%02d:%02d", from an hour on "%d:%02d:%02d".
QString callDurationText(double seconds);

// The status line of the pill (compact: no reconnecting text) and of the
// call screen, at `now`.
QString callStatusText(const CallStatusFacts &facts, bool compact, const QDateTime &now);

} // namespace dunmar::calls
