#include "chatmedia/ChatAttachImport.h"
#include "chatmedia/PendingAttachments.h"

#include "support/FileSizeLimit.h"
#include "support/RandomInput.h"
#include "support/TestSupport.h"
#include "platform/Paths.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace dunmar;
using namespace dunmar::chatmedia;
using dunmar::test::fileMode;
using dunmar::test::readFile;
using dunmar::test::writeFile;

namespace {

QByteArray encoded(const QImage &image, const char *format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes;
}

// An EXIF block that says only "orientation", put right after the JPEG's start marker.
QByteArray withOrientation(const QByteArray &jpeg, quint16 orientation)
{
    QByteArray tiff("MM\x00\x2a\x00\x00\x00\x08", 8); // big-endian, first directory at 8
    tiff += QByteArray("\x00\x01", 2);                 // one entry
    tiff += QByteArray("\x01\x12\x00\x03\x00\x00\x00\x01", 8); // orientation, SHORT, count 1
    tiff += char(orientation >> 8);
    tiff += char(orientation & 0xff);
    tiff += QByteArray(2, '\0');
    tiff += QByteArray(4, '\0'); // no next directory
    const QByteArray body = QByteArray("Exif\0\0", 6) + tiff;
    const quint16 length = quint16(body.size() + 2);
    QByteArray segment("\xff\xe1", 2);
    segment += char(length >> 8);
    segment += char(length & 0xff);
    segment += body;
    return jpeg.left(2) + segment + jpeg.mid(2);
}

QStringList scratchEntries()
{
    return QDir(Paths::scratchDir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
}

bool reddish(QRgb c)
{
    return qRed(c) > 200 && qBlue(c) < 70 && qGreen(c) < 70;
}
bool bluish(QRgb c)
{
    return qBlue(c) > 200 && qRed(c) < 70 && qGreen(c) < 70;
}

class ChatAttachImportTest : public ::testing::Test
{
protected:
    test::ScopedHome home;
    QTemporaryDir picked;
};

} // namespace

TEST_F(ChatAttachImportTest, RotatedPhotoBecomesAnUprightJpeg)
{
    // Stored 4000 × 3000, red in the stored top-left corner; orientation 6
    // turns it a quarter clockwise, so it shows 3000 × 4000 with the red at
    // the top right.
    QImage stored(4000, 3000, QImage::Format_RGB32);
    stored.fill(Qt::blue);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x)
            stored.setPixel(x, y, qRgb(255, 0, 0));
    const QString source = picked.filePath(QStringLiteral("IMG_0001.JPG"));
    writeFile(source, withOrientation(encoded(stored, "JPEG", 95), 6));

    const auto photo = importPhoto(source);
    ASSERT_TRUE(photo);
    EXPECT_EQ(photo->width, 3000);
    EXPECT_EQ(photo->height, 4000);
    const QFileInfo info(photo->path);
    EXPECT_EQ(info.absolutePath(), QDir(Paths::scratchDir()).absolutePath());
    EXPECT_TRUE(info.fileName().startsWith(QLatin1String("photo-")) && info.fileName().endsWith(QLatin1String(".jpg")))
        << info.fileName().toStdString();
    EXPECT_EQ(fileMode(photo->path), 0600);

    QImageReader reader(photo->path);
    reader.setAutoTransform(false); // upright as stored, with no orientation left to apply
    EXPECT_EQ(reader.format(), QByteArray("jpeg"));
    const QImage out = reader.read();
    ASSERT_EQ(out.size(), QSize(3000, 4000));
    EXPECT_TRUE(reddish(out.pixel(2900, 100)));
    EXPECT_TRUE(bluish(out.pixel(100, 100)));
    EXPECT_TRUE(bluish(out.pixel(2900, 3900)));
    EXPECT_EQ(importedName(PickedKind::Photo, source), QStringLiteral("Фото.jpg"));
}

