#pragma once

#include "backend/TestCertificates.h"

#include <QByteArray>
#include <QHttpServer>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QHash>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class QHttpServerRequest;
class QHttpServerResponder;

namespace dunmar::test {

class RealtimeRelay;

// One envelope request as a handler sees it, after its signature was checked.
struct BackendCall {
    QString op;
    QJsonObject body;
    QString account;     // the verified account; empty when none was named
    QByteArray deviceKey; // the verified signing key; empty when unsigned
};

struct BackendReply {
    int status = 200;
    QJsonObject body;
    static BackendReply ok(QJsonObject body = {}) { return {200, std::move(body)}; }
    static BackendReply error(int status, const QString &code, const QString &text)
    {
        return {status, QJsonObject{{QStringLiteral("code"), code}, {QStringLiteral("error"), text}}};
    }
};

// What arrived at the envelope, verified or not.
struct ReceivedRequest {
    QByteArray body;
    QMap<QByteArray, QByteArray> headers; // lower-case names
    QString op;
    int status = 0; // what the back end answered
};

// The test back end: a TLS server on 127.0.0.1 that speaks the program's
// signed JSON envelope with in-memory state, and a file storage beside it.
// Each operation is one handler; tests and later areas add their own.
class TestBackend : public QObject
{
    Q_OBJECT
public:
    enum class Access { Open, Device, Account };
    using Handler = std::function<BackendReply(const BackendCall &)>;

    explicit TestBackend(QObject *parent = nullptr);
    ~TestBackend() override;

    bool start();
    QUrl url() const;                                // the envelope's root URL
    QSslConfiguration clientConfiguration() const;   // trusts the test authority
    QByteArray authorityPem() const;                 // the test authority, for another process
    const TestCertificates &certificates() const { return m_certificates; }

    void handle(const QString &op, Access access, Handler handler);

    // Faults for the next envelope requests, taken in order.
    void failNext(int status, int times = 1, QJsonObject body = {});
    void malformNext(int times = 1);   // a 200 whose body is not JSON
    void rawNext(int status, const QByteArray &body); // exactly these bytes
    void hugeNext(int times = 1);      // a 200 with a body far over any limit
    void holdNext(int times = 1);      // no answer until releaseHeld()
    void releaseHeld();
    int heldCount() const { return int(m_held.size()); }
    int storageStatus = 200;           // what the storage answers
    // "chatReact" fails while set: with this status, or with 200 and no reaction map.
    std::optional<int> chatReactFault;

    // Observations.
    QList<ReceivedRequest> received;
    std::function<void(const ReceivedRequest &)> onReceived; // each envelope request, once answered
    QList<ReceivedRequest> storageRequests;
    int count(const QString &op) const;
    const ReceivedRequest *last(const QString &op) const;

    // Accounts, keyed by account id.
    struct Account {
        QByteArray publicKey;
        QJsonObject profile{{QStringLiteral("name"), QString()}, {QStringLiteral("signedIn"), false}};
        QString team; // team code; empty when none
        QJsonObject card;
        std::optional<QString> vaultKeyId;
        QString nick;
        std::optional<qint64> lastSeenMs; // the account's last request
        QList<QByteArray> linkedKeys; // further devices of the same account
        bool hasDevice(const QByteArray &key) const { return publicKey == key || linkedKeys.contains(key); }
    };
    std::map<QString, Account> accounts;
    int accountsMade = 0;
    bool signInAccounts = false; // new accounts count as signed in (not device accounts)
    Account *accountOf(const QString &id);
    // The account state a reply carries: profile, team, features, token.
    QJsonObject accountState(const QString &id);
    QString accountForKey(const QByteArray &key) const;

    // Storage: keys to bytes.
    QMap<QString, QByteArray> files;
    // Storage downloads break while set: "cut" (half the body of the length
    // announced, then the connection drops), "wrongSize" (the body one byte
    // short, announced as such), "overCap" (overCapBytes bytes of padding).
    QString downloadFault;
    static constexpr qint64 defaultOverCapBytes = (512ll << 20) + 1;
    qint64 overCapBytes = defaultOverCapBytes;
    QString storageUrl(const QString &path) const;

