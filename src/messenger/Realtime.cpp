// PLACEHOLDER: replaced by the real channel before this lands.
#include "messenger/Realtime.h"

namespace dunmar {
Realtime *Realtime::shared()
{
    static Realtime *r = new Realtime;
    return r;
}
void Realtime::start(DunmarCloud *) {}
bool Realtime::connected() const { return false; }
void Realtime::setListener(const QString &, Listener) {}
bool Realtime::hasListener(const QString &) const { return false; }
void Realtime::sendTyping(const QString &, const QStringList &) {}
bool Realtime::isTyping(const QString &) const { return false; }
void Realtime::send(const QJsonObject &) {}
} // namespace dunmar
