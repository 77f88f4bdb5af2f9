// The streamed file box: known answers, the block layout, failures, and
// seeded damage to sealed files.
#include "messenger/ChatCrypto.h"
#include "messenger/ChatFileSeal.h"
#include "platform/Paths.h"
#include "platform/crypto/Crypto.h"
#include "support/FileSizeLimit.h"
#include "support/RandomInput.h"
#include "support/TestSupport.h"
#include "ChatFilesTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace dunmar;
using namespace dunmar::test;
namespace box = dunmar::ChatCrypto::fileBox;

namespace {

using FileSeal = HomeFiles;

// The published AES-256-GCM vector with a zero key, a zero nonce and one
// block of zero bytes: ciphertext cea7403d…, tag d0d1c8a7….
const QByteArray zeroKey(32, '\0');
const QByteArray zeroNonce(12, '\0');
const QByteArray zeroBlockBox = zeroNonce
    + QByteArray::fromHex("cea7403d4d606b6e074ec5d3baf39d18") + QByteArray::fromHex("d0d1c8a799996bf0265b98b5d48ab919");

} // namespace

TEST_F(FileSeal, AFileSealedByHandOpensWithTheStreamedOpener)
{
    const QString sealed = file(QStringLiteral("hand.bin"), zeroBlockBox);
    const auto opened = ChatCrypto::openChatFile(sealed, zeroKey, QStringLiteral("zeros.DAT"));
    ASSERT_TRUE(opened);
    EXPECT_EQ(*opened, at(QStringLiteral("hand.open.dat")));
    EXPECT_EQ(readFile(*opened), QByteArray(16, '\0'));
    EXPECT_EQ(fileMode(*opened), 0600);

    // The empty file of the same vector is the tag alone: 530f8afb….
    const QString empty = file(QStringLiteral("empty.bin"),
                               zeroNonce + QByteArray::fromHex("530f8afbc74536b9a963b4f1c4cb738b"));
    const auto none = ChatCrypto::openChatFile(empty, zeroKey, QStringLiteral("e"));
    ASSERT_TRUE(none);
    EXPECT_EQ(*none, at(QStringLiteral("empty.open.bin")));
    EXPECT_TRUE(readFile(*none).isEmpty());
}

TEST_F(FileSeal, TheStreamedSealerWritesTheKnownBox)
{
    const QString plain = file(QStringLiteral("zeros"), QByteArray(16, '\0'));
    ASSERT_TRUE(box::sealInto(plain, at(QStringLiteral("out.bin")), zeroKey, zeroNonce));
    EXPECT_EQ(readFile(at(QStringLiteral("out.bin"))), zeroBlockBox);
    EXPECT_EQ(fileMode(at(QStringLiteral("out.bin"))), 0600);
}

TEST_F(FileSeal, TwentyMebibytesStreamedEqualOneShotSealing)
{
    // 20 MiB and 5 bytes: twenty full blocks and a short one.
    QByteArray bytes(20 * (1 << 20) + 5, Qt::Uninitialized);
    QRandomGenerator rng(45);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(rng.bounded(256));
    const QByteArray key = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
    const QByteArray nonce = QByteArray::fromHex("a0a1a2a3a4a5a6a7a8a9aaab");
    const QString plain = file(QStringLiteral("big.raw"), bytes);

    QList<qint64> steps;
    ASSERT_TRUE(box::sealInto(plain, at(QStringLiteral("big.bin")), key, nonce,
                              [&](qint64 done, qint64 total) {
                                  EXPECT_EQ(total, bytes.size());
                                  steps.append(done);
                              }));
    const QByteArray streamed = readFile(at(QStringLiteral("big.bin")));
    const auto oneShot = crypto::gcm::seal(key, bytes, nonce);
    ASSERT_TRUE(oneShot);
    ASSERT_EQ(streamed.size(), 12 + bytes.size() + 16);
    EXPECT_EQ(streamed.left(12), nonce);
    EXPECT_TRUE(streamed.sliced(12) == oneShot->sliced(12));
    ASSERT_EQ(steps.size(), 21);
    EXPECT_EQ(steps.first(), 1 << 20);
    EXPECT_EQ(steps.last(), bytes.size());

    // And back, block by block.
    ASSERT_TRUE(box::openInto(at(QStringLiteral("big.bin")), at(QStringLiteral("big.back")), key));
    EXPECT_TRUE(readFile(at(QStringLiteral("big.back"))) == bytes);
}

