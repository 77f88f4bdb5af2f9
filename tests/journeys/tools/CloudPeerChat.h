#pragma once

#include "cloud/CloudRecords.h"

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QString>

#include <qcorotask.h>

namespace dunmar {
class DataVault;
class DunmarCloud;
class Realtime;
class SettingsSuite;
} // namespace dunmar

// The peer's chat commands, each one JSON object in and one out, over the
// same chat core the program uses:
//   {"cmd": "openRoom", "nick"}                        the direct room with that nickname's account: {"room"}
//   {"cmd": "publish"}                                 publishes its chat key
//   {"cmd": "send", "room", "text"}                    sealed for the room's readers
//   {"cmd": "sendPlain", "room", "text"}               as it is, as a peer without a key
//   {"cmd": "typing", "room", "to": [accounts]}        over the realtime channel
//   {"cmd": "newKey"}                                  a new vault key, so a new identity, published
//   {"cmd": "safety", "room", "account"}               {"emoji": [8], "digits": "<12>"}
//   {"cmd": "read", "room"}                            the room's last message opened: {"id", "sender", "text", "sealed"}
//                                                      and, when it has them, "ri", "rt", "rs" (its reply) and "fw"
//   {"cmd": "react", "room", "id", "emoji"}            its reaction set (null or no emoji: taken off): {"reactions"}
//   {"cmd": "group", "title", "members"}               a new group with those accounts: {"room"}
//   {"cmd": "list", "room"}                            every message opened: {"messages": [{"id", "sender", "text", "ref"}]}
//   {"cmd": "sendFile", "room", "path", "name"}        the file sealed with a fresh file key, uploaded as "e2e.bin"
//                                                      and sent with "f" and "n" in the envelope: {"id", "key"} (the
//                                                      storage key); "kind" is "photo" for a picture unless given;
//                                                      with "key" of a file it sent before (no "path"), that file again;
//                                                      "duration" (seconds) goes into the record
//   {"cmd": "openFile", "room", "id", "out"}           that message's file downloaded, opened with the envelope's key
//                                                      and written to "out": {"name", "size", "sealed", "storedName"
//                                                      (the last component of the storage key), "recordHasKey" (the file
//                                                      key shows in the stored record), "recordName",
//                                                      "storedDiffers" (the stored bytes are not the file's)}
//   {"cmd": "status", "until"}                         its account's coffee break until "until" (ms since 1970),
//                                                      or, with "until" null, back from it
//   {"cmd": "card", "account"}                         that account's card as the peer gets it: {"name",
//                                                      "awayUntil" (ms since 1970, null when not away)}
// Answers carry "ok"; a failed one "error" with what failed.
class PeerCall;

class PeerChat : public QObject
{
public:
    PeerChat(dunmar::DunmarCloud &cloud, dunmar::SettingsSuite &settings, dunmar::DataVault &vault);
    QCoro::Task<QJsonObject> run(QJsonObject command);
    // The call commands go to the peer's call engine, when it has one (CloudPeerCall.h).
    void setCall(PeerCall *call) { m_call = call; }

private:
    QCoro::Task<QJsonObject> send(QString room, QString text, bool sealed);
    QCoro::Task<QJsonObject> typing(QString room, QStringList to);
    QCoro::Task<QJsonObject> safety(QString room, QString account);
    QCoro::Task<QJsonObject> read(QString room);
    QCoro::Task<QJsonObject> list(QString room);
    QCoro::Task<QJsonObject> card(QString account);
    QCoro::Task<QStringList> readers(QString room);
    QCoro::Task<QJsonObject> sendFile(QString room, QString path, QString name, QString kind, QString again,
                                      double duration = 0);
    QCoro::Task<QJsonObject> openFile(QString room, QString id, QString out);

    dunmar::DunmarCloud &m_cloud;
    dunmar::SettingsSuite &m_settings;
    dunmar::DataVault &m_vault;
    dunmar::Realtime *m_realtime;
    // Files sent: storage key -> the file key and the record sent with it.
    struct SentFile {
        QByteArray fileKey;
        dunmar::cloud::Attach attach;
    };
    QHash<QString, SentFile> m_sentFiles;
    PeerCall *m_call = nullptr;
};
