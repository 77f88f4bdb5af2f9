#pragma once

#include <memory>

namespace dunmar {
class AppModel;
}

namespace dunmar::calls {
class CallManager;
}

namespace dunmar {

// The program's call engine: signed-in account and back end from the app
// model, the shared realtime channel, the microphone, this installation's
// device id and the real WebRTC factory. Installed on the channel and made
// the shared engine; it lives as long as the returned pointer.
std::unique_ptr<calls::CallManager> startCallEngine(AppModel *model);

} // namespace dunmar
