#pragma once

#include <QString>

namespace dunmar::calls {

// This installation's call device id: the text under "callDevice" in the
// standard settings suite, made once as a random UUID and stored there.
QString callDeviceID();

} // namespace dunmar::calls
