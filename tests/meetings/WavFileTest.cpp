#include "meetings/AudioCapture.h"
#include "platform/media/WavFile.h"

#include "support/TestSupport.h"

#include <QFileInfo>
#include <QSemaphore>
#include <QThread>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>

using namespace dunmar;

namespace {

quint32 u32At(const QByteArray &b, int at) { return qFromLittleEndian<quint32>(b.constData() + at); }

QByteArray zeroSizedHeader(int dataBytes)
{
    QByteArray h = wav::header(0);
    h.replace(4, 4, QByteArray(4, '\0'));
    return h + QByteArray(dataBytes, '\x01');
}

// A file that takes only so many bytes, as a full disk does.
class SmallDiskFile : public QFile
{
public:
    SmallDiskFile(const QString &path, qint64 room) : QFile(path), m_room(room) {}

protected:
    qint64 writeData(const char *data, qint64 len) override
    {
        if (pos() + len > m_room) {
            setErrorString(QStringLiteral("No space left on device"));
            return -1;
        }
        return QFile::writeData(data, len);
    }

private:
    qint64 m_room;
};

} // namespace

TEST(WavRepair, Cases)
{
    test::ScopedHome home;
    const QString path = home.path() + "/r.wav";
    struct Case { const char *name; QByteArray bytes; std::optional<double> seconds; quint32 riff; quint32 data; };
    QByteArray zeroRate = zeroSizedHeader(64);
    qToLittleEndian<quint32>(0, zeroRate.data() + 28);
    QByteArray odd = QByteArray("RIFF\0\0\0\0WAVE", 12) + QByteArray("junk\x03\0\0\0abc\0", 12)
                     + wav::header(0).mid(12) + QByteArray(10, '\x02');
    QByteArray late = QByteArray("RIFF\0\0\0\0WAVE", 12) + QByteArray("pad ", 4);
    QByteArray padBody(4089 - 20, '\0');
    late += QByteArray(4, '\0');
    qToLittleEndian<quint32>(quint32(padBody.size()), late.data() + 16);
    late += padBody + QByteArray("data\0\0\0\0", 8) + QByteArray(100, '\0');
    const QList<Case> cases = {
        {"killed writer", zeroSizedHeader(320000), 10.0, 320036, 320000},
        {"header only", zeroSizedHeader(0), std::nullopt, 0, 0},
        {"one byte", zeroSizedHeader(1), 1.0 / 32000, 37, 1},
        {"byte rate 0", zeroRate, 64.0, 100, 64},
        {"odd chunk before data", odd, 10.0 / 32000, quint32(odd.size() - 8), 10},
        {"data header too late", late, std::nullopt, 0, 0},
        {"not RIFF", QByteArray("RIFX") + zeroSizedHeader(40).mid(4), std::nullopt, 0, 0},
    };
    for (const Case &c : cases) {
        test::writeFile(path, c.bytes);
        const auto seconds = repairWavHeader(path);
        EXPECT_EQ(seconds.has_value(), c.seconds.has_value()) << c.name;
        if (!seconds || !c.seconds) {
            EXPECT_EQ(test::readFile(path), c.bytes) << c.name << ": left as it was";
            continue;
        }
        EXPECT_NEAR(*seconds, *c.seconds, 1e-9) << c.name;
        const QByteArray after = test::readFile(path);
        EXPECT_EQ(u32At(after, 4), c.riff) << c.name;
        const int dataAt = after.indexOf("data");
        EXPECT_EQ(u32At(after, dataAt + 4), c.data) << c.name;
    }
}

TEST(WavRepair, AMissingFileStaysMissing)
{
    test::ScopedHome home;
    for (const QString &path : {home.path() + "/gone.wav", home.path() + "/no-folder/gone.wav"}) {
        EXPECT_FALSE(repairWavHeader(path).has_value()) << path.toStdString();
        EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
    }
}

