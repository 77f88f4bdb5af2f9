#include "messenger/ChatOpening.h"

#include "cloud/DataVault.h"
#include "kit/UiText.h"
#include "messenger/ChatCache.h"
#include "messenger/ChatKeyDirectory.h"
#include "messenger/ChatKeyPins.h"
#include "messenger/ChatReplayGuard.h"
#include "platform/JsonCoding.h"
#include "platform/SettingsSuite.h"
#include "platform/Timer.h"
#include "platform/crypto/Crypto.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFuture>
#include <QHash>
#include <QSet>
#include <QPointer>
#include <QtConcurrent>
#include <qcorofuture.h>

namespace dunmar {

namespace {

QString lockedText()
{
    return uiText("🔒 Не удалось расшифровать сообщение");
}
QString replayText()
{
    return uiText("↩︎ Повтор старого сообщения — скрыт");
}
QString unverifiedText()
{
    return uiText("⚠️ Не удалось подтвердить отправителя");
}
QString plainText()
{
    return uiText("⚠︎ Не зашифровано");
}

constexpr int memoLimit = 4000;
constexpr qint64 sliceMs = 4; // of the main thread, before the event loop runs again

struct OpeningState {
    DataVault *vault = nullptr;
    SettingsSuite *settings = nullptr;
    QHash<QString, ChatCrypto::Core> memo;
    ChatCrypto::WrapKeys wrapKeys;
    QHash<QString, ChatReplayGuard> guards; // room -> guard
    QSet<QString> unsavedGuards;            // rooms whose guard waits to be written
    quint64 generation = 0;                 // raised by the reset
    // What a history's batch opened, while its display forms are made: a
    // history longer than the memo holds is not opened a second time.
    const QHash<QString, ChatCrypto::Core> *batchOpened = nullptr;
};

OpeningState &state()
{
    static OpeningState s;
    return s;
}

DataVault *vault()
{
    return state().vault ? state().vault : DataVault::shared();
}

SettingsSuite *settings()
{
    return state().settings ? state().settings : SettingsSuite::standard();
}

QString memoKey(const QString &room, const QString &sender, const QString &me, const QString &text)
{
    const QByteArray digest =
        crypto::sha256((room + u'|' + sender + u'|' + me + u'|').toUtf8() + text.toUtf8());
    return QString::fromLatin1(digest.left(16).toBase64());
}

void remember(const QString &key, const ChatCrypto::Core &core)
{
    auto &memo = state().memo;
    if (memo.size() > memoLimit)
        memo.clear();
    memo.insert(key, core);
}

ChatReplayGuard &guardOf(const QString &room)
{
    return state().guards[room];
}

// Guards that changed are written once the current batch of messages is
// shown; only a guard that holds what the cache had is written over it.
void saveGuard(const QString &room)
{
    OpeningState &s = state();
    if (!guardOf(room).loaded || s.unsavedGuards.contains(room))
        return;
    s.unsavedGuards.insert(room);
    if (s.unsavedGuards.size() > 1)
        return;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [] {
            OpeningState &s = state();
            const QSet<QString> rooms = std::exchange(s.unsavedGuards, {});
            for (const QString &room : rooms)
                if (const auto it = s.guards.constFind(room); it != s.guards.constEnd() && it->loaded)
                    ChatCache::shared()->saveItem(ChatReplayGuard::itemName(room), it->toBytes());
        },
        Qt::QueuedConnection);
}

struct PendingEnvelope {
    QString key, text, sender;
};

struct OpenedBatch {
    QHash<QString, ChatCrypto::Core> opened; // memo key -> content
    ChatCrypto::WrapKeys wrapKeys;
};

// On a worker: the envelopes that open, against a copy of the wrap keys.
OpenedBatch openBatch(const QList<PendingEnvelope> &pending, const QString &room, const QString &me,
                      const QByteArray &identity, ChatCrypto::WrapKeys wrapKeys)
{
    OpenedBatch batch;
    for (const PendingEnvelope &p : pending)
        if (auto core = ChatCrypto::openChatEnvelope(p.text, room, p.sender, me, identity, wrapKeys))
            batch.opened.insert(p.key, std::move(*core));
    batch.wrapKeys = std::move(wrapKeys);
    return batch;
}

} // namespace

