#include "plans/PlanHost.h"

#include "platform/Timer.h"

namespace dunmar {

void PlanHost::deleteSoon(const QUuid &id)
{
    Timer::singleShot(delayMs, this, [this, id] {
        if (hooks.deleteMeeting)
            hooks.deleteMeeting(id);
    });
}

} // namespace dunmar
