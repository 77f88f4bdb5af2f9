#pragma once

#include "chat/ChatForwardSheetModel.h"
#include "chat/ChatRoomRecording.h"
#include "chat/ChatDustBoard.h"
#include "chat/ChatRoomServices.h"
#include "chat/ChatScrollFollow.h"
#include "chatmedia/ChatAttachmentSend.h"
#include "chatmedia/ChatAttachImport.h"
#include "chatmedia/ChatPlayback.h"
#include "chatmedia/PendingAttachments.h"
#include "cloud/CloudRecords.h"
#include "cloud/DunmarCloud.h"
#include "kit/KeyedListModel.h"
#include "kit/Motion.h"
#include "kit/Navigation.h"
#include "messenger/ReportSheetModel.h"

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QRectF>
#include <QUrl>
#include <QPointer>
#include <QSet>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>

#include <memory>
#include <unordered_map>
#include <vector>
#include <optional>

namespace dunmar {

class Timer;
class BlockDialogModel;
class BlockList;

// The one state holder of an open room: its messages (as display forms in
// `rows`, keyed by message id), the composer, the plain-send question, the
// key-change panel, the header's texts and the list's scroll follower.
// Opening fills the list from the memory cache at once, then from the sealed
// cache and the back end's history; realtime "chat" frames and a poll keep
// it current. Sends are sealed for the room's readers, refused while a key
// waits for trust, and sent plain only after the user agreed; a text the user
// lets wait for a reader's key goes sealed once the room finds the key. A
// message deleted for everyone stays listed as its mark.
class ChatRoomModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantMap roomData READ roomData WRITE setRoomData NOTIFY roomChanged)
    Q_PROPERTY(QVariantMap names READ namesMap WRITE setNames NOTIFY roomChanged)
    Q_PROPERTY(QString me READ me WRITE setMe NOTIFY roomChanged)
    Q_PROPERTY(QStringList teamMembers READ teamMembers WRITE setTeamMembers NOTIFY roomChanged)
    Q_PROPERTY(dunmar::DunmarCloud *cloud READ cloud WRITE setCloud NOTIFY roomChanged)
    Q_PROPERTY(dunmar::Navigation *nav READ nav WRITE setNav NOTIFY roomChanged)

    Q_PROPERTY(dunmar::KeyedListModel *rows READ rows CONSTANT)
    Q_PROPERTY(int playlistRevision READ playlistRevision NOTIFY playlistChanged)
    // The room's id, which the now-playing bar compares with the playing item's.
    Q_PROPERTY(QString roomID READ roomID NOTIFY roomChanged)
    Q_PROPERTY(dunmar::ChatScrollFollow *scroll READ scroll CONSTANT)
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)
    // "spinner", "placeholder" or "" (the list has rows).
    Q_PROPERTY(QString emptyState READ emptyState NOTIFY emptyStateChanged)

    Q_PROPERTY(QString title READ title NOTIFY roomChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY subtitleChanged)
    Q_PROPERTY(bool showsSubtitle READ showsSubtitle NOTIFY roomChanged)
    Q_PROPERTY(bool typing READ typing NOTIFY typingChanged)
    Q_PROPERTY(QString glyph READ glyph NOTIFY roomChanged)
    // A direct room's peer, whose card the title opens; empty otherwise.
    Q_PROPERTY(QString peerAccount READ peerAccount NOTIFY roomChanged)

    Q_PROPERTY(QString draftText READ draftText WRITE setDraftText NOTIFY draftTextChanged)
    Q_PROPERTY(bool hasText READ hasText NOTIFY hasTextChanged)
    Q_PROPERTY(bool sending READ sending NOTIFY sendingChanged)
    Q_PROPERTY(bool plainAsk READ plainAsk NOTIFY plainAskChanged)
    Q_PROPERTY(QString plainWarning READ plainWarning NOTIFY roomChanged)
    Q_PROPERTY(QString plainTitle READ plainTitle NOTIFY roomChanged)
    // The question offers to send the text sealed once the key is there (texts only).
    Q_PROPERTY(bool plainCanWait READ plainCanWait NOTIFY plainAskChanged)
    // Texts waiting for a reader's key, and the last of them.
    Q_PROPERTY(int waitingCount READ waitingCount NOTIFY waitingChanged)
    Q_PROPERTY(QString waitingText READ waitingText NOTIFY waitingChanged)

    Q_PROPERTY(QStringList keyAlert READ keyAlert NOTIFY keyAlertChanged)
    Q_PROPERTY(bool keyCodesShown READ keyCodesShown NOTIFY keyCodesShownChanged)
    Q_PROPERTY(QString keyMessage READ keyMessage NOTIFY keyAlertChanged)
    // {"account", "name" (groups only), "icons", "digits"} per member that has a readable key.
    Q_PROPERTY(QVariantList safetyCodes READ safetyCodes NOTIFY keyCodesShownChanged)

    // The message menu: its target {"id", "mine", "showName", "current", "frame", "row"}
    // (empty while closed), its actions [{"title", "icon", "destructive"}], and
    // whether it stands shown (false while it closes).
    Q_PROPERTY(QVariantMap menu READ menu NOTIFY menuChanged)
    Q_PROPERTY(QVariantList menuActions READ menuActions NOTIFY menuChanged)
    Q_PROPERTY(bool menuShown READ menuShown NOTIFY menuShownChanged)
    Q_PROPERTY(QStringList reactionChoices READ reactionChoices CONSTANT)
    // The reply bar: shown while a reply waits for the next send.
    Q_PROPERTY(bool replying READ replying NOTIFY replyChanged)
    Q_PROPERTY(bool replyIsQuote READ replyIsQuote NOTIFY replyChanged)
    Q_PROPERTY(QString replyTitle READ replyTitle NOTIFY replyChanged)
    Q_PROPERTY(QString replyText READ replyText NOTIFY replyChanged)
    // The quote sheet's message {"id", "text", "author"}, empty while closed.
    Q_PROPERTY(QVariantMap quoting READ quoting NOTIFY quotingChanged)
    // The forward sheet, while it is open.
    Q_PROPERTY(dunmar::ChatForwardSheetModel *forwarding READ forwarding NOTIFY forwardingChanged)
    // Deleting: the dialog shows while a message is being deleted (`deleting`, its id); its
    // buttons ({"choice": "everyone"/"me"/"cancel", "title", "destructive"})
    // and text are made when it comes up. `dust` holds the crumbling bubbles.
    Q_PROPERTY(bool deleteDialog READ deleteDialog WRITE setDeleteDialogShown NOTIFY deletingChanged)
    Q_PROPERTY(QString deleting READ deletingId NOTIFY deletingChanged)
    Q_PROPERTY(QVariantList deleteButtons READ deleteButtons NOTIFY deletingChanged)
    Q_PROPERTY(QString deleteText READ deleteText NOTIFY deletingChanged)
    Q_PROPERTY(dunmar::ChatDustBoard *dust READ dust CONSTANT)
    // How the list closes the place of a message that left: a spring after its
    // dust, a 0.35 s ease-out without (reduce motion, no picture of it).
    Q_PROPERTY(dunmar::Motion leaveMotion READ leaveMotion NOTIFY leaveMotionChanged)
    // The header's "Ещё" menu, the report sheet, the block question and a member's card.
    Q_MOC_INCLUDE("messenger/BlockList.h")
    // {"key", "title", "icon", "destructive", "section", "account"} per item; a
    // non-empty "section" starts a section under that header.
    Q_PROPERTY(QVariantList menuItems READ menuItems NOTIFY roomMenuChanged)
    Q_PROPERTY(QVariantMap reporting READ reportingMap NOTIFY reportingChanged)
    Q_PROPERTY(dunmar::BlockDialogModel *blockDialog READ blockDialog CONSTANT)
    // {"account", "name"} of the member whose card is open; empty otherwise.
    Q_PROPERTY(QVariantMap person READ personMap NOTIFY personChanged)
    // Attachments: the paperclip's menu and its items ({"action", "title",
    // "icon"}), the two pickers (set back to false as they close), the photo
    // picker's name filters and the queue of attachments still on their way.
    Q_PROPERTY(bool attachOpen READ attachOpen NOTIFY attachChanged)
    Q_PROPERTY(QVariantList attachItems READ attachItems CONSTANT)
    Q_PROPERTY(bool photoPicker READ photoPicker WRITE setPhotoPicker NOTIFY attachChanged)
    Q_PROPERTY(bool importing READ importing WRITE setImporting NOTIFY attachChanged)
    Q_PROPERTY(QStringList photoFilters READ photoFilters CONSTANT)
    Q_PROPERTY(QUrl pickFolder READ pickFolder CONSTANT)
    Q_PROPERTY(dunmar::KeyedListModel *pending READ pendingRows CONSTANT)
    // Voice recording: the hold, the panel's and the draft's state.
    Q_PROPERTY(dunmar::ChatRoomRecording *recording READ recording CONSTANT)