    // Freeform state the operations keep (shared tasks, teams, chat, support).
    QMap<QString, QJsonObject> sharedTasks;  // code -> task, with "to"
    QMap<QString, QJsonObject> teams;        // code -> {"name", "owner", "seats"}
    int membersOf(const QString &team) const;
    // The team's room ("team-<code>", kind "team") gains the account (ChatListOperations.cpp).
    void joinTeamRoom(const QString &team, const QString &account);
    // A room as one account's "chatRooms" lists it: a direct room carries the
    // other member as "account" and, once it has one, that member's name as its title.
    QJsonObject roomEntryFor(const QJsonObject &room, const QString &account);
    QMap<QString, QJsonArray> roomMessages;  // room -> messages
    QMap<QString, QJsonObject> rooms;        // room -> room object with "members"
    QMap<QString, QString> inviteCodes;      // code -> inviting account
    QMap<QString, QString> pushTokens;       // account -> its push token ("pushToken")
    QMap<QString, QString> acceptedInvites;  // code -> accepting account
    // The realtime server ("rtPass") and what the chat operations tell it.
    RealtimeRelay *realtime = nullptr;
    std::function<void(const QString &room, const QString &from, const QJsonObject &frame)> onRoomEvent;
    // "chatDelete" fails with 500 while set.
    // The n-th "chatSend" (from 1) is stored that many seconds in the past.
    QMap<int, qint64> sendAgeSecs;
    int chatSendCount = 0;
    // The feature map every account state carries; tests set "nick" and others.
    QJsonObject features{{QStringLiteral("push"), true}, {QStringLiteral("voip"), false}};
    QMap<QString, QSet<QString>> blocked;    // account -> blocked accounts
    QMap<QString, QJsonArray> support;       // account -> messages
    // The account that answers support (SupportOperations.cpp): only it
    // lists the inbox and answers or closes threads.
    QString supportOwner;
    QMap<QString, QString> supportDevices;   // account -> the device line of its last message
    QSet<QString> supportWaiting;            // accounts whose thread waits for an answer
    // Shared boards: code -> {"owner", "members" (account ids), "version", "url", "board"}.
    QMap<QString, QJsonObject> boards;
    static constexpr int maxBoardMembers = 20;
    // Chat keys: account -> published base64 X25519 key ("chatKeySet", "chatKeys"),
    // and how a hostile back end bends the key replies and the histories.
    enum class ChatHostile { None, ExtraReader, PinnedMissing, Replay, SwappedKey, OtherRoom };
    ChatHostile chatHostile = ChatHostile::None;
    QMap<QString, QString> chatKeys;
    QByteArray hostileChatIdentity; // the back end's own X25519 private key
    Handler handlerOf(const QString &op) const;
    // Calls: id -> {"room", "members" (the caller first), "ticket", "video"} (CallOperations.cpp).
    QMap<QString, QJsonObject> calls;
    // Complaints by the reporting account, as sent ("report", ReportOperations.cpp).
    QMap<QString, QJsonArray> reports;
    // Mascot lines (MascotOperations.cpp): account -> "<lang>/<kind>" -> the
    // items written so far, oldest first; "mascotWrite" adds two a kind.
    QMap<QString, QMap<QString, QStringList>> mascotLines;
    QList<QJsonObject> mascotSeeds; // "mascotSeed" bodies as they came
    int mascotWrites = 0;
    // How the next replies of "mascotLines" or "mascotWrite" go wrong, by
    // operation, in order: 503; "lines" not an object; 10 000 solo items; one
    // solo item of 5 000 characters among the rest.
    enum class MascotFault { Fail, Malformed, Huge, LongItem };
    QMap<QString, std::deque<MascotFault>> mascotFaults;
    // The program's --faults file: a fault every reply of the operation has
    // while it is set (after the queued ones), and "<lang>/<kind>" items that
    // every account has been written before its own.
    QMap<QString, MascotFault> standingMascotFaults;
    QMap<QString, QStringList> mascotLinesForAll;
    // Computer agent (AgentOperations.cpp): each account's computers and jobs
    // as the replies carry them, in order, and the computer keys, each naming
    // its account and computer. A single account answers "agentStatus" in
    // the one-computer form.
    struct Agents {
        QList<QJsonObject> computers;
        QList<QJsonObject> jobs;
        QSet<QString> taken; // jobs an agent took and has not ended
        bool single = false;
    };
    QMap<QString, Agents> agents;
    QMap<QString, std::pair<QString, QString>> agentKeys;
    int agentSerial = 0;
    // How the next replies of an agent operation go wrong, in order: 503;
    // 409; a 200 without its "job" or "key".
    enum class AgentFault { Fail, Conflict, Empty };
    QMap<QString, std::deque<AgentFault>> agentFaults;
    // Jobs the next "agentTake" hands over beside the queued ones, whatever they hold.
    QList<QJsonObject> agentTakeExtra;
    // A hostile back end: a key with a quote in it; plain results and folder
    // lists for computers that seal; a status reply of 10 000 jobs.
    enum class AgentHostile { None, QuotedKey, PlainResult, ManyJobs };
    AgentHostile agentHostile = AgentHostile::None;
    // Chat fault switches: the listed operations answer 503, and a set
    // inviteUrl replaces the link "chatInvite" makes (journeys set them
    // through the back end's --faults file).
    QSet<QString> failingOps;
    std::optional<QString> inviteUrl;
    // Call signals reach their devices this much later ("signalDelayMs").
    int signalDelayMs = 0;
    // Replies to these operations leave this many ms after they were worked out
    // ("slowOps": {"syncState": 20000}), so a journey sees the program waiting.
    QHash<QString, int> slowOps;
    bool chatFault(const QString &op) const;
    static BackendReply chatFaultReply();
    QString consentVersion = QStringLiteral("2026-10-09"); // the terms the program asks for
    qint64 trainTotal = 0;