TEST_F(ChatAttachImportTest, FileIsCopiedUnderItsOwnNameIntoItsOwnFolder)
{
    test::Mutator random(4501);
    QByteArray bytes(3 * (1 << 20) + 5, Qt::Uninitialized);
    for (char &b : bytes)
        b = char(random.below(256));
    const QString source = picked.filePath(QStringLiteral("Смета.pdf"));
    writeFile(source, bytes);

    QList<double> steps;
    const auto first = importFile(source, [&](double f) { steps.append(f); });
    const auto second = importFile(source, {});
    ASSERT_TRUE(first && second);
    EXPECT_EQ(readFile(first->path), bytes);
    EXPECT_EQ(QFileInfo(first->path).fileName(), QStringLiteral("Смета.pdf"));
    const QString folder = QFileInfo(first->path).absolutePath();
    EXPECT_TRUE(QFileInfo(folder).fileName().startsWith(QLatin1String("chat-import-")));
    EXPECT_EQ(QFileInfo(folder).absolutePath(), QDir(Paths::scratchDir()).absolutePath());
    EXPECT_NE(QFileInfo(second->path).absolutePath(), folder) << "two imports share a folder";
    EXPECT_EQ(fileMode(first->path), 0600);
    EXPECT_EQ(fileMode(folder), 0700);
    EXPECT_EQ(pendingCleanupFiles(first->path), (QStringList{first->path, folder}));
    EXPECT_EQ(importedName(PickedKind::File, source), QStringLiteral("Смета.pdf"));

    // Its folder goes once empty, and only an import's own folder does.
    removeImportFolder(folder);
    EXPECT_TRUE(QFileInfo::exists(folder)) << "a folder with a file in it went";
    QFile::remove(first->path);
    removeImportFolder(folder);
    EXPECT_FALSE(QFileInfo::exists(folder));
    const QString other = QDir(Paths::scratchDir()).filePath(QStringLiteral("kept"));
    const QString nested = QDir(QFileInfo(second->path).absolutePath()).filePath(QStringLiteral("chat-import-inner"));
    ASSERT_TRUE(QDir().mkdir(other) && QDir().mkdir(nested));
    removeImportFolder(other);
    removeImportFolder(nested);
    EXPECT_TRUE(QFileInfo::exists(other) && QFileInfo::exists(nested));

    ASSERT_GE(steps.size(), 2);
    EXPECT_EQ(steps.first(), 0.0);
    EXPECT_EQ(steps.last(), 1.0);
    EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end()));
}

TEST_F(ChatAttachImportTest, FailedCopyLeavesNothing)
{
    const QString big = picked.filePath(QStringLiteral("big.bin"));
    writeFile(big, QByteArray(3 * (1 << 20), 'x'));
    const QString garbage = picked.filePath(QStringLiteral("photo.jpg"));
    writeFile(garbage, QByteArray("not a picture at all"));
    // 6000 × 6000 at 4 bytes a pixel is 137 MiB decoded, past the 128 MiB the reader may take.
    QImage huge(6000, 6000, QImage::Format_RGB32);
    huge.fill(Qt::gray);
    const QString tooBig = picked.filePath(QStringLiteral("huge.png"));
    writeFile(tooBig, encoded(huge, "PNG"));
    Paths::scratchDir();
    const QStringList before = scratchEntries();

    EXPECT_FALSE(importFile(picked.filePath(QStringLiteral("gone.txt")), {}));
    EXPECT_FALSE(importVideo(picked.filePath(QStringLiteral("gone.mov")), {}));
    EXPECT_FALSE(importPhoto(garbage));
    EXPECT_FALSE(importPhoto(tooBig));
    {
        test::FileSizeLimit limit(1 << 20); // the disk fills up after 1 MiB
        EXPECT_FALSE(importFile(big, {}));
        EXPECT_FALSE(importVideo(big, {}));
    }
    EXPECT_EQ(scratchEntries(), before);
}

