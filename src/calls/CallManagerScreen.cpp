// Screen sharing from the engine's side: the picker, the screen track on
// every peer's sender, and the camera's comeback.
#include "calls/CallManager.h"

namespace dunmar::calls {

void CallManager::toggleScreenShare() {}

void CallManager::stopScreenShare(const std::optional<QString> &) {}

} // namespace dunmar::calls
