#pragma once

#include <QString>

namespace dunmar::calls {

// Where a call stands. `Ended` carries the reason shown to the user for the
// 1.6 s before the engine goes idle again.
struct CallPhase {
    enum class Kind { Idle, Outgoing, Incoming, Connecting, Active, Ended };
    Kind kind = Kind::Idle;
    QString reason; // Ended only

    static CallPhase ended(const QString &reason) { return {Kind::Ended, reason}; }
    bool operator==(const CallPhase &other) const
    {
        return kind == other.kind && (kind != Kind::Ended || reason == other.reason);
    }
    // Outgoing, incoming, connecting or active.
    bool live() const;
};

} // namespace dunmar::calls
