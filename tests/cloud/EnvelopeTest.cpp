// The signed envelope against the test back end over TLS on loopback.
#include "CloudTestSupport.h"

#include "platform/crypto/Crypto.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>

using namespace dunmar;
using namespace dunmar::test;

namespace {

QJsonObject body(const char *op)
{
    return QJsonObject{{QStringLiteral("op"), QLatin1String(op)}};
}

const QString noLink = QStringLiteral("Нет связи с облаком Дунмара");

} // namespace

class Envelope : public CloudFixture
{
};

TEST_F(Envelope, SignedRequestCarriesKeyStampAndSignatureOverTheBodyBytes)
{
    const QString account = registered();
    const qint64 before = Clock::instance().now().toMSecsSinceEpoch();
    const auto reply = settle(cloud->request(body("balance")));
    ASSERT_TRUE(reply);
    const ReceivedRequest *seen = backend.last(QStringLiteral("balance"));
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->headers.value("content-type"), "application/json");
    EXPECT_EQ(seen->headers.value("x-dunmar-account"), account.toUtf8());
    EXPECT_EQ(QByteArray::fromBase64(seen->headers.value("x-dunmar-key")), cloud->publicKey());
    const QByteArray ts = seen->headers.value("x-dunmar-ts");
    EXPECT_GE(ts.toLongLong(), before);
    EXPECT_LE(ts.toLongLong(), Clock::instance().now().toMSecsSinceEpoch());
    const QByteArray message = ts + '.' + crypto::sha256(seen->body).toHex();
    EXPECT_TRUE(crypto::ed25519::verify(cloud->publicKey(), message,
                                        QByteArray::fromBase64(seen->headers.value("x-dunmar-sig"))));
    EXPECT_EQ(QJsonDocument::fromJson(seen->body).object().value(QLatin1String("lang")).toString(), "ru");
    EXPECT_EQ(cloud->lastStatus(), 200);
    EXPECT_FALSE(cloud->lastError());
}

TEST_F(Envelope, GivenLangIsKeptAndAccountVariantWithoutAccountIsUnsigned)
{
    QJsonObject b = body("trainStats");
    b.insert(QStringLiteral("lang"), QStringLiteral("en"));
    ASSERT_TRUE(settle(cloud->request(b)));
    const ReceivedRequest *seen = backend.last(QStringLiteral("trainStats"));
    EXPECT_EQ(QJsonDocument::fromJson(seen->body).object().value(QLatin1String("lang")).toString(), "en");
    for (const QByteArray &name : seen->headers.keys())
        EXPECT_FALSE(name.startsWith("x-dunmar-")) << name.constData();
}

TEST_F(Envelope, OpenVariantIsNeverSigned)
{
    registered();
    ASSERT_TRUE(settle(cloud->forgetContributions(QStringLiteral("c1"))));
    const ReceivedRequest *seen = backend.last(QStringLiteral("forget"));
    EXPECT_FALSE(seen->headers.contains("x-dunmar-sig"));
    EXPECT_FALSE(seen->headers.contains("x-dunmar-account"));
}

TEST_F(Envelope, Retried503WaitsTwoThenFourSecondsOfVirtualTime)
{
    registered();
    backend.failNext(503, 3);
    const qint64 start = clock->monotonicMs();
    const auto reply = settle(cloud->request(body("balance")));
    EXPECT_FALSE(reply);
    EXPECT_EQ(backend.count(QStringLiteral("balance")), 3);
    EXPECT_GE(clock->monotonicMs() - start, 6000);
    EXPECT_LT(clock->monotonicMs() - start, 20000);
    EXPECT_EQ(cloud->lastStatus(), 503);
    EXPECT_EQ(cloud->lastError(), QStringLiteral("Облако ответило ошибкой 503"));
    // Every try signs afresh: new stamps, the same digest.
    QSet<QByteArray> stamps;
    for (const ReceivedRequest &r : backend.received)
        if (r.op == QLatin1String("balance"))
            stamps.insert(r.headers.value("x-dunmar-ts"));
    EXPECT_EQ(stamps.size(), 3);
}

