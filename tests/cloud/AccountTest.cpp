// Device key, registration, account refresh and account state.
#include "CloudTestSupport.h"

#include "platform/Log.h"
#include "platform/crypto/Crypto.h"

#include <QJsonDocument>

using namespace dunmar;
using namespace dunmar::test;

class Account : public CloudFixture
{
};

TEST_F(Account, FirstStartStoresANewKeyAndRegistrationGivesTheAccount)
{
    const QByteArray publicKey = cloud->publicKey(); // the first need of the key makes it
    const auto stored = keychain.value(DunmarCloud::keychainService, DunmarCloud::deviceKeyAccount);
    ASSERT_TRUE(stored);
    EXPECT_EQ(crypto::ed25519::publicKey(QByteArray::fromBase64(*stored)), publicKey);
    EXPECT_FALSE(cloud->keyLocked());
    EXPECT_FALSE(cloud->account());
    EXPECT_FALSE(cloud->isAvailable());
    EXPECT_FALSE(cloud->featureOff(QStringLiteral("push"))); // nothing is off before the back end spoke

    const QString account = registered();
    EXPECT_TRUE(cloud->isAvailable());
    EXPECT_EQ(settings()->stringValue(DunmarCloud::accountKey), account);
    EXPECT_EQ(backend.accounts[account].publicKey, cloud->publicKey());
    EXPECT_TRUE(cloud->accountToken());
    EXPECT_FALSE(cloud->featureOff(QStringLiteral("push")));
    EXPECT_TRUE(cloud->featureOff(QStringLiteral("voip")));
    EXPECT_TRUE(cloud->featureOff(QStringLiteral("absent")));
    const ReceivedRequest *seen = backend.last(QStringLiteral("register"));
    EXPECT_FALSE(seen->headers.contains("x-dunmar-account"));
    EXPECT_TRUE(seen->headers.contains("x-dunmar-sig"));

    // The next start keeps key, account and state.
    auto again = makeClient();
    EXPECT_EQ(again->publicKey(), cloud->publicKey());
    EXPECT_EQ(again->account(), account);
    EXPECT_EQ(again->accountToken(), cloud->accountToken());
}

TEST_F(Account, DamagedStoredKeyGivesATemporaryKeyAndRefusesSignedWork)
{
    for (const QByteArray &bad : {QByteArray("not base64 !!"), QByteArray("c2hvcnQ=")}) {
        keychain.write(DunmarCloud::keychainService, DunmarCloud::deviceKeyAccount, bad);
        auto client = makeClient();
        EXPECT_TRUE(client->keyLocked());
        EXPECT_EQ(keychain.value(DunmarCloud::keychainService, DunmarCloud::deviceKeyAccount), bad);
        settle(client->registerDevice());
        EXPECT_EQ(client->lastError(), QStringLiteral("Ключ облака недоступен, пока связка ключей заблокирована"));
        EXPECT_FALSE(client->account());
    }
    EXPECT_TRUE(backend.received.isEmpty());
}

TEST_F(Account, LockedKeyRecoversWhenTheKeychainAnswersAgain)
{
    const QString account = registered();
    const QByteArray key = cloud->publicKey();
    keychain.failing = true;
    auto client = makeClient();
    EXPECT_TRUE(client->keyLocked());
    EXPECT_FALSE(settle(client->request(QJsonObject{{"op", "balance"}})));
    keychain.failing = false;
    EXPECT_TRUE(settle(client->request(QJsonObject{{"op", "balance"}})));
    EXPECT_FALSE(client->keyLocked());
    EXPECT_EQ(client->publicKey(), key);
}

TEST_F(Account, RegistrationWithALockedKeyNamesTheRecoveredKey)
{
    cloud->publicKey(); // the first client makes and stores the key
    const QByteArray stored = *keychain.value(DunmarCloud::keychainService, DunmarCloud::deviceKeyAccount);
    keychain.failing = true;
    auto client = makeClient();
    ASSERT_TRUE(client->keyLocked());
    keychain.failing = false;
    settle(client->registerDevice());
    ASSERT_TRUE(client->account());
    EXPECT_EQ(client->publicKey(), crypto::ed25519::publicKey(QByteArray::fromBase64(stored)));
}

