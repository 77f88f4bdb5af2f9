#include "platform/ocr/TextRecognition.h"

#include "platform/ocr/WorkerProtocol.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QTransform>

#include <algorithm>
#include <vector>

#include <sys/resource.h>

namespace dunmar::ocr {

namespace {

// EXIF orientation → the turn that makes the picture upright.
QImage upright(QImage picture, int orientation)
{
    const auto turned = [](const QImage &p, int degrees) { return p.transformed(QTransform().rotate(degrees)); };
    switch (orientation) {
    case 2: return picture.mirrored(true, false);
    case 3: return turned(picture, 180);
    case 4: return picture.mirrored(false, true);
    case 5: return turned(picture.mirrored(true, false), 270);
    case 6: return turned(picture, 90);
    case 7: return turned(picture.mirrored(true, false), 90);
    case 8: return turned(picture, 270);
    default: return picture;
    }
}

// Light text on a dark ground (a dark theme, one's own coloured bubble) is
// turned dark on light, pixel by pixel: a pixel is inverted when most of its
// neighbourhood (a square a few lines of text across) is darker than mid-grey.
// Text is the minority of any such square, so the turn follows the edges of
// the ground it stands on.
void evenPolarity(QImage &grey)
{
    const int w = grey.width(), h = grey.height();
    const int r = std::max(8, std::min(w, h) / 24);
    std::vector<qint32> dark(size_t(w + 1) * (h + 1), 0);
    const auto at = [&](int x, int y) -> qint32 & { return dark[size_t(y) * (w + 1) + x]; };
    for (int y = 0; y < h; ++y) {
        const uchar *row = grey.constScanLine(y);
        qint32 line = 0;
        for (int x = 0; x < w; ++x) {
            line += row[x] < 128;
            at(x + 1, y + 1) = at(x + 1, y) + line;
        }
    }
    for (int y = 0; y < h; ++y) {
        uchar *row = grey.scanLine(y);
        const int y0 = std::max(0, y - r), y1 = std::min(h, y + r + 1);
        for (int x = 0; x < w; ++x) {
            const int x0 = std::max(0, x - r), x1 = std::min(w, x + r + 1);
            const qint64 count = at(x1, y1) - at(x0, y1) - at(x1, y0) + at(x0, y0);
            if (count * 2 > qint64(x1 - x0) * (y1 - y0))
                row[x] = uchar(255 - row[x]);
        }
    }
}

GreyPicture packed(const QImage &grey)
{
    GreyPicture out{grey.width(), grey.height(), QByteArray(qsizetype(grey.width()) * grey.height(), Qt::Uninitialized)};
    for (int y = 0; y < grey.height(); ++y)
        std::memcpy(out.pixels.data() + qsizetype(y) * grey.width(), grey.constScanLine(y), size_t(grey.width()));
    return out;
}

} // namespace

QString RecognitionOptions::defaultWorker()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../lib/dunmar/dunmar-ocr");
}

QImage preparePicture(const QImage &picture, int orientation)
{
    QImage grey = upright(picture, orientation).convertToFormat(QImage::Format_Grayscale8);
    if (!grey.isNull())
        evenPolarity(grey);
    return grey;
}

TextFragments recognise(const QImage &picture, int orientation, const RecognitionOptions &options,
                        const std::atomic_bool &cancelled)
{
    const QImage grey = preparePicture(picture, orientation);
    if (grey.isNull() || qint64(grey.width()) * grey.height() > maxPicturePixels || cancelled)
        return {};

    QProcess worker;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("OMP_THREAD_LIMIT"), QStringLiteral("1"));
    worker.setProcessEnvironment(environment);
    worker.setProcessChannelMode(QProcess::SeparateChannels);
    worker.setStandardErrorFile(QProcess::nullDevice());
    const rlim_t memory = rlim_t(options.memoryBytes), seconds = rlim_t(options.seconds);
    worker.setChildProcessModifier([memory, seconds] {
        const rlimit cpu{seconds, seconds};
        ::setrlimit(RLIMIT_CPU, &cpu);
#if defined(__SANITIZE_ADDRESS__)
        // A sanitizer build's worker reserves terabytes of shadow address space.
        Q_UNUSED(memory);
#else
        const rlimit space{memory, memory};
        ::setrlimit(RLIMIT_AS, &space);
#endif
    });
    worker.start(options.worker, {});
    if (!worker.waitForStarted(5000))
        return {};
    worker.write(encodePicture(packed(grey)));
    worker.closeWriteChannel();

    QDeadlineTimer deadline(qint64(options.seconds) * 1000);
    QByteArray answer;
    while (!worker.waitForFinished(100)) {
        answer += worker.readAllStandardOutput();
        if (cancelled || deadline.hasExpired() || worker.state() == QProcess::NotRunning) {
            worker.kill();
            worker.waitForFinished(2000);
            return {};
        }
    }
    answer += worker.readAllStandardOutput();
    if (worker.exitStatus() != QProcess::NormalExit || worker.exitCode() != 0)
        return {};
    return decodeFragments(answer);
}

} // namespace dunmar::ocr
