// The sync card and the vault card over a real vault and back end on loopback.
#include "cloud/CloudTestSupport.h"

#include "cloud/DataVault.h"
#include "platform/Log.h"
#include "kit/SecretClipboard.h"
#include "settings/SyncCardModel.h"
#include "settings/VaultCardModel.h"
#include "support/RandomInput.h"
#include "sync/SyncEngine.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

using namespace dunmar;
using namespace dunmar::test;

namespace {

struct StatusCase {
    const char *what;
    SyncCardModel::Status status;
    QString expected;
};

// Waits, the virtual clock moving on, until pred holds.
void until(const char *what, const std::function<bool()> &pred)
{
    ASSERT_TRUE(waitFor(pred)) << what;
}

QDateTime utc(int h, int m)
{
    return QDateTime(QDate(2026, 12, 16), QTime(h, m), QTimeZone::utc());
}

} // namespace

TEST(SyncCard, StatusLineFirstMatchWins)
{
    ScopedVirtualClock clock;
    const QString signIn = "Войдите на всех своих устройствах — данные станут общими";
    const QString off = "Выключено — каждое устройство само по себе";
    const QList<StatusCase> cases{
        {"signed out, everything else set", {false, true, true, "Сеть недоступна", utc(9, 5)}, signIn},
        {"signed out, switch off", {false, false, false, {}, {}}, signIn},
        {"switch off while a pass runs", {true, false, true, "Сеть недоступна", utc(9, 5)}, off},
        {"a pass runs over an earlier error", {true, true, true, "Сеть недоступна", utc(9, 5)}, "Обновляю…"},
        {"an error wins over the last time", {true, true, false, "Сеть недоступна", utc(9, 5)}, "Сеть недоступна"},
        {"the last time, no leading zero", {true, true, false, {}, utc(9, 5)},
         "Обновлено в 9:05 · задачи, проекты, планы, люди"},
        {"the last time in the afternoon", {true, true, false, {}, utc(14, 30)},
         "Обновлено в 14:30 · задачи, проекты, планы, люди"},
        {"nothing yet", {true, true, false, {}, {}}, "Задачи, проекты, планы, люди и поручения"},
    };
    for (const StatusCase &c : cases)
        EXPECT_EQ(SyncCardModel::statusText(c.status), c.expected) << c.what;

    // The time is the user's: 06:05 UTC reads 9:05 in Moscow.
    clock->setTimeZone(QTimeZone("Europe/Moscow"));
    EXPECT_EQ(SyncCardModel::statusText({true, true, false, {}, utc(6, 5)}),
              "Обновлено в 9:05 · задачи, проекты, планы, люди");
}

class Cards : public CloudFixture
{
protected:
    void SetUp() override
    {
        CloudFixture::SetUp();
        platform::setLogSink([this](const QString &line) { logged << line; });
    }
    void TearDown() override { platform::setLogSink(nullptr); }

    std::unique_ptr<DataVault> makeVault(Keychain *keys = nullptr)
    {
        return std::make_unique<DataVault>(settings(), keys ? keys : &keychain);
    }
    std::unique_ptr<sync::SyncEngine> makeEngine(DataVault &vault)
    {
        return std::make_unique<sync::SyncEngine>(*cloud, vault, settings(), home.path() + "/sync");
    }
    void signIn()
    {
        if (!cloud->account()) {
            backend.signInAccounts = true;
            registered();
        } else {
            backend.accounts[*cloud->account()].profile.insert(QStringLiteral("signedIn"), true);
        }
        settle(cloud->refreshAccount());
        ASSERT_TRUE(cloud->signedIn());
    }
    // Nothing the cards did wrote the key or its base64 part to the log.
    void expectKeyNeverLogged(const QString &keyText)
    {
        ASSERT_EQ(keyText.size(), 51);
        for (const QString &line : std::as_const(logged)) {
            EXPECT_FALSE(line.contains(keyText.mid(7, 20))) << line.toStdString();
        }
    }

    QStringList logged;
    QList<double> asked; // the passes asked for, by delay
};

