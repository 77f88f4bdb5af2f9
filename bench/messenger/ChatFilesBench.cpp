// Attachment files: a 99 MB file sealed on a worker (speed and the memory it
// takes), the thumbnail of a 24-megapixel photo, and the sweep over a cache
// of 10 000 files with the main thread's share of it.
#include "StretchProbe.h"
#include "chatmedia/ChatMediaFiles.h"
#include "cloud/DunmarCloud.h"
#include "messenger/ChatAttachmentFiles.h"
#include "messenger/ChatCrypto.h"
#include "platform/Paths.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QtConcurrent>

#include <qcorotask.h>

using namespace dunmar;

namespace {

// A home of its own for the whole run.
const QTemporaryDir &home()
{
    static QTemporaryDir dir = [] {
        QTemporaryDir d;
        qputenv("DUNMAR_HOME", QFile::encodeName(d.path()));
        return d;
    }();
    return dir;
}

template <class T>
void waitOnLoop(const QFuture<T> &future)
{
    QFutureWatcher<T> watcher;
    QEventLoop loop;
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(future);
    if (!future.isFinished())
        loop.exec();
}

qint64 statusKiB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').first().toLongLong();
    return 0;
}

void resetPeakMemory()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

QString ninetyNineMegabytes()
{
    static const QString path = [] {
        const QString p = QDir(home().path()).filePath(QStringLiteral("video.mp4"));
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        QByteArray block(1 << 20, Qt::Uninitialized);
        for (qsizetype i = 0; i < block.size(); ++i)
            block[i] = char(i * 131 + 7);
        for (qint64 left = 99'000'000; left > 0; left -= block.size())
            f.write(block.constData(), std::min<qint64>(left, block.size()));
        return p;
    }();
    return path;
}

void BM_SealNinetyNineMegabytes(benchmark::State &state)
{
    const QString source = ninetyNineMegabytes();
    double seconds = 0;
    qint64 peakGrowthKiB = 0;
    for (auto _ : state) {
        resetPeakMemory();
        const qint64 before = statusKiB("VmRSS:");
        QElapsedTimer timer;
        timer.start();
        QFuture<std::optional<ChatCrypto::SealedFile>> sealing =
            QtConcurrent::run([source] { return ChatCrypto::sealChatFile(source); });
        waitOnLoop(sealing);
        seconds += timer.nsecsElapsed() / 1e9;
        peakGrowthKiB = std::max(peakGrowthKiB, statusKiB("VmHWM:") - before);
        if (!sealing.result())
            state.SkipWithError("sealing failed");
        else
            QFile::remove(sealing.result()->path);
    }
    state.counters["MB/s"] = 99.0 * double(state.iterations()) / seconds;
    state.counters["peak_growth_MiB"] = double(peakGrowthKiB) / 1024.0;
}
BENCHMARK(BM_SealNinetyNineMegabytes)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

QString twentyFourMegapixels()
{
    static const QString path = [] {
        QImage image(6000, 4000, QImage::Format_RGB32);
        QPainter p(&image);
        for (int y = 0; y < 4000; y += 250)
            for (int x = 0; x < 6000; x += 250)
                p.fillRect(x, y, 250, 250, QColor::fromHsv((x / 25 + y / 50) % 360, 160, 200));
        p.end();
        const QString out = QDir(home().path()).filePath(QStringLiteral("photo.jpg"));
        image.save(out, "JPEG", 80);
        return out;
    }();
    return path;
}

void BM_ThumbnailOfTwentyFourMegapixels(benchmark::State &state)
{
    const QString path = twentyFourMegapixels();
    int n = 0;
    for (auto _ : state) {
        std::optional<std::optional<QImage>> out;
        auto run = [](QString p, QString key, std::optional<std::optional<QImage>> &o) -> QCoro::Task<> {
            o.emplace(co_await chatfiles::loadThumbnail(p, key, 660));
        }(path, QStringLiteral("bench-%1").arg(++n), out);
        while (!out)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (!*out || std::max((*out)->width(), (*out)->height()) != 660)
            state.SkipWithError("no thumbnail");
    }
}
BENCHMARK(BM_ThumbnailOfTwentyFourMegapixels)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SweepTenThousandFiles(benchmark::State &state)
{
    home();
    const QString folder = DunmarCloud::filesDir();
    Paths::ensureDir(folder, true);
    const QDateTime old = QDateTime::currentDateTimeUtc().addDays(-2);
    double mainMs = 0;
    int removed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Half stored copies, which stay; half opened copies two days old, which go.
        for (int i = 0; i < 10'000; ++i) {
            const QString path = QDir(folder).filePath(i % 2 ? QStringLiteral("f%1.jpg").arg(i)
                                                              : QStringLiteral("f%1.open.jpg").arg(i));
            QFile f(path);
            if (!f.exists() && f.open(QIODevice::WriteOnly)) {
                f.write("x");
                f.close();
            }
            if (i % 2 == 0 && f.open(QIODevice::ReadWrite))
                f.setFileTime(old, QFileDevice::FileModificationTime);
        }
        state.ResumeTiming();
        const double cpu = bench::StretchProbe::threadCpuMs();
        QFuture<int> sweeping = chatmedia::sweepChatMediaFiles();
        mainMs = std::max(mainMs, bench::StretchProbe::threadCpuMs() - cpu);
        waitOnLoop(sweeping);
        removed = sweeping.result();
    }
    state.counters["main_thread_ms"] = mainMs;
    state.counters["removed"] = removed;
}
BENCHMARK(BM_SweepTenThousandFiles)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace
