#include "calls/CallPhase.h"

namespace dunmar::calls {

bool CallPhase::live() const
{
    return kind == Kind::Outgoing || kind == Kind::Incoming || kind == Kind::Connecting || kind == Kind::Active;
}

} // namespace dunmar::calls
