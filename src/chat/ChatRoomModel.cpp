#include "chat/ChatRoomModel.h"

#include "chat/ChatRoomRules.h"
#include "chatmedia/ChatAttachModel.h"
#include "cloud/DunmarCloud.h"
#include "kit/Haptics.h"
#include "kit/Navigation.h"
#include "kit/UiText.h"
#include "messenger/ChatCrypto.h"
#include "messenger/ChatKeyPins.h"
#include "messenger/ChatRoomMap.h"
#include "messenger/ChatSealDecision.h"
#include "messenger/Realtime.h"
#include "messenger/SafetyCode.h"
#include "people/ProfileCache.h"
#include "platform/Clock.h"
#include "platform/SettingsSuite.h"
#include "platform/Timer.h"

#include <QGuiApplication>
#include <QJsonArray>

#include <algorithm>

namespace dunmar {

using cloud::ChatMessage;
namespace rules = chatroom;

namespace {
const QString deletedRef = QStringLiteral("deleted");
const QString lockIcon = QStringLiteral("lock.trianglebadge.exclamationmark");
} // namespace

ChatRoomModel::ChatRoomModel(QObject *parent)
    : QObject(parent)
    , m_services(ChatRoomServices::standard())
    , m_rows(new KeyedListModel({QStringLiteral("mine"), QStringLiteral("text"), QStringLiteral("at"),
                                 QStringLiteral("showName"), QStringLiteral("name"), QStringLiteral("plain"),
                                 QStringLiteral("unverified"), QStringLiteral("deleted"),
                                 QStringLiteral("reactions"),
                                 // the reply header and the forward mark
                                 QStringLiteral("reply"), QStringLiteral("forwarded"),
                                 // the attachment slot
                                 QStringLiteral("attachment")},
                                this))
    , m_scroll(new ChatScrollFollow(this))
{
    connect(Realtime::shared(), &Realtime::typingChanged, this, [this](const QString &room) {
        if (room == m_room.id)
            refreshTyping();
    });
    connect(ProfileCache::shared(), &ProfileCache::cardsChanged, this, &ChatRoomModel::subtitleChanged);
    connect(ChatKeyNotices::shared(), &ChatKeyNotices::keyTrustChanged, this, &ChatRoomModel::checkPeerKeys);
    // The reply bar reads the list (a message gone, a preview).
    connect(this, &ChatRoomModel::messagesChanged, this, [this] {
        if (m_replyTo)
            Q_EMIT replyChanged();
    });
    linkBlocks();
    linkPlayback();
}

ChatRoomModel::~ChatRoomModel()
{
    close();
}

// Inputs

QVariantMap ChatRoomModel::roomData() const
{
    return chatRoomToMap(m_room);
}

void ChatRoomModel::setRoomData(const QVariantMap &map)
{
    setRoom(chatRoomFromMap(map));
}

void ChatRoomModel::setRoom(const cloud::ChatRoom &room)
{
    if (room == m_room)
        return;
    m_room = room;
    Q_EMIT roomChanged();
    Q_EMIT subtitleChanged();
    Q_EMIT keyAlertChanged();
    refreshTyping();
}

QVariantMap ChatRoomModel::namesMap() const
{
    QVariantMap out;
    for (auto it = m_names.begin(); it != m_names.end(); ++it)
        out.insert(it.key(), it.value());
    return out;
}

void ChatRoomModel::setNames(const QVariantMap &names)
{
    QMap<QString, QString> map;
    for (auto it = names.begin(); it != names.end(); ++it)
        map.insert(it.key(), it.value().toString());
    setNameMap(map);
}

void ChatRoomModel::setNameMap(const QMap<QString, QString> &names)
{
    if (names == m_names)
        return;
    m_names = names;
    Q_EMIT roomChanged();
    Q_EMIT subtitleChanged();
    Q_EMIT keyAlertChanged();
    dropRowCache();
    rebuildRows();
}

void ChatRoomModel::setMe(const QString &me)
{
    if (me == m_me)
        return;
    m_me = me;
    Q_EMIT roomChanged();
    Q_EMIT subtitleChanged();
    dropRowCache();
    rebuildRows();
}

void ChatRoomModel::setTeamMembers(const QStringList &members)
{
    if (members == m_teamMembers)
        return;
    m_teamMembers = members;
    Q_EMIT roomChanged();
    // A team room's members decide whose reactions its chips show.
    if (m_room.kind == QLatin1String("team")) {
        dropRowCache();
        rebuildRows();
    }
}

void ChatRoomModel::setCloud(DunmarCloud *cloud)
{
    if (cloud == m_cloud)
        return;
    if (m_cloud)
        disconnect(m_cloud, &DunmarCloud::accountStateChanged, this, &ChatRoomModel::roomMenuChanged);
    m_cloud = cloud;
    // The team's member count heads the menu's members.
    if (m_cloud)
        connect(m_cloud, &DunmarCloud::accountStateChanged, this, &ChatRoomModel::roomMenuChanged);
    Q_EMIT roomChanged();
}

void ChatRoomModel::setNav(Navigation *nav)
{
    if (nav == m_nav)
        return;
    m_nav = nav;
    Q_EMIT roomChanged();
}

// Header

QString ChatRoomModel::title() const
{
    return rules::roomTitle(m_room);
}

QString ChatRoomModel::subtitle() const
{
    std::optional<QDateTime> away;
    if (m_room.account && m_services.awayUntil)
        away = m_services.awayUntil(*m_room.account);
    return rules::roomSubtitle(m_room, m_names, m_me, away, Clock::instance().now());
}

bool ChatRoomModel::showsSubtitle() const
{
    return rules::hasSubtitle(m_room);
}

QString ChatRoomModel::glyph() const
{
    return m_room.kind == QLatin1String("team") ? QStringLiteral("person.3.fill") : QStringLiteral("person.2.fill");
}

QString ChatRoomModel::peerAccount() const
{
    return m_room.kind == QLatin1String("direct") ? m_room.account.value_or(QString()) : QString();
}

void ChatRoomModel::refreshTyping()
{
    const bool now = !m_room.id.isEmpty() && m_services.isTyping && m_services.isTyping(m_room.id);
    // A mark lasts its time: looked at again then, whether or not the channel says so.
    if (now)
        Timer::singleShot(Realtime::typingMarkMs + 50, this, [this] { refreshTyping(); });
    if (now == m_typing)
        return;
    m_typing = now;
    Q_EMIT typingChanged();
}

QStringList ChatRoomModel::peerAccounts() const
{
    return rules::peerAccounts(m_room, m_names, m_me);
}

QStringList ChatRoomModel::readers() const
{
    return chatRoomReaders(m_room, m_teamMembers, m_me);
}

// The list

QString ChatRoomModel::emptyState() const
{
    return m_emptyState;
}

void ChatRoomModel::setLoaded(bool v)
{
    if (v == m_loaded)
        return;
    m_loaded = v;
    Q_EMIT loadedChanged();
    rebuildRows();
}

void ChatRoomModel::setMessages(QList<ChatMessage> messages)
{
    if (messages == m_messages)
        return;
    const int oldCount = int(m_messages.size());
    m_messages = std::move(messages);
    rebuildRows();
    if (m_services.saveCached && !m_room.id.isEmpty())
        m_services.saveCached(m_room.id, m_messages);
    m_scroll->messagesCountChanged(oldCount, int(m_messages.size()),
                                   !m_messages.isEmpty() && m_messages.last().sender == m_me);
    Q_EMIT messagesChanged();
}

namespace {
// Equal texts, cheaply when both share their data (copies of one message).
bool sameText(const QString &a, const QString &b)
{
    return a.size() == b.size() && (a.constData() == b.constData() || a == b);
}
} // namespace

bool ChatRoomModel::Row::shows(const ChatMessage &m, bool name) const
{
    return showName == name && sealed == m.sealed && unverified == m.unverified && at == m.at
        && deleted == (m.ref == deletedRef)
        && sameText(sender, m.sender) && sameText(text, m.text)
        && reactions == m.reactions
        && attach == m.attach;
}

void ChatRoomModel::dropRowCache()
{
    m_rowOrder.clear();
    m_rowCache.clear();
}

// Messages mostly keep their order from one rebuild to the next: the few
// places after the last one found are tried before the map.
ChatRoomModel::Row &ChatRoomModel::cachedRow(const QString &id, size_t guess)
{
    for (size_t i = guess, end = std::min(guess + 8, m_rowOrder.size()); i < end; ++i)
        if (sameText(m_rowOrder[i]->id, id))
            return *m_rowOrder[i];
    const auto [it, made] = m_rowCache.try_emplace(id);
    if (made)
        it->second.id = id;
    return it->second;
}

void ChatRoomModel::rebuildRows()
{
    QList<QVariantMap> rows;
    QStringList keys;
    rows.reserve(m_messages.size());
    keys.reserve(m_messages.size());
    // Rows of messages gone meanwhile are let go once they outnumber the list.
    if (m_rowCache.size() > 2 * size_t(m_messages.size()) + 64)
        dropRowCache();
    ++m_rowStamp;
    std::vector<Row *> order;
    order.reserve(size_t(m_messages.size()));
    size_t guess = 0;
    const ChatMessage *previous = nullptr;
    std::optional<QSet<QString>> accounts; // worked out for the first message with reactions
    for (const ChatMessage &m : m_messages) {
        if (!rules::isVisible(m, m_hidden))
            continue;
        Row &row = cachedRow(m.id, guess);
        if (row.stamp == m_rowStamp) // a cached copy may name an id twice
            continue;
        row.stamp = m_rowStamp;
        if (row.place >= 0)
            guess = size_t(row.place) + 1;
        row.place = qsizetype(order.size());
        order.push_back(&row);
        const bool showName = rules::showsSenderName(m_room.kind, m_me, previous, m);
        previous = &m;
        // A reply header reads other messages: it is drawn anew each time.
        if (row.map.isEmpty() || !row.shows(m, showName) || m.reply) {
            row.sender = m.sender;
            row.text = m.text;
            row.at = m.at;
            row.sealed = m.sealed;
            row.unverified = m.unverified;
            row.showName = showName;
            row.deleted = m.ref == deletedRef;
            row.map = {
                {QStringLiteral("id"), m.id},
                {QStringLiteral("mine"), m.sender == m_me},
                {QStringLiteral("text"), m.text},
                {QStringLiteral("at"), m.at},
                {QStringLiteral("showName"), showName},
                {QStringLiteral("name"), showName ? rules::senderName(m_room, m_names, m_me, m.sender) : QString()},
                {QStringLiteral("plain"), !m.sealed},
                // deleted for everyone: the mark in its place, nothing of what it carried
                {QStringLiteral("deleted"), row.deleted},
                {QStringLiteral("unverified"), m.unverified},
                {QStringLiteral("reply"), replyHeaderOf(m)},
                {QStringLiteral("forwarded"), m.forwarded.value_or(QString())},
                // the attachment slot
                {QStringLiteral("attachment"), chatmedia::attachmentValue(m.attach)},
            };
            row.reactions = m.reactions;
            row.attach = m.attach;
            if (!m.reactions.isEmpty() && !accounts)
                accounts = roomAccounts();
            row.map.insert(QStringLiteral("reactions"), reactionChips(m.reactions, accounts));
        }
        keys.append(m.id);
        rows.append(row.map);
    }
    m_rowOrder = std::move(order);
    m_rows->setUniqueRows(rows, keys);
    const QString state = !rows.isEmpty() ? QString()
                          : m_loaded      ? QStringLiteral("placeholder")
                                          : QStringLiteral("spinner");
    if (state != m_emptyState) {
        m_emptyState = state;
        Q_EMIT emptyStateChanged();
    }
}

void ChatRoomModel::noteFetched(const QList<ChatMessage> &raw, const QList<ChatMessage> &shown)
{
    for (const ChatMessage &m : shown)
        if (m.ref == deletedRef)
            m_gone.insert(m.id);
    if (raw.size() != shown.size())
        return;
    for (qsizetype i = 0; i < shown.size(); ++i)
        if (shown[i].unverified)
            m_unverifiedRaw.insert(shown[i].id, raw[i]);
}

void ChatRoomModel::revealMessage(const QString &id)
{
    const auto raw = m_unverifiedRaw.constFind(id);
    if (raw == m_unverifiedRaw.constEnd() || !m_services.decryptMessage)
        return;
    ChatMessage opened = m_services.decryptMessage(*raw, m_room.id, m_me, true);
    // Shown now: the warning stays over its text, the reveal button goes.
    opened.unverified = false;
    QList<ChatMessage> list = m_messages;
    for (ChatMessage &m : list)
        if (m.id == id)
            m = opened;
    setMessages(std::move(list));
}

void ChatRoomModel::mergeHistory(const QList<ChatMessage> &fetched)
{
    QList<ChatMessage> result = rules::mergeHistory(m_messages, fetched, m_gone);
    setMessages(std::move(result)); // assigns only when different
}

void ChatRoomModel::appendSentMessage(const ChatMessage &message)
{
    QList<ChatMessage> list = m_messages;
    if (rules::putById(list, message))
        setMessages(std::move(list));
}

void ChatRoomModel::markSeen()
{
    if (m_room.id.isEmpty())
        return;
    const double seconds = double(Clock::instance().now().toMSecsSinceEpoch()) / 1000.0;
    SettingsSuite::standard()->setValue(QStringLiteral("chatSeen-") + m_room.id, seconds);
}

void ChatRoomModel::notice(const char *icon, const QString &text)
{
    if (m_nav)
        m_nav->showNotice(QString::fromLatin1(icon), text);
}

// Opening

QString ChatRoomModel::listenerName() const
{
    return QStringLiteral("chat-") + m_room.id;
}

void ChatRoomModel::open()
{
    if (m_open || m_room.id.isEmpty())
        return;
    m_open = true;
    loadHidden();
    openPlayback();
    // Voice recording: the microphone made ready ahead.
    m_recording->roomOpened();
    if (m_messages.isEmpty() && m_services.peekCached) {
        if (auto cached = m_services.peekCached(m_room.id)) {
            setMessages(*cached);
            setLoaded(true);
        }
    }
    // Texts left waiting for a key go as soon as the room finds it, on
    // opening and with every poll.
    if (m_services.loadWaiting) {
        m_waiting = m_services.loadWaiting(m_room.id);
        Q_EMIT waitingChanged();
    }
    QPointer<ChatRoomModel> self(this);
    QCoro::connect(openRoom(), this, [self] {
        if (!self || !self->m_open)
            return;
        self->schedulePoll();
        QCoro::connect(self->sendWaiting(), self.data(), [] {});
    });
}

void ChatRoomModel::close()
{
    if (!m_open)
        return;
    m_open = false;
    m_poll.reset();
    closePlayback();
    // Voice recording: nothing records once the screen went.
    m_recording->roomClosed();
    if (m_services.setListener)
        m_services.setListener(listenerName(), {});
}

bool ChatRoomModel::pollRunning() const
{
    return m_poll != nullptr;
}

void ChatRoomModel::schedulePoll()
{
    if (!m_open)
        return;
    if (!m_poll) {
        m_poll = std::make_unique<Timer>();
        m_poll->setSingleShot(true);
        connect(m_poll.get(), &Timer::timeout, this, [this] {
            QPointer<ChatRoomModel> self(this);
            QCoro::connect(loadHistory(), this, [self] {
                if (!self)
                    return;
                self->schedulePoll();
                QCoro::connect(self->sendWaiting(), self.data(), [] {});
            });
        });
    }
    const bool connected = m_services.connected && m_services.connected();
    m_poll->start(connected ? pollMs : pollOfflineMs);
}

QCoro::Task<> ChatRoomModel::openRoom()
{
    QPointer<ChatRoomModel> self(this);
    const QString room = m_room.id;
    const QString me = m_me;
    checkPeerKeys();
    // The key refresh runs on its own; its end checks the pins again.
    if (m_services.roomKeys) {
        auto refresh = [](QPointer<ChatRoomModel> model, ChatRoomServices services, QString room,
                          QStringList readers, QPointer<DunmarCloud> cloud) -> QCoro::Task<> {
            co_await services.roomKeys(room, readers, cloud.data());
            if (model)
                model->checkPeerKeys();
        };
        QCoro::connect(refresh(self, m_services, room, readers(), m_cloud), this, [] {});
    }
    loadHidden();
    std::optional<QList<ChatMessage>> fetched;
    bool historyDone = false;
    auto history = [](QPointer<DunmarCloud> cloud, QString room, std::optional<QList<ChatMessage>> &out,
                      bool &done) -> QCoro::Task<> {
        if (cloud)
            out = co_await cloud->chatHistory(room);
        done = true;
    }(m_cloud, room, fetched, historyDone);

    if (m_messages.isEmpty() && m_services.loadCached) {
        auto cached = co_await m_services.loadCached(room);
        if (!self) {
            co_await std::move(history);
            co_return;
        }
        if (cached && m_messages.isEmpty()) {
            setMessages(*cached);
            setLoaded(true);
        }
    }
    co_await std::move(history);
    if (!self)
        co_return;
    if (fetched) {
        const QList<ChatMessage> raw = *fetched;
        QList<ChatMessage> shown = raw;
        if (m_services.decryptHistory)
            shown = co_await m_services.decryptHistory(raw, room, me);
        if (!self)
            co_return;
        noteFetched(raw, shown);
        mergeHistory(shown);
    }
    setLoaded(true);
    markSeen();
    if (m_services.setListener && m_open) {
        m_services.setListener(QStringLiteral("chat-") + room, [self](const QJsonObject &frame) {
            if (self)
                self->handleRealtimeEvent(frame);
        });
    }
}

QCoro::Task<> ChatRoomModel::loadHistory()
{
    QPointer<ChatRoomModel> self(this);
    if (!m_cloud)
        co_return;
    const QString room = m_room.id;
    const QString me = m_me;
    std::optional<QDateTime> since;
    if (!m_messages.isEmpty())
        since = m_messages.last().at;
    const auto fetched = co_await m_cloud->chatHistory(room, since);
    if (!self || !fetched || fetched->isEmpty())
        co_return;
    QList<ChatMessage> shown = *fetched;
    if (m_services.decryptHistory)
        shown = co_await m_services.decryptHistory(*fetched, room, me);
    if (!self)
        co_return;
    noteFetched(*fetched, shown);
    const QList<ChatMessage> fresh = rules::newFromReload(m_messages, shown, m_gone);
    if (fresh.isEmpty())
        co_return;
    QList<ChatMessage> list = m_messages;
    list.append(fresh);
    setMessages(std::move(list));
    if (std::any_of(fresh.begin(), fresh.end(), [&](const ChatMessage &m) { return m.sender != me; }))
        Haptics::shared()->lightImpact();
    markSeen();
}

void ChatRoomModel::handleRealtimeEvent(const QJsonObject &event)
{
    const QJsonValue room = event.value(QLatin1String("room"));
    if (!room.isString() || room.toString() != m_room.id)
        return;
    const QJsonValue type = event.value(QLatin1String("type"));
    if (type.toString() == QLatin1String("chat") && type.isString()) {
        QCoro::connect(loadHistory(), this, [] {});
        return;
    }
    const QJsonValue id = event.value(QLatin1String("id"));
    if (!id.isString())
        return;
    if (type.toString() == QLatin1String("chatDelete")) {
        deleteMessage(id.toString(), 0);
        return;
    }
    if (type.toString() == QLatin1String("chatReact")) {
        const QJsonValue reactions = event.value(QLatin1String("reactions"));
        if (!reactions.isObject())
            return;
        QMap<QString, QString> map;
        const QJsonObject o = reactions.toObject();
        for (auto it = o.begin(); it != o.end(); ++it) {
            if (!it.value().isString())
                return;
            map.insert(it.key(), it.value().toString());
        }
        reactionFrame(id.toString(), map);
    }
}

// Keys

void ChatRoomModel::checkPeerKeys()
{
    const ChatKeyPins pins = loadChatKeyPins();
    QStringList alert;
    for (const QString &account : peerAccounts())
        if (pins.pending.contains(account))
            alert.append(account);
    std::sort(alert.begin(), alert.end());
    setKeyAlert(alert);
}

void ChatRoomModel::setKeyAlert(const QStringList &alert)
{
    if (alert == m_keyAlert)
        return;
    m_keyAlert = alert;
    if (alert.isEmpty())
        setKeyCodesShown(false);
    Q_EMIT keyAlertChanged();
}

void ChatRoomModel::setKeyCodesShown(bool v)
{
    if (v == m_keyCodesShown)
        return;
    m_keyCodesShown = v;
    Q_EMIT keyCodesShownChanged();
}

QString ChatRoomModel::keyMessage() const
{
    return rules::keyChangeMessage(m_room.kind, m_keyAlert, m_names);
}

QVariantList ChatRoomModel::safetyCodes() const
{
    QVariantList out;
    const auto own = m_services.ownPublicKey ? m_services.ownPublicKey() : std::nullopt;
    if (!own)
        return out;
    const ChatKeyPins pins = loadChatKeyPins();
    for (const QString &account : m_keyAlert) {
        const auto key = SafetyCode::peerKey(account, pins.pins, pins.pending);
        if (!key)
            continue;
        const auto decoded = QByteArray::fromBase64Encoding(key->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded || decoded.decoded.isEmpty())
            continue;
        const SafetyCode::Code code = SafetyCode::compute(*own, decoded.decoded);
        QVariantMap row{{QStringLiteral("account"), account},
                        {QStringLiteral("icons"), code.icons},
                        {QStringLiteral("digits"), SafetyCode::groupDigits(code.digits)}};
        if (m_room.kind != QLatin1String("direct"))
            row.insert(QStringLiteral("name"), m_names.value(account, uiText("Участник")));
        out.append(row);
    }
    return out;
}

void ChatRoomModel::toggleKeyCodes()
{
    setKeyCodesShown(!m_keyCodesShown);
}

void ChatRoomModel::trustNewKeys()
{
    for (const QString &account : m_keyAlert) {
        ChatKeyPins pins = loadChatKeyPins();
        const auto pending = pins.pending.constFind(account);
        if (pending == pins.pending.constEnd())
            continue;
        const QString key = *pending;
        pins = loadChatKeyPins();
        if (pins.pending.value(account) == key) {
            pins.pins.insert(account, key);
            pins.pending.remove(account);
        }
        saveChatKeyPins(pins);
        if (m_services.forgetRoomKeys)
            m_services.forgetRoomKeys();
    }
    Haptics::shared()->mediumImpact();
    checkPeerKeys();
}

// Composer

void ChatRoomModel::setDraftText(const QString &text)
{
    if (text == m_draft)
        return;
    m_draft = text;
    Q_EMIT draftTextChanged();
    setHasText(!rules::trimmedText(text).isEmpty());
}

void ChatRoomModel::replaceDraft(const QString &text)
{
    setDraftText(text);
    Q_EMIT draftReplaced();
}

void ChatRoomModel::setHasText(bool v)
{
    if (v == m_hasText)
        return;
    m_hasText = v;
    Q_EMIT hasTextChanged();
}

void ChatRoomModel::setSending(bool v)
{
    if (v == m_sending)
        return;
    m_sending = v;
    Q_EMIT sendingChanged();
}

void ChatRoomModel::setPlainAsk(bool v)
{
    if (v == m_plainAsk)
        return;
    m_plainAsk = v;
    Q_EMIT plainAskChanged();
}

QString ChatRoomModel::plainWarning() const
{
    return rules::plainSendWarning(m_room.kind, plainCanWait());
}

QString ChatRoomModel::plainTitle() const
{
    return rules::plainSendTitle(m_room.kind);
}

bool ChatRoomModel::returnPressed(int modifiers)
{
    if (rules::returnBreaksLine(Qt::KeyboardModifiers(modifiers)))
        return false;
    sendDraft();
    return true;
}

void ChatRoomModel::textEdited(const QString &before, const QString &after, bool breakKey)
{
    const bool modifierHeld = breakKey || rules::returnBreaksLine(QGuiApplication::queryKeyboardModifiers());
    if (rules::isBareNewline(before, after) && !modifierHeld) {
        replaceDraft(before);
        sendDraft();
        return;
    }
    setDraftText(after);
    if (!after.isEmpty() && m_services.sendTyping && !m_room.id.isEmpty())
        m_services.sendTyping(m_room.id, peerAccounts());
}

void ChatRoomModel::sendDraft()
{
    const QString text = rules::trimmedText(m_draft);
    if (text.isEmpty() || m_sending)
        return;
    if (!m_keyAlert.isEmpty()) {
        Haptics::shared()->mediumImpact();
        notice("lock.trianglebadge.exclamationmark", uiText(chatKeyChangedRefusal));
        setKeyCodesShown(true);
        return;
    }
    setSending(true);
    QCoro::connect(sendComposed(m_draft, text), this, [] {});
}

// The question, when one comes, stands over the composer as it was: its
// text, its cursor and the reply bar stay, so nothing typed is lost.
QCoro::Task<> ChatRoomModel::sendComposed(QString typed, QString text)
{
    QPointer<ChatRoomModel> self(this);
    std::function<void()> again = [self] {
        if (self)
            self->sendDraft();
    };
    std::function<void()> later = [self] {
        if (!self)
            return;
        const QString waiting = rules::trimmedText(self->m_draft);
        if (waiting.isEmpty())
            return;
        QList<ChatWaitingText> list = self->m_waiting;
        list.append({waiting, self->m_replyTo, self->m_replyIsQuote});
        self->setWaiting(std::move(list));
        self->takeFromDraft(self->m_draft);
        self->setReply(std::nullopt, false);
    };
    const bool asked = co_await askPlainFirst(m_room.id, readers(), m_cloud, std::move(again), std::move(later));
    if (!self)
        co_return;
    if (asked) {
        setSending(false);
        co_return;
    }
    takeFromDraft(typed);
    // No system dictation here: nothing writes the sent text back later.
    const auto reply = m_replyTo;
    const bool isQuote = m_replyIsQuote;
    setReply(std::nullopt, false);
    co_await sendText(text, reply, isQuote);
}

void ChatRoomModel::takeFromDraft(const QString &typed)
{
    // Typed on after the send began: only that stays.
    if (m_draft.startsWith(typed))
        replaceDraft(m_draft.mid(typed.size()));
}

void ChatRoomModel::putBack(const QString &text)
{
    replaceDraft(rules::restoredDraft(text, m_draft));
}

QCoro::Task<> ChatRoomModel::sendText(QString text, std::optional<cloud::ChatReply> reply, bool isQuote)
{
    QPointer<ChatRoomModel> self(this);
    const QString room = m_room.id;
    const QString me = m_me;
    const QStringList readers = this->readers();
    QPointer<DunmarCloud> cloud = m_cloud;
    auto failed = [&] {
        putBack(text);
        setReply(reply, isQuote);
        setSending(false);
    };

    const ChatSealDecision decision = co_await m_services.sealDecision(room, readers, cloud.data(), false);
    if (!self)
        co_return;
    QString body;
    std::optional<QString> ref;
    switch (decision.kind) {
    case ChatSealDecision::Kind::Refused:
        notice("lock.trianglebadge.exclamationmark", uiText(decision.refusal));
        failed();
        co_return;
    case ChatSealDecision::Kind::SendPlain:
        body = text;
        if (reply)
            ref = QStringLiteral("re:") + reply->id;
        break;
    case ChatSealDecision::Kind::SealWith: {
        const auto extras = ChatCrypto::chatMessageExtras(reply, std::nullopt);
        const auto envelope = m_services.seal ? m_services.seal(text, extras, room, me, decision.keys) : std::nullopt;
        if (!envelope) {
            notice("lock.trianglebadge.exclamationmark", uiText(chatSealFailedRefusal));
            failed();
            co_return;
        }
        if (m_services.markEncrypted)
            m_services.markEncrypted(room, Clock::instance().now());
        body = *envelope;
        break;
    }
    }

    std::optional<ChatMessage> sent;
    if (cloud)
        sent = co_await cloud->chatSend(room, body, ref);
    if (!self)
        co_return;
    if (!sent) {
        const QString error = cloud ? cloud->lastErrorText() : QString();
        notice("exclamationmark.triangle", error.isEmpty() ? uiText(rules::notSentNotice) : error);
        failed();
        co_return;
    }
    const ChatMessage shown = m_services.decryptMessage ? m_services.decryptMessage(*sent, room, me, false) : *sent;
    if (shown.unverified)
        m_unverifiedRaw.insert(shown.id, *sent);
    appendSentMessage(shown);
    markSeen();
    Haptics::shared()->lightImpact();
    setSending(false);
}

void ChatRoomModel::plainSendConfirm()
{
    if (m_services.allowPlain)
        m_services.allowPlain(m_room.id);
    auto retry = std::move(m_plainRetry);
    m_plainRetry = nullptr;
    m_plainLater = nullptr;
    setPlainAsk(false);
    if (retry)
        retry();
}

void ChatRoomModel::plainSendCancel()
{
    m_plainRetry = nullptr;
    m_plainLater = nullptr;
    setPlainAsk(false);
}

void ChatRoomModel::plainSendLater()
{
    auto later = std::move(m_plainLater);
    m_plainRetry = nullptr;
    m_plainLater = nullptr;
    setPlainAsk(false);
    if (later)
        later();
}

void ChatRoomModel::setWaiting(QList<ChatWaitingText> waiting)
{
    if (waiting == m_waiting)
        return;
    m_waiting = std::move(waiting);
    if (m_services.saveWaiting && !m_room.id.isEmpty())
        m_services.saveWaiting(m_room.id, m_waiting);
    Q_EMIT waitingChanged();
}

void ChatRoomModel::cancelWaiting()
{
    if (m_waiting.isEmpty())
        return;
    QStringList texts;
    for (const ChatWaitingText &w : std::as_const(m_waiting))
        texts << w.text;
    const auto reply = m_waiting.last().reply;
    const bool quote = m_waiting.last().quote;
    setWaiting({});
    putBack(texts.join(QLatin1Char('\n')));
    if (reply && !m_replyTo)
        setReply(reply, quote);
    Q_EMIT composerFocusWanted();
}

QCoro::Task<> ChatRoomModel::sendWaiting()
{
    if (m_waiting.isEmpty() || m_sendingWaiting || !m_services.roomKeys)
        co_return;
    QPointer<ChatRoomModel> self(this);
    m_sendingWaiting = true;
    const QString room = m_room.id;
    const QString me = m_me;
    const QStringList readers = this->readers();
    QPointer<DunmarCloud> cloud = m_cloud;
    const ChatRoomKeys keys = co_await m_services.roomKeys(room, readers, cloud.data());
    if (!self)
        co_return;
    // Only with every reader's key: anything else keeps them waiting.
    while (keys.kind == ChatRoomKeys::Kind::Keys && !m_waiting.isEmpty() && m_room.id == room && cloud) {
        const ChatWaitingText next = m_waiting.first();
        const auto extras = ChatCrypto::chatMessageExtras(next.reply, std::nullopt);
        const auto envelope = m_services.seal ? m_services.seal(next.text, extras, room, me, keys.keys) : std::nullopt;
        if (!envelope)
            break;
        const auto sent = co_await cloud->chatSend(room, *envelope, std::nullopt);
        if (!self)
            co_return;
        if (!sent)
            break;
        if (m_services.markEncrypted)
            m_services.markEncrypted(room, Clock::instance().now());
        QList<ChatWaitingText> rest = m_waiting;
        rest.removeFirst();
        setWaiting(std::move(rest));
        appendSentMessage(m_services.decryptMessage ? m_services.decryptMessage(*sent, room, me, false) : *sent);
    }
    m_sendingWaiting = false;
}

} // namespace dunmar