TEST_F(Cards, SwitchAndHeaderTap)
{
    auto vault = makeVault();
    auto engine = makeEngine(*vault);
    SyncCardModel card;
    card.setEngine(engine.get());
    card.setCloud(cloud.get());
    card.schedule = [this](double s) { asked << s; };

    // Signed out: the switch takes nothing, the tap asks for nothing, no vault card.
    registered();
    EXPECT_FALSE(card.signedIn());
    EXPECT_EQ(card.statusText(), "Войдите на всех своих устройствах — данные станут общими");
    card.syncNow();
    card.setDevicesEnabled(false);
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_FALSE(settings()->value(sync::SyncEngine::devicesKey).isValid());
    EXPECT_FALSE(card.vaultShown());

    // Signed in with the key absent: on, and the vault card shows.
    signIn();
    EXPECT_TRUE(card.signedIn());
    EXPECT_TRUE(card.devicesEnabled());
    EXPECT_TRUE(card.vaultShown());

    // Off: stored, no pass, the vault card goes; a tap still asks for one at once.
    int changes = 0;
    QObject::connect(&card, &SyncCardModel::changed, [&] { ++changes; });
    card.setDevicesEnabled(false);
    EXPECT_EQ(settings()->boolValue(sync::SyncEngine::devicesKey), false);
    EXPECT_GE(changes, 1);
    EXPECT_FALSE(card.vaultShown());
    EXPECT_EQ(card.statusText(), "Выключено — каждое устройство само по себе");
    EXPECT_TRUE(asked.isEmpty());
    card.syncNow();
    EXPECT_EQ(asked, QList<double>{0});

    // On again: a pass after half a second.
    card.setDevicesEnabled(true);
    EXPECT_EQ(settings()->boolValue(sync::SyncEngine::devicesKey), true);
    EXPECT_TRUE(card.vaultShown());
    EXPECT_EQ(asked, (QList<double>{0, 0.5}));
}

