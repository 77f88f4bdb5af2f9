#pragma once

#include "cloud/CloudRecords.h"
#include "llm/TextModel.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QSslConfiguration>
#include <QString>
#include <QStringList>

#include <functional>
#include <QUrl>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>
#include <utility>

#include <qcorotask.h>

class QNetworkAccessManager;
class QNetworkRequest;

namespace dunmar {

class Keychain;
class SettingsSuite;

// The one client of the back end. Every operation is a signed JSON POST to the
// configured root URL; replies become plain records. Main thread only; no
// operation throws: a failure gives the empty result and leaves the user text
// in lastError.
class DunmarCloud : public QObject, public TextModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The app model owns the back-end client")
    Q_PROPERTY(QString account READ accountText NOTIFY accountChanged)
    Q_PROPERTY(bool available READ isAvailable NOTIFY accountChanged)
    Q_PROPERTY(QString lastError READ lastErrorText NOTIFY lastErrorChanged)
    Q_PROPERTY(QString profileName READ profileName NOTIFY accountStateChanged)
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY accountStateChanged)
    Q_PROPERTY(QString nick READ nick NOTIFY accountStateChanged)
    Q_PROPERTY(QString teamName READ teamName NOTIFY accountStateChanged)
    Q_PROPERTY(bool inTeam READ inTeam NOTIFY accountStateChanged)
    // The back end marks the support owner's account so.
    Q_PROPERTY(bool unlimited READ unlimited NOTIFY accountStateChanged)
    Q_PROPERTY(bool deviceKeyMissing READ deviceKeyMissing NOTIFY keyStateChanged)
