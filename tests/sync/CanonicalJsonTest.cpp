// The canonical bytes of synced items, payloads and snapshots.
#include "sync/CanonicalJson.h"
#include "sync/Snapshot.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace dunmar::sync;

TEST(CanonicalJson, GoldenBytes)
{
    struct Case {
        QByteArray in, out;
    };
    const Case cases[] = {
        {R"({ "b" : 1, "a" : [true, false, null] })", R"({"a":[true,false,null],"b":1})"},
        {R"({"z":{"y":2,"x":{"w":"v"}},"a":0})", R"({"a":0,"z":{"x":{"w":"v"},"y":2}})"},
        {R"("a/b")", R"("a\/b")"},
        {R"("кот \"мурзик\"\n\t\u0001")", "\"\xd0\xba\xd0\xbe\xd1\x82 \\\"\xd0\xbc\xd1\x83\xd1\x80\xd0\xb7\xd0\xb8\xd0\xba\\\"\\n\\t\\u0001\""},
        {"1.0", "1"},
        {"0.1", "0.1"},
        {"-0", "0"},
        {"1e21", "1e+21"},
        {"123456789012", "123456789012"},
        {"0.30000000000000004", "0.30000000000000004"},
        {"[ ]", "[]"},
        {"{}", "{}"},
        {"true", "true"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(canonicalBytes(c.in).value_or("<none>"), c.out) << c.in.toStdString();
}

TEST(CanonicalJson, WhatDoesNotParseStaysAsItIs)
{
    for (const QByteArray bad : {QByteArray("{"), QByteArray("1,2"), QByteArray("[1] , [2]"), QByteArray(""),
                                 QByteArray("nul")}) {
        EXPECT_FALSE(canonicalBytes(bad)) << bad.toStdString();
        EXPECT_EQ(canonicalOrSame(bad), bad);
    }
    EXPECT_FALSE(parseJson("\"x\"", false));
}

TEST(CanonicalJson, PayloadAndSnapshotBytes)
{
    ItemMap items{{QStringLiteral("B"), "{\"t\":\"2\"}"}, {QStringLiteral("A"), "1"}};
    EXPECT_EQ(payload(items), R"({"items":{"A":1,"B":{"t":"2"}}})");
    EXPECT_EQ(payload({}), R"({"items":{}})");
    EXPECT_EQ(snapshotBytes(7, QStringLiteral("acc-1"), items), R"({"version":7,"account":"acc-1","items":{"A":1,"B":{"t":"2"}}})");
    EXPECT_EQ(snapshotBytes(0, std::nullopt, {}), R"({"version":0,"account":"","items":{}})");
    // A hostile account id is written by the codec, never copied in.
    EXPECT_EQ(snapshotBytes(1, QStringLiteral("a\"b/"), {}), R"({"version":1,"account":"a\"b\/","items":{}})");
    const Base back = readSnapshot(snapshotBytes(3, QStringLiteral("a\"b/"), items), QStringLiteral("a\"b/"));
    EXPECT_EQ(back.version, 3);
    EXPECT_EQ(back.items, items);
    // Another account, or none where one is signed in, reads as no base.
    EXPECT_EQ(readSnapshot(snapshotBytes(3, QStringLiteral("x"), items), QStringLiteral("y")).version, 0);
    EXPECT_TRUE(readSnapshot(snapshotBytes(3, std::nullopt, items), QStringLiteral("y")).items.isEmpty());
    EXPECT_TRUE(readSnapshot(snapshotBytes(3, QStringLiteral("x"), items), std::nullopt).items.isEmpty());
    EXPECT_EQ(readSnapshot(R"({"version":2,"account":"x"})", QStringLiteral("x")).version, 0);
    EXPECT_EQ(readSnapshot(R"({"version":"2","account":"x","items":{}})", QStringLiteral("x")).version, 0);
    // A version is a whole number from 0 to 2^53 - 1; anything else reads as 0.
    const std::pair<const char *, qint64> versions[] = {
        {"9007199254740991", 9007199254740991}, {"9007199254740992", 0}, {"1e19", 0}, {"-1", 0}, {"2.5", 0}};
    for (const auto &[text, version] : versions)
        EXPECT_EQ(readSnapshot(QByteArray(R"({"version":)") + text + R"(,"account":"x","items":{}})", QStringLiteral("x")).version,
                  version) << text;
}

TEST(CanonicalJson, FileNamesOfHostileAccounts)
{
    const QString folder = QStringLiteral("/data/sync");
    EXPECT_EQ(basePath(folder, QStringLiteral("tasks"), QStringLiteral("acc-1")), QStringLiteral("/data/sync/tasks.acc-1.base.json"));
    EXPECT_EQ(basePath(folder, QStringLiteral("tasks"), std::nullopt), QStringLiteral("/data/sync/tasks.none.base.json"));
    // An id that is no plain name goes in as its SHA-256.
    EXPECT_EQ(accountFileTag(QStringLiteral("../x")), QStringLiteral("d6b96a97d147daaae49eb87a5ca7bfbc280e79551016df8aa5edc5920d21c274"));
    for (const QString &hostile : {QStringLiteral("../x"), QStringLiteral("a\"b"), QString(300, QLatin1Char('a')),
                                   QStringLiteral("a/b"), QStringLiteral("")}) {
        const QString path = basePath(folder, QStringLiteral("tasks"), hostile);
        EXPECT_TRUE(path.startsWith(folder + QLatin1Char('/'))) << hostile.toStdString();
        EXPECT_FALSE(path.mid(folder.size() + 1).contains(QLatin1Char('/')));
        EXPECT_FALSE(path.contains(QStringLiteral("..")));
    }
    EXPECT_EQ(accountFileTag(QString(64, QLatin1Char('a'))), QString(64, QLatin1Char('a')));
    EXPECT_EQ(accountFileTag(QString(65, QLatin1Char('a'))).size(), 64);
    EXPECT_NE(accountFileTag(QString(65, QLatin1Char('a'))), QString(64, QLatin1Char('a')));
    EXPECT_EQ(versionKey(QStringLiteral("acc"), QStringLiteral("life")), QStringLiteral("acc|life"));
}

// Random bytes from outside: whatever parses comes back canonical and stable.
TEST(CanonicalJson, RandomPayloadsReadSafely)
{
    QRandomGenerator random(20261217);
    const QByteArray alphabet = "{}[]\":,01a\\/ -.e";
    int parsed = 0;
    for (int i = 0; i < 4000; ++i) {
        QByteArray bytes = "{\"items\":{\"a\":";
        const int n = int(random.bounded(12));
        for (int k = 0; k < n; ++k)
            bytes.append(alphabet.at(int(random.bounded(alphabet.size()))));
        bytes.append("}}");
        const auto items = readPayload(bytes);
        if (!items)
            continue;
        ++parsed;
        EXPECT_EQ(readPayload(payload(*items)), items);
    }
    EXPECT_GT(parsed, 50);
}