TEST_F(FileSeal, SealedCopiesGoToTheScratchFolderWithAFreshKey)
{
    const QString plain = file(QStringLiteral("photo.jpg"), QByteArray("not really a photo"));
    const auto first = ChatCrypto::sealChatFile(plain);
    const auto second = ChatCrypto::sealChatFile(plain);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(QFileInfo(first->path).absolutePath(), QFileInfo(Paths::scratchDir()).absoluteFilePath());
    EXPECT_TRUE(QFileInfo(first->path).fileName().startsWith(QStringLiteral("sealed-")));
    EXPECT_TRUE(first->path.endsWith(QStringLiteral(".bin")));
    EXPECT_EQ(fileMode(first->path), 0600);
    EXPECT_EQ(fileMode(Paths::scratchDir()), 0700);
    EXPECT_EQ(first->key.size(), 32);
    EXPECT_NE(first->key, second->key);
    EXPECT_NE(first->path, second->path);
    const QByteArray sealed = readFile(first->path);
    EXPECT_EQ(sealed.size(), 12 + 18 + 16);
    EXPECT_EQ(crypto::gcm::open(first->key, sealed), QByteArray("not really a photo"));
}

TEST_F(FileSeal, FailuresGiveNothingAndLeaveNothing)
{
    const QByteArray key(32, 'k');
    const QString plain = file(QStringLiteral("p"), QByteArray(3000, 'p'));
    ASSERT_TRUE(box::sealInto(plain, at(QStringLiteral("good.bin")), key, {}));
    const QByteArray good = readFile(at(QStringLiteral("good.bin")));

    struct Case {
        const char *what;
        QByteArray bytes;
        QByteArray key;
    };
    QByteArray flipped = good;
    flipped[20] = char(flipped[20] ^ 1);
    QByteArray badTag = good;
    badTag[badTag.size() - 1] = char(badTag[badTag.size() - 1] ^ 0x80);
    const QList<Case> cases{
        {"wrong key", good, QByteArray(32, 'x')},
        {"short key", good, QByteArray(16, 'k')},
        {"a ciphertext bit", flipped, key},
        {"a tag bit", badTag, key},
        {"27 bytes", good.left(27), key},
        {"cut by one", good.chopped(1), key},
        {"empty", QByteArray(), key},
    };
    for (const Case &c : cases) {
        const QString sealed = file(QStringLiteral("case.bin"), c.bytes);
        QFile::remove(at(QStringLiteral("case.open.txt")));
        EXPECT_FALSE(ChatCrypto::openChatFile(sealed, c.key, QStringLiteral("a.txt"))) << c.what;
        EXPECT_FALSE(QFileInfo::exists(at(QStringLiteral("case.open.txt")))) << c.what;
        EXPECT_EQ(QDir(home.path()).entryList(QDir::Files | QDir::Hidden).size(), 3) << c.what; // p, good.bin, case.bin
    }
    // A missing source and an unwritable target.
    EXPECT_FALSE(ChatCrypto::sealChatFile(at(QStringLiteral("missing"))));
    EXPECT_FALSE(box::sealInto(plain, at(QStringLiteral("no/such/dir/x.bin")), key, {}));
    EXPECT_FALSE(box::openInto(at(QStringLiteral("good.bin")), at(QStringLiteral("no/such/dir/x")), key));
}

TEST_F(FileSeal, WithoutRoomNeitherSealingNorOpeningClaimsAFile)
{
    // A megabyte against a limit of 64 KiB, as on a full disk.
    const QByteArray key(32, 'k');
    const QString plain = file(QStringLiteral("p"), QByteArray(1 << 20, 'p'));
    ASSERT_TRUE(box::sealInto(plain, at(QStringLiteral("good.bin")), key, {}));
    {
        test::FileSizeLimit full(64 * 1024);
        EXPECT_FALSE(box::sealInto(plain, at(QStringLiteral("again.bin")), key, {}));
        EXPECT_FALSE(box::openInto(at(QStringLiteral("good.bin")), at(QStringLiteral("back")), key));
    }
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"good.bin", "p"}));
}