    static constexpr qint64 maxBodyBytes = 1 << 20;
    // An account counts as online this long after its last request.
    static constexpr qint64 onlineMs = 90'000;
    qint64 clockOffsetMs = 0; // the back end's clock ahead of the program's
    static constexpr qint64 clockSkewMs = 5 * 60 * 1000;

private:
    struct Fault {
        enum class Kind { Status, Malformed, Huge, Hold, Raw } kind;
        int status = 0;
        QJsonObject body;
        QByteArray raw;
    };
    void route(const QHttpServerRequest &request, QHttpServerResponder &&responder);
    void record(const ReceivedRequest &seen);
    void envelope(const QHttpServerRequest &request, QHttpServerResponder &&responder);
    void storage(const QHttpServerRequest &request, QHttpServerResponder &&responder);
    void brokenDownload(QHttpServerResponder &responder, const QByteArray &body);
    BackendReply verifyAndDispatch(const QHttpServerRequest &request, ReceivedRequest &seen);
    void installOperations();
    void installAccountOperations();
    void installTrainingOperations();
    void installTaskOperations();
    void installTeamOperations();
    void installSupportOperations();
    void installChatOperations();
    void installNickOperations();
    void installFileOperations();
    void installProfileOperations();
    void installVaultOperations();
    void installShareOperations(); // ShareOperations.cpp

    QHttpServer m_server;
    TestCertificates m_certificates;
    quint16 m_port = 0;
    std::map<QString, std::pair<Access, Handler>> m_handlers;
    std::deque<Fault> m_faults;
    std::vector<std::unique_ptr<QHttpServerResponder>> m_held;
    QSet<QByteArray> m_seenSignatures;
};

// The shared-board operations and the member-only board files.
void installBoardOperations(TestBackend &backend);
// "report" (ReportOperations.cpp).
void installReportOperations(TestBackend &backend);
// "mascotLines", "mascotWrite" and "mascotSeed" (MascotOperations.cpp).
void installMascotOperations(TestBackend &backend);
// "chatKeySet", "chatKeys" and the hostile history modes (ChatKeyOperations.cpp).
void installChatKeyOperations(TestBackend &backend);
// "agentStatus", "agentKey", "agentSend", "agentRename", "agentRemove",
// "agentCancel", and the agent's own "agentHello", "agentTake", "agentDone"
// (AgentOperations.cpp).
void installAgentOperations(TestBackend &backend);
// "callStart", "callJoin" and the relay of "call", "signal" and "hangup" (CallOperations.cpp).
void installCallOperations(TestBackend &backend);

} // namespace dunmar::test
