#pragma once

#include "cloud/CloudRecords.h"

#include <QList>
#include <QMap>
#include <QString>

#include <functional>

namespace dunmar {

// A direct room whose other member a room list names without a name is
// called as every nameless contact is (`contactName`: their own nickname,
// else "Собеседник"), not by the title the room was made with (the nickname
// of whoever it was made for). The chat list and the calls page both name
// rooms so.
bool namelessPeer(const cloud::ChatRoom &room, const QMap<QString, QString> &names);
QList<cloud::ChatRoom> withContactTitles(QList<cloud::ChatRoom> rooms, const QMap<QString, QString> &names,
                                         const std::function<QString(const QString &account)> &nickOf);

// The nickname of an account as far as the program knows it (the app model
// points it at the profile cards); empty without one.
void setContactNicks(std::function<QString(const QString &account)> nickOf);
QString contactNick(const QString &account);

} // namespace dunmar
