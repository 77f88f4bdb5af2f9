#include "FakeService.h"
#include "support/RandomInput.h"
#include "support/TestSupport.h"

#include "platform/Clock.h"
#include "platform/Log.h"
#include "voiceflow/OwnServer.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>

#include <gtest/gtest.h>

using namespace dunmar;
using namespace dunmar::test;

namespace {

class OwnServerTest : public ::testing::Test
{
protected:
    ScopedHome home;
    FakeService service;
    QString file = home.path() + QStringLiteral("/note.wav");
    QStringList log;

    void SetUp() override
    {
        writeFile(file, QByteArray("RIFF----WAVEfmt ") + QByteArray(64, '\1'));
        platform::setLogSink([this](const QString &line) { log << line; });
    }
    void TearDown() override { platform::setLogSink({}); }

    std::optional<QString> ask(const QString &server, bool english = false)
    {
        std::optional<std::optional<QString>> out;
        QCoro::connect(transcribeOnOwnServer(file, server, english), &service,
                       [&](std::optional<QString> text) { out = text; });
        EXPECT_TRUE(waitFor([&] { return out.has_value(); }, 20000));
        return out ? *out : std::nullopt;
    }
};

} // namespace

TEST_F(OwnServerTest, RepliesOfTheServer)
{
    struct Case { int status; QByteArray body; std::optional<QString> text; };
    const Case cases[] = {
        {200, R"({"text": "  Привет  ", "segments": []})", QStringLiteral("Привет")},
        {200, "Привет\n", QStringLiteral("Привет")},
        {200, R"({"text": ""})", QString()},
        {200, "", std::nullopt},
        {200, R"({"text": 5})", QStringLiteral(R"({"text": 5})")},
        {500, R"({"text": "ошибка"})", std::nullopt},
    };
    for (const Case &c : cases) {
        service.reply = {c.status, c.body};
        EXPECT_EQ(ask(service.root() + QStringLiteral("/asr")), c.text) << c.body.toStdString();
    }
    ASSERT_FALSE(service.requests.empty());
    const auto &request = service.requests.back();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/asr");
    EXPECT_EQ(request.headers.value("content-type"), "audio/wav");
    EXPECT_EQ(request.headers.value("content-language"), "ru");
    EXPECT_EQ(request.body, readFile(file));
    ask(QStringLiteral("  ") + service.root() + QStringLiteral("\t"), true);
    EXPECT_EQ(service.requests.back().headers.value("content-language"), "en");
}

TEST_F(OwnServerTest, AddressesOutsideTheRuleAreRefused)
{
    const QStringList refused{QString(), QStringLiteral("ftp://localhost/"), QStringLiteral("http://example.com/"),
                              QStringLiteral("http://8.8.8.8/"), QStringLiteral("http://172.32.0.1/"),
                              QStringLiteral("http://10.0.0.256/"), QStringLiteral("not a url at all")};
    for (const QString &address : refused) {
        log.clear();
        EXPECT_EQ(ask(address), std::nullopt) << address.toStdString();
        EXPECT_EQ(log, QStringList{QStringLiteral("свой сервер: адрес не принят — нужен https (http только в своей сети)")})
            << address.toStdString();
    }
    EXPECT_TRUE(service.requests.empty());
}

TEST_F(OwnServerTest, ARedirectToAPublicHostIsNoReply)
{
    service.reply.raw = true;
    service.reply.body = "HTTP/1.1 307 Temporary Redirect\r\nLocation: http://example.com/asr\r\nContent-Length: 0\r\n\r\n";
    EXPECT_EQ(ask(service.root()), std::nullopt);
    EXPECT_EQ(service.requests.size(), 1u);
    EXPECT_TRUE(log.contains(QStringLiteral("свой сервер: адрес не принят — нужен https (http только в своей сети)")));
}

TEST_F(OwnServerTest, ABodyOverFourMebibytesIsNoReply)
{
    service.reply = {200, QByteArray(5 * 1024 * 1024, 'a')};
    EXPECT_EQ(ask(service.root()), std::nullopt);
}

TEST_F(OwnServerTest, AMissingFileSendsNothing)
{
    file = home.path() + QStringLiteral("/gone.wav");
    EXPECT_EQ(ask(service.root()), std::nullopt);
    EXPECT_TRUE(service.requests.empty());
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(OwnServerTest, AHeldReplyTimesOutOnTheClock)
{
    ScopedVirtualClock clock;
    service.reply.hold = true;
    std::optional<std::optional<QString>> out;
    QCoro::connect(transcribeOnOwnServer(file, service.root(), false), &service,
                   [&](std::optional<QString> text) { out = text; });
    ASSERT_TRUE(waitFor([&] { return !service.requests.empty(); }));
    clock->advance(ownServer::timeoutMs - 1);
    EXPECT_FALSE(out.has_value());
    clock->advance(1);
    ASSERT_TRUE(waitFor([&] { return out.has_value(); }));
    EXPECT_EQ(*out, std::nullopt);
}

TEST(OwnServerReply, RandomBodiesGiveTrimmedTextOrNone)
{
    Mutator mutator(19);
    ReachCount reach;
    const QJsonObject valid{{QStringLiteral("text"), QStringLiteral("Позвонить Ивану")},
                            {QStringLiteral("language"), QStringLiteral("ru")}};
    for (int i = 0; i < 400; ++i) {
        QByteArray body = QJsonDocument(mutator.mutate(valid).toObject()).toJson();
        if (mutator.chance(30))
            body = mutator.mutateBytes(body);
        const auto text = ownServer::readReply(body);
        if (text)
            EXPECT_EQ(*text, text->trimmed());
        const QJsonDocument doc = QJsonDocument::fromJson(body);
        const bool stringText = doc.isObject() && doc.object().value(QStringLiteral("text")).isString();
        if (stringText)
            EXPECT_EQ(text, doc.object().value(QStringLiteral("text")).toString().trimmed());
        reach.count(stringText);
    }
    EXPECT_TRUE(reach.atLeast(30)) << reach.reached << " of " << reach.tried;
}

// A reply body of 4 MiB is read; one byte more is no reply.
TEST_F(OwnServerTest, ABodyOfExactlyFourMebibytesIsRead)
{
    service.reply = {200, QByteArray(ownServer::bodyLimit, 'a')};
    const auto text = ask(service.root());
    ASSERT_TRUE(text);
    EXPECT_EQ(text->size(), ownServer::bodyLimit);
    service.reply = {200, QByteArray(ownServer::bodyLimit + 1, 'a')};
    EXPECT_EQ(ask(service.root()), std::nullopt);
}
