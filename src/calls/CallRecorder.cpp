#include "calls/CallRecorder.h"

#include "platform/Paths.h"
#include "platform/media/WavFile.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <vector>

namespace dunmar::calls {

struct CallRecorder::Track {
    static constexpr quint64 mask = ringSamples - 1;
    static_assert((ringSamples & (ringSamples - 1)) == 0, "the ring's size is a power of two");

    // Written by the audio thread (head, lost), read by the drain (tail).
    std::unique_ptr<float[]> ring = std::make_unique<float[]>(ringSamples);
    std::atomic<quint64> head{0}, tail{0};
    std::atomic<qint64> lost{0};

    // The rate reduction, the audio thread's alone: the plain average of the
    // input samples since the previous output sample.
    double acc = 0;
    float sum = 0;
    int count = 0;

    QFile file;
};

namespace {

// Writes `count` zero samples to a spool file.
void writeRecorderSilence(QFile &file, qint64 count)
{
    static const std::array<float, 4096> zeros{};
    while (count > 0) {
        const qint64 n = std::min<qint64>(count, qint64(zeros.size()));
        if (file.write(reinterpret_cast<const char *>(zeros.data()), n * 4) != n * 4)
            return; // a full disk: dropped
        count -= n;
    }
}

// Reads up to `capacity` floats; how many whole samples came.
qsizetype readRecorderSpool(QFile &file, std::vector<float> &into)
{
    const qint64 got = file.read(reinterpret_cast<char *>(into.data()), qint64(into.size()) * 4);
    return got > 0 ? qsizetype(got / 4) : 0;
}

} // namespace

CallRecorder::CallRecorder() : m_mic(std::make_unique<Track>()), m_remote(std::make_unique<Track>()) {}

std::shared_ptr<CallRecorder> CallRecorder::create()
{
    std::shared_ptr<CallRecorder> r(new CallRecorder());
    for (Track *t : {r->m_mic.get(), r->m_remote.get()}) {
        const QString path = Paths::createScratchFile(t == r->m_mic.get() ? QStringLiteral("call-mic-")
                                                                           : QStringLiteral("call-remote-"),
                                                      QStringLiteral(".raw"));
        if (path.isEmpty())
            return nullptr;
        t->file.setFileName(path);
        if (!t->file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
            return nullptr;
    }
    r->m_drainThread = std::thread([raw = r.get()] { raw->drainLoop(); });
    return r;
}

CallRecorder::~CallRecorder()
{
    {
        std::lock_guard lock(m_drainMutex);
        m_stopping = true;
    }
    m_drainWake.notify_all();
    if (m_drainThread.joinable())
        m_drainThread.join();
    for (Track *t : {m_mic.get(), m_remote.get()}) {
        t->file.close();
        if (!t->file.fileName().isEmpty())
            QFile::remove(t->file.fileName());
    }
}

QString CallRecorder::micPath() const
{
    return m_mic->file.fileName();
}

QString CallRecorder::remotePath() const
{
    return m_remote->file.fileName();
}

void CallRecorder::pushMic(const qint16 *samples, int count, double inputRate)
{
    push(*m_mic, samples, count, inputRate, m_micMuted.load(std::memory_order_relaxed));
}

void CallRecorder::pushRemote(const qint16 *samples, int count, double inputRate)
{
    push(*m_remote, samples, count, inputRate, false);
}

void CallRecorder::push(Track &t, const qint16 *samples, int count, double inputRate, bool silent)
{
    if (m_paused.load(std::memory_order_relaxed) || m_finished.load(std::memory_order_acquire))
        return;
    if (!samples || count <= 0 || !(inputRate > 0) || !std::isfinite(inputRate))
        return;
    quint64 head = t.head.load(std::memory_order_relaxed);
    const quint64 tail = t.tail.load(std::memory_order_acquire);
    qint64 lost = 0;
    for (int i = 0; i < count; ++i) {
        // A muted sample still counts, so the track keeps time.
        t.sum += silent ? 0.0f : float(samples[i]) / 32768.0f;
        ++t.count;
        t.acc += rate;
        if (t.acc < inputRate)
            continue;
        t.acc -= inputRate;
        const float out = t.sum / float(t.count);
        t.sum = 0;
        t.count = 0;
        if (head - tail < quint64(ringSamples))
            t.ring[head++ & Track::mask] = out;
        else
            ++lost;
    }
    t.head.store(head, std::memory_order_release);
    if (lost)
        t.lost.fetch_add(lost, std::memory_order_relaxed);
}

void CallRecorder::drainLoop()
{
    std::unique_lock lock(m_drainMutex);
    while (!m_stopping) {
        m_drainWake.wait_for(lock, std::chrono::milliseconds(drainMs), [this] { return m_stopping; });
        if (m_stopping)
            break;
        lock.unlock();
        drain();
        lock.lock();
    }
}

void CallRecorder::drain()
{
    for (Track *t : {m_mic.get(), m_remote.get()}) {
        const quint64 head = t->head.load(std::memory_order_acquire);
        quint64 tail = t->tail.load(std::memory_order_relaxed);
        while (tail != head) {
            const quint64 at = tail & Track::mask;
            const quint64 n = std::min(head - tail, quint64(ringSamples) - at);
            t->file.write(reinterpret_cast<const char *>(t->ring.get() + at), qint64(n) * 4); // a full disk: dropped
            tail += n;
        }
        t->tail.store(tail, std::memory_order_release);
        // Samples lost while the ring was full came after everything taken
        // above: silence in their place keeps the track's length true.
        if (const qint64 lost = t->lost.exchange(0, std::memory_order_relaxed))
            writeRecorderSilence(t->file, lost);
    }
}

std::optional<double> CallRecorder::finish(const QString &destination)
{
    if (m_done)
        return std::nullopt;
    m_done = true;
    {
        std::lock_guard lock(m_drainMutex);
        m_stopping = true;
    }
    m_drainWake.notify_all();
    if (m_drainThread.joinable())
        m_drainThread.join();
    m_finished.store(true, std::memory_order_release);
    drain();

    std::optional<double> result;
    QFile mic(micPath()), remote(remotePath());
    m_mic->file.close();
    m_remote->file.close();
    if (mic.open(QIODevice::ReadOnly) && remote.open(QIODevice::ReadOnly)) {
        WavWriter out(destination);
        if (out.isOpen()) {
            constexpr qsizetype chunk = 4 * rate; // four seconds of each track at a time
            std::vector<float> a(chunk), b(chunk), sum(chunk);
            qint64 total = 0;
            bool ok = true;
            for (;;) {
                const qsizetype na = readRecorderSpool(mic, a);
                const qsizetype nb = readRecorderSpool(remote, b);
                const qsizetype n = std::max(na, nb);
                if (n == 0)
                    break;
                for (qsizetype i = 0; i < n; ++i)
                    sum[i] = std::clamp((i < na ? a[i] : 0.0f) + (i < nb ? b[i] : 0.0f), -1.0f, 1.0f);
                if (!out.append(sum.data(), n)) {
                    ok = false;
                    break;
                }
                total += n;
            }
            if (ok && total > 0)
                result = double(total) / rate;
        }
    }
    mic.close();
    remote.close();
    QFile::remove(micPath());
    QFile::remove(remotePath());
    return result;
}

} // namespace dunmar::calls