public:
    static constexpr qint64 pollMs = 30'000;
    static constexpr qint64 pollOfflineMs = 4'000;

    explicit ChatRoomModel(QObject *parent = nullptr);
    ~ChatRoomModel() override;

    void setServices(ChatRoomServices services) { m_services = std::move(services); }

    QVariantMap roomData() const;
    void setRoomData(const QVariantMap &map);
    void setRoom(const cloud::ChatRoom &room);
    const cloud::ChatRoom &room() const { return m_room; }
    QVariantMap namesMap() const;
    void setNames(const QVariantMap &names);
    void setNameMap(const QMap<QString, QString> &names);
    QString me() const { return m_me; }
    void setMe(const QString &me);
    QStringList teamMembers() const { return m_teamMembers; }
    void setTeamMembers(const QStringList &members);
    DunmarCloud *cloud() const { return m_cloud; }
    void setCloud(DunmarCloud *cloud);
    Navigation *nav() const { return m_nav; }
    void setNav(Navigation *nav);

    KeyedListModel *rows() const { return m_rows; }
    ChatScrollFollow *scroll() const { return m_scroll; }
    const QList<cloud::ChatMessage> &messages() const { return m_messages; }
    const QSet<QString> &gone() const { return m_gone; }
    bool loaded() const { return m_loaded; }
    QString emptyState() const;

    QString title() const;
    QString subtitle() const;
    bool showsSubtitle() const;
    bool typing() const { return m_typing; }
    QString glyph() const;
    QString peerAccount() const;

    QString draftText() const { return m_draft; }
    void setDraftText(const QString &text);
    bool hasText() const { return m_hasText; }
    bool sending() const { return m_sending; }
    bool plainAsk() const { return m_plainAsk; }
    QString plainWarning() const;
    QString plainTitle() const;
    bool plainCanWait() const { return m_plainLater != nullptr; }
    int waitingCount() const { return int(m_waiting.size()); }
    QString waitingText() const { return m_waiting.isEmpty() ? QString() : m_waiting.last().text; }

    QStringList keyAlert() const { return m_keyAlert; }
    bool keyCodesShown() const { return m_keyCodesShown; }
    QString keyMessage() const;
    QVariantList safetyCodes() const;
    QStringList peerAccounts() const;
    QStringList readers() const;

    // The screen came up: the memory cache, then the open task and the poll.
    Q_INVOKABLE void open();
    // The screen went: the listener goes, the poll stops.
    Q_INVOKABLE void close();
    // A voice message's or circle's queue entry (opaque), or nothing; read
    // again when playlistRevision moves.
    Q_INVOKABLE QVariant playbackItem(const QString &messageId) const;
    int playlistRevision() const { return m_playlistRevision; }
    QString roomID() const { return m_room.id; }
    Q_INVOKABLE void sendDraft();
    Q_INVOKABLE void plainSendConfirm();
    Q_INVOKABLE void plainSendCancel();
    // "Отправить, когда появится ключ": the composer's text waits, sealed later.
    Q_INVOKABLE void plainSendLater();
    // The waiting texts back into the composer, nothing sent.
    Q_INVOKABLE void cancelWaiting();
    // The waiting texts go now where every reader has a key; never plain.
    QCoro::Task<> sendWaiting();
    Q_INVOKABLE void toggleKeyCodes();
    Q_INVOKABLE void trustNewKeys();
    Q_INVOKABLE void checkPeerKeys();
    // "Показать всё равно" of an unverified sender's bubble.
    Q_INVOKABLE void revealMessage(const QString &id);
    // The composer's Return: true when it sent (no line break goes in).
    Q_INVOKABLE bool returnPressed(int modifiers);
    // Every text change of the composer field (before -> after);
    // breakKey: the change came from Shift/Alt+Return the field let through.
    Q_INVOKABLE void textEdited(const QString &before, const QString &after, bool breakKey = false);

    // The menu's reaction strip and the quick reaction: the emoji set on the
    // message, or taken off when it is the own one already.
    Q_INVOKABLE void reactToMessage(const QString &id, const QString &emoji);
    // "Удалить": the delete dialog comes up for the message.
    Q_INVOKABLE void startDeleting(const QString &id);
    // "Пожаловаться": the report sheet comes up for the message's sender.
    Q_INVOKABLE void startReporting(const QString &id);

    // Reactions: the double click's quick reaction, the own reaction set or
    // taken off at once and told to the back end, whose answer (or a realtime
    // frame) replaces the message's map; only the answer to a message's latest
    // change is applied, a failed one puts the earlier map back.
    Q_INVOKABLE void quickReact(const QString &id);
    void toggleReaction(const QString &id, const std::optional<QString> &emoji);
    void setReactions(qsizetype index, const QMap<QString, QString> &reactions);
    int reactSeq(const QString &id) const { return m_reactSeq.value(id); }
    // The message menu and what its actions start.
    QVariantMap menu() const { return m_menu; }
    QVariantList menuActions() const;
    bool menuShown() const { return m_menuShown; }
    QStringList reactionChoices() const;
    // Where a bubble stands in the room's overlay, kept until it is asked for.
    Q_INVOKABLE void storeBubbleFrame(const QString &id, const QRectF &frame);
    // Opens the menu of a listed message whose bubble was laid out.
    Q_INVOKABLE void openMessageMenu(const QString &id, bool showName);
    // Backdrop, Escape: the menu closes, then goes.
    Q_INVOKABLE void dismissMenu();
    Q_INVOKABLE void closeMenu();
    // The menu closes, then the action of that title runs.
    Q_INVOKABLE void pickMenuAction(const QString &title);
    // The strip: the reaction goes, the menu closes.
    Q_INVOKABLE void pickMenuReaction(const QString &emoji);
    // {"stripX", "stripY", "copyY", "copyHeight", "panelX", "panelY"} in an area of that size.
    Q_INVOKABLE QVariantMap menuPlacement(qreal width, qreal height) const;
    static constexpr qint64 menuCloseMs = 180;
    static constexpr qint64 menuActionMs = 200;

    bool replying() const { return m_replyTo.has_value(); }
    bool replyIsQuote() const { return m_replyIsQuote; }
    QString replyTitle() const;
    QString replyText() const;
    std::optional<cloud::ChatReply> replyTarget() const { return m_replyTo; }
    void setReplyTarget(const QString &id);
    Q_INVOKABLE void closeReplyBar();
    // Escape in the room lets go of one thing at a time: the attach menu or
    // the picker about to come, else the reply or quote waiting for the next
    // send. False when there was none of them: then the room itself goes.
    Q_INVOKABLE bool escapePressed();
    QVariantMap quoting() const { return m_quoting; }
    // The quote sheet's choice: the phrase becomes the reply.
    Q_INVOKABLE void startReply(const QString &phrase);
    Q_INVOKABLE void endQuoting();
    Q_INVOKABLE QString selectedText(const QString &text, int start, int end) const;
    ChatForwardSheetModel *forwarding() const { return m_forwarding; }
    Q_INVOKABLE void endForwarding();
    void forwardSent(const QString &room, const cloud::ChatMessage &copy);
    void copyMessage(const QString &id);
    // The reply header's tap: the answered message comes to the middle, flashed.
    Q_INVOKABLE void jumpToReply(const QString &id);
    // Deleting (ChatRoomDeletion.cpp).
    struct DeleteAction {
        enum class Choice { Everyone, Me, Cancel } choice;
        QString title;
        bool destructive = false;
        bool operator==(const DeleteAction &) const = default;
    };
    static constexpr qint64 deleteForEveryoneSecs = 172'800;
    static constexpr double vanishSeconds = 1.1;
    const std::optional<cloud::ChatMessage> &deleting() const { return m_deleting; }
    bool deleteDialog() const { return m_deleting.has_value(); }
    // Only false does anything: it closes the dialog.
    void setDeleteDialogShown(bool shown);
    QString deletingId() const { return m_deleting ? m_deleting->id : QString(); }
    QVariantList deleteButtons() const;
    QString deleteText() const { return m_deleteText; }
    ChatDustBoard *dust() const { return m_dust.get(); }
    Motion leaveMotion() const { return m_leaveMotion; }
    static Motion leaveMotionFor(bool afterDust);
    const QSet<QString> &hidden() const { return m_hidden; }
    bool canDeleteForEveryone(const cloud::ChatMessage &message) const;
    QList<DeleteAction> deleteActions(const cloud::ChatMessage &message) const;
    QString deleteDialogMessage(const cloud::ChatMessage &message) const;
    // A button of the dialog by its choice; the dialog closes.
    Q_INVOKABLE void chooseDelete(const QString &choice);
    void deleteForEveryoneAction(const cloud::ChatMessage &message);
    void deleteForMeAction(const cloud::ChatMessage &message);
    QCoro::Task<> deleteForEveryone(cloud::ChatMessage message);
    // The id joins `gone`, the message vanishes, then leaves the list.
    void deleteMessage(const QString &id, double delay);
    // The one way a message leaves the open list: its reply lets go, its
    // bubble crumbles from `delay` on (or fades with reduced motion or no
    // picture), then `completion` runs. Nothing when it crumbles already.
    void vanishMessage(const QString &id, double delay, std::function<void()> completion);
    // The room menu, the header's "Ещё" (ChatRoomMenu.cpp).
    struct Member {
        QString account, name;
        bool operator==(const Member &) const = default;
    };
    QVariantList menuItems() const;
    // The other members for the menu's rows, by name in the locale's order.
    QList<Member> otherMembers() const;
    // Who a call of the room would reach: 2 in a direct room, a group's
    // members, else the team as the back-end client knows it, else the names.
    int callMemberCount() const;
    // A call of the room through the engine; more than four people only
    // give the notice. Not offered in a direct room with a peer.
    void callRoom(bool video);
    const std::optional<ReportTarget> &reporting() const { return m_reporting; }
    QVariantMap reportingMap() const { return m_reporting ? m_reporting->toMap() : QVariantMap(); }
    BlockDialogModel *blockDialog() const;
    QVariantMap personMap() const;
    // The shared block list unless set.
    void setBlocks(BlockList *blocks);
    BlockList *blocks() const;
    Q_INVOKABLE void runMenuItem(const QString &key, const QString &account = {});
    Q_INVOKABLE void reportPeer();
    Q_INVOKABLE void askBlockPeer();
    Q_INVOKABLE void unblockPeer();
    Q_INVOKABLE void openMemberCard(const QString &account);
    Q_INVOKABLE void closeMemberCard();
    Q_INVOKABLE void leaveGroup();
    QCoro::Task<bool> leaveGroupNow();
    Q_INVOKABLE void reportClosed();
    // The report went through; blocking the peer of a direct room closes it.
    Q_INVOKABLE void reportSent(bool blocked);

    // Attachments (ChatRoomAttachments.cpp).
    using AttachmentSend = std::function<QCoro::Task<std::optional<cloud::ChatMessage>>(
        chatmedia::PendingSend entry, QString room, QStringList readers, QString me, QPointer<DunmarCloud> cloud,
        ChatNotice notice)>;
    struct AttachmentRoad {
        // Tests and benchmarks: checks the keys, seals, uploads and posts; the
        // sent message opened for display, or none (with its own notice).
        // Unset, the room's own attachment send goes (sendPendingFile).
        AttachmentSend send;
        // The refusal notice for a file the road would not send, or none.
        std::function<std::optional<QString>(const QString &path)> refusal;
        std::function<void(const QString &path)> removeTemporary;
        // The program's: the send road, its size check and the scratch folder's removal.
        static AttachmentRoad core();
    };
    void setAttachmentRoad(AttachmentRoad road) { m_attachRoad = std::move(road); }
    static constexpr qint64 attachActionMs = 350;
    bool attachOpen() const { return m_attachOpen; }
    QVariantList attachItems() const;
    bool photoPicker() const { return m_photoPicker; }
    void setPhotoPicker(bool shown);
    bool importing() const { return m_importing; }
    void setImporting(bool shown);
    QStringList photoFilters() const;
    QUrl pickFolder() const; // where the pickers open: the home folder
    KeyedListModel *pendingRows() const;
    const chatmedia::PendingAttachments &pending() const { return *m_pending; }
    // The paperclip: the menu opens, or closes when open.
    Q_INVOKABLE void toggleAttachMenu();
    Q_INVOKABLE void closeAttachMenu();
    // A menu item: the menu closes, the picker of "photo" or "file" comes 0.35 s later.
    Q_INVOKABLE void runAttachAction(const QString &action);
    // The pickers' choices (a file URL); an empty one does nothing.
    Q_INVOKABLE void pickedMedia(const QUrl &url);
    Q_INVOKABLE void pickedFile(const QUrl &url);
    QCoro::Task<> importPicked(chatmedia::PickedKind kind, QString path);
    QCoro::Task<> sendPending(chatmedia::PendingSend entry);
    Q_INVOKABLE void retryPending(const QString &id);
    Q_INVOKABLE void deletePending(const QString &id);

    // The steps of the open task up to the listener; the poll is separate.
    QCoro::Task<> openRoom();
    QCoro::Task<> loadHistory();
    QCoro::Task<> sendText(QString text, std::optional<cloud::ChatReply> reply, bool isQuote);
    void handleRealtimeEvent(const QJsonObject &event);
    void mergeHistory(const QList<cloud::ChatMessage> &fetched);
    void appendSentMessage(const cloud::ChatMessage &message);
    bool pollRunning() const;

    // Attachment sending (ChatRoomAttachmentSend.cpp): one file of the
    // composer's queue into this room. In a room that never carried a sealed
    // message whose peer has no keys, the plain question comes up first and
    // nothing goes; `again` runs once the user agrees there. The sent message
    // joins the list and comes back; none when nothing went.
    QCoro::Task<std::optional<cloud::ChatMessage>> sendAttachment(chatmedia::ChatAttachmentFile file,
                                                                  std::optional<cloud::ChatReply> reply,
                                                                  std::function<void()> again);

    // Voice recording (ChatRoomVoice.cpp): a finished take joins the queue
    // with the reply it answers and goes; its join runs first, and again on
    // "Повторить" after a join that failed.
    ChatRoomRecording *recording() const { return m_recording; }
    void queueVoiceTake(const chatmedia::VoiceTake &take);
    // A recorded circle's takes in their order: one pending "Кружок.mp4"
    // whose send first stitches the takes onto the first.
    void queueCircle(const QStringList &takes, double seconds);

