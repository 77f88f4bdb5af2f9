#pragma once

#include "CloudTestSupport.h"

#include "chat/ChatRoomModel.h"
#include "cloud/CloudRecords.h"
#include "kit/Navigation.h"
#include "messenger/ChatKeyPins.h"

#include <QJsonArray>
#include <QJsonObject>

#include <memory>

namespace dunmar::test {

// What the room asks of the chat core, answered by the test: keys by a set
// outcome, envelopes by a marker, the caches and the channel in memory.
struct FakeChatCore {
    ChatRoomKeys keys; // Failed unless set
    int keyCalls = 0;
    bool sealFails = false;
    QSet<QString> sealedRooms, plainRooms;
    QMap<QString, QList<ChatWaitingText>> waiting; // texts waiting for a key, by room
    QMap<QString, QList<cloud::ChatMessage>> memory, disk;
    QMap<QString, QList<cloud::ChatMessage>> saved;
    QMap<QString, Realtime::Listener> listeners;
    bool connected = false;
    QSet<QString> typingRooms;
    QList<QPair<QString, QStringList>> typingSent;
    // Texts beginning "e2c1:" open to the rest; "unverified:" ones hide the text until revealed
    // and, as the core does, stay unverified with the warning over the revealed text.
    bool opens = true;

    static cloud::ChatMessage open(cloud::ChatMessage m, bool reveal)
    {
        if (m.text.startsWith(QLatin1String("e2c1:"))) {
            m.text = m.text.mid(5);
            m.sealed = true;
            if (m.text.startsWith(QLatin1String("unverified:"))) {
                const QString warning = QStringLiteral("⚠️ Не удалось подтвердить отправителя");
                m.unverified = true;
                m.text = reveal ? warning + u'\n' + m.text.mid(11) : warning;
            }
        }
        return m;
    }

    ChatRoomServices services()
    {
        ChatRoomServices s = ChatRoomServices::core();
        s.roomKeys = [this](QString, QStringList, DunmarCloud *) -> QCoro::Task<ChatRoomKeys> {
            ++keyCalls;
            co_return keys;
        };
        s.forgetRoomKeys = [] {};
        s.seal = [this](const QString &text, const QMap<QString, QString> &extras, const QString &, const QString &,
                        const QMap<QString, QString> &) -> std::optional<QString> {
            if (sealFails)
                return std::nullopt;
            return QStringLiteral("e2c1:") + text + (extras.isEmpty() ? QString() : QStringLiteral("|extras"));
        };
        s.ownPublicKey = [] { return std::optional<QByteArray>(QByteArray(32, '\x07')); };
        s.markEncrypted = [this](const QString &room, const QDateTime &) { sealedRooms.insert(room); };
        s.roomSealed = [this](const QString &room) { return sealedRooms.contains(room); };
        s.plainAllowed = [this](const QString &room) { return plainRooms.contains(room); };
        s.allowPlain = [this](const QString &room) { plainRooms.insert(room); };
        s.loadWaiting = [this](const QString &room) { return waiting.value(room); };
        s.saveWaiting = [this](const QString &room, const QList<ChatWaitingText> &texts) { waiting[room] = texts; };
        s.peekCached = [this](const QString &room) -> std::optional<QList<cloud::ChatMessage>> {
            if (!memory.contains(room))
                return std::nullopt;
            return memory.value(room);
        };
        s.loadCached = [this](QString room) -> QCoro::Task<std::optional<QList<cloud::ChatMessage>>> {
            if (!disk.contains(room))
                co_return std::nullopt;
            co_return disk.value(room);
        };
        s.saveCached = [this](const QString &room, const QList<cloud::ChatMessage> &m) { saved[room] = m; };
        s.decryptHistory = [](QList<cloud::ChatMessage> list, QString, QString)
            -> QCoro::Task<QList<cloud::ChatMessage>> {
            for (auto &m : list)
                m = open(m, false);
            co_return list;
        };
        s.decryptMessage = [](const cloud::ChatMessage &m, const QString &, const QString &, bool reveal) {
            return open(m, reveal);
        };
        s.setListener = [this](const QString &name, Realtime::Listener l) {
            if (l)
                listeners.insert(name, std::move(l));
            else
                listeners.remove(name);
        };
        s.connected = [this] { return connected; };
        s.isTyping = [this](const QString &room) { return typingRooms.contains(room); };
        s.sendTyping = [this](const QString &room, const QStringList &to) { typingSent.append({room, to}); };
        s.awayUntil = [](const QString &) { return std::optional<QDateTime>(); };
        return s;
    }
};

// A room of the signed-in account and "bob" on a fresh test back end.
class ChatRoomFixture : public CloudFixture
{
protected:
    void SetUp() override
    {
        CloudFixture::SetUp();
        me = registered();
        start = Clock::instance().now();
    }

    QDateTime minute(int n) const { return start.addSecs(-3600 + 60 * n); }

    QJsonObject message(const QString &id, int atMinute, const QString &sender, const QString &text,
                        const QString &ref = {})
    {
        QJsonObject m{{"id", id}, {"at", cloud::formatTime(minute(atMinute))}, {"sender", sender}, {"text", text}};
        if (!ref.isEmpty())
            m.insert("ref", ref);
        return m;
    }

    // kind "direct": bob is the peer's account.
    cloud::ChatRoom makeRoom(const QString &kind = QStringLiteral("direct"))
    {
        backend.rooms.insert(roomId, QJsonObject{{"title", "Борис"}, {"kind", kind},
                                                 {"members", QJsonArray{me, "bob"}}});
        cloud::ChatRoom room;
        room.id = roomId;
        room.title = QStringLiteral("Борис");
        room.kind = kind;
        if (kind == QLatin1String("direct"))
            room.account = QStringLiteral("bob");
        else if (kind == QLatin1String("group"))
            room.members = QStringList{me, "bob"};
        return room;
    }

    std::unique_ptr<ChatRoomModel> makeModel(const cloud::ChatRoom &room)
    {
        auto model = std::make_unique<ChatRoomModel>();
        model->setServices(core.services());
        model->setRoom(room);
        model->setNameMap({{me, "Я"}, {"bob", "Борис"}});
        model->setMe(me);
        model->setCloud(cloud.get());
        model->setNav(&nav);
        return model;
    }

    QStringList rowIds(const ChatRoomModel &model) const
    {
        QStringList out;
        for (const auto &row : model.rows()->rows())
            out.append(row.value("id").toString());
        return out;
    }

    // The rows that show a deletion's mark.
    QStringList markedIds(const ChatRoomModel &model) const
    {
        QStringList out;
        for (const auto &row : model.rows()->rows())
            if (row.value("deleted").toBool())
                out.append(row.value("id").toString());
        return out;
    }

    // Runs events and virtual time until pred holds (or a minute of real time passed).
    bool until(const std::function<bool()> &pred)
    {
        QElapsedTimer real;
        real.start();
        while (!pred()) {
            if (real.elapsed() > 60'000)
                return false;
            QEventLoop loop;
            QTimer::singleShot(3, &loop, &QEventLoop::quit);
            loop.exec();
            if (!pred())
                clock->advance(100);
        }
        return true;
    }

    void pendingKey(const QString &account)
    {
        ChatKeyPins pins = loadChatKeyPins();
        pins.pins.insert(account, QString::fromLatin1(QByteArray(32, '\x01').toBase64()));
        pins.pending.insert(account, QString::fromLatin1(QByteArray(32, '\x02').toBase64()));
        saveChatKeyPins(pins);
    }

    const QString roomId = QStringLiteral("r1");
    QString me;
    QDateTime start;
    FakeChatCore core;
    Navigation nav;
};

} // namespace dunmar::test
