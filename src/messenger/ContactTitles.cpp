#include "messenger/ContactTitles.h"

#include "kit/ContactName.h"

namespace dunmar {

namespace {

std::function<QString(const QString &)> &nickSource()
{
    static std::function<QString(const QString &)> source;
    return source;
}

} // namespace

bool namelessPeer(const cloud::ChatRoom &room, const QMap<QString, QString> &names)
{
    if (room.kind != QLatin1String("direct") || !room.account || room.account->isEmpty())
        return false;
    const auto it = names.constFind(*room.account);
    return it != names.constEnd() && it->trimmed().isEmpty();
}

QList<cloud::ChatRoom> withContactTitles(QList<cloud::ChatRoom> rooms, const QMap<QString, QString> &names,
                                         const std::function<QString(const QString &account)> &nickOf)
{
    for (cloud::ChatRoom &room : rooms)
        if (namelessPeer(room, names))
            room.title = contactName(QString(), nickOf ? nickOf(*room.account) : QString());
    return rooms;
}

void setContactNicks(std::function<QString(const QString &account)> nickOf)
{
    nickSource() = std::move(nickOf);
}

QString contactNick(const QString &account)
{
    return nickSource() ? nickSource()(account) : QString();
}

} // namespace dunmar
