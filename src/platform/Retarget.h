#pragma once

#include <QObject>

namespace dunmar {

// Points `slot` (a plain pointer or a QPointer) at `source` and drops every
// connection from the old source to `watcher`; the caller then connects to the
// new one. False when `slot` already pointed there (nothing changed).
template <class Slot, class T>
bool retarget(QObject *watcher, Slot &slot, T *source)
{
    T *old = slot;
    if (old == source)
        return false;
    if (old)
        QObject::disconnect(old, nullptr, watcher, nullptr);
    slot = source;
    return true;
}

} // namespace dunmar
