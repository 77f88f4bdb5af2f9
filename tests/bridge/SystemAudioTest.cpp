#include "DunmarSystemAudio.h"
#include "PulseServer.h"
#include "WavCheck.h"

#include "support/TestSupport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace dunmar::test;

namespace {

QString eventName(const QString &json)
{
    return QJsonDocument::fromJson(json.toUtf8()).object().value(QStringLiteral("event")).toString();
}

struct SystemAudio : ::testing::Test
{
    QTemporaryDir folder;
    DunmarSystemAudio capture;
    QStringList events;
    QString track = folder.path() + QStringLiteral("/call.wav");

    void SetUp() override
    {
        capture.setFolder(folder.path());
        QObject::connect(&capture, &DunmarSystemAudio::captureEvent, [this](const QString &e) { events << e; });
    }
    bool heard(const QString &name, int timeoutMs = 10000)
    {
        return waitFor([&] {
            for (const auto &e : events)
                if (eventName(e) == name)
                    return true;
            return false;
        }, timeoutMs);
    }
    QJsonObject status() const { return QJsonDocument::fromJson(capture.status().toUtf8()).object(); }
};

TEST_F(SystemAudio, RecordsAToneFromTheOutputsMonitor)
{
    PulseServer server;
    ASSERT_TRUE(server.start());
    EXPECT_TRUE(capture.property("permitted").toBool());
    capture.startCapture(track);
    ASSERT_TRUE(heard(QStringLiteral("started"))) << events.join(u',').toStdString();
    // 1000 Hz at half of full scale for 1.5 s.
    ASSERT_TRUE(server.play(tone(1000, 0.5, 1.5)));
    pause(300);
    capture.stopCapture();

    const auto wav = readWav(readFile(track));
    ASSERT_TRUE(wav.valid);
    ASSERT_GT(wav.samples.size(), 16000);
    // The loudest half second is the tone: RMS of a sine is amplitude / √2.
    const int window = 8000;
    int best = 0;
    double bestRms = 0;
    for (int at = 0; at + window <= wav.samples.size(); at += 800) {
        const double r = rms(wav.samples.constData() + at, window);
        if (r > bestRms) {
            bestRms = r;
            best = at;
        }
    }
    EXPECT_NEAR(bestRms, 0.5 * 32767 / std::sqrt(2.0), 1500);
    EXPECT_NEAR(zeroCrossingHz(wav.samples.constData() + best, window), 1000, 20);
    EXPECT_GT(status().value(QStringLiteral("buffers")).toInt(), 0);
    EXPECT_NEAR(status().value(QStringLiteral("seconds")).toDouble(), wav.samples.size() / 16000.0, 1e-9);
}

TEST_F(SystemAudio, ServerGoneMidCaptureLeavesAValidTrack)
{
    PulseServer server;
    ASSERT_TRUE(server.start());
    capture.startCapture(track);
    ASSERT_TRUE(heard(QStringLiteral("started")));
    ASSERT_TRUE(waitFor([this] { return status().value(QStringLiteral("seconds")).toDouble() > 0.3; }));
    server.kill();
    ASSERT_TRUE(heard(QStringLiteral("stopped")));
    // The restart a second later finds no server.
    ASSERT_TRUE(heard(QStringLiteral("failed")));
    EXPECT_EQ(status().value(QStringLiteral("restarts")).toInt(), 1);
    EXPECT_FALSE(status().value(QStringLiteral("error")).toString().isEmpty());
    const auto wav = readWav(readFile(track));
    EXPECT_TRUE(wav.valid);
    EXPECT_GT(wav.samples.size(), 4800);
    capture.stopCapture();
}

TEST_F(SystemAudio, RefusesPathsOutsideItsFolderAndFilesNotItsOwn)
{
    QTemporaryDir elsewhere;
    const QString foreign = folder.path() + QStringLiteral("/mine.wav");
    writeFile(foreign, "not a track");
    const QString linkOut = folder.path() + QStringLiteral("/out.wav");
    QFile::link(elsewhere.path() + QStringLiteral("/x.wav"), linkOut);
    struct Case { QString path; QString error; } cases[] = {
        {elsewhere.path() + QStringLiteral("/x.wav"), QStringLiteral("путь вне папки записи")},
        {folder.path() + QStringLiteral("/../x.wav"), QStringLiteral("путь вне папки записи")},
        {QString(), QStringLiteral("путь вне папки записи")},
        {foreign, QStringLiteral("файл уже есть")},
    };
    for (const auto &c : cases) {
        events.clear();
        capture.startCapture(c.path);
        ASSERT_TRUE(heard(QStringLiteral("failed"))) << c.path.toStdString();
        EXPECT_EQ(events.first(), QStringLiteral(R"({"event":"failed","reason":"файл не создался"})"));
        EXPECT_EQ(status().value(QStringLiteral("error")).toString(), c.error) << c.path.toStdString();
    }
    EXPECT_EQ(readFile(foreign), QByteArray("not a track"));
    // A link that points out of the folder is never written through.
    events.clear();
    capture.startCapture(linkOut);
    ASSERT_TRUE(heard(QStringLiteral("failed")));
    EXPECT_FALSE(QFile::exists(elsewhere.path() + QStringLiteral("/x.wav")));
    // Without a folder nothing is written anywhere.
    DunmarSystemAudio bare;
    bare.startCapture(track);
    EXPECT_FALSE(QFile::exists(track));
}

TEST_F(SystemAudio, NoServerFailsAndAStoppedCaptureSaysNothingMore)
{
    qputenv("PULSE_SERVER", "unix:" + folder.path().toUtf8() + "/nothing-here");
    capture.startCapture(track);
    ASSERT_TRUE(heard(QStringLiteral("failed")));
    EXPECT_TRUE(readWav(readFile(track)).valid);   // an empty but valid track stays
    events.clear();
    capture.startCapture(track);   // our own file: may be replaced
    capture.stopCapture();
    pause(200);
    EXPECT_TRUE(events.isEmpty()) << events.join(u',').toStdString();
    capture.stopCapture();
    qunsetenv("PULSE_SERVER");
}

} // namespace