ChatCrypto::Opened openChatText(const QString &text, const QString &room, const QString &sender, const QString &me)
{
    ChatCrypto::Opened opened;
    if (!ChatCrypto::isEnvelope(text)) {
        opened.text = text;
        return opened;
    }
    const QString key = memoKey(room, sender, me, text);
    std::optional<ChatCrypto::Core> core;
    const QHash<QString, ChatCrypto::Core> *batch = state().batchOpened;
    if (const auto it = state().memo.constFind(key); it != state().memo.constEnd()) {
        core = *it;
    } else if (const auto hit = batch ? batch->constFind(key) : QHash<QString, ChatCrypto::Core>::const_iterator();
               batch && hit != batch->constEnd()) {
        core = *hit;
        remember(key, *core);
    } else if (const auto identity = vault()->chatIdentity()) {
        core = ChatCrypto::openChatEnvelope(text, room, sender, me, *identity, state().wrapKeys);
        if (core)
            remember(key, *core);
    }
    if (!core) {
        opened.text = lockedText();
        return opened;
    }

    ChatKeyPins pins = loadChatKeyPins(settings());
    if (const auto pin = pins.pins.constFind(sender); pin != pins.pins.constEnd()) {
        opened.unverified = *pin != core->senderPub;
        // The key the envelope came with waits for the user's trust, so the
        // room refuses to seal until the codes were compared. Our own older
        // messages (from before a new vault key) never block our sending.
        if (opened.unverified && sender != me && pins.pending.value(sender) != core->senderPub) {
            observeChatKey(sender, core->senderPub, pins);
            saveChatKeyPins(pins, settings());
        }
    } else if (!sender.isEmpty()) {
        observeChatKey(sender, core->senderPub, pins);
        saveChatKeyPins(pins, settings());
    }
    opened.text = core->text;
    opened.id = core->inner;
    opened.fileKey = core->fileKey;
    opened.name = core->name;
    opened.extra = core->extra;
    return opened;
}

std::optional<QString> chatWrittenText(const cloud::ChatMessage &shown)
{
    if (shown.ref == QLatin1String("deleted"))
        return std::nullopt;
    auto after = [&shown](const QString &mark) -> std::optional<QString> {
        const QString prefix = mark + u'\n';
        if (shown.text.startsWith(prefix))
            return shown.text.mid(prefix.size());
        return std::nullopt;
    };
    if (!shown.sealed)
        return after(plainText()).value_or(shown.text);
    if (shown.text == lockedText() || shown.text == replayText() || shown.text == unverifiedText())
        return std::nullopt;
    if (shown.unverified)
        return after(unverifiedText());
    // Revealed, the warning stays over the text.
    return after(unverifiedText()).value_or(shown.text);
}

QString chatAttachmentName(const cloud::ChatMessage &shown)
{
    if (!shown.attach)
        return QString();
    const QString mark = plainText() + QStringLiteral(" · ");
    if (!shown.sealed && shown.attach->name.startsWith(mark))
        return shown.attach->name.mid(mark.size());
    return shown.attach->name;
}

cloud::ChatMessage decryptChatMessage(const cloud::ChatMessage &message, const QString &room, const QString &me,
                                      bool reveal)
{
    cloud::ChatMessage out = message;
    if (message.ref == QLatin1String("deleted")) {
        out.text.clear();
        out.attach.reset();
        return out;
    }
    if (ChatCrypto::isEnvelope(message.text)) {
        out.sealed = true;
        markRoomEncrypted(room, message.at);
        const ChatCrypto::Opened opened = openChatText(message.text, room, message.sender, me);
        if (opened.id) {
            ChatReplayGuard &guard = guardOf(room);
            const auto first = guard.serverIdOf(*opened.id);
            if (first && *first != message.id) {
                out.text = replayText();
                out.attach.reset();
                return out;
            }
            if (!first) {
                guard.remember(*opened.id, message.id);
                saveGuard(room);
            }
        }
        if (opened.unverified) {
            out.unverified = true;
            if (!reveal) {
                out.text = unverifiedText();
                if (out.attach)
                    out.attach->secret.reset();
                return out;
            }
            out.text = unverifiedText() + u'\n' + opened.text;
        } else {
            out.text = opened.text;
        }
        applyChatExtras(opened.extra, out);
        if (out.attach) {
            // Only a key that can open a file counts; any other "f" leaves the file locked.
            out.attach->secret.reset();
            if (opened.fileKey && opened.fileKey->size() == crypto::gcm::keySize)
                out.attach->secret = opened.fileKey;
            if (opened.name)
                out.attach->name = *opened.name;
        }
        return out;
    }

    if (message.ref.startsWith(QLatin1String("re:")))
        out.reply = cloud::ChatReply{message.ref.mid(3), QString(), QString()};
    else if (message.ref.startsWith(QLatin1String("fw:")))
        out.forwarded = message.ref.mid(3);
    const bool e2e = isRoomEncrypted(room);
    const auto since = chatEncryptedSince(room);
    if (e2e && (!since || message.at >= *since)) {
        if (!(message.text.isEmpty() && message.attach))
            out.text = plainText() + u'\n' + message.text;
        if (out.attach) {
            out.attach->name = plainText() + QStringLiteral(" · ") + out.attach->name;
            out.attach->secret.reset();
        }
    }
    return out;
}