TEST_F(FileSeal, AnExistingOpenedCopyIsTakenWithoutReadingTheBox)
{
    const QString sealed = file(QStringLiteral("x.bin"), QByteArray("garbage that opens with no key"));
    const QString opened = file(QStringLiteral("x.open.jpg"), QByteArray("the picture"));
    EXPECT_EQ(ChatCrypto::openChatFile(sealed, QByteArray(32, 'z'), QStringLiteral("Фото.jpg")), opened);
    EXPECT_EQ(readFile(opened), QByteArray("the picture"));
}

TEST_F(FileSeal, DamagedSealedFilesNeverOpen)
{
    Mutator mutator(4501);
    ReachCount opened;
    int refused = 0;
    const QByteArray key = QByteArray::fromHex("6b6579206f6620746865207365616c656420626f78206f662074686973207465");
    for (int round = 0; round < 120; ++round) {
        // Up to three blocks, so damage lands in the first, a middle and the last.
        QByteArray plain(mutator.below(3 * (1 << 20)), '\0');
        for (qsizetype i = 0; i < plain.size(); i += 4096)
            plain[i] = char(mutator.below(256));
        const QString source = file(QStringLiteral("plain"), plain);
        ASSERT_TRUE(box::sealInto(source, at(QStringLiteral("r.bin")), key, {}));
        const QByteArray good = readFile(at(QStringLiteral("r.bin")));
        const bool damage = mutator.chance(60);
        const QByteArray bytes = damage ? mutator.mutateBytes(good) : good;
        writeFile(at(QStringLiteral("r.bin")), bytes);
        QFile::remove(at(QStringLiteral("r.open.bin")));
        const auto result = ChatCrypto::openChatFile(at(QStringLiteral("r.bin")), key, QString());
        if (bytes == good) {
            opened.count(result.has_value());
            ASSERT_TRUE(result);
            EXPECT_TRUE(readFile(*result) == plain);
        } else {
            ++refused;
            EXPECT_FALSE(result);
            EXPECT_FALSE(QFileInfo::exists(at(QStringLiteral("r.open.bin"))));
        }
    }
    EXPECT_EQ(opened.tried + refused, 120);
    EXPECT_GE(opened.reached, 30);
    EXPECT_GE(refused, 50);
}

TEST(GcmStream, RefusesWhatCannotBeAWholeBox)
{
    using crypto::gcm::Stream;
    EXPECT_FALSE(Stream(Stream::Direction::seal, QByteArray(31, 'k')).ok());
    EXPECT_FALSE(Stream(Stream::Direction::seal, zeroKey, QByteArray(11, 'n')).ok());
    EXPECT_FALSE(Stream(Stream::Direction::open, zeroKey).ok()) << "opening has no nonce of its own";
    EXPECT_EQ(Stream(Stream::Direction::seal, zeroKey).nonce().size(), 12);

    // Two halves of the known block give the known box; nothing goes after the end.
    Stream sealing(Stream::Direction::seal, zeroKey, zeroNonce);
    QByteArray out = sealing.nonce();
    ASSERT_TRUE(sealing.update(QByteArray(7, '\0'), out));
    ASSERT_TRUE(sealing.update(QByteArray(9, '\0'), out));
    const auto tag = sealing.finish();
    ASSERT_TRUE(tag);
    EXPECT_EQ(out + *tag, zeroBlockBox);
    EXPECT_FALSE(sealing.update(QByteArray(1, '\0'), out));
    EXPECT_FALSE(sealing.finish());

    Stream opening(Stream::Direction::open, zeroKey, zeroNonce);
    QByteArray plain;
    ASSERT_TRUE(opening.update(zeroBlockBox.mid(12, 16), plain));
    EXPECT_FALSE(opening.finish(zeroBlockBox.right(15))) << "a short tag";
    Stream again(Stream::Direction::open, zeroKey, zeroNonce);
    plain.clear();
    ASSERT_TRUE(again.update(zeroBlockBox.mid(12, 16), plain));
    EXPECT_TRUE(again.finish(zeroBlockBox.right(16)));
    EXPECT_EQ(plain, QByteArray(16, '\0'));
}
