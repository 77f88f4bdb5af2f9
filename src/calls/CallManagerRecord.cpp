// Recording a call for analysis: start, pause, and the hand-off at the end.
#include "calls/CallManager.h"

namespace dunmar::calls {

void CallManager::toggleRecording() {}

void CallManager::startRecording() {}

} // namespace dunmar::calls