TEST_F(Account, RefreshReregistersOnlyAfterTwo401s)
{
    const QString account = registered();
    backend.failNext(401, 1);
    settle(cloud->refreshAccount());
    EXPECT_EQ(cloud->account(), account);
    EXPECT_EQ(backend.count(QStringLiteral("balance")), 2);

    backend.accounts.erase(account); // the back end forgot us
    settle(cloud->refreshAccount());
    EXPECT_EQ(backend.count(QStringLiteral("register")), 2);
    ASSERT_TRUE(cloud->account());
    EXPECT_NE(cloud->account(), account);
}

TEST_F(Account, RefreshWithoutAccountSendsNothing)
{
    settle(cloud->refreshAccount());
    EXPECT_TRUE(backend.received.isEmpty());
}

TEST_F(Account, ApplyingStateMergesStoresAndPublishes)
{
    cloud->applyAccountState(QJsonObject{
        {"team", QJsonObject{{"name", "Ромашка"}, {"owner", true}, {"code", QJsonValue::Null}, {"members", 3}}},
        {"features", QJsonObject{{"push", true}}},
        {"accountToken", "not-a-uuid"},
        {"profile", QJsonObject{{"name", "Анна"}, {"signedIn", true}, {"nick", "anna"}}}});
    ASSERT_TRUE(cloud->team());
    EXPECT_EQ(cloud->team()->name, QStringLiteral("Ромашка"));
    EXPECT_TRUE(cloud->team()->owner);
    EXPECT_FALSE(cloud->team()->code);
    EXPECT_EQ(cloud->team()->members, 3);
    EXPECT_FALSE(cloud->accountToken());
    EXPECT_EQ(cloud->nick(), QStringLiteral("anna"));

    // Only "profile": the rest stays, and a profile without nick keeps it.
    cloud->applyAccountState(QJsonObject{{"profile", QJsonObject{{"other", 1}}}});
    EXPECT_EQ(cloud->profileName(), QString());
    EXPECT_FALSE(cloud->signedIn());
    EXPECT_EQ(cloud->nick(), QStringLiteral("anna"));
    EXPECT_TRUE(cloud->team());
    const auto stored = settings()->mapValue(DunmarCloud::stateKey);
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->contains(QStringLiteral("team")));
    EXPECT_TRUE(stored->contains(QStringLiteral("features")));

    // A team without a text name, or null, clears the team; null also unstores it.
    cloud->applyAccountState(QJsonObject{{"team", QJsonObject{{"name", 5}}}});
    EXPECT_FALSE(cloud->team());
    cloud->applyAccountState(QJsonObject{{"team", QJsonValue::Null}});
    EXPECT_FALSE(settings()->mapValue(DunmarCloud::stateKey)->contains(QStringLiteral("team")));

    // A reply without account keys changes nothing.
    cloud->applyAccountState(QJsonObject{{"account", "x"}});
    EXPECT_EQ(cloud->nick(), QStringLiteral("anna"));
    // The stored state is read at the next start: the last profile had no nick.
    auto again = makeClient();
    EXPECT_TRUE(again->nick().isEmpty());
    EXPECT_FALSE(again->team());
    EXPECT_FALSE(again->featureOff(QStringLiteral("push")));
}

