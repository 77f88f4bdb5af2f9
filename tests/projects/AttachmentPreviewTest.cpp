#include "ProjectsTestSupport.h"

#include "meetings/AudioCapture.h"
#include "platform/media/AudioDecoder.h"
#include "meetings/ClipPlayer.h"
#include "platform/Log.h"
#include "projects/AttachmentPreview.h"
#include "projects/VoiceMemo.h"
#include "support/RandomInput.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPdfWriter>
#include <QtEndian>

#include <gtest/gtest.h>

#include <vector>

using namespace dunmar;
using namespace dunmar::test;

namespace {

quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char ch : bytes) {
        crc ^= quint8(ch);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray pngChunk(const QByteArray &type, const QByteArray &data)
{
    const quint32 length = qToBigEndian(quint32(data.size())), crc = qToBigEndian(crc32(type + data));
    return QByteArray(reinterpret_cast<const char *>(&length), 4) + type + data
           + QByteArray(reinterpret_cast<const char *>(&crc), 4);
}

// A PNG whose header claims `width` × `height`; its picture data is a stub.
QByteArray pngHeader(quint32 width, quint32 height)
{
    const quint32 w = qToBigEndian(width), h = qToBigEndian(height);
    const QByteArray ihdr = QByteArray(reinterpret_cast<const char *>(&w), 4) + QByteArray(reinterpret_cast<const char *>(&h), 4)
                            + QByteArray("\x08\x02\x00\x00\x00", 5);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", ihdr) + pngChunk("IDAT", QByteArray(16, 'x'))
           + pngChunk("IEND", {});
}

QByteArray smallPng()
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

void writePdf(const QString &path)
{
    QPdfWriter pdf(path);
    QPainter painter(&pdf);
    painter.drawText(200, 200, "Смета");
}

} // namespace

TEST(AttachmentPreview, TextIsShownOnlyWhenItIsText)
{
    const struct {
        QByteArray bytes;
        bool cut;
        std::optional<QString> text;
    } cases[] = {
        {"Привет", false, QString("Привет")},
        {"", false, QString("")},
        {QByteArray("a\0b", 3), false, std::nullopt},
        {"\xff\xfe\x00t", false, std::nullopt},
        {"ok \xc3\x28", false, std::nullopt},
        // A cut through the last character drops it; one in the middle is not text.
        {QByteArray("Привет").left(11), true, QString("Приве")},
        {QByteArray("Привет").left(11), false, std::nullopt},
        {"\xc3\x28 and more", true, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AttachmentPreview::previewText(c.bytes, c.cut), c.text) << c.bytes.toHex().toStdString();
}

TEST(AttachmentPreview, APictureTooLargeOrDamagedGivesAMessage)
{
    ScopedHome home;
    const struct {
        QByteArray bytes;
        QString problem;
    } cases[] = {
        {smallPng(), ""},
        {pngHeader(20000, 20000), "Картинка слишком большая для просмотра"},
        {pngHeader(5000, 5000), ""}, // 25 million pixels: shown, scaled by the view
        {"\x89PNG\r\n\x1a\n garbage", "Картинка не открылась — файл повреждён"},
        {"", "Картинка не открылась — файл повреждён"},
    };
    int n = 0;
    for (const auto &c : cases) {
        const QString path = QDir(home.path()).filePath(QString("p%1.png").arg(n++));
        writeFile(path, c.bytes);
        EXPECT_EQ(AttachmentPreview::pictureProblem(path), c.problem) << n;
    }
}

// The first page of a PDF is drawn by pdftoppm from a private copy; a
// broken one says so.
TEST(AttachmentPreview, APdfShowsItsFirstPageOrSaysItIsBroken)
{
    platform::setLogSink([](const QString &) {});
    ScopedHome home;
    const QString good = QDir(home.path()).filePath("Смета.pdf"), broken = QDir(home.path()).filePath("-x.pdf");
    writePdf(good);
    writeFile(broken, "%PDF-1.4\n1 0 obj << /Type /Catalog >> garbage");
    AttachmentPreview preview;
    ASSERT_TRUE(preview.show(good, "Смета.pdf"));
    EXPECT_TRUE(preview.busy());
    ASSERT_TRUE(waitFor([&] { return !preview.busy(); }, 20000));
    EXPECT_EQ(preview.kind(), "image");
    EXPECT_EQ(preview.message(), "");
    const QString page = preview.image().toLocalFile();
    EXPECT_TRUE(page.startsWith(QDir::cleanPath(home.path())) && page.endsWith(".png")) << page.toStdString();
    const QImage drawn(page);
    EXPECT_FALSE(drawn.isNull());
    EXPECT_EQ(std::max(drawn.width(), drawn.height()), 1400);

    ASSERT_TRUE(preview.show(broken, "-x.pdf"));
    EXPECT_FALSE(QFileInfo::exists(page)) << "the last page's copy went with it";
    ASSERT_TRUE(waitFor([&] { return !preview.busy(); }, 20000));
    EXPECT_EQ(preview.kind(), "");
    EXPECT_EQ(preview.message(), "PDF не открылся — файл повреждён");
    preview.close();
    EXPECT_FALSE(preview.shown());
    EXPECT_FALSE(preview.show(good, "Смета.zip"));
    platform::setLogSink({});
}

// Damaged attachments of every kind the program decodes: texts, pictures
// and memos give a result or a refusal, never a crash.
TEST(AttachmentPreview, DamagedFilesNeverBreakTheReaders)
{
    platform::setLogSink([](const QString &) {});
    ScopedHome home;
    const QString folder = home.path();
    QByteArray memo;
    {
        VoiceMemo recorder;
        ASSERT_TRUE(recorder.startArmed(folder, AudioCapture::targetFormat()));
        std::vector<float> tone(24000);
        for (size_t i = 0; i < tone.size(); ++i)
            tone[i] = 0.3f * float((i / 20) % 2 ? 1 : -1);
        recorder.capture()->tap(reinterpret_cast<const char *>(tone.data()), qsizetype(tone.size() * 4));
        const std::optional<Project::Attachment> a = recorder.stop();
        ASSERT_TRUE(a);
        memo = readFile(QDir(folder).filePath(a->file));
        QFile::remove(QDir(folder).filePath(a->file));
    }
    ASSERT_FALSE(memo.isEmpty());
    const QByteArray text = "Смета на июнь\nитого: 120 000 ₽\n";
    const QByteArray picture = smallPng();

    struct Silent : ClipOutput {
        int *starts;
        explicit Silent(int *into) : starts(into) {}
        bool start(const QByteArray &, QString *) override
        {
            ++*starts;
            return true;
        }
        void stop() override {}
    };
    int starts = 0, failures = 0;
    ClipPlayer player(std::make_unique<Silent>(&starts));
    QObject::connect(&player, &ClipPlayer::failed, [&] { ++failures; });
    Mutator mutator(20261220);
    ReachCount texts, pictures, memos;
    for (int i = 0; i < 300; ++i) {
        const QString path = QDir(folder).filePath(QString("in%1").arg(i));
        switch (i % 3) {
        case 0: {
            const QByteArray bytes = mutator.mutateBytes(text);
            const std::optional<QString> shown = AttachmentPreview::previewText(bytes, mutator.chance(50));
            texts.count(shown.has_value());
            if (shown) {
                EXPECT_LE(shown->size(), bytes.size());
            }
            break;
        }
        case 1: {
            writeFile(path + ".png", mutator.mutateBytes(picture));
            const QString problem = AttachmentPreview::pictureProblem(path + ".png");
            EXPECT_TRUE(problem.isEmpty() || problem == "Картинка не открылась — файл повреждён"
                        || problem == "Картинка слишком большая для просмотра")
                << problem.toStdString();
            if (problem.isEmpty()) {
                QImageReader reader(path + ".png");
                reader.read(); // may fail, must not crash
            }
            pictures.count(problem.isEmpty());
            break;
        }
        case 2: {
            writeFile(path + ".m4a", mutator.mutateBytes(memo));
            AudioDecoder decoder(path + ".m4a");
            qsizetype frames = 0;
            if (decoder.failure() == AudioDecoder::Failure::None)
                for (QVector<float> block = decoder.read(4096); !block.isEmpty(); block = decoder.read(4096))
                    frames += block.size();
            EXPECT_LT(frames, 16000 * 60) << "a damaged 1.5 s memo does not grow";
            const int before = starts + failures;
            EXPECT_TRUE(player.play(QUuid::createUuid(), path + ".m4a", 0));
            EXPECT_TRUE(waitFor([&] { return starts + failures == before + 1; }));
            const bool played = player.playing().has_value();
            player.stop();
            memos.count(played);
            break;
        }
        }
    }
    EXPECT_EQ(texts.tried, 100);
    EXPECT_EQ(pictures.tried, 100);
    EXPECT_EQ(memos.tried, 100);
    // Some damage leaves each kind readable: the success paths were reached.
    EXPECT_GT(texts.reached, 0);
    EXPECT_GT(pictures.reached, 0);
    EXPECT_GT(memos.reached, 0);
    platform::setLogSink({});
}