TEST_F(Cards, FirstDeviceShowsAndCopiesItsKey)
{
    signIn();
    auto vault = makeVault();
    QClipboard *board = QGuiApplication::clipboard();
    SecretClipboard secret(board);
    VaultCardModel card;
    card.setVault(vault.get());
    card.setCloud(cloud.get());
    card.setClipboard(&secret);
    card.schedule = [this](double s) { asked << s; };

    EXPECT_FALSE(card.ready()); // unknown until the vault has asked
    EXPECT_EQ(card.title(), "Сквозное шифрование");
    EXPECT_EQ(card.badgeSymbol(), "lock.trianglebadge.exclamationmark");

    card.refresh();
    until("the vault ready", [&] { clock->advance(100); return card.ready(); });
    EXPECT_EQ(card.title(), "Сквозное шифрование");
    EXPECT_EQ(card.badgeSymbol(), "lock.shield.fill");
    EXPECT_EQ(card.showKeyTitle(), "Показать ключ");
    EXPECT_EQ(card.keyText(), ""); // hidden until asked for

    card.toggleKey();
    EXPECT_EQ(card.showKeyTitle(), "Скрыть ключ");
    const QString key = card.keyText();
    EXPECT_EQ(key, *vault->keyText());
    EXPECT_TRUE(key.startsWith("DUNMAR-"));
    EXPECT_EQ(key.size(), 51);

    // Copied with the hint, taken off after 120 s while the clipboard still holds it.
    EXPECT_EQ(card.copyTitle(), "Скопировать");
    card.copyKey();
    EXPECT_EQ(card.copyTitle(), "Скопировано");
    EXPECT_EQ(board->text(), key);
    ASSERT_TRUE(board->mimeData());
    EXPECT_EQ(board->mimeData()->data(SecretClipboard::hintFormat), "secret");
    clock->advance(119'000);
    EXPECT_EQ(board->text(), key);
    clock->advance(1'000);
    EXPECT_EQ(board->text(), "");
    EXPECT_EQ(card.copyTitle(), "Скопировано"); // for as long as the card lives

    // Something the user copied meanwhile stays.
    card.copyKey();
    clock->advance(60'000);
    board->setText("список покупок");
    clock->advance(60'000);
    EXPECT_FALSE(secret.pending());
    EXPECT_EQ(board->text(), "список покупок");

    // A copy again restarts the two minutes.
    card.copyKey();
    clock->advance(100'000);
    card.copyKey();
    clock->advance(100'000);
    EXPECT_EQ(board->text(), key);
    clock->advance(20'000);
    EXPECT_EQ(board->text(), "");

    card.toggleKey();
    EXPECT_EQ(card.keyText(), "");
    EXPECT_TRUE(asked.isEmpty());
    expectKeyNeverLogged(key);
}

TEST_F(Cards, SecondDeviceEntersTheKey)
{
    signIn();
    auto first = makeVault();
    settle(first->refresh(*cloud));
    const QString key = *first->keyText();

    MemoryKeychain otherKeys;
    auto second = makeVault(&otherKeys);
    settings()->remove("vaultRemoteKey." + *cloud->account());
    VaultCardModel card;
    card.setVault(second.get());
    card.setCloud(cloud.get());
    card.schedule = [this](double s) { asked << s; };
    card.refresh();
    until("the vault needing the key",
            [&] { clock->advance(100); return second->state() == DataVault::State::NeedKey; });
    EXPECT_EQ(card.title(), "Нужен ключ шифрования");
    EXPECT_EQ(card.description(),
              "Данные в облаке зашифрованы ключом другого вашего устройства. Введите этот ключ вручную.");
    EXPECT_EQ(card.badgeSymbol(), "lock.trianglebadge.exclamationmark");
    EXPECT_FALSE(card.ready());

    // Refused keys raise "Ключ не подошёл" and ask for no pass: none, the prefix
    // alone, 33 characters of base64 (24 bytes), a key the back end does not hold.
    const QString otherKey = "DUNMAR-" + QString::fromLatin1(QByteArray(32, 'k').toBase64());
    for (const QString &bad : {QString(), QString("DUNMAR-"), key.left(40), otherKey}) {
        card.submitKey(bad);
        until("the refusal", [&] { clock->advance(100); return card.wrong(); });
        card.closeWrong();
        EXPECT_FALSE(card.wrong());
    }
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(second->state(), DataVault::State::NeedKey);

    // Pasted with spaces and line breaks around it: taken, and a pass at once.
    int refusals = 0;
    QObject::connect(&card, &VaultCardModel::changed, [&] { refusals += card.wrong(); });
    card.submitKey("  " + key + "\n");
    until("the key taken", [&] { clock->advance(100); return card.ready(); });
    until("the pass asked for", [&] { clock->advance(100); return !asked.isEmpty(); });
    EXPECT_EQ(asked, QList<double>{0});
    EXPECT_EQ(refusals, 0);
    EXPECT_EQ(card.title(), "Сквозное шифрование");
    EXPECT_EQ(otherKeys.value(DataVault::keychainService, *cloud->account()),
              keychain.value(DataVault::keychainService, *cloud->account()));
    expectKeyNeverLogged(key);
}

TEST_F(Cards, StartingOverAsksForAPassWhateverCameOfIt)
{
    signIn();
    MemoryKeychain otherKeys;
    auto first = makeVault();
    settle(first->refresh(*cloud));
    const auto before = backend.accounts[*cloud->account()].vaultKeyId;

    // The back end refuses the new key: nothing changes, the pass is asked for.
    backend.handle(QStringLiteral("vaultKey"), TestBackend::Access::Account,
                   [](const BackendCall &) { return BackendReply::ok(); });
    auto second = makeVault(&otherKeys);
    VaultCardModel card;
    card.setVault(second.get());
    card.setCloud(cloud.get());
    card.schedule = [this](double s) { asked << s; };
    card.startOver();
    until("the pass asked for", [&] { clock->advance(100); return !asked.isEmpty(); });
    EXPECT_EQ(asked, QList<double>{0});
    EXPECT_FALSE(second->keyText());
    EXPECT_EQ(backend.accounts[*cloud->account()].vaultKeyId, before);
}

// Typed keys are outside input: damaged forms of the key are refused and
// leave no key behind; the key itself, with blanks and line breaks around
// it, is taken; whatever is taken is the account's key and no other.
TEST_F(Cards, RandomTypedKeysTakeOnlyTheAccountKey)
{
    signIn();
    auto first = makeVault();
    settle(first->refresh(*cloud));
    const QString key = *first->keyText();
    const auto accountKey = keychain.value(DataVault::keychainService, *cloud->account());
    ASSERT_TRUE(accountKey);

    Mutator mutator(4107);
    ReachCount answered;
    int padded = 0, taken = 0;
    const QString blanks[] = {" ", "\n", "\t", "\r\n", "  "};
    for (int i = 0; i < 120; ++i) {
        const bool intact = i % 4 == 0;
        QString typed;
        if (intact) {
            typed = key;
            for (int n = mutator.below(3); n > 0; --n)
                typed = blanks[mutator.below(5)] + typed;
            for (int n = mutator.below(3); n > 0; --n)
                typed += blanks[mutator.below(5)];
            ++padded;
        } else {
            typed = QString::fromLatin1(mutator.mutateBytes(key.toLatin1()));
        }
        MemoryKeychain keys;
        auto vault = makeVault(&keys);
        settings()->remove("vaultRemoteKey." + *cloud->account());
        VaultCardModel card;
        card.setVault(vault.get());
        card.setCloud(cloud.get());
        card.schedule = [](double) {};
        bool done = false;
        QObject::connect(&card, &VaultCardModel::changed, [&] { done = true; });
        card.submitKey(typed);
        answered.count(waitFor([&] { clock->advance(100); return done; }));
        const auto stored = keys.value(DataVault::keychainService, *cloud->account());
        if (card.ready()) {
            ++taken;
            EXPECT_EQ(stored, accountKey) << typed.toStdString();
            EXPECT_FALSE(card.wrong());
        } else {
            EXPECT_TRUE(card.wrong()) << typed.toStdString();
            EXPECT_FALSE(stored) << typed.toStdString();
            EXPECT_FALSE(intact) << "the key with blanks around it was refused: " << typed.toStdString();
        }
    }
    EXPECT_EQ(answered.tried, 120);
    EXPECT_EQ(answered.reached, 120);
    EXPECT_EQ(padded, 30);
    EXPECT_GE(taken, padded);
    expectKeyNeverLogged(key);
}
