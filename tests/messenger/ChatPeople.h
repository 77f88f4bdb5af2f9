#pragma once

#include "cloud/CloudTestSupport.h"
#include "cloud/DataVault.h"
#include "messenger/ChatKeyDirectory.h"
#include "messenger/ChatOpening.h"
#include "platform/Timer.h"
#include "platform/crypto/Crypto.h"

#include <QJsonArray>

#include <memory>

namespace dunmar::test {

// The display texts of opened messages.
inline const QString lockText = QStringLiteral("🔒 Не удалось расшифровать сообщение");
inline const QString replayText = QStringLiteral("↩︎ Повтор старого сообщения — скрыт");
inline const QString unverifiedText = QStringLiteral("⚠️ Не удалось подтвердить отправителя");
inline const QString plainWarning = QStringLiteral("⚠︎ Не зашифровано");

// One person of a chat test: own settings, keychain, back-end client, vault
// (with a fixed account key) and key directory, against the shared back end.
struct ChatPerson {
    ChatPerson(TestBackend &backend, const QString &folder, const QString &name, char keyFill)
        : settings(name, folder + QLatin1Char('/') + name + QStringLiteral(".json")), vault(&settings, &keys)
    {
        settings.setValue(DunmarCloud::rootUrlKey, backend.url().toString());
        cloud = std::make_unique<DunmarCloud>(&settings, &keys);
        cloud->setSslConfiguration(backend.clientConfiguration());
        directory.setVault(&vault);
        directory.setSettings(&settings);
        accountKey = QByteArray(32, keyFill);
    }
    QString account() const { return cloud->account().value_or(QString()); }
    QString pub() { return QString::fromLatin1(crypto::x25519::publicKey(*vault.chatIdentity())->toBase64()); }
    // Opening, pins and room marks act for this person from now on.
    void speak() { setChatOpeningSources(&vault, &settings); }

    SettingsSuite settings;
    MemoryKeychain keys;
    DataVault vault;
    std::unique_ptr<DunmarCloud> cloud;
    ChatKeyDirectory directory;
    QByteArray accountKey;
};

class ChatFixture : public CloudFixture
{
protected:
    void TearDown() override
    {
        setChatOpeningSources(nullptr, nullptr);
        resetChatCrypto();
    }

    // Registered, with its account key in the keychain and loaded in the vault.
    std::unique_ptr<ChatPerson> person(const QString &name, char keyFill)
    {
        auto p = std::make_unique<ChatPerson>(backend, home.path(), name, keyFill);
        settle(p->cloud->registerDevice());
        EXPECT_TRUE(p->cloud->account());
        p->keys.write(DataVault::keychainService, p->account(), p->accountKey);
        settle(p->vault.loadKey(p->account()));
        EXPECT_TRUE(p->vault.chatIdentity());
        return p;
    }

    void room(const QString &id, const QString &kind, const QStringList &members)
    {
        backend.rooms.insert(id, QJsonObject{{"title", id}, {"kind", kind}, {"members", QJsonArray::fromStringList(members)}});
    }

    // Runs events until the condition holds (real time, bounded).
    bool waitUntil(const std::function<bool()> &condition)
    {
        QElapsedTimer real;
        real.start();
        while (!condition() && real.elapsed() < 20'000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return condition();
    }

    ChatRoomKeys keysFor(ChatPerson &p, const QString &roomId, QStringList readers)
    {
        return settle(p.directory.roomKeys(roomId, readers, p.cloud.get()));
    }
};

} // namespace dunmar::test
