#pragma once

#include "messenger/ChatPeople.h"

#include "chatmedia/ChatAttachmentSend.h"
#include "messenger/ChatCrypto.h"
#include "messenger/ChatOpening.h"
#include "messenger/ChatSealDecision.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace dunmar::test {

// Two people with their own vaults on the test back end; "a" sends, "b"
// reads. A direct room "dm" holds both.
class ChatAttachmentSendFixture : public ChatFixture
{
protected:
    void SetUp() override
    {
        ChatFixture::SetUp();
        a = person("a", '\x0a');
        b = person("b", '\x0b');
        room("dm", "direct", {a->account(), b->account()});
    }

    // The core's send with the person's own key directory and vault.
    chatmedia::ChatAttachmentServices servicesOf(ChatPerson &p)
    {
        auto s = chatmedia::ChatAttachmentServices::core();
        s.sealDecision = [&p](QString room, QStringList readers, DunmarCloud *cloud,
                              bool mustSeal) -> QCoro::Task<ChatSealDecision> {
            const ChatRoomKeys keys = co_await p.directory.roomKeys(room, readers, cloud);
            p.speak();
            co_return chatSealDecision(keys, isRoomEncrypted(room), p.directory.plainAllowed(room), mustSeal);
        };
        s.seal = [&p](const QString &text, const QByteArray &fileKey, const QString &name,
                      const QMap<QString, QString> &extras, const QString &room, const QString &me,
                      const QMap<QString, QString> &keys) {
            return ChatCrypto::sealChatMessage(text, fileKey, name, extras, room, me, keys, *p.vault.chatIdentity());
        };
        return s;
    }

    // The same, telling where the sealed copy was made.
    static chatmedia::ChatAttachmentServices noteSealedCopy(chatmedia::ChatAttachmentServices s, QString &path)
    {
        s.sealFile = [inner = s.sealFile, &path](QString source) -> QCoro::Task<std::optional<ChatCrypto::SealedFile>> {
            auto sealed = co_await inner(source);
            if (sealed)
                path = sealed->path;
            co_return sealed;
        };
        return s;
    }

    chatmedia::ChatAttachmentTarget target(const QString &roomId)
    {
        chatmedia::ChatAttachmentTarget t;
        t.room = roomId;
        t.readers = {a->account(), b->account()};
        t.me = a->account();
        return t;
    }

    std::optional<cloud::ChatMessage> send(ChatPerson &from, chatmedia::ChatAttachmentFile file,
                                           chatmedia::ChatAttachmentTarget t, chatmedia::ChatAttachmentServices services)
    {
        from.speak();
        t.me = from.account();
        return settle(chatmedia::sendChatAttachment(std::move(file), std::move(t), from.cloud.get(), notice,
                                                    std::move(services)));
    }

    // The person's key goes up (the first lookup publishes it).
    void publish(ChatPerson &p, const QString &roomId) { keysFor(p, roomId, {a->account(), b->account()}); }

    // The last message of the room as the person sees it.
    std::optional<cloud::ChatMessage> readLast(ChatPerson &who, const QString &roomId)
    {
        who.speak();
        const auto history = settle(who.cloud->chatHistory(roomId));
        if (!history || history->isEmpty())
            return std::nullopt;
        return decryptChatMessage(history->last(), roomId, who.account());
    }

    // Opens the back end's bytes of key as the peer would.
    QByteArray openStored(const QString &key, const QByteArray &fileKey, const QString &name)
    {
        static int n = 0;
        const QString sealed = home.path() + QStringLiteral("/stored-%1.bin").arg(++n);
        writeFile(sealed, backend.files.value(key));
        const auto opened = ChatCrypto::openChatFile(sealed, fileKey, name);
        return opened ? readFile(*opened) : QByteArray();
    }

    QString writeSource(const QString &name, const QByteArray &bytes)
    {
        const QString path = home.path() + QLatin1Char('/') + name;
        writeFile(path, bytes);
        return path;
    }

    // Bytes that differ from block to block, so that no slice repeats.
    static QByteArray pattern(qsizetype size)
    {
        QByteArray out(size, Qt::Uninitialized);
        quint32 x = 2463534242u;
        for (qsizetype i = 0; i < size; ++i) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            out[i] = char(x);
        }
        return out;
    }

    std::unique_ptr<ChatPerson> a, b;
    QList<QPair<QString, QString>> notices;
    ChatNotice notice = [this](const QString &icon, const QString &text) { notices.append({icon, text}); };
};

} // namespace dunmar::test
