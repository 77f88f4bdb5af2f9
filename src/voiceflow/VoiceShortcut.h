#pragma once

#include "voiceflow/VoiceKind.h"

#include <qcorotask.h>

namespace dunmar {

class VoiceFlow;

// A start asked by a shortcut or a desktop action. While the flow records,
// the start goes to the flow with a meeting when a meeting was asked and with
// the running kind otherwise (so it ends that recording), and the answer is
// true; while it processes the answer is true and nothing starts; otherwise
// the flow starts the kind and the answer is whether it then records or
// processes.
QCoro::Task<bool> startFromShortcut(VoiceFlow &flow, VoiceKind kind);

} // namespace dunmar