QCoro::Task<QList<cloud::ChatMessage>> decryptChatHistory(QList<cloud::ChatMessage> messages, QString room,
                                                          QString me)
{
    const quint64 generation = state().generation;
    // The guard of the room as the last run left it, before anything shows.
    if (!guardOf(room).loaded) {
        const QString item = ChatReplayGuard::itemName(room);
        const auto stored = co_await ChatCache::shared()->loadItem(item);
        if (generation != state().generation)
            co_return {};
        ChatReplayGuard &guard = guardOf(room);
        if (!guard.loaded) {
            if (stored)
                guard.takeOlder(ChatReplayGuard::fromBytes(*stored));
            guard.loaded = true;
        }
    }

    // Long histories are worked through in slices of the main thread.
    QElapsedTimer slice;
    slice.start();
    const auto pause = [&]() -> QCoro::Task<bool> {
        if (slice.elapsed() < sliceMs)
            co_return true;
        co_await nextTurn();
        slice.restart();
        co_return generation == state().generation;
    };

    std::optional<QDateTime> earliest;
    QList<PendingEnvelope> pending;
    for (const cloud::ChatMessage &m : messages) {
        if (!co_await pause())
            co_return {};
        if (!ChatCrypto::isEnvelope(m.text))
            continue;
        if (!earliest || m.at < *earliest)
            earliest = m.at;
        if (m.ref == QLatin1String("deleted"))
            continue;
        const QString key = memoKey(room, m.sender, me, m.text);
        if (!state().memo.contains(key))
            pending.append({key, m.text, m.sender});
    }
    if (earliest)
        markRoomEncrypted(room, *earliest);

    QHash<QString, ChatCrypto::Core> opened;
    const auto identity = vault()->chatIdentity();
    if (pending.size() >= 3 && identity) {
        const QByteArray own = *identity;
        const ChatCrypto::WrapKeys known = state().wrapKeys;
        QFuture<OpenedBatch> work =
            QtConcurrent::run([pending, room, me, own, known] { return openBatch(pending, room, me, own, known); });
        co_await work;
        if (generation != state().generation)
            co_return {};
        const OpenedBatch batch = work.result();
        opened = batch.opened;
        for (auto it = batch.wrapKeys.begin(); it != batch.wrapKeys.end(); ++it)
            if (!state().wrapKeys.contains(it.key()))
                state().wrapKeys.insert(it.key(), it.value());
    }

    QList<cloud::ChatMessage> out;
    out.reserve(messages.size());
    for (const cloud::ChatMessage &m : messages) {
        if (!co_await pause())
            co_return {};
        state().batchOpened = &opened;
        out.append(decryptChatMessage(m, room, me));
        state().batchOpened = nullptr;
    }
    co_return out;
}

void markRoomEncrypted(const QString &room, const QDateTime &at)
{
    SettingsSuite *s = settings();
    const QString flag = QStringLiteral("chatE2E.") + room;
    if (!s->boolValue(flag).value_or(false))
        s->setValue(flag, true);
    const auto since = chatEncryptedSince(room);
    if (at.isValid() && (!since || *since > at))
        s->setValue(QStringLiteral("chatE2ESince.") + room, json::fromDate(at));
}

std::optional<QDateTime> chatEncryptedSince(const QString &room)
{
    const auto seconds = settings()->numberValue(QStringLiteral("chatE2ESince.") + room);
    if (!seconds)
        return std::nullopt;
    const QDateTime date = json::toDate(*seconds);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

bool isRoomEncrypted(const QString &room)
{
    return settings()->boolValue(QStringLiteral("chatE2E.") + room).value_or(false);
}

void applyChatExtras(const QMap<QString, QString> &extra, cloud::ChatMessage &message)
{
    const QString ri = extra.value(QStringLiteral("ri"));
    if (!ri.isEmpty())
        message.reply = cloud::ChatReply{ri, extra.value(QStringLiteral("rt")), extra.value(QStringLiteral("rs"))};
    const QString fw = extra.value(QStringLiteral("fw"));
    if (!fw.isEmpty())
        message.forwarded = fw;
}

void resetChatCrypto()
{
    ChatKeyDirectory::shared()->reset();
    forgetChatOpeningRun();
    forgetChatPinCache();
    ChatCache::shared()->clearChatCache();
}

void forgetChatOpeningRun()
{
    OpeningState &s = state();
    s.guards.clear();
    s.unsavedGuards.clear();
    s.memo.clear();
    s.wrapKeys.clear();
    ++s.generation;
}

void setChatOpeningSources(DataVault *vault, SettingsSuite *settings)
{
    state().vault = vault;
    state().settings = settings;
}

} // namespace dunmar