public:
    using Hours = cloud::Hours;
    using Profile = cloud::Profile;
    using Team = cloud::Team;
    using Member = cloud::Member;
    using BlockedPerson = cloud::BlockedPerson;
    using Attach = cloud::Attach;
    using ChatRoom = cloud::ChatRoom;
    using ChatMessage = cloud::ChatMessage;
    using ChatReply = cloud::ChatReply;
    using NickUser = cloud::NickUser;
    using SharedTask = cloud::SharedTask;
    using BoardTask = cloud::BoardTask;
    using SupportThread = cloud::SupportThread;
    using SupportMessage = cloud::SupportMessage;

    // Settings and keychain names.
    static inline const QString rootUrlKey = QStringLiteral("cloudRootURL");
    static inline const QString accountKey = QStringLiteral("dunmarCloudAccount");
    static inline const QString stateKey = QStringLiteral("dunmarCloudState");
    static inline const QString accessFixedKey = QStringLiteral("deviceKeyAccessFixed");
    static inline const QString keychainService = QStringLiteral("ru.talvek.dunmar");
    static inline const QString deviceKeyAccount = QStringLiteral("dunmar-device-key");
    static inline const QString accountTokenAccount = QStringLiteral("dunmar-account-token");

    // Settings and keychain default to the program's own.
    explicit DunmarCloud(SettingsSuite *settings = nullptr, Keychain *keychain = nullptr, QObject *parent = nullptr);
    ~DunmarCloud() override;

    // --- Configuration ---
    // The root URL from the settings; only an https URL counts.
    QUrl rootURL() const;
    bool isConfigured() const;
    // The maker's own web hosts (site, its www form, the gateway).
    static const QSet<QString> &webHosts();
    // Trust for the back end and the storage (CA certificates); the system's by default.
    void setSslConfiguration(const QSslConfiguration &configuration) { m_ssl = configuration; }
    QSslConfiguration sslConfiguration() const { return m_ssl; }
    // What a request is sent with: the configuration above, plus the
    // authority named by DUNMAR_CLOUD_CA (a PEM file) when the root URL is a
    // loopback host (a back end run for tests on this machine).
    QSslConfiguration transportSsl() const;
    // DUNMAR_CLOUD_CA is set and the root URL is a loopback host: the only
    // case in which a test authority and a loopback server are trusted.
    bool usesTestAuthority() const;
    qint64 requestTimeoutMs = 150'000;  // per try
    qint64 uploadTimeoutMs = 300'000;
    qint64 maxReplyBytes = 8 << 20;     // larger replies are dropped
    qint64 maxFileBytes = 512ll << 20;  // larger downloads are dropped

    // --- State ---
    std::optional<QString> account() const { return m_account; }
    QString accountText() const { return m_account.value_or(QString()); }
    // Kept in the keychain, read with the device key.
    std::optional<QUuid> accountToken() const
    {
        ensureDeviceKey();
        return m_accountToken;
    }
    std::optional<Team> team() const { return m_team; }
    QString teamName() const { return m_team ? m_team->name : QString(); }
    bool inTeam() const { return m_team.has_value(); }
    QString profileName() const { return m_profileName; }
    bool signedIn() const { return m_signedIn; }
    bool unlimited() const { return m_unlimited; }
    QString nick() const { return m_nick; }
    std::optional<QMap<QString, bool>> serverFeatures() const { return m_serverFeatures; }
    int lastStatus() const { return m_lastStatus; }
    std::optional<QString> lastCode() const { return m_lastCode; }
    std::optional<QString> lastError() const { return m_lastError; }
    QString lastErrorText() const { return m_lastError.value_or(QString()); }
    // Reading either loads the device key from the keychain on first use.
    bool keyLocked() const
    {
        ensureDeviceKey();
        return m_keyLocked;
    }
    // The 32 raw bytes of the device key's public half.
    QByteArray publicKey() const;
    // An account is stored but the keychain has no device key for it. No key
    // is made then (a new one would be a new account): signed work waits
    // until the keychain gives the key. Known once the key was first needed.
    bool deviceKeyMissing() const { return m_keyMissing; }

    // --- Envelope ---
    struct CallResult {
        std::optional<QJsonObject> reply;
        int status = 0;
    };
    QCoro::Task<std::optional<QJsonObject>> request(QJsonObject body, bool withAccount = true, bool alwaysSign = false);
    // The generic call: registers first when no account is known.
    QCoro::Task<CallResult> call(QString op, QJsonObject body = {});
    static QString errorText(int status, const std::optional<QString> &serverError);
    static QString hexDigest(const QByteArray &digest);

    // --- Device and account ---
    QCoro::Task<> registerDevice();
    QCoro::Task<> refreshAccount();
    void applyAccountState(const QJsonObject &reply);
    void publishAccountState(const QJsonObject &state);
    bool isAvailable() const;
    bool featureOff(const QString &name) const;
    QCoro::Task<bool> deleteAccount();

    // --- Back-end model and training ---
    std::function<bool()> mayAnswer;
    std::function<void(const QString &system, const QString &user, const QString &answer)> onAnswer;
    using TextModel::complete;
    QCoro::Task<std::optional<QString>> complete(QString system, QString user, qint64 maxTokens,
                                                 float temperature) override;
    struct Contribution {
        qint64 accepted = 0;
        std::optional<QString> error; // "new": the back end wants a new consent
    };
    QCoro::Task<std::optional<Contribution>> contribute(QString contributor, QString consent, QJsonArray items);
    QCoro::Task<bool> forgetContributions(QString contributor);
    struct TrainStats {
        qint64 total = 0;
        qint64 goal = 3000;
    };
    QCoro::Task<std::optional<TrainStats>> trainStats();

    // --- Shared tasks, team, support ---
    QCoro::Task<> setTaskState(QString code, QString state);
    QCoro::Task<std::optional<SharedTask>> sharedTask(QString code);
    QCoro::Task<QMap<QString, QString>> shareStatus(QStringList codes);
    QCoro::Task<> unshare(QString code);
    QCoro::Task<QList<SharedTask>> inbox();
    QCoro::Task<QList<Member>> teamMembers();
    // What an invitation leads to: its name and who offers it (empty when the
    // back end names nobody), as the question before joining names them.
    struct Offer {
        QString name;
        QString from;
    };
    // The team of an invitation code; none without an account, an answer or a name.
    QCoro::Task<std::optional<Offer>> peekTeam(QString code);
    // The shared board of a code, as peekTeam.
    QCoro::Task<std::optional<Offer>> peekBoard(QString code);
    // No text on success, otherwise the failure text.
    QCoro::Task<std::optional<QString>> joinTeam(QString code);
    QCoro::Task<> setProfileName(QString name);
    QCoro::Task<> removeMember(QString memberAccount);
    QCoro::Task<> renameTeam(QString name);
    struct TeamBoard {
        bool owner = false;
        QList<BoardTask> tasks;
    };
    QCoro::Task<TeamBoard> teamBoard();
    QCoro::Task<> leaveTeam();
    QCoro::Task<std::optional<QList<SupportThread>>> supportInbox();
    QCoro::Task<std::optional<QList<SupportMessage>>> supportThread();
    QCoro::Task<std::optional<QList<SupportMessage>>> supportSend(QString text, QString device);
    QCoro::Task<std::optional<QList<SupportMessage>>> supportOwnerThread(QString userAccount,
                                                                         std::optional<QString> text, bool close);

    // --- Chat, invitations, blocking, nicknames ---
    using RoomList = cloud::ChatRoomList;
    QCoro::Task<std::optional<RoomList>> chatRooms();
    // The accepted invitation's room title, and its room id where the back end names it.
    struct ChatAccepted {
        QString title;
        std::optional<QString> room;
    };
    QCoro::Task<std::optional<ChatAccepted>> chatAcceptRoom(QString code);
    QCoro::Task<std::optional<QString>> chatAccept(QString code);
    QCoro::Task<std::optional<ChatMessage>> chatSend(QString room, QString text, std::optional<QString> ref = {},
                                                     std::optional<Attach> attach = {});
    QCoro::Task<std::optional<QList<ChatMessage>>> chatHistory(QString room, std::optional<QDateTime> after = {});
    QCoro::Task<std::optional<QMap<QString, QString>>> chatReact(QString room, QString id,
                                                                 std::optional<QString> emoji);
    QCoro::Task<bool> chatDelete(QString room, QString id);
    QCoro::Task<std::optional<ChatRoom>> chatGroupCreate(QString title, QStringList members);
    QCoro::Task<bool> chatGroupLeave(QString group);
    QCoro::Task<std::optional<QString>> chatInvite();
    struct Invite {
        QString code, url;
    };
    QCoro::Task<std::optional<Invite>> createInvite();
    QCoro::Task<std::optional<QMap<QString, QString>>> chatInviteStatus(QStringList codes);
    QCoro::Task<std::optional<QList<BlockedPerson>>> blockList();
    QCoro::Task<std::optional<QList<BlockedPerson>>> block(QString person, bool on);
    // A complaint (the body with its "op"); true for any answer. Nothing is sent without an account.
    QCoro::Task<bool> report(QJsonObject body);
    // A value, or none with the failure text (which may itself be none).
    template<typename T>
    using WithError = std::pair<std::optional<T>, std::optional<QString>>;
    QCoro::Task<WithError<ChatRoom>> nickChat(QString nick);
    QCoro::Task<WithError<NickUser>> findNick(QString nick);
    struct NickCheck {
        bool free = false;
        std::optional<QString> error;
    };
    QCoro::Task<std::optional<NickCheck>> checkNick(QString nick);
    QCoro::Task<WithError<QString>> setNick(QString nick);

    // --- Files ---
    // The folder of downloaded files, and the local path of a storage key: a
    // hash of the key (never the key itself), inside that folder. A key
    // without any piece gets a fresh random name.
    static QString filesDir();
    static QString cachedFilePath(const QString &key);
    QCoro::Task<std::optional<QString>> fetchFile(QString key);
    QCoro::Task<std::optional<QString>> uploadFile(QString localPath, QString scope, QString target, QString name,
                                                   QString contentType);

    // --- Profile cards ---
    struct ProfileEdit {
        std::optional<QString> name, status, emoji, sticker, about, color;
        std::optional<bool> hidePresence;
        std::optional<Hours> schedule;
    };
    QCoro::Task<std::optional<Profile>> setProfile(ProfileEdit edit);
    QCoro::Task<QMap<QString, Profile>> profiles(QStringList accounts);
    // The away state others see: "reason" and "until" (ms since 1970), or a
    // null reason and no "until" when the user is back. True on a reply.
    QCoro::Task<bool> setStatus(std::optional<QString> reason, std::optional<QDateTime> until);

    // --- Links and share codes ---
    static std::optional<QString> parseChatLink(const QUrl &url);
    static std::optional<QString> parseNickLink(const QUrl &url);
    static std::optional<QString> parseBoardLink(const QUrl &url);
    static std::optional<QString> parseTaskLink(const QUrl &url);
    // A team invitation's code can be one: 3 to 64 Latin letters, digits, "-" or "_".
    static bool isTeamCode(const QString &code);
    // A new 12-character share code from the secure random source; none
    // when the source fails.
    static std::optional<QString> newCode();
    // The same from another source of values below a bound (tests).
    static std::optional<QString> newCode(const std::function<std::optional<quint32>(quint32 bound)> &draw);

