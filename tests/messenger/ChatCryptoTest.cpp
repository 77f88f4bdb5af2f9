#include "messenger/ChatCrypto.h"

#include "platform/crypto/Crypto.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace dunmar {
namespace {

using namespace ChatCrypto;

QByteArray fixedKey(char fill)
{
    return QByteArray(32, fill);
}

QString pubOf(const QByteArray &priv)
{
    return QString::fromLatin1(crypto::x25519::publicKey(priv)->toBase64());
}

QString b64(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

// An envelope put together here from the byte layout, with fixed keys and
// nonces: X25519, HKDF-SHA256 (salt the room, info the label, sender, "|",
// reader), AES-256-GCM boxes as nonce | ciphertext | tag.
struct HandMade {
    QByteArray sender = fixedKey('\x11'), reader = fixedKey('\x22');
    QString room = QStringLiteral("room-1"), from = QStringLiteral("alice"), to = QStringLiteral("bob");
    QByteArray label = QByteArrayLiteral("dunmar.chat1");
    QByteArray contentKey = fixedKey('\x33');

    QByteArray wrap() const
    {
        const QByteArray secret = *crypto::x25519::sharedSecret(sender, *crypto::x25519::publicKey(reader));
        return crypto::hkdfSha256(secret, room.toUtf8(), label + from.toUtf8() + "|" + to.toUtf8(), 32);
    }
    QString envelope(const QByteArray &innerJson, const QJsonValue &version = 1) const
    {
        const QByteArray content = *crypto::gcm::seal(contentKey, innerJson, QByteArray(12, '\x01'));
        const QByteArray keyBox = *crypto::gcm::seal(wrap(), contentKey, QByteArray(12, '\x02'));
        QJsonObject outer{{"p", pubOf(sender)}, {"c", b64(content)}, {"k", QJsonObject{{to, b64(keyBox)}}}};
        if (!version.isUndefined())
            outer.insert("v", version);
        return QStringLiteral("e2c1:") + b64(QJsonDocument(outer).toJson(QJsonDocument::Compact));
    }
};

TEST(ChatCrypto, TheWrapLabelIsTheTwelveBytesEveryDeviceUses)
{
    EXPECT_EQ(wrapLabel(), QByteArrayLiteral("dunmar.chat1"));
    EXPECT_EQ(wrapLabel().size(), 12);
}

TEST(ChatCrypto, AnEnvelopeBuiltByHandOpensToItsInnerText)
{
    const HandMade made;
    const QString envelope = made.envelope(
        R"({"t":"Привет! Смета готова?","i":"0D6A4F0E-7C1B-4B7A-9E63-2A5C3F1D8B90","a":"1798000000","ri":"m7","rt":"Смета","rs":"bob","zz":"x"})");
    WrapKeys wraps;
    const auto core = openChatEnvelope(envelope, made.room, made.from, made.to, made.reader, wraps);
    ASSERT_TRUE(core);
    EXPECT_EQ(core->text, QStringLiteral("Привет! Смета готова?"));
    EXPECT_EQ(core->inner, QStringLiteral("0D6A4F0E-7C1B-4B7A-9E63-2A5C3F1D8B90"));
    EXPECT_EQ(core->extra, (QMap<QString, QString>{{"ri", "m7"}, {"rt", "Смета"}, {"rs", "bob"}}));
    EXPECT_EQ(core->senderPub, pubOf(made.sender));
    EXPECT_FALSE(core->fileKey);
    // One wrap key remembered: own pub | sender pub | room | sender | me.
    EXPECT_EQ(wraps.keys(), QStringList{pubOf(made.reader) + "|" + pubOf(made.sender) + "|room-1|alice|bob"});
    EXPECT_EQ(wraps.begin().value(), made.wrap());
}

TEST(ChatCrypto, OurSealHasTheFourMembersAndEightyCharacterKeyBoxes)
{
    const QByteArray me = fixedKey('\x44'), peer = fixedKey('\x55');
    const QMap<QString, QString> keys{{"me", pubOf(me)}, {"peer", pubOf(peer)}};
    const auto sealed = sealChatMessage("Да, пришлю к обеду", std::nullopt, std::nullopt,
                                        {{"fw", "Борис"}, {"xx", "dropped"}}, "room-9", "me", keys, me);
    ASSERT_TRUE(sealed);
    ASSERT_TRUE(sealed->startsWith("e2c1:"));
    const QByteArray json = QByteArray::fromBase64(sealed->mid(5).toLatin1());
    const QJsonObject outer = QJsonDocument::fromJson(json).object();
    EXPECT_EQ(QStringList(outer.keys()), (QStringList{"c", "k", "p", "v"}));
    EXPECT_EQ(outer.value("v").toInt(), 1);
    EXPECT_EQ(outer.value("p").toString(), pubOf(me));
    const QJsonObject boxes = outer.value("k").toObject();
    EXPECT_EQ(QStringList(boxes.keys()), (QStringList{"me", "peer"}));
    for (const QJsonValue &box : boxes)
        EXPECT_EQ(box.toString().size(), 80);

    WrapKeys wraps;
    const auto core = openChatEnvelope(*sealed, "room-9", "me", "peer", peer, wraps);
    ASSERT_TRUE(core);
    EXPECT_EQ(core->text, QStringLiteral("Да, пришлю к обеду"));
    EXPECT_EQ(core->extra, (QMap<QString, QString>{{"fw", "Борис"}}));
    ASSERT_TRUE(core->inner);
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$")
                    .match(*core->inner)
                    .hasMatch());
}

TEST(ChatCrypto, EnvelopesThatMustNotOpen)
{
    const HandMade made;
    const QByteArray inner = R"({"t":"x","i":"I"})";
    HandMade otherRoom = made;
    otherRoom.room = "room-2";
    HandMade swappedInfo = made; // the info names bob as the sender
    swappedInfo.from = made.to;
    const struct {
        const char *what;
        QString envelope;
    } cases[] = {
        {"no prefix", made.envelope(inner).mid(5)},
        {"prefix in another case", "E2C1:" + made.envelope(inner).mid(5)},
        {"not base64", "e2c1:@@@"},
        {"base64 with a line break", made.envelope(inner).insert(20, '\n')},
        {"not an object", "e2c1:" + b64("[1,2]")},
        {"sealed for another room", otherRoom.envelope(inner)},
        {"sender and reader swapped in the info", swappedInfo.envelope(inner)},
        {"an inner number", made.envelope(R"({"t":"x","n":5})")},
        {"inner not an object", made.envelope(R"(["t"])")},
    };
    for (const auto &c : cases) {
        WrapKeys wraps;
        EXPECT_FALSE(openChatEnvelope(c.envelope, made.room, made.from, made.to, made.reader, wraps)) << c.what;
    }
    WrapKeys wraps;
    EXPECT_FALSE(openChatEnvelope(made.envelope(inner), made.room, made.from, "carol", made.reader, wraps))
        << "no box for the reader";
}

TEST(ChatCrypto, VersionAndOptionalMembersDoNotMatterWhenOpening)
{
    const HandMade made;
    for (const QJsonValue &version : {QJsonValue(1), QJsonValue(2), QJsonValue("1"), QJsonValue(QJsonValue::Undefined)}) {
        WrapKeys wraps;
        const auto core = openChatEnvelope(made.envelope(R"({"i":"I","f":"not*base64"})", version), made.room,
                                           made.from, made.to, made.reader, wraps);
        ASSERT_TRUE(core);
        EXPECT_EQ(core->text, QString()); // no "t"
        EXPECT_FALSE(core->fileKey);      // "f" not base64
    }
}

TEST(ChatCrypto, SealingWithoutTheOwnKeyFails)
{
    const QByteArray me = fixedKey('\x44');
    EXPECT_FALSE(sealChatMessage("x", {}, {}, {}, "r", "me", {{"peer", pubOf(fixedKey('\x55'))}}, me));
    EXPECT_FALSE(sealChatMessage("x", {}, {}, {}, "r", "me", {}, me));
    EXPECT_FALSE(sealChatMessage("x", {}, {}, {}, "r", "me", {{"me", pubOf(me)}}, QByteArray()));
}

TEST(ChatCrypto, ExtrasAreCutToTheirLengths)
{
    const QString reply301 = QString(300, u'я') + u'ё';
    const QString from81 = QString(80, u'б') + u'в';
    const auto extras = chatMessageExtras(cloud::ChatReply{"m1", reply301, "bob"}, from81);
    EXPECT_EQ(extras.value("ri"), "m1");
    EXPECT_EQ(extras.value("rt"), QString(300, u'я'));
    EXPECT_EQ(extras.value("rs"), "bob");
    EXPECT_EQ(extras.value("fw"), QString(80, u'б'));
    EXPECT_FALSE(chatMessageExtras(std::nullopt, QString()).contains("fw"));
    EXPECT_EQ(filterChatExtras({{"ri", "1"}, {"t", "2"}, {"fw", "3"}}), (QMap<QString, QString>{{"ri", "1"}, {"fw", "3"}}));
}

TEST(ChatCrypto, FilesOpenBesideTheSealedOneAndOnlyOnce)
{
    test::ScopedHome home;
    const QString plain = home.path() + "/photo.jpg";
    QFile out(plain);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("JPEG bytes");
    out.close();
    const auto sealed = sealChatFile(plain);
    ASSERT_TRUE(sealed);
    EXPECT_TRUE(QFileInfo(sealed->path).fileName().startsWith("sealed-"));
    EXPECT_EQ(QFileInfo(sealed->path).size(), 12 + 10 + 16);

    const auto opened = openChatFile(sealed->path, sealed->key, "Фото.jpg");
    ASSERT_TRUE(opened);
    EXPECT_EQ(*opened, sealed->path.chopped(4) + ".open.jpg");
    QFile in(*opened);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_EQ(in.readAll(), QByteArray("JPEG bytes"));
    // Opened once: a wrong key still finds the existing file.
    EXPECT_EQ(openChatFile(sealed->path, fixedKey('\x01'), "Фото.jpg"), opened);
    // No extension: ".open.bin"; a wrong key there opens nothing.
    EXPECT_FALSE(openChatFile(sealed->path, fixedKey('\x01'), "README"));
    EXPECT_EQ(openChatFile(sealed->path, sealed->key, "README"), sealed->path.chopped(4) + ".open.bin");

    const QString shortFile = home.path() + "/short.bin";
    QFile s(shortFile);
    ASSERT_TRUE(s.open(QIODevice::WriteOnly));
    s.write(QByteArray(27, '\x07'));
    s.close();
    EXPECT_FALSE(openChatFile(shortFile, sealed->key, "a.jpg"));
}

} // namespace
} // namespace dunmar
