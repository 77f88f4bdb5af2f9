#include "reminders/RemindersLook.h"

#include "kit/Theme.h"

#include <QQmlEngine>

namespace dunmar {

RemindersLook *RemindersLook::create(QQmlEngine *engine, QJSEngine *)
{
    // Chosen once per run: a change of the mascot setting shows at the next launch.
    static const bool plain = plainLook();
    auto *look = new RemindersLook(plain);
    QQmlEngine::setObjectOwnership(look, QQmlEngine::JavaScriptOwnership);
    Q_UNUSED(engine);
    return look;
}

} // namespace dunmar
