#pragma once

#include "calls/CallManager.h"

#include <QJsonObject>
#include <QString>

namespace dunmar {

class AppModel;
class DunmarCloud;
struct NotificationRequest;

// The best name known at once for an account: the first dossier linked to
// it, the chat list's names, the team's members, the profile cards; empty
// when none is usable.
QString knownCallName(AppModel *model, const QString &account);
// The slower sources of a name: the sealed room list, the back end's, the cards.
calls::CallManager::NameSources callNameSources(DunmarCloud *cloud);
// The ringing call's notification as the notifications layer takes it.
NotificationRequest incomingCallNotification(const QString &id, const QString &title, const QString &body,
                                             const QJsonObject &info);

// The program's side of the engine: names, the ring's notification, the
// window's attention, the history's account.
void wireCallEngine(calls::CallManager &engine, AppModel *model);

} // namespace dunmar
