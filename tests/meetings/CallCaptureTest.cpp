#include "SoundServer.h"

#include "meetings/AudioCapture.h"
#include "meetings/CallCapture.h"
#include "platform/media/WavFile.h"
#include "platform/Log.h"
#include "platform/SettingsSuite.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <cmath>

using namespace dunmar;

namespace {

// The diagnostics lines of one test.
class LogLines
{
public:
    LogLines()
    {
        platform::setLogSink([this](const QString &line) {
            QMutexLocker lock(&m_mutex);
            m_lines << line;
        });
    }
    ~LogLines() { platform::setLogSink({}); }
    QStringList lines() const
    {
        QMutexLocker lock(&m_mutex);
        return m_lines;
    }
    QStringList calls() const { return lines().filter(QRegularExpression(QStringLiteral("^созвон: "))); }
    void clear()
    {
        QMutexLocker lock(&m_mutex);
        m_lines.clear();
    }

private:
    mutable QMutex m_mutex;
    QStringList m_lines;
};

struct Toasts
{
    QList<QStringList> shown;
    CallCapture::Toast hook()
    {
        return [this](const QString &icon, const QString &title, const QString &detail) {
            shown << QStringList{icon, title, detail};
        };
    }
};

double rms(const QVector<float> &s)
{
    double sum = 0;
    for (float v : s)
        sum += double(v) * v;
    return s.isEmpty() ? 0 : std::sqrt(sum / double(s.size()));
}

bool finishNow(CallCapture &call, const QString &mic)
{
    std::optional<bool> result;
    QCoro::connect(call.finish(mic), &call, [&](bool mixed) { result = mixed; });
    test::waitFor([&] { return result.has_value(); }, 20000);
    return result.value_or(false);
}

class CallCaptureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server->isRunning()) << "the test's sound server did not start";
        settings = std::make_unique<SettingsSuite>(QStringLiteral("test"), home.path() + "/settings.json");
    }
    CallCapture *make(bool enabled, const QString &plugin = QStringLiteral(DUNMAR_BRIDGE_PLUGIN))
    {
        settings->setValue(QStringLiteral("callCaptureOn"), enabled);
        call = std::make_unique<CallCapture>(settings.get(), plugin);
        return call.get();
    }
    QString micFile(std::vector<float> samples)
    {
        const QString path = home.path() + "/mic.wav";
        WavWriter w(path);
        w.append(samples.data(), qsizetype(samples.size()));
        return path;
    }

    test::SoundServer *server = &test::SoundServer::shared();
    test::ScopedHome home;
    LogLines log;
    std::unique_ptr<SettingsSuite> settings;
    std::unique_ptr<CallCapture> call;
};

} // namespace

// A call through the real sound server: the speech plays into the output, the
// microphone hears it and the bridge records the output's monitor; the two
// tracks end up in the microphone file and the track is gone.
TEST_F(CallCaptureTest, RecordsTheCallIntoTheMicrophoneFile)
{
    const QString spoken = server->dir() + "/call.wav";
    ASSERT_TRUE(server->speak("ru", "Коллеги, начинаем созвон. Сегодня обсуждаем план на неделю.", spoken));
    CallCapture *c = make(true);
    ASSERT_NE(c->bridge(), nullptr);
    EXPECT_TRUE(c->permitted());
    const QString mic = home.path() + "/meeting.wav";
    AudioCapture capture;
    ASSERT_FALSE(capture.start(mic));
    Toasts toasts;
    const QUuid id = QUuid::createUuid();
    c->start(id, toasts.hook());
    EXPECT_TRUE(c->active());
    EXPECT_EQ(c->track(), CallCapture::trackPath(id));
    ASSERT_TRUE(test::waitFor([&] { return !toasts.shown.isEmpty(); }, 10000)) << "no started event";
    EXPECT_EQ(toasts.shown.first(), (QStringList{"person.wave.2.fill", "Созвон", "пишу и собеседников"}));
    ASSERT_TRUE(test::waitFor([&] { return QFileInfo(mic).size() > 44 + 8000; }, 10000));
    ASSERT_TRUE(server->play(spoken));
    test::pause(500); // the tail reaches both tracks
    capture.stop();
    const QVector<float> alone = readWavSamples(mic);
    ASSERT_GT(rms(alone), 0.001) << "the microphone heard the speech";

    EXPECT_TRUE(finishNow(*c, mic));
    const QVector<float> mixed = readWavSamples(mic);
    EXPECT_EQ(mixed.size(), alone.size()) << "the microphone's length";
    // The same speech twice: well above the microphone alone.
    EXPECT_GT(rms(mixed), 1.2 * rms(alone));
    EXPECT_FALSE(QFile::exists(CallCapture::trackPath(id)));
    EXPECT_FALSE(c->active());
    EXPECT_FALSE(c->track());
    const QStringList lines = log.calls();
    EXPECT_TRUE(lines.contains("созвон: пишу и системный звук"));
    EXPECT_TRUE(lines.contains("созвон: системный звук идёт"));
    EXPECT_TRUE(lines.contains("созвон: дорожки сложены"));
    EXPECT_EQ(lines.filter("созвон: системный звук закончен {").size(), 1) << lines.join('\n').toStdString();
}