TEST(WavWriter, EveryAppendLeavesAWholeFile)
{
    test::ScopedHome home;
    const QString path = home.path() + "/w.wav";
    WavWriter writer(path);
    ASSERT_TRUE(writer.isOpen());
    EXPECT_EQ(test::fileMode(path), 0600);
    std::vector<float> tone(8000);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = float(0.5 * std::sin(2 * M_PI * 440 * double(i) / 16000));
    tone[0] = 2.0f; // clipped
    ASSERT_TRUE(writer.append(tone.data(), qsizetype(tone.size())));
    ASSERT_TRUE(writer.append(tone.data(), 100));
    // Read while the writer is still open, as after a crash.
    const QByteArray bytes = test::readFile(path);
    EXPECT_EQ(bytes.size(), 44 + 2 * 8100);
    EXPECT_EQ(u32At(bytes, 4), quint32(bytes.size() - 8));
    EXPECT_EQ(u32At(bytes, 40), quint32(2 * 8100));
    const QVector<float> back = readWavSamples(path);
    ASSERT_EQ(back.size(), 8100);
    EXPECT_NEAR(back[0], 32767.0f / 32768.0f, 1e-6);
    EXPECT_NEAR(back[1], tone[1], 1.0 / 32768);
    EXPECT_DOUBLE_EQ(writer.seconds(), 8100.0 / 16000);
}

TEST(WavWriter, ADiskThatFillsUpEndsWithAValidFile)
{
    test::ScopedHome home;
    const QString path = home.path() + "/full.wav";
    WavWriter writer(std::make_unique<SmallDiskFile>(path, 44 + 3000));
    std::vector<float> buffer(1000, 0.25f);
    EXPECT_TRUE(writer.append(buffer.data(), 1000));
    EXPECT_FALSE(writer.append(buffer.data(), 1000)) << "no room for a second buffer";
    EXPECT_TRUE(writer.failed());
    EXPECT_FALSE(writer.append(buffer.data(), 10));
    const QByteArray bytes = test::readFile(path);
    EXPECT_EQ(bytes.size(), 44 + 2000);
    EXPECT_EQ(u32At(bytes, 40), 2000u);
    EXPECT_EQ(readWavSamples(path).size(), 1000);
}

TEST(WavRead, Windows)
{
    test::ScopedHome home;
    const QString path = home.path() + "/read.wav";
    {
        WavWriter writer(path);
        std::vector<float> second(16000, 0.1f);
        for (int i = 0; i < 30; ++i)
            writer.append(second.data(), 16000);
    }
    EXPECT_TRUE(readWavSamples(path, 10.0, 31).isEmpty()) << "starts beyond the end";
    EXPECT_EQ(readWavSamples(path, 120.0, 20).size(), 10 * 16000) << "the last 10 s";
    EXPECT_EQ(readWavSamples(path, 1.5, 0).size(), 24000);
    EXPECT_TRUE(readWavSamples(home.path() + "/none.wav").isEmpty());
}

TEST(InputLevelTest, LevelFormulaAndSmoothing)
{
    std::vector<float> silence(1600, 0.0f);
    EXPECT_FLOAT_EQ(bufferLevel(silence.data(), 1600), 0.0f);
    std::vector<float> full(1600);
    for (size_t i = 0; i < full.size(); ++i)
        full[i] = float(std::sin(2 * M_PI * double(i) / 16));
    EXPECT_FLOAT_EQ(bufferLevel(full.data(), 1600), 1.0f);
    // -35 dBFS rms: a constant 10^(-35/20).
    std::vector<float> mid(1600, float(std::pow(10.0, -35.0 / 20)));
    EXPECT_NEAR(bufferLevel(mid.data(), 1600), 0.5f, 1e-5);
    InputLevel level;
    EXPECT_NEAR(level.feed(full.data(), 1600), 0.35f, 1e-6);
    EXPECT_NEAR(level.feed(full.data(), 1600), 0.35f + 0.65f * 0.35f, 1e-6);
}

TEST(SampleConverterTest, ResamplesAndMixesDown)
{
    QAudioFormat f;
    f.setSampleRate(48000);
    f.setChannelCount(2);
    f.setSampleFormat(QAudioFormat::Int16);
    SampleConverter converter(f);
    std::vector<qint16> frames(2 * 4800, 8192); // 0.1 s of a constant quarter
    qsizetype total = 0;
    for (int i = 0; i < 10; ++i) {
        const auto out = converter.convert(reinterpret_cast<const char *>(frames.data()), qsizetype(frames.size() * 2));
        total += out.size();
        for (float s : out)
            ASSERT_NEAR(s, 0.25f, 1e-6);
    }
    EXPECT_NEAR(double(total), 16000.0, 2.0) << "one second in, one second out";
}

