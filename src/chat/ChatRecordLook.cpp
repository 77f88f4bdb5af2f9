#include "chat/ChatRecordLook.h"

#include "kit/Theme.h"

#include <QQmlEngine>

namespace dunmar {

ChatRecordLook *ChatRecordLook::create(QQmlEngine *, QJSEngine *)
{
    // Chosen once per run: a change of the mascot setting shows at the next launch.
    static const bool plain = plainLook();
    auto *look = new ChatRecordLook(plain);
    QQmlEngine::setObjectOwnership(look, QQmlEngine::JavaScriptOwnership);
    return look;
}

} // namespace dunmar
