#pragma once

#include "voiceflow/VoiceKind.h"

#include <QString>

#include <qcorotask.h>

#include <functional>

namespace dunmar {


// What the control intents ask of the running recording.
enum class IntentCommand { Stop = 0, Pause = 1, Mark = 2 };

// The process-wide hooks through which the intents reach the application.
// All are absent at start; the app model fills them once, when it is created.
struct IntentHooks {
    // True while the application is active (its window has the focus).
    static inline std::function<bool()> isAppActive;
    // Writes one diagnostics line.
    static inline std::function<void(const QString &)> log;
    // Starts a recording of the kind; true when the flow then records or processes.
    static inline std::function<QCoro::Task<bool>(VoiceKind)> start;
    // Acts on the running recording.
    static inline std::function<QCoro::Task<>(IntentCommand)> control;

    // Clears every hook (tests).
    static void reset()
    {
        isAppActive = {};
        log = {};
        start = {};
        control = {};
    }
};

} // namespace dunmar
