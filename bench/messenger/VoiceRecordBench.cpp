// Voice messages: from the start of a segment to its first written buffer
// with the microphone armed by a 0.2 s hold (on a sound server of its own), ten minutes of
// input through the writer as fast as it goes, and joining ten one-minute
// segments.
#include "SoundServer.h"

#include "chatmedia/VoiceMic.h"
#include "platform/media/AudioJoin.h"
#include "platform/media/M4aWriter.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <qcorotask.h>

#include <cmath>

using namespace dunmar;

namespace {

// Scratch files go to a home of the benchmark's own.
QTemporaryDir &home()
{
    static QTemporaryDir dir;
    static const bool set = qputenv("DUNMAR_HOME", QFile::encodeName(dir.path()));
    Q_UNUSED(set);
    return dir;
}

QVector<float> toneBlock(qsizetype n, qint64 from)
{
    QVector<float> s(n);
    for (qsizetype i = 0; i < n; ++i)
        s[i] = float(0.3 * std::sin(2 * M_PI * 440 * double(from + i) / M4aWriter::inputRate));
    return s;
}

bool waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        QThread::usleep(200);
    }
    return true;
}

void BM_StartToFirstBuffer(benchmark::State &state)
{
    home();
    test::SoundServer server;
    if (!server.isRunning()) {
        state.SkipWithError("the sound server did not start");
        return;
    }
    chatmedia::VoiceMic mic;
    // The first stream of a new server is slow to open: one segment first.
    mic.arm(false);
    if (!QCoro::waitFor(mic.startSegment()) || !waitUntil([&] { return mic.liveSeconds() > 0; }, 10000)) {
        state.SkipWithError("no input");
        return;
    }
    mic.stopSegment();
    for (auto _ : state) {
        // The first touch arms; the segment starts when the touch has been held 0.2 s.
        mic.arm(false);
        QElapsedTimer hold;
        hold.start();
        waitUntil([&] { return hold.elapsed() >= 200; }, 1000);
        QElapsedTimer t;
        t.start();
        const auto path = QCoro::waitFor(mic.startSegment());
        const bool heard = path && waitUntil([&] { return mic.liveSeconds() > 0; }, 5000);
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
        mic.stopSegment();
        if (path)
            QFile::remove(*path);
        if (!heard) {
            state.SkipWithError("no buffer");
            return;
        }
    }
    mic.dropWarm();
}
BENCHMARK(BM_StartToFirstBuffer)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// Ten minutes of 16 kHz input in 50 ms buffers; every buffer must be taken.
void BM_EncodeTenMinutes(benchmark::State &state)
{
    QTemporaryDir dir;
    constexpr qsizetype block = M4aWriter::inputRate / 20;
    constexpr qint64 blocks = 10 * 60 * 20;
    const QVector<float> samples = toneBlock(block * 20, 0); // a second, 440 Hz whole periods
    double lost = 0;
    double seconds = 0;
    for (auto _ : state) {
        M4aWriter out(dir.filePath(QStringLiteral("ten.m4a")));
        QElapsedTimer t;
        t.start();
        for (qint64 b = 0; b < blocks; ++b)
            lost += out.append(samples.constData() + (b % 20) * block, block) ? 0 : 1;
        lost += out.finish() ? 0 : 1;
        seconds += double(t.nsecsElapsed()) / 1e9;
        if (std::fabs(out.seconds() - 600.0) > 1e-6)
            lost += 1;
    }
    state.counters["realtime_ratio"] = 600.0 * double(state.iterations()) / seconds;
    state.counters["lost_buffers"] = lost;
}
BENCHMARK(BM_EncodeTenMinutes)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_JoinTenOneMinuteSegments(benchmark::State &state)
{
    QTemporaryDir dir;
    QStringList segments;
    const QVector<float> minute = toneBlock(60 * M4aWriter::inputRate, 0);
    for (int i = 0; i < 10; ++i) {
        segments << dir.filePath(QStringLiteral("segment-%1.m4a").arg(i));
        M4aWriter out(segments.last());
        out.append(minute.constData(), minute.size());
        out.finish();
    }
    const QString output = dir.filePath(QStringLiteral("joined.m4a"));
    for (auto _ : state) {
        if (joinAudioFiles(segments, output) != 10) {
            state.SkipWithError("the join failed");
            return;
        }
        state.PauseTiming();
        QFile::remove(output);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_JoinTenOneMinuteSegments)->Unit(benchmark::kMillisecond);

} // namespace