// Each part of the account state is checked by its own rule before it is
// stored; a part that breaks it is neither stored nor published, with a line.
TEST_F(Account, EachPartOfTheStateIsCheckedBeforeItIsStored)
{
    QStringList lines;
    platform::setLogSink([&](const QString &line) { lines << line; });
    const QString token = QStringLiteral("6F1C2B8E-0D3A-4C5B-9E7F-A1B2C3D4E5F6");
    cloud->applyAccountState(QJsonObject{{"team", QJsonObject{{"name", "Ромашка"}, {"seats", 5}, {"members", 3}}},
                                         {"features", QJsonObject{{"push", true}}},
                                         {"accountToken", token}});
    ASSERT_TRUE(cloud->team());
    ASSERT_TRUE(lines.isEmpty());
    auto stored = [&](const char *key) {
        return QJsonValue::fromVariant(settings()->mapValue(DunmarCloud::stateKey)->value(QLatin1String(key)));
    };
    auto team = [](const QJsonValue &seats, const QJsonValue &members) {
        return QJsonObject{{"name", "Ромашка"}, {"seats", seats}, {"members", members}};
    };
    struct Case {
        const char *name;
        const char *key;
        QJsonValue value;
        bool kept;
    };
    const Case cases[] = {
        {"seats at the bound", "team", team(100000, 3), true},
        {"seats past the bound", "team", team(100001, 3), false},
        {"seats 1e308", "team", team(1e308, 3), false},
        {"seats below 0", "team", team(-1, 3), false},
        {"seats 2.5", "team", team(2.5, 3), false},
        {"members at the bound", "team", team(7, 100000), true},
        {"members 1e19", "team", team(7, 1e19), false},
        {"seats as text: none", "team", team("9", 4), true},
        {"token not a UUID", "accountToken", "not-a-uuid", false},
        {"token a number", "accountToken", 1e308, false},
        {"token a UUID", "accountToken", "3F2504E0-4F89-11D3-9A0C-0305E82C3301", true},
        {"a feature that is no flag", "features", QJsonObject{{"push", 1e308}}, false},
        {"features no object", "features", 5, false},
        {"features flags", "features", QJsonObject{{"push", false}}, true},
        {"profile no object", "profile", "Анна", false},
        {"unlimited a flag", "unlimited", true, true},
        {"unlimited as text", "unlimited", "true", false},
        {"unlimited a number", "unlimited", 1, false},
    };
    for (const Case &c : cases) {
        lines.clear();
        const QJsonValue before = stored(c.key);
        const std::optional<cloud::Team> teamBefore = cloud->team();
        const std::optional<QUuid> tokenBefore = cloud->accountToken();
        cloud->applyAccountState(QJsonObject{{QLatin1String(c.key), c.value}});
        if (c.kept) {
            if (QLatin1String(c.key) == QLatin1String("accountToken")) {
                // The token is kept in the keychain, never in the settings.
                EXPECT_EQ(cloud->accountToken(), QUuid(c.value.toString())) << c.name;
                EXPECT_TRUE(stored(c.key).isNull()) << c.name;
            } else {
                EXPECT_EQ(stored(c.key), c.value) << c.name;
            }
            EXPECT_TRUE(lines.isEmpty()) << c.name;
            continue;
        }
        EXPECT_EQ(stored(c.key), before) << c.name;
        EXPECT_EQ(cloud->team(), teamBefore) << c.name;
        EXPECT_EQ(cloud->accountToken(), tokenBefore) << c.name;
        ASSERT_EQ(lines.size(), 1) << c.name;
        EXPECT_TRUE(lines[0].contains(QStringLiteral("«%1»").arg(QLatin1String(c.key)))) << lines[0].toStdString();
    }
    EXPECT_EQ(cloud->team()->seats, 0); // the last team taken gave its seats as text
    EXPECT_EQ(cloud->accountToken(), QUuid(QStringLiteral("3F2504E0-4F89-11D3-9A0C-0305E82C3301")));
    EXPECT_TRUE(cloud->featureOff(QStringLiteral("push")));

    // Of the profile only what the client reads is kept, each of its type.
    cloud->applyAccountState(QJsonObject{
        {"profile", QJsonObject{{"name", "Анна"}, {"signedIn", "yes"}, {"nick", "anna"}, {"lastSeen", 1e308}}}});
    EXPECT_EQ(stored("profile"), (QJsonObject{{"name", "Анна"}, {"nick", "anna"}}));
    EXPECT_EQ(cloud->profileName(), QStringLiteral("Анна"));
    EXPECT_FALSE(cloud->signedIn());
    platform::setLogSink({});
}

