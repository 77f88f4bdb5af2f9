#include "computer/ComputerRecords.h"
#include "computer/TaskEnvelope.h"

#include "cloud/DataVault.h"
#include "platform/crypto/Crypto.h"

#include <QRegularExpression>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace dunmar::computer {
namespace {

const QByteArray sealKey(32, '\x01');

TEST(EnvelopeTest, ALoneStringIsQuotedAsTheJsonWriterDoes)
{
    const struct {
        QString in;
        const char *out;
    } cases[] = {
        {QString(), R"("")"},
        {QStringLiteral("a\"b"), R"("a\"b")"},
        {QStringLiteral("a\\b"), R"("a\\b")"},
        {QStringLiteral("/home/me/"), R"("\/home\/me\/")"},
        {QStringLiteral("\n\t\r\b\f"), R"("\n\t\r\b\f")"},
        {QString(QChar(0x01)) + QChar(0x1f), R"("\u0001\u001f")"},
        {QString(QChar(0x7f)), "\"\x7f\""},
        {QStringLiteral("Почини тесты 🙂"), "\"Почини тесты 🙂\""},
        {QString(QChar(0xd800)) + QLatin1Char('x'), R"("")"},
        {QStringLiteral("x") + QChar(0xdc00), R"("")"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(jsonQuoted(c.in), QString::fromUtf8(c.out)) << c.out;
}

TEST(EnvelopeTest, TheTaskIsOneHandWrittenObjectInItsKeyOrder)
{
    // 2026-03-01 is day 20 513 after 1970-01-01: 1 772 323 200 s, and 9:30 adds 34 200 s.
    const QDateTime at(QDate(2026, 3, 1), QTime(9, 30, 0, 789), Qt::UTC);
    const QUuid n(QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e"));
    EXPECT_EQ(taskJson(QStringLiteral("Почини \"тесты\""), QStringLiteral("/home/me/app"), n, at),
              QStringLiteral(R"({"text":"Почини \"тесты\"","dir":"\/home\/me\/app","n":"0F8FAD5B-D9CB-469F-A165-70867728950E","at":1772357400000})"));
    EXPECT_EQ(taskJson(QString(), QString(), n, at),
              QStringLiteral(R"({"text":"","dir":"","n":"0F8FAD5B-D9CB-469F-A165-70867728950E","at":1772357400000})"));
    // The computer it is for, last, and only when there is one.
    EXPECT_EQ(taskJson(QStringLiteral("x"), QString(), n, at, QStringLiteral("pc-\"2")),
              QStringLiteral(R"({"text":"x","dir":"","n":"0F8FAD5B-D9CB-469F-A165-70867728950E","at":1772357400000,"computer":"pc-\"2"})"));
}

TEST(EnvelopeTest, AHandBuiltEnvelopeOpensOnBothSides)
{
    const QByteArray nonce = QByteArray::fromHex("0a0b0c0d0e0f101112131415");
    const QString plain = QStringLiteral(
        R"({"text":"Почини тесты","dir":"\/srv\/app","n":"0F8FAD5B-D9CB-469F-A165-70867728950E","at":1772357400000})");
    const auto box = crypto::gcm::seal(sealKey, plain.toUtf8(), nonce);
    ASSERT_TRUE(box);
    ASSERT_EQ(box->left(12), nonce);
    ASSERT_EQ(box->size(), 12 + plain.toUtf8().size() + 16);
    const QString sealed = QStringLiteral("e2e:") + QString::fromLatin1(box->toBase64());

    // The agent's side opens it to the very text.
    EXPECT_EQ(openTask(sealKey, sealed), plain);
    EXPECT_FALSE(openTask(QByteArray(32, '\x02'), sealed));
    EXPECT_FALSE(openTask(sealKey, sealed.mid(4)));
    EXPECT_FALSE(openTask(sealKey, sealed.chopped(2) + QStringLiteral("*=")));

    // The link reads a job carrying it as its task and folder.
    const QJsonObject job{{QStringLiteral("id"), QStringLiteral("job-1")}, {QStringLiteral("text"), sealed}};
    const auto read = ComputerJob::parse(job, Opener{sealKey}, QDateTime::currentDateTimeUtc());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->text, QStringLiteral("Почини тесты"));
    EXPECT_EQ(read->dir, QStringLiteral("/srv/app"));
    const auto locked = ComputerJob::parse(job, Opener{QByteArray(32, '\x02')}, QDateTime::currentDateTimeUtc());
    EXPECT_EQ(locked->text, QStringLiteral("🔒 Зашифровано ключом другого устройства"));
}

TEST(EnvelopeTest, ASealedTaskCarriesAFreshUpperCaseIdAndTheSendTime)
{
    const QDateTime at(QDate(2026, 3, 1), QTime(9, 30, 0, 999), Qt::UTC);
    const auto first = sealTask(sealKey, QStringLiteral("x/y"), QString(), at);
    const auto second = sealTask(sealKey, QStringLiteral("x/y"), QString(), at);
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);
    const QRegularExpression form(QStringLiteral(
        R"(^\{"text":"x\\/y","dir":"","n":"[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}","at":1772357400000\}$)"));
    for (const QString &sealed : {*first, *second}) {
        ASSERT_TRUE(sealed.startsWith(QStringLiteral("e2e:")));
        const QByteArray b64 = sealed.mid(4).toLatin1();
        EXPECT_EQ(b64.size() % 4, 0);
        const auto opened = openTask(sealKey, sealed);
        ASSERT_TRUE(opened);
        EXPECT_TRUE(form.match(*opened).hasMatch()) << opened->toStdString();
        EXPECT_EQ(QByteArray::fromBase64(b64).size(), 12 + opened->toUtf8().size() + 16);
    }
    EXPECT_FALSE(sealTask(std::nullopt, QStringLiteral("x"), QString(), at));
}

} // namespace
} // namespace dunmar::computer