TEST_F(Envelope, A429ThenSuccessClearsTheError)
{
    registered();
    backend.failNext(429);
    ASSERT_TRUE(settle(cloud->request(body("balance"))));
    EXPECT_EQ(backend.count(QStringLiteral("balance")), 2);
    EXPECT_FALSE(cloud->lastError());
    EXPECT_FALSE(cloud->lastCode());
}

struct StatusCase {
    int status;
    QJsonObject reply;
    const char *text;
    int tries;
};

TEST_F(Envelope, FailureTextsAndTriesByStatus)
{
    registered();
    const StatusCase cases[] = {
        {507, QJsonObject{{"error", "ignored"}}, "Место для файлов в облаке закончилось — удалите старое", 1},
        {401, QJsonObject{}, "Облако не узнало это устройство — подключите заново", 1},
        {429, QJsonObject{}, "Облако просит подождать", 3},
        {404, QJsonObject{}, "Облако ответило ошибкой 404", 1},
        {409, QJsonObject{{"error", "Занято"}, {"code", "busy"}}, "Занято", 1},
        {201, QJsonObject{}, "Облако ответило ошибкой 201", 1},
    };
    for (const StatusCase &c : cases) {
        backend.received.clear();
        backend.failNext(c.status, c.tries, c.reply);
        EXPECT_FALSE(settle(cloud->request(body("balance")))) << c.status;
        EXPECT_EQ(backend.count(QStringLiteral("balance")), c.tries) << c.status;
        EXPECT_EQ(cloud->lastError(), QString::fromUtf8(c.text)) << c.status;
        EXPECT_EQ(cloud->lastStatus(), c.status);
    }
    EXPECT_EQ(cloud->lastCode(), std::nullopt);
    backend.failNext(409, 1, QJsonObject{{"code", "busy"}});
    settle(cloud->request(body("balance")));
    EXPECT_EQ(cloud->lastCode(), QStringLiteral("busy"));
}

TEST_F(Envelope, MalformedOrHugeRepliesAreHandledWithoutStoringAnything)
{
    registered();
    backend.malformNext();
    const auto malformed = settle(cloud->request(body("balance")));
    ASSERT_TRUE(malformed); // a 200 that is not JSON reads as an empty object
    EXPECT_TRUE(malformed->isEmpty());
    for (const QByteArray &raw : {QByteArray("[1,2]"), QByteArray(), QByteArray("\xff\xfe{")}) {
        backend.rawNext(200, raw);
        const auto reply = settle(cloud->request(body("balance")));
        ASSERT_TRUE(reply);
        EXPECT_TRUE(reply->isEmpty());
    }
    backend.rawNext(500, "not json");
    backend.rawNext(200, R"({"ok":true})");
    EXPECT_EQ(settle(cloud->request(body("balance")))->value("ok"), true);

    backend.handle(QStringLiteral("trainStats"), TestBackend::Access::Open, [](const BackendCall &) {
        return BackendReply{200, QJsonObject{{"total", "many"}, {"goal", 12.5}}};
    });
    const auto stats = settle(cloud->trainStats()); // wrong types take the defaults
    ASSERT_TRUE(stats);
    EXPECT_EQ(stats->total, 0);
    EXPECT_EQ(stats->goal, 3000);

    backend.hugeNext();
    EXPECT_FALSE(settle(cloud->request(body("balance"))));
    EXPECT_EQ(cloud->lastError(), noLink);

    // A malformed reply to registration leaves the account as it was.
    settings()->remove(DunmarCloud::accountKey);
    auto other = std::make_unique<DunmarCloud>(settings(), &keychain);
    other->setSslConfiguration(backend.clientConfiguration());
    backend.malformNext();
    settle(other->registerDevice());
    EXPECT_FALSE(other->account());
}

TEST_F(Envelope, OversizedBodyIsRefusedWithTheBackEndsText)
{
    registered();
    QJsonObject big = body("complete");
    big.insert(QStringLiteral("user"), QString(2 << 20, QLatin1Char('x')));
    EXPECT_FALSE(settle(cloud->request(big)));
    EXPECT_EQ(cloud->lastStatus(), 413);
    EXPECT_EQ(cloud->lastError(), QStringLiteral("Слишком большой запрос"));
}

