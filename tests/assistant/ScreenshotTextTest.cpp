#include "assistant/ScreenshotText.h"

#include "ocr/TestPictures.h"

#include <QBuffer>
#include <QImageReader>

#include <gtest/gtest.h>

using namespace dunmar;
using screenshot::Piece;

namespace {

// Box with its origin at the lower left: left, vertical middle, width, height.
Piece piece(const char *text, double left, double middle, double width = 0.2, double height = 0.04)
{
    return Piece{QString::fromUtf8(text), QRectF(left, middle - height / 2, width, height)};
}

ocr::RecognitionOptions worker()
{
    ocr::RecognitionOptions options;
    options.worker = QStringLiteral(DUNMAR_OCR_WORKER);
    return options;
}

QStringList read(const QImage &picture, int orientation = 1)
{
    auto future = screenshot::recognizeText(picture, orientation, std::make_shared<std::atomic_bool>(false), worker());
    future.waitForFinished();
    return future.result();
}

int editDistance(const QString &a, const QString &b)
{
    QList<int> row(b.size() + 1);
    for (int j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (int i = 1; i <= a.size(); ++i) {
        int diagonal = row[0];
        row[0] = i;
        for (int j = 1; j <= b.size(); ++j) {
            const int above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// Letters that look the same in both alphabets: a recogniser reading Russian
// and English cannot tell "оп" from "on", so they count as one.
QString folded(const QString &text)
{
    static const QString cyrillic = QStringLiteral("аеорсухіАВЕКМНОРСТХ");
    static const QString latin = QStringLiteral("aeopcyxiABEKMHOPCTX");
    QString out = text;
    for (QChar &c : out) {
        const qsizetype i = cyrillic.indexOf(c);
        if (i >= 0)
            c = latin[i];
    }
    return out;
}

// Each drawn line read in order, within 5 % character error.
void expectLines(const QStringList &got, const QStringList &drawn)
{
    ASSERT_EQ(got.size(), drawn.size()) << got.join(QLatin1Char('|')).toStdString();
    for (int i = 0; i < drawn.size(); ++i)
        EXPECT_LE(editDistance(folded(got[i]), folded(drawn[i])) * 20, drawn[i].size())
            << "read «" << got[i].toStdString() << "» for «" << drawn[i].toStdString() << "»";
}

} // namespace

TEST(ScreenshotLines, PiecesFormLinesByTheFirstPieceOfEachLine)
{
    const struct {
        const char *name;
        QList<Piece> pieces;
        QStringList lines;
    } cases[] = {
        {"right piece returned first, middles 0.01 apart (below half of 0.04)",
         {piece("мир", 0.5, 0.80), piece("Привет", 0.1, 0.81)}, {"Привет мир"}},
        {"middles exactly half a height apart start a new line",
         {piece("один", 0.1, 0.80), piece("два", 0.5, 0.78)}, {"один", "два"}},
        {"compared with the line's first piece, not its last",
         {piece("a", 0.1, 0.800), piece("b", 0.3, 0.785), piece("c", 0.5, 0.770)}, {"a b", "c"}},
        {"the smaller height decides", {piece("высокий", 0.1, 0.50, 0.2, 0.20), piece("низкий", 0.5, 0.47, 0.2, 0.04)},
         {"высокий", "низкий"}},
        {"two chat columns at one height: left column first",
         {piece("11:02", 0.8, 0.30), piece("Ок", 0.05, 0.30)}, {"Ок 11:02"}},
        {"top of the picture first", {piece("низ", 0.1, 0.1), piece("верх", 0.1, 0.9), piece("середина", 0.1, 0.5)},
         {"верх", "середина", "низ"}},
        {"nothing", {}, {}},
    };
    for (const auto &c : cases) {
        QStringList expected;
        for (const QString &line : c.lines)
            expected << line;
        EXPECT_EQ(screenshot::assembleLines(c.pieces), expected) << c.name;
    }
}

TEST(ScreenshotLines, EveryDecoderOrientationHasItsRecognizerValue)
{
    using T = QImageIOHandler::Transformation;
    const struct {
        QImageIOHandler::Transformations from;
        int to;
    } table[] = {
        {T::TransformationNone, 1},      {T::TransformationRotate180, 3},   {T::TransformationRotate270, 8},
        {T::TransformationRotate90, 6},  {T::TransformationMirror, 2},      {T::TransformationFlip, 4},
        {T::TransformationFlipAndRotate90, 5}, {T::TransformationMirrorAndRotate90, 7},
    };
    for (const auto &row : table)
        EXPECT_EQ(screenshot::recognizerOrientation(row.from), row.to) << int(row.from);
    EXPECT_EQ(screenshot::recognizerOrientation(QImageIOHandler::Transformations(64)), 1);
    EXPECT_FALSE(screenshot::bitmap(QImage()));
    EXPECT_EQ(screenshot::bitmap(QImage(3, 2, QImage::Format_RGB32))->size(), QSize(3, 2));
}

TEST(ScreenshotRecognition, ChatsLightAndDarkReadInReadingOrder)
{
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const auto chat = test::chatPicture(dark);
        expectLines(read(chat.image), chat.lines);
    }
}

TEST(ScreenshotRecognition, ADocumentInAnotherFontReads)
{
    const auto page = test::documentPicture();
    expectLines(read(page.image), page.lines);
}

TEST(ScreenshotRecognition, ASidewaysPhotoIsReadUpright)
{
    const auto page = test::documentPicture({1200, 800});
    QByteArray jpeg = test::sidewaysJpeg(page.image);
    QBuffer buffer(&jpeg);
    QImageReader reader(&buffer, "jpeg");
    reader.setAutoTransform(false);
    ASSERT_EQ(reader.transformation(), QImageIOHandler::TransformationRotate90);
    const QImage stored = reader.read();
    ASSERT_EQ(stored.size(), QSize(800, 1200));
    expectLines(read(stored, screenshot::recognizerOrientation(reader.transformation())), page.lines);
}

TEST(ScreenshotRecognition, APictureWithoutTextOrAWorkerThatFailsGivesNoLines)
{
    QImage plain(900, 600, QImage::Format_RGB32);
    plain.fill(QColor(0x33, 0x66, 0x99));
    EXPECT_TRUE(read(plain).isEmpty());

    ocr::RecognitionOptions missing;
    missing.worker = QStringLiteral("/nonexistent/dunmar-ocr");
    auto future = screenshot::recognizeText(test::documentPicture().image, 1, std::make_shared<std::atomic_bool>(false), missing);
    future.waitForFinished();
    EXPECT_TRUE(future.result().isEmpty());
}

TEST(ScreenshotRecognition, ACancelledRunEndsItsWorkerWithNoLines)
{
    auto cancelled = std::make_shared<std::atomic_bool>(false);
    auto future = screenshot::recognizeText(test::documentPicture({2880, 1800}).image, 1, cancelled, worker());
    *cancelled = true;
    future.waitForFinished();
    EXPECT_TRUE(future.result().isEmpty());
}
