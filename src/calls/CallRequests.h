#pragma once

#include "calls/CallIceServers.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace dunmar::calls {

// The bodies and replies of the back end's "callStart" and "callJoin".

QJsonObject callStartBody(const QString &room, bool video);
QJsonObject callJoinBody(const QString &ticket);

// A placed call: "call" and "ticket" required, "members" the user alone
// when absent or not a list of texts, "ice" the servers. `error` is set (and the rest empty) when the
// call did not start: the reply's "error" text, else "Звонок не начался".
struct CallStartReply {
    QString call;
    QString ticket;
    QStringList members;
    QList<IceServer> ice;
    std::optional<QString> error;
};
CallStartReply readCallStartReply(const std::optional<QJsonObject> &reply, int status, const QString &ownAccount);

// A joined call: "ice" (empty when absent), "members" and "room" when present
// and of their types. `error`: the reply's "error" text, else "Звонок уже завершён".
struct CallJoinReply {
    QList<IceServer> ice;
    std::optional<QStringList> members;
    std::optional<QString> room;
    std::optional<QString> error;
};
CallJoinReply readCallJoinReply(const std::optional<QJsonObject> &reply, int status);

} // namespace dunmar::calls