// Without the plug-in: the microphone alone, one line, nothing shown.
TEST_F(CallCaptureTest, WithoutThePluginTheMicrophoneAlone)
{
    CallCapture *c = make(true, home.path() + "/nowhere/DesktopBridge.so");
    EXPECT_EQ(c->bridge(), nullptr);
    EXPECT_FALSE(c->permitted());
    const QString mic = micFile(std::vector<float>(1600, 0.25f));
    const QByteArray before = test::readFile(mic);
    Toasts toasts;
    c->start(QUuid::createUuid(), toasts.hook());
    EXPECT_FALSE(c->active());
    EXPECT_FALSE(c->track());
    EXPECT_FALSE(finishNow(*c, mic));
    EXPECT_EQ(test::readFile(mic), before);
    EXPECT_TRUE(toasts.shown.isEmpty());
    EXPECT_EQ(log.calls(), QStringList{"созвон: моста нет — пишу только микрофон"});

    // A file that is no plug-in: the loader's error, still the microphone.
    test::writeFile(home.path() + "/broken.so", "not a library");
    log.clear();
    CallCapture *broken = make(true, home.path() + "/broken.so");
    EXPECT_EQ(broken->bridge(), nullptr);
    ASSERT_FALSE(log.calls().isEmpty());
    EXPECT_TRUE(log.calls().first().startsWith("созвон: мост не загрузился — "));
}

// With the setting off nothing starts and the microphone file stays.
TEST_F(CallCaptureTest, TheSettingOffLeavesTheMicrophone)
{
    CallCapture *c = make(false);
    EXPECT_FALSE(c->enabled());
    const QString mic = micFile(std::vector<float>(1600, 0.25f));
    const QByteArray before = test::readFile(mic);
    c->start(QUuid::createUuid());
    EXPECT_FALSE(c->track());
    EXPECT_FALSE(finishNow(*c, mic));
    EXPECT_EQ(test::readFile(mic), before);
    EXPECT_TRUE(log.calls().isEmpty());
    EXPECT_TRUE(QDir(CallCapture::trackFolder()).entryList(QDir::Files).isEmpty());

    c->requestPermission(); // turns the setting on, stored
    EXPECT_TRUE(c->enabled());
    EXPECT_EQ(settings->value("callCaptureOn"), QVariant(true));
    c->setEnabled(false);
    EXPECT_EQ(settings->value("callCaptureOn"), QVariant(false));
}

TEST_F(CallCaptureTest, EventsChangeStateLogAndToast)
{
    struct Case {
        const char *json;
        bool active, permitted;
        QString line;     // empty: none
        QStringList toast; // empty: none
    };
    const QList<Case> cases = {
        {R"({"event":"started"})", true, true, "созвон: системный звук идёт",
         {"person.wave.2.fill", "Созвон", "пишу и собеседников"}},
        {R"({"event":"stopped","reason":"сервер ушёл"})", true, true, "созвон: поток системного звука оборвался — сервер ушёл", {}},
        {R"({"event":"failed","reason":"нет дисплея"})", false, true,
         "созвон: системный звук не пишется — нет дисплея; дальше только микрофон",
         {"speaker.slash.fill", "Собеседников не слышно", "пишу только ваш голос"}},
        {R"({"event":"denied"})", false, false,
         "созвон: нет разрешения на запись системного звука — пишу только микрофон",
         {"speaker.slash.fill", "Собеседников не слышно", "нужно разрешение — «Планы» → «Созвон»"}},
        {R"({"event":"other"})", true, true, {}, {}},
        {R"({"event":"failed","code":3})", true, true, {}, {}}, // a value that is not text
        {R"({"reason":"x"})", true, true, {}, {}},
        {R"(["started"])", true, true, {}, {}},
        {"не JSON", true, true, {}, {}},
    };
    for (const Case &k : cases) {
        CallCapture *c = make(true);
        ASSERT_NE(c->bridge(), nullptr);
        Toasts toasts;
        c->start(QUuid::createUuid(), toasts.hook());
        log.clear();
        c->handleEvent(QString::fromUtf8(k.json));
        EXPECT_EQ(c->active(), k.active) << k.json;
        EXPECT_EQ(c->permitted(), k.permitted) << k.json;
        EXPECT_EQ(log.calls(), k.line.isEmpty() ? QStringList() : QStringList{k.line}) << k.json;
        EXPECT_EQ(toasts.shown, k.toast.isEmpty() ? QList<QStringList>() : QList<QStringList>{k.toast}) << k.json;
        EXPECT_TRUE(c->track()) << "the microphone recording goes on";
        c->cancel();
    }
}