TEST_F(ChatAttachImportTest, VideoIsCopiedAsItIsWithItsLength)
{
    // 1.5 s of 16 kHz mono 16-bit sound in a WAV: the reader takes any container.
    const quint32 rate = 16000, frames = 24000, data = frames * 2;
    QByteArray wav;
    auto le32 = [&](quint32 v) { char b[4]; qToLittleEndian(v, b); wav.append(b, 4); };
    auto le16 = [&](quint16 v) { char b[2]; qToLittleEndian(v, b); wav.append(b, 2); };
    wav += "RIFF"; le32(36 + data); wav += "WAVEfmt "; le32(16); le16(1); le16(1); le32(rate); le32(rate * 2);
    le16(2); le16(16); wav += "data"; le32(data);
    wav += QByteArray(int(data), '\0');
    const QString clip = picked.filePath(QStringLiteral("clip.mov"));
    writeFile(clip, wav);
    const QString noise = picked.filePath(QStringLiteral("noise.mov"));
    writeFile(noise, QByteArray(5000, '\x5a'));

    const auto video = importVideo(clip, {});
    ASSERT_TRUE(video);
    EXPECT_NEAR(video->duration, 1.5, 0.01);
    EXPECT_EQ(readFile(video->path), wav);
    EXPECT_TRUE(QFileInfo(video->path).fileName().startsWith(QLatin1String("video-")));
    EXPECT_TRUE(video->path.endsWith(QLatin1String(".mov")));
    EXPECT_EQ(fileMode(video->path), 0600);
    EXPECT_EQ(video->width, 0);

    const auto unreadable = importVideo(noise, {});
    ASSERT_TRUE(unreadable) << "a length that cannot be read is no reason to refuse";
    EXPECT_EQ(unreadable->duration, 0.0);
    EXPECT_EQ(importedName(PickedKind::Video, clip), QStringLiteral("Видео.mov"));
}

TEST_F(ChatAttachImportTest, PickerTellsVideosFromPhotosByType)
{
    const QString jpeg = picked.filePath(QStringLiteral("a.jpg"));
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::green);
    writeFile(jpeg, encoded(image, "JPEG"));
    const QString mp4 = picked.filePath(QStringLiteral("b.mp4"));
    writeFile(mp4, QByteArray("\x00\x00\x00\x18" "ftypmp42\x00\x00\x00\x00mp42isom", 24));
    EXPECT_EQ(pickedMediaKind(jpeg), PickedKind::Photo);
    EXPECT_EQ(pickedMediaKind(mp4), PickedKind::Video);

    const QStringList filters = photoPickerFilters();
    ASSERT_EQ(filters.size(), 1);
    for (const char *glob : {"*.jpg", "*.png", "*.mp4", "*.mov"})
        EXPECT_TRUE(filters.first().contains(QLatin1String(glob))) << glob;
    EXPECT_FALSE(filters.first().contains(QLatin1String("*.pdf")));
}

TEST_F(ChatAttachImportTest, RandomImageFilesGiveAJpegOrNothing)
{
    test::Mutator random(4545);
    constexpr int inputs = 80;
    int checked = 0, made = 0, refused = 0, intactMade = 0;
    for (int i = 0; i < inputs; ++i) {
        const int w = 1 + random.below(48), h = 1 + random.below(48);
        QImage image(w, h, QImage::Format_ARGB32);
        image.fill(qRgba(random.below(256), random.below(256), random.below(256), 128 + random.below(128)));
        QByteArray bytes = encoded(image, random.chance(50) ? "PNG" : "JPEG");
        const bool intact = random.chance(30);
        if (!intact)
            bytes = random.mutateBytes(bytes);
        const QString source = picked.filePath(QStringLiteral("in-%1").arg(i));
        writeFile(source, bytes);
        const QStringList before = scratchEntries();

        const auto photo = importPhoto(source);
        if (!photo) {
            EXPECT_FALSE(intact) << "input " << i << " decodes but was refused";
            EXPECT_EQ(scratchEntries(), before) << "input " << i;
            ++refused;
        } else {
            EXPECT_EQ(QFileInfo(photo->path).absolutePath(), QDir(Paths::scratchDir()).absolutePath());
            EXPECT_EQ(fileMode(photo->path), 0600);
            QImageReader back(photo->path);
            EXPECT_EQ(back.format(), QByteArray("jpeg")) << "input " << i;
            EXPECT_EQ(back.size(), QSize(photo->width, photo->height)) << "input " << i;
            if (intact) {
                EXPECT_EQ(QSize(photo->width, photo->height), QSize(w, h)) << "input " << i;
                ++intactMade;
            }
            QFile::remove(photo->path);
            ++made;
        }
        ++checked;
    }
    EXPECT_EQ(checked, inputs);
    EXPECT_GT(made, intactMade) << "no damaged input still decoded";
    EXPECT_GT(intactMade, 0);
    EXPECT_GT(refused, 0);
}
