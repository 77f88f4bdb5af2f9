// The camera of a call: its control, its start and its failure.
#include "calls/CallManager.h"

namespace dunmar::calls {

void CallManager::toggleCamera() {}

void CallManager::startCamera() {}

void CallManager::setLocalPreview(QVideoSink *) {}

} // namespace dunmar::calls