TEST(CaptureTap, ATapThatArrivesAfterStopWritesIntoTheStillOpenFile)
{
    test::ScopedHome home;
    const QString path = home.path() + "/tap.wav";
    AudioCapture capture;
    ASSERT_FALSE(capture.arm(path, AudioCapture::targetFormat()));
    std::vector<float> buffer(1600, 0.5f);
    const char *bytes = reinterpret_cast<const char *>(buffer.data());
    capture.tap(bytes, 1600 * 4);

    // A second tap has read the shared state and waits in the hook while stop runs.
    QSemaphore inHook, release;
    capture.onBuffer = [&](const QByteArray &, const QAudioFormat &) {
        inHook.release();
        release.acquire();
    };
    QThread *late = QThread::create([&] { capture.tap(bytes, 1600 * 4); });
    late->start();
    inHook.acquire();
    EXPECT_DOUBLE_EQ(capture.stop(), 0.1);
    release.release();
    late->wait();
    delete late;

    EXPECT_EQ(readWavSamples(path).size(), 3200) << "the late buffer landed in a whole file";
    const QByteArray file = test::readFile(path);
    EXPECT_EQ(u32At(file, 40), 6400u);
    capture.onBuffer = {};
    capture.tap(bytes, 1600 * 4);
    EXPECT_EQ(readWavSamples(path).size(), 3200) << "after stop nothing is taken";
}

TEST(CaptureTap, PauseStopsTakingSamplesAndReportsZero)
{
    test::ScopedHome home;
    const QString path = home.path() + "/pause.wav";
    AudioCapture capture;
    QList<float> levels;
    capture.onLevel = [&](float l) { levels << l; };
    ASSERT_FALSE(capture.arm(path, AudioCapture::targetFormat()));
    std::vector<float> buffer(1600, 0.5f);
    capture.tap(reinterpret_cast<const char *>(buffer.data()), 1600 * 4);
    capture.pause();
    capture.tap(reinterpret_cast<const char *>(buffer.data()), 1600 * 4);
    EXPECT_EQ(levels.last(), 0.0f);
    EXPECT_EQ(readWavSamples(path).size(), 1600);
    EXPECT_EQ(capture.stop(), 0.1);
}

namespace {

// A recording whose "data" header starts at `dataAt`, a padding chunk before it.
QByteArray withDataAt(qint64 dataAt, int frames)
{
    const QByteArray head = wav::header(0).left(36); // RIFF, WAVE and the format chunk
    const qint64 pad = dataAt - head.size() - 8;
    QByteArray bytes = head + QByteArray("pad ", 4) + QByteArray(4, '\0');
    qToLittleEndian<quint32>(quint32(pad), bytes.data() + head.size() + 4);
    bytes += QByteArray(pad, '\0') + QByteArray("data", 4) + QByteArray(4, '\0');
    qToLittleEndian<quint32>(quint32(2 * frames), bytes.data() + dataAt + 4);
    return bytes + QByteArray(2 * frames, '\x10');
}

} // namespace

// The "data" header is looked for in the first 4096 bytes: one that ends
// exactly there is found, one that ends past them is not.
TEST(WavRead, TheDataHeaderMustEndWithinTheFirst4096Bytes)
{
    test::ScopedHome home;
    const QString path = home.path() + "/late.wav";
    const struct {
        qint64 dataAt;
        bool found;
    } cases[] = {{4086, true}, {4088, true}, {4090, false}};
    for (const auto &c : cases) {
        const QByteArray bytes = withDataAt(c.dataAt, 100);
        test::writeFile(path, bytes);
        const auto info = readWavInfo(path);
        ASSERT_EQ(info.has_value(), c.found) << c.dataAt;
        if (info) {
            EXPECT_EQ(info->dataStart, c.dataAt + 8);
            EXPECT_EQ(info->frames, 100);
            EXPECT_EQ(readWavSamples(path).size(), 100);
        }
        EXPECT_EQ(repairWavHeader(path).has_value(), c.found) << c.dataAt;
    }
}

