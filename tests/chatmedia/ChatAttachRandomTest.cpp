#include "chatmedia/ChatAttachModel.h"
#include "cloud/DunmarCloud.h"
#include "support/RandomInput.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace dunmar;
using namespace dunmar::chatmedia;

// Attachment records as they arrive in messages, damaged at random and with
// hostile names, sizes and keys: whatever decodes becomes a bubble whose
// texts are tame, whose frame stays in bounds and whose ready file, if any,
// lies in the files folder.
TEST(ChatAttachRandom, ArrivingRecordsGiveTameBubbles)
{
    test::ScopedHome home;
    const QJsonObject valid{
        {"id", "m1"},
        {"at", "2026-12-01T09:00:00.000Z"},
        {"sender", "bob"},
        {"text", ""},
        {"attach", QJsonObject{{"kind", "photo"}, {"key", "chat/r/1/e2e.bin"}, {"name", "IMG.jpg"},
                               {"size", 48213}, {"width", 4000}, {"height", 3000}, {"duration", 0}}},
    };
    test::Mutator mutator(4521);
    test::ReachCount reach;
    int photos = 0, files = 0, onDisk = 0;
    for (int round = 0; round < 800; ++round) {
        QJsonObject message = mutator.mutate(valid, 1 + mutator.below(3)).toObject();
        QJsonObject attach = message.value("attach").toObject();
        // Half of the rounds also get a hostile name, size or key.
        if (mutator.chance(50)) {
            switch (mutator.below(3)) {
            case 0:
                attach.insert("name", mutator.hostileString());
                break;
            case 1:
                attach.insert("size", mutator.edgeNumber());
                break;
            default:
                attach.insert("key", mutator.hostileString());
                break;
            }
            message.insert("attach", attach);
        }
        const auto decoded = cloud::ChatMessage::fromJson(message);
        reach.count(decoded && decoded->attach);
        if (!decoded || !decoded->attach)
            continue;
        cloud::Attach a = *decoded->attach;
        if (mutator.chance(30))
            a.secret = QByteArray(32, '\x07');
        ChatAttachModel model;
        model.setAttachment(attachmentValue(a));
        ASSERT_TRUE(model.record()) << round;
        EXPECT_TRUE(model.kind() == "photo" || model.kind() == "file") << round;
        (model.kind() == "photo" ? photos : files)++;
        EXPECT_EQ(model.kind() == "photo", a.kind == "photo") << round;
        const QString name = model.fileName();
        EXPECT_FALSE(name.isEmpty()) << round;
        EXPECT_LE(name.size(), 200) << round;
        for (const QChar c : name) {
            EXPECT_NE(c.category(), QChar::Other_Control) << round;
            EXPECT_NE(c.category(), QChar::Other_Format) << round;
        }
        EXPECT_TRUE(model.fileText().startsWith(name + QStringLiteral(" · "))) << round;
        const QString size = model.sizeText();
        EXPECT_TRUE(size.endsWith(QStringLiteral(" байт")) || size.endsWith(QStringLiteral(" байта"))
                    || size.endsWith(QStringLiteral(" КБ")) || size.endsWith(QStringLiteral(" МБ"))
                    || size.endsWith(QStringLiteral(" ГБ")))
            << size.toStdString();
        EXPECT_FALSE(size.startsWith(QLatin1Char('-'))) << round;
        const QSizeF frame = model.photoSize();
        EXPECT_EQ(frame.width(), 220);
        EXPECT_TRUE(frame.height() == 160 || (frame.height() >= 132 && frame.height() <= 308)) << round;
        // A plain attachment's stored copy, put where the client keeps it: found
        // there, inside the files folder, whatever the key says.
        // A key without any named component names no copy at all.
        const bool named = !a.key.split(QLatin1Char('/'), Qt::SkipEmptyParts).isEmpty();
        if (!named)
            EXPECT_FALSE(ChatAttachFiles::core().onDisk(a)) << round;
        if (named && !a.secret && mutator.chance(50)) {
            const QString stored = DunmarCloud::cachedFilePath(a.key);
            ASSERT_FALSE(stored.isEmpty()) << round;
            QDir().mkpath(DunmarCloud::filesDir());
            test::writeFile(stored, "x");
            const auto ready = ChatAttachFiles::core().onDisk(a);
            ++onDisk;
            ASSERT_TRUE(ready) << round;
            EXPECT_EQ(QFileInfo(*ready).absolutePath(), QFileInfo(DunmarCloud::filesDir()).absoluteFilePath()) << round;
            QFile::remove(stored);
        }
        EXPECT_FALSE(model.local());
        EXPECT_EQ(model.previewKind(), "");
    }
    EXPECT_TRUE(reach.atLeast(50)) << reach.reached << " of " << reach.tried;
    EXPECT_GT(photos, 0);
    EXPECT_GT(files, 0);
    EXPECT_GT(onDisk, 100);
}