TEST_F(Envelope, SlowReplyTimesOutOnceWithoutRetry)
{
    registered();
    backend.holdNext();
    const auto reply = settleWith(cloud->request(body("balance")), [this] {
        clock->advance(backend.heldCount() == 1 ? 150'000 : 100);
    });
    EXPECT_FALSE(reply);
    EXPECT_EQ(cloud->lastError(), noLink);
    EXPECT_EQ(backend.count(QStringLiteral("balance")), 1);
}

TEST_F(Envelope, ConnectionRefusedIsNoNetworkAndNotRetried)
{
    settings()->setValue(DunmarCloud::rootUrlKey, QStringLiteral("https://127.0.0.1:1/"));
    EXPECT_FALSE(settle(cloud->request(body("trainStats"), false, false)));
    EXPECT_EQ(cloud->lastError(), noLink);
}

TEST_F(Envelope, UntrustedCertificateIsATransportFailureRetriedTwice)
{
    cloud->setSslConfiguration(QSslConfiguration::defaultConfiguration());
    const qint64 start = clock->monotonicMs();
    EXPECT_FALSE(settle(cloud->request(body("trainStats"), false, false)));
    EXPECT_EQ(cloud->lastError(), noLink);
    EXPECT_TRUE(backend.received.isEmpty());
    EXPECT_GE(clock->monotonicMs() - start, 4000);
}

TEST_F(Envelope, NotConfiguredSendsNothingAndChangesNothing)
{
    for (const QString &root : {QString(), QStringLiteral("http://127.0.0.1:9/"),
                                QStringLiteral("https://DUNMAR_FUNCTION_ID.example/"), QStringLiteral("not a url")}) {
        settings()->setValue(DunmarCloud::rootUrlKey, root);
        EXPECT_FALSE(cloud->isConfigured()) << root.toStdString();
        EXPECT_FALSE(settle(cloud->request(body("balance"))));
        EXPECT_FALSE(cloud->lastError());
        EXPECT_EQ(cloud->lastStatus(), 0);
    }
    EXPECT_TRUE(backend.received.isEmpty());
}

TEST_F(Envelope, BackEndRefusesBadSignaturesStaleStampsAndForeignAccounts)
{
    const QString account = registered();
    // A second device naming the first one's account is refused. It has a key
    // of its own (a client makes none while an account is stored).
    MemoryKeychain otherKeys;
    otherKeys.write(DunmarCloud::keychainService, DunmarCloud::deviceKeyAccount,
                    crypto::ed25519::generate().toBase64());
    DunmarCloud other(settings(), &otherKeys);
    other.setSslConfiguration(backend.clientConfiguration());
    EXPECT_EQ(other.account(), account); // the settings are shared, the key is not
    EXPECT_FALSE(settle(other.request(body("balance"))));
    EXPECT_EQ(backend.received.last().status, 401);
    // A stamp far from the back end's time is refused.
    backend.clockOffsetMs = 3600 * 1000;
    EXPECT_FALSE(settle(cloud->request(body("balance"))));
    EXPECT_EQ(backend.received.last().status, 401);
    backend.clockOffsetMs = 0;

    // The same signed bytes sent again are a replay.
    ASSERT_TRUE(settle(cloud->request(body("balance"))));
    const ReceivedRequest original = backend.received.last();
    QNetworkAccessManager raw;
    QNetworkRequest again(backend.url());
    again.setSslConfiguration(backend.clientConfiguration());
    for (auto it = original.headers.begin(); it != original.headers.end(); ++it)
        if (it.key().startsWith("x-dunmar-") || it.key() == "content-type")
            again.setRawHeader(it.key(), it.value());
    QNetworkReply *replay = raw.post(again, original.body);
    ASSERT_TRUE(waitFor([&] { return replay->isFinished(); }));
    EXPECT_EQ(replay->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 401);
    EXPECT_EQ(QJsonDocument::fromJson(replay->readAll()).object().value(QLatin1String("code")).toString(), "replay");
    delete replay;

    // A signature that is not the key's does not verify.
    QNetworkRequest bent = again;
    bent.setRawHeader("x-dunmar-sig", QByteArray(64, 'A').toBase64());
    QNetworkReply *forged = raw.post(bent, original.body);
    ASSERT_TRUE(waitFor([&] { return forged->isFinished(); }));
    EXPECT_EQ(forged->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 401);
    delete forged;

    // A body changed after signing does not verify. The request is one the
    // back end turned away unread, so its signature was never used.
    backend.failNext(404);
    EXPECT_FALSE(settle(cloud->request(body("balance"))));
    const ReceivedRequest unread = backend.received.last();
    ASSERT_EQ(unread.status, 404);
    QNetworkRequest resent(backend.url());
    resent.setSslConfiguration(backend.clientConfiguration());
    for (auto it = unread.headers.begin(); it != unread.headers.end(); ++it)
        if (it.key().startsWith("x-dunmar-") || it.key() == "content-type")
            resent.setRawHeader(it.key(), it.value());
    auto post = [&](const QByteArray &bytes) {
        QNetworkReply *reply = raw.post(resent, bytes);
        EXPECT_TRUE(waitFor([&] { return reply->isFinished(); }));
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const std::string code =
            QJsonDocument::fromJson(reply->readAll()).object().value(QLatin1String("code")).toString().toStdString();
        delete reply;
        return std::pair{status, code};
    };
    QJsonObject changed = QJsonDocument::fromJson(unread.body).object();
    ASSERT_EQ(changed.value(QLatin1String("op")).toString(), "balance");
    changed.insert(QStringLiteral("lang"), QStringLiteral("en"));
    EXPECT_EQ(post(QJsonDocument(changed).toJson(QJsonDocument::Compact)), std::pair(401, std::string("bad_signature")));
    QByteArray spaced = unread.body;
    spaced.append(' ');
    EXPECT_EQ(post(spaced), std::pair(401, std::string("bad_signature"))) << "the signature covers the bytes, not the meaning";
    // The same headers over the bytes they were made for still pass.
    EXPECT_EQ(post(unread.body).first, 200);
}

TEST_F(Envelope, CallRegistersFirstAndReplacesTheBodysOp)
{
    const auto result = settle(cloud->call(QStringLiteral("vaultKey"), QJsonObject{{"op", "other"}}));
    EXPECT_EQ(result.status, 200);
    EXPECT_TRUE(result.reply);
    EXPECT_EQ(backend.count(QStringLiteral("register")), 1);
    EXPECT_EQ(backend.count(QStringLiteral("vaultKey")), 1);
    EXPECT_EQ(backend.count(QStringLiteral("other")), 0);
}

TEST_F(Envelope, CallWithoutAnyReplyGivesStatusZero)
{
    registered();
    backend.failNext(404);
    settle(cloud->request(body("balance")));
    ASSERT_EQ(cloud->lastStatus(), 404);
    settings()->setValue(DunmarCloud::rootUrlKey, QStringLiteral("https://127.0.0.1:1/"));
    const auto result = settle(cloud->call(QStringLiteral("vaultKey")));
    EXPECT_FALSE(result.reply);
    EXPECT_EQ(result.status, 0);
}

TEST_F(Envelope, CallWithFailedRegistrationReturnsZeroAndSendsNothingElse)
{
    backend.failNext(400);
    const auto result = settle(cloud->call(QStringLiteral("vaultKey")));
    EXPECT_EQ(result.status, 0);
    EXPECT_FALSE(result.reply);
    EXPECT_EQ(backend.received.size(), 1);
}

TEST_F(Envelope, ErrorTextAndHexDigest)
{
    EXPECT_EQ(DunmarCloud::errorText(404, std::nullopt), QStringLiteral("Облако ответило ошибкой 404"));
    EXPECT_EQ(DunmarCloud::errorText(500, QStringLiteral("Сломалось")), QStringLiteral("Сломалось"));
    EXPECT_EQ(DunmarCloud::errorText(429, QStringLiteral("x")), QStringLiteral("Облако просит подождать"));
    EXPECT_EQ(DunmarCloud::hexDigest(crypto::sha256("abc")),
              QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
}