// Events that arrive after the finish or the cancel find nothing to change.
TEST_F(CallCaptureTest, LateEventsAndCancel)
{
    CallCapture *c = make(true);
    Toasts toasts;
    const QUuid id = QUuid::createUuid();
    c->start(id, toasts.hook());
    ASSERT_TRUE(test::waitFor([&] { return QFileInfo(CallCapture::trackPath(id)).size() > 44; }, 10000));
    c->cancel();
    EXPECT_FALSE(QFile::exists(CallCapture::trackPath(id))) << "the track goes with the cancel";
    EXPECT_FALSE(c->active());
    const int before = toasts.shown.size();
    c->handleEvent(R"({"event":"denied"})");
    EXPECT_TRUE(c->permitted());
    EXPECT_EQ(toasts.shown.size(), before);

    const QString mic = micFile(std::vector<float>(1600, 0.25f));
    c->start(QUuid::createUuid(), toasts.hook());
    finishNow(*c, mic);
    log.clear();
    c->handleEvent(R"({"event":"failed","reason":"поздно"})");
    EXPECT_TRUE(log.calls().isEmpty());
}

// Tracks over an hour old go when the call capture is made; younger stay.
TEST_F(CallCaptureTest, OldTracksAreSwept)
{
    QDir().mkpath(CallCapture::trackFolder());
    const QString old = CallCapture::trackFolder() + "/old.wav", young = CallCapture::trackFolder() + "/young.wav";
    test::writeFile(old, "x");
    test::writeFile(young, "y");
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QFile f(old);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(now.addSecs(-3700), QFileDevice::FileModificationTime));
    f.close();
    QFile g(young);
    ASSERT_TRUE(g.open(QIODevice::ReadWrite));
    ASSERT_TRUE(g.setFileTime(now.addSecs(-3500), QFileDevice::FileModificationTime));
    g.close();
    std::optional<int> removed;
    settings->setValue(QStringLiteral("callCaptureOn"), false);
    CallCapture c(settings.get(), QStringLiteral(DUNMAR_BRIDGE_PLUGIN));
    QObject::connect(&c, &CallCapture::swept, [&](int n) { removed = n; });
    ASSERT_TRUE(test::waitFor([&] { return removed.has_value(); }));
    EXPECT_EQ(*removed, 1);
    EXPECT_FALSE(QFile::exists(old));
    EXPECT_TRUE(QFile::exists(young));
    EXPECT_TRUE(log.calls().contains("созвон: убрал старых дорожек — 1"));
}

#include <QTimeZone>

// A call track goes once it is more than an hour old: an hour old it stays.
TEST(CallTracks, ATrackExactlyAnHourOldStays)
{
    test::ScopedHome home;
    ASSERT_TRUE(QDir().mkpath(CallCapture::trackFolder()));
    const QDateTime now = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), QTimeZone::utc());
    const struct {
        const char *name;
        qint64 age;
        bool kept;
    } cases[] = {{"hour.wav", 3600, true}, {"hourAndASecond.wav", 3601, false}};
    for (const auto &c : cases) {
        QFile f(CallCapture::trackFolder() + "/" + c.name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        ASSERT_TRUE(f.flush());
        ASSERT_TRUE(f.setFileTime(now.addSecs(-c.age), QFileDevice::FileModificationTime));
    }
    EXPECT_EQ(CallCapture::sweepOldTracks(now), 1);
    for (const auto &c : cases)
        EXPECT_EQ(QFile::exists(CallCapture::trackFolder() + "/" + c.name), c.kept) << c.name;
}