Q_SIGNALS:
    void accountChanged();
    void lastErrorChanged();
    void accountStateChanged();
    void keyStateChanged();

private:
    struct Outcome;
    QCoro::Task<Outcome> send(QNetworkRequest request, QByteArray body);
    // An offer's name and who offers it, asked by `operation` for the code.
    QCoro::Task<std::optional<Offer>> peek(const char *operation, QString code);
    bool recoverKey();
    // The device key is read from the keychain on first need (a request, the
    // public key), never at construction: a fresh desktop's keyring asks for
    // a password when first opened.
    void ensureDeviceKey() const;
    void loadDeviceKey() const;
    void storeDeviceKey() const;
    // Reads the account token (an older start kept it in the stored state,
    // from where it moves into the keychain once); whether one is stored.
    bool loadAccountToken() const;
    void storeAccountToken(const std::optional<QUuid> &token);
    void setKeyMissing(bool missing) const;
    void setAccount(const std::optional<QString> &account);
    void setLastError(const std::optional<QString> &text);
    QNetworkRequest jsonRequest() const;
    // Sends in the account variant, skipping when no account is known.
    QCoro::Task<std::optional<QJsonObject>> accountRequest(QJsonObject body);

    SettingsSuite *m_settings;
    // The process keychain unless one was given; looked up at each use, so
    // that the keychain installed at start is the one used.
    Keychain &keychain() const;
    Keychain *m_keychain;
    QNetworkAccessManager *m_network; // child
    QSslConfiguration m_ssl;

    mutable QByteArray m_key; // the device key's 32-byte seed; never logged
    mutable bool m_keyLocked = false;
    mutable bool m_keyLoaded = false;
    mutable bool m_keyMissing = false;
    qint64 m_lastStamp = 0;
    std::optional<QString> m_account;
    mutable std::optional<QUuid> m_accountToken;
    std::optional<Team> m_team;
    QString m_profileName;
    bool m_signedIn = false;
    bool m_unlimited = false;
    QString m_nick;
    std::optional<QMap<QString, bool>> m_serverFeatures;
    int m_lastStatus = 0;
    std::optional<QString> m_lastCode;
    std::optional<QString> m_lastError;
};

} // namespace dunmar