// Frames from a place: the last one is there, the one past it is not.
TEST(WavRead, FrameWindowsAtTheEnds)
{
    test::ScopedHome home;
    const QString path = home.path() + "/hundred.wav";
    {
        WavWriter writer(path);
        std::vector<float> samples(100, 0.5f);
        writer.append(samples.data(), 100);
    }
    const struct {
        qint64 start;
        qint64 count;
        qsizetype frames;
    } cases[] = {{0, 100, 100}, {0, 101, 100}, {99, 10, 1}, {100, 10, 0}, {-1, 10, 0}, {50, 0, 0}, {50, -1, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(readWavFrames(path, c.start, c.count).size(), c.frames) << c.start << " " << c.count;
}

// A window that starts on the last frame holds it; one that starts on the end holds nothing.
TEST(WavRead, SampleWindowsStartingAtTheEnd)
{
    test::ScopedHome home;
    const QString exact = home.path() + "/two.wav", longer = home.path() + "/twoAndOne.wav";
    for (const auto &[path, frames] : {std::pair(exact, 32000), std::pair(longer, 32001)}) {
        WavWriter writer(path);
        std::vector<float> samples(size_t(frames), 0.25f);
        writer.append(samples.data(), frames);
    }
    EXPECT_TRUE(readWavSamples(exact, std::nullopt, 2.0).isEmpty());
    EXPECT_EQ(readWavSamples(longer, std::nullopt, 2.0).size(), 1);
    EXPECT_TRUE(readWavSamples(exact, std::nullopt, -0.5).isEmpty());
    EXPECT_TRUE(readWavSamples(exact, 0.0, 0).isEmpty());
    EXPECT_EQ(readWavSamples(exact, 1.0, 1.5).size(), 8000) << "the window is cut at the end";
}

// Samples are scaled to 32767 above zero and 32768 below it, clipped at ±1.
TEST(WavWriter, SamplesAtTheEdgesOfTheRange)
{
    test::ScopedHome home;
    const QString path = home.path() + "/edges.wav";
    const std::pair<float, qint16> cases[] = {{-1.5f, -32768}, {-1.0f, -32768}, {-0.5f, -16384}, {0.0f, 0},
                                              {0.5f, 16384},   {1.0f, 32767},   {1.5f, 32767}};
    std::vector<float> samples;
    for (const auto &c : cases)
        samples.push_back(c.first);
    {
        WavWriter writer(path);
        ASSERT_TRUE(writer.append(samples.data(), qsizetype(samples.size())));
    }
    const QByteArray bytes = test::readFile(path);
    ASSERT_EQ(bytes.size(), 44 + 2 * qsizetype(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(qFromLittleEndian<qint16>(bytes.constData() + 44 + 2 * i), cases[i].second) << cases[i].first;
}

// Only whole bytes a sample make a readable format; the frame reader takes 16-bit only.
TEST(WavRead, SampleWidths)
{
    test::ScopedHome home;
    const QString path = home.path() + "/width.wav";
    const struct {
        quint16 channels;
        quint16 bits;
        bool info;
        qsizetype frames; // what readWavFrames gives of the 8 data bytes
    } cases[] = {{1, 16, true, 4}, {2, 16, true, 2}, {1, 8, true, 0}, {1, 12, false, 0}, {0, 16, false, 0}, {1, 0, false, 0}};
    for (const auto &c : cases) {
        QByteArray bytes = wav::header(8) + QByteArray(8, '\x01');
        qToLittleEndian<quint16>(c.channels, bytes.data() + 22);
        qToLittleEndian<quint16>(c.bits, bytes.data() + 34);
        test::writeFile(path, bytes);
        EXPECT_EQ(readWavInfo(path).has_value(), c.info) << c.channels << "×" << c.bits;
        EXPECT_EQ(readWavFrames(path, 0, 100).size(), c.frames) << c.channels << "×" << c.bits;
    }
}
