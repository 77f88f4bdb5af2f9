#pragma once

#include "calls/CallManager.h"

namespace dunmar {
class DunmarCloud;
class Realtime;
} // namespace dunmar

namespace dunmar::calls {

// An engine's way out over the back end's client and a realtime channel: the
// signed-in account, the operations, the channel's sends and its state. The
// rest of the environment is the caller's.
CallManager::Env cloudCallEnv(DunmarCloud *cloud, Realtime &channel);

} // namespace dunmar::calls
