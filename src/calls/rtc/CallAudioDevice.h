#pragma once

// Inside the rtc library only: the library's view of a `CallAudio`.

#include <api/scoped_refptr.h>

namespace webrtc {
class AudioDeviceModule;
}

namespace dunmar::calls {

class CallAudio;

rtc::scoped_refptr<webrtc::AudioDeviceModule> audioDeviceModule(CallAudio &audio);

} // namespace dunmar::calls