TEST_F(Account, DeletionDropsTheAccountAndMakesANewKey)
{
    const QString account = registered();
    const QByteArray before = cloud->publicKey();
    EXPECT_TRUE(settle(cloud->deleteAccount()));
    EXPECT_FALSE(cloud->account());
    EXPECT_FALSE(cloud->team());
    EXPECT_NE(cloud->publicKey(), before);
    EXPECT_FALSE(settings()->contains(DunmarCloud::accountKey));
    EXPECT_FALSE(settings()->contains(DunmarCloud::stateKey));
    const QString next = registered();
    EXPECT_NE(next, account);
    EXPECT_EQ(QByteArray::fromBase64(QJsonDocument::fromJson(backend.last(QStringLiteral("register"))->body)
                                         .object()
                                         .value(QLatin1String("publicKey"))
                                         .toString()
                                         .toLatin1()),
              cloud->publicKey());
    backend.failNext(500, 3);
    EXPECT_FALSE(settle(cloud->deleteAccount()));
    EXPECT_EQ(cloud->account(), next);
}

namespace {
const QString storedToken = QStringLiteral("1b4e28ba-2fa1-11d2-883f-0016d3cca427");
} // namespace

TEST_F(Account, WithAnAccountStoredAMissingDeviceKeyIsNeverReplaced)
{
    struct Case {
        const char *name;
        std::function<void()> store;
    };
    const Case cases[] = {
        {"the account id in the settings", [this] { settings()->setValue(DunmarCloud::accountKey, QStringLiteral("acc-9")); }},
        {"the account token in the keychain",
         [this] { keychain.write(DunmarCloud::keychainService, DunmarCloud::accountTokenAccount, storedToken.toUtf8()); }},
        {"the account token in an older start's stored state",
         [this] { settings()->setValue(DunmarCloud::stateKey, QVariantMap{{QStringLiteral("accountToken"), storedToken}}); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        settings()->remove(DunmarCloud::accountKey);
        settings()->remove(DunmarCloud::stateKey);
        keychain.remove(DunmarCloud::keychainService, DunmarCloud::accountTokenAccount);
        c.store();
        const std::optional<QString> account = settings()->stringValue(DunmarCloud::accountKey);
        auto client = makeClient();
        EXPECT_FALSE(client->deviceKeyMissing()) << "not known before the key is first needed";
        client->publicKey();
        EXPECT_TRUE(client->deviceKeyMissing());
        EXPECT_TRUE(client->keyLocked());
        EXPECT_FALSE(keychain.value(DunmarCloud::keychainService, DunmarCloud::deviceKeyAccount)) << "no key is made";

        settle(client->registerDevice());
        settle(client->refreshAccount());
        settle(client->call(QStringLiteral("balance")));
        EXPECT_TRUE(backend.received.isEmpty()) << "nothing signed with a stand-in key";
        EXPECT_EQ(client->lastError(), QStringLiteral("Ключа этого устройства нет в связке ключей — облако ждёт его"));
        EXPECT_EQ(settings()->stringValue(DunmarCloud::accountKey), account);
        EXPECT_FALSE(keychain.value(DunmarCloud::keychainService, DunmarCloud::deviceKeyAccount));
    }
}

TEST_F(Account, AMissingDeviceKeyThatComesBackServesTheSameAccount)
{
    const QString account = registered();
    const QByteArray stored = *keychain.value(DunmarCloud::keychainService, DunmarCloud::deviceKeyAccount);
    keychain.remove(DunmarCloud::keychainService, DunmarCloud::deviceKeyAccount);
    auto client = makeClient();
    int published = 0;
    QObject::connect(client.get(), &DunmarCloud::keyStateChanged, [&] { ++published; });
    EXPECT_FALSE(settle(client->request(QJsonObject{{"op", "balance"}})));
    EXPECT_TRUE(client->deviceKeyMissing());
    EXPECT_EQ(published, 1);

    keychain.write(DunmarCloud::keychainService, DunmarCloud::deviceKeyAccount, stored);
    EXPECT_TRUE(settle(client->request(QJsonObject{{"op", "balance"}})));
    EXPECT_FALSE(client->deviceKeyMissing());
    EXPECT_EQ(published, 2);
    EXPECT_EQ(client->account(), account);
    EXPECT_EQ(backend.count(QStringLiteral("register")), 1);
}

TEST_F(Account, TheSupportOwnersMarkComesWithTheAccountStateAndIsKept)
{
    // The test back end marks the account it answers support with.
    backend.supportOwner = QStringLiteral("acc-1");
    EXPECT_FALSE(cloud->unlimited());
    EXPECT_EQ(registered(), QStringLiteral("acc-1"));
    EXPECT_TRUE(cloud->unlimited());
    EXPECT_TRUE(makeClient()->unlimited()); // restored from the stored state

    backend.supportOwner = QStringLiteral("acc-9");
    settle(cloud->refreshAccount());
    EXPECT_FALSE(cloud->unlimited());
    EXPECT_FALSE(makeClient()->unlimited());
}

TEST_F(Account, TheAccountTokenIsKeptInTheKeychainNotInTheSettings)
{
    const QString account = registered();
    // The test back end's token of an account: the name-based UUID of its id.
    const QUuid token = QUuid::createUuidV5(QUuid(), account);
    EXPECT_EQ(cloud->accountToken(), token);
    EXPECT_EQ(keychain.value(DunmarCloud::keychainService, DunmarCloud::accountTokenAccount),
              token.toString(QUuid::WithoutBraces).toUtf8());
    const auto state = settings()->mapValue(DunmarCloud::stateKey);
    ASSERT_TRUE(state);
    EXPECT_TRUE(state->contains(QStringLiteral("profile")));
    EXPECT_FALSE(state->contains(QStringLiteral("accountToken")));

    // A null token removes it.
    cloud->applyAccountState(QJsonObject{{"accountToken", QJsonValue::Null}});
    EXPECT_FALSE(keychain.value(DunmarCloud::keychainService, DunmarCloud::accountTokenAccount));
    EXPECT_FALSE(makeClient()->accountToken());
}

TEST_F(Account, AnOlderStartsStoredTokenMovesIntoTheKeychainOnce)
{
    for (const bool failing : {true, false}) {
        SCOPED_TRACE(failing ? "the keychain fails" : "the keychain answers");
        const QVariantMap older{{QStringLiteral("accountToken"), storedToken},
                                {QStringLiteral("team"), QVariantMap{{QStringLiteral("name"), QStringLiteral("Ромашка")}}}};
        settings()->setValue(DunmarCloud::stateKey, older);
        keychain.failing = failing;
        auto client = makeClient();
        EXPECT_EQ(client->accountToken(), QUuid(storedToken));
        EXPECT_EQ(client->teamName(), QStringLiteral("Ромашка"));
        keychain.failing = false;
        const QVariantMap state = settings()->mapValue(DunmarCloud::stateKey).value_or(QVariantMap());
        EXPECT_TRUE(state.contains(QStringLiteral("team")));
        if (failing) {
            EXPECT_EQ(state, older) << "kept where it was until the keychain takes it";
            EXPECT_FALSE(keychain.value(DunmarCloud::keychainService, DunmarCloud::accountTokenAccount));
        } else {
            EXPECT_FALSE(state.contains(QStringLiteral("accountToken")));
            EXPECT_EQ(keychain.value(DunmarCloud::keychainService, DunmarCloud::accountTokenAccount), storedToken.toUtf8());
            EXPECT_EQ(makeClient()->accountToken(), QUuid(storedToken)) << "the next start reads the keychain";
        }
    }
}