Q_SIGNALS:
    void roomChanged();
    void leaveMotionChanged();
    void loadedChanged();
    void emptyStateChanged();
    void subtitleChanged();
    void typingChanged();
    void draftTextChanged();
    void hasTextChanged();
    void sendingChanged();
    void plainAskChanged();
    void waitingChanged();
    void keyAlertChanged();
    void keyCodesShownChanged();
    void messagesChanged();
    void playlistChanged();
    // The model's own changes of the draft (the field takes them over).
    void draftReplaced();
    void menuChanged();
    void menuShownChanged();
    void replyChanged();
    void quotingChanged();
    void forwardingChanged();
    // The composer's field should take the keyboard.
    void composerFocusWanted();
    void deletingChanged();
    // The header's "Ещё" menu.
    void roomMenuChanged();
    void reportingChanged();
    void personChanged();
    // The room screen should close (left the group, blocked the peer).
    void dismissRequested();
    // Attachments.
    void attachChanged();

private:
    void setMessages(QList<cloud::ChatMessage> messages);
    void setLoaded(bool v);
    void setSending(bool v);
    void setPlainAsk(bool v);
    void setKeyAlert(const QStringList &alert);
    void setKeyCodesShown(bool v);
    void setHasText(bool v);
    void replaceDraft(const QString &text);
    void putBack(const QString &text);
    void rebuildRows();
    void markSeen();
    void notice(const char *icon, const QString &text);
    // The peer of a direct room, whose menu reports and blocks; else empty.
    QString menuPeer() const;
    void schedulePoll();
    void refreshTyping();
    // Markers join `gone`; unverified senders' messages are kept as received, for revealing.
    void noteFetched(const QList<cloud::ChatMessage> &raw, const QList<cloud::ChatMessage> &shown);
    QString listenerName() const;

    QCoro::Task<> sendReaction(QString id, std::optional<QString> emoji, int seq, QMap<QString, QString> old);
    // A map from the back end, without entries that are not room accounts' short emoji.
    QMap<QString, QString> roomReactions(const QMap<QString, QString> &reactions, const char *from) const;
    void reactionFrame(const QString &id, const QMap<QString, QString> &reactions);
    QSet<QString> roomAccounts() const;
    // A row's chips of the map; `accounts` as roomAccounts() gives them, when at hand.
    QVariantList reactionChips(const QMap<QString, QString> &reactions, const std::optional<QSet<QString>> &accounts) const;
    bool menuOpen() const;
    bool crumbling(const QString &id) const;
    QHash<QString, int> m_reactSeq;

    ChatRoomServices m_services;
    cloud::ChatRoom m_room;
    QMap<QString, QString> m_names;
    QString m_me;
    QStringList m_teamMembers;
    QPointer<DunmarCloud> m_cloud;
    QPointer<Navigation> m_nav;

    QList<cloud::ChatMessage> m_messages;
    QSet<QString> m_hidden; // hidden on this device: comes with deleting for oneself
    QSet<QString> m_gone;
    QHash<QString, cloud::ChatMessage> m_unverifiedRaw; // as received, for "Показать всё равно"
    QSet<QString> m_revealed;
    bool m_loaded = false;
    QString m_emptyState = QStringLiteral("spinner");
    KeyedListModel *m_rows = nullptr;
    ChatScrollFollow *m_scroll = nullptr;
    // What a row shows of its message, and the row itself.
    struct Row {
        QString id, sender, text;
        QDateTime at;
        bool sealed = false, unverified = false, showName = false, deleted = false;
        quint64 stamp = 0; // the rebuild that last listed it
        qsizetype place = -1; // its place in that rebuild
        QVariantMap map;
        QMap<QString, QString> reactions; // as received; its chips are in the map
        std::optional<cloud::Attach> attach; // the attachment slot's record
        bool shows(const cloud::ChatMessage &m, bool name) const;
    };
    // Rows keep their address (the map's nodes): the last rebuild's order
    // points at them.
    std::unordered_map<QString, Row> m_rowCache;
    std::vector<Row *> m_rowOrder;
    quint64 m_rowStamp = 0;
    void dropRowCache();
    Row &cachedRow(const QString &id, size_t guess);

    QString m_draft;
    bool m_hasText = false;
    bool m_sending = false;
    std::optional<cloud::ChatReply> m_replyTo; // the reply bar comes with its issue
    bool m_replyIsQuote = false;
    bool m_plainAsk = false;
    std::function<void()> m_plainRetry;
    std::function<void()> m_plainLater;
    QList<ChatWaitingText> m_waiting;
    bool m_sendingWaiting = false;
    void setWaiting(QList<ChatWaitingText> waiting);
    // The composer's send once no question stands in its way: the sent text
    // leaves the field, what was typed after it stays.
    QCoro::Task<> sendComposed(QString typed, QString text);
    void takeFromDraft(const QString &typed);
    // The plain question, when the room asks it before a send: true when it came up.
    // later: what "Отправить, когда появится ключ" runs; none for attachments.
    QCoro::Task<bool> askPlainFirst(QString room, QStringList readers, QPointer<DunmarCloud> cloud,
                                    std::function<void()> again, std::function<void()> later = {});

    QStringList m_keyAlert;
    bool m_keyCodesShown = false;
    bool m_typing = false;

    bool m_open = false;
    std::unique_ptr<Timer> m_poll;
    bool m_polling = false; // a poll's reload is under way

    // The message menu, reply, quote and forward.
    const cloud::ChatMessage *listedMessage(const QString &id) const;
    QVariantMap replyHeaderOf(const cloud::ChatMessage &m) const;
    void setMenuShown(bool v);
    void runMenuAction(const QString &title, const cloud::ChatMessage &message);
    void setReply(std::optional<cloud::ChatReply> reply, bool isQuote);
    QHash<QString, QRectF> m_frames;
    QVariantMap m_menu;
    cloud::ChatMessage m_menuMessage;
    bool m_menuShown = false;
    QVariantMap m_quoting;
    QPointer<ChatForwardSheetModel> m_forwarding;
    // Deleting.
    void loadHidden();
    void setDeleting(std::optional<cloud::ChatMessage> message);
    std::optional<cloud::ChatMessage> m_deleting;
    QList<DeleteAction> m_deleteActions;
    QString m_deleteText;
    std::unique_ptr<ChatDustBoard> m_dust = std::make_unique<ChatDustBoard>();
    Motion m_leaveMotion = leaveMotionFor(false);
    // The message leaves the list now, its place closing as after dust or not.
    void leaveNow(bool afterDust, const std::function<void()> &completion);
    // The room menu's state.
    void linkBlocks();
    // The playback queue (ChatRoomPlayback.cpp).
    std::optional<chatmedia::PlaybackItem> playbackItemOf(const cloud::ChatMessage &message) const;
    void refreshPlaylist();
    void linkPlayback();
    void openPlayback();
    void closePlayback();
    void stopPlaybackOf(const QString &key);
    QHash<QString, chatmedia::PlaybackItem> m_playbackItems; // by message id
    int m_playlistRevision = 0;
    std::optional<ReportTarget> m_reporting;
    std::optional<ReportTarget> m_reported; // the sheet's last target: it closes before it tells the outcome
    std::optional<Member> m_person;
    mutable BlockDialogModel *m_blockDialog = nullptr;
    QPointer<BlockList> m_blocks;
    QMetaObject::Connection m_blocksLink;
    bool m_blocksLinked = false;
    // Attachments.
    void pendingSent(const QUuid &id, const cloud::ChatMessage &message);
    // The program's send of a pending file, with the plain question first;
    // `again` is the retry the question keeps (ChatAttachmentRoad.cpp).
    QCoro::Task<std::optional<cloud::ChatMessage>> sendPendingFile(chatmedia::PendingSend entry,
                                                                   std::function<void()> again);
    void cleanUpPending(const QStringList &paths);
    AttachmentRoad m_attachRoad = AttachmentRoad::core();
    chatmedia::PendingAttachments *m_pending = new chatmedia::PendingAttachments(this);
    bool m_attachOpen = false;
    quint64 m_attachAction = 0; // a picker asked for comes only while this stays
    bool m_attachWaiting = false;
    bool m_photoPicker = false;
    bool m_importing = false;
    // Voice recording.
    using PrepareStep = std::function<QCoro::Task<std::optional<QString>>()>;
    QHash<QUuid, PrepareStep> m_pendingPrepare; // a voice take's join, kept until it gives a file
    // The take's join, when one waits for the entry: the joined file, or none (the entry failed).
    QCoro::Task<std::optional<QString>> preparePending(QUuid id);
    ChatRoomRecording *m_recording = new ChatRoomRecording(this);
};

} // namespace dunmar
