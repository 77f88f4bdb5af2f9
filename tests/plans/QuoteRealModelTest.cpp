#include "plans/QuoteRecognition.h"

#include "platform/media/WavFile.h"
#include "platform/nn/whisper/WhisperEngine.h"
#include "speech/SpeechModels.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace dunmar;

namespace {

// The speech model where the program looks for it: the data folder of the
// user, not the tests' home.
std::optional<QString> installedModel()
{
    const QByteArray testHome = qgetenv("DUNMAR_HOME");
    qunsetenv("DUNMAR_HOME");
    const QString folder = SpeechModels::whisperModelFolder();
    const bool installed = SpeechModels::whisperInstalled();
    qputenv("DUNMAR_HOME", testHome);
    if (!installed)
        return std::nullopt;
    return folder;
}

// The sentence spoken by espeak-ng, at 16 kHz.
QVector<float> spoken(const QString &text, const QString &folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("spoken.wav"));
    if (QProcess::execute(QStringLiteral("espeak-ng"), {QStringLiteral("-v"), QStringLiteral("ru"), QStringLiteral("-w"), path, text}) != 0)
        return {};
    const std::optional<WavInfo> info = readWavInfo(path);
    const QVector<float> in = readWavSamples(path);
    if (!info || in.size() < 2)
        return {};
    QVector<float> out;
    const double step = double(info->sampleRate) / wav::sampleRate;
    for (double t = 0; t < double(in.size() - 1); t += step) {
        const qsizetype i = qsizetype(t);
        const double frac = t - double(i);
        out << float(in[i] * (1 - frac) + in[i + 1] * frac);
    }
    return out;
}

// Seconds from the start of the samples to the first 10 ms that are not quiet.
double firstSound(const QVector<float> &samples)
{
    constexpr qsizetype frame = 160;
    for (qsizetype at = 0; at + frame <= samples.size(); at += frame) {
        double sum = 0;
        for (qsizetype i = at; i < at + frame; ++i)
            sum += double(samples[i]) * samples[i];
        if (std::sqrt(sum / frame) > 0.01)
            return double(at) / wav::sampleRate;
    }
    return 0;
}

} // namespace

TEST(QuoteRealModel, FindsTheSpokenQuoteWithinHalfASecond)
{
    const std::optional<QString> folder = installedModel();
    if (!folder)
        GTEST_SKIP() << "the published speech model is not installed where the program looks for it";
    QTemporaryDir dir;
    const QVector<float> before = spoken(QStringLiteral("Доброе утро, начинаем планёрку."), dir.path());
    const QVector<float> quote = spoken(QStringLiteral("Подготовлю отчёт к пятнице."), dir.path());
    const QVector<float> after = spoken(QStringLiteral("Потом обсудим бюджет."), dir.path());
    ASSERT_FALSE(before.isEmpty() || quote.isEmpty() || after.isEmpty()) << "espeak-ng did not speak";

    // 3 s of silence, the turn's three sentences 0.7 s apart, 3 s of silence.
    const auto silence = [](double seconds) { return QVector<float>(qsizetype(seconds * wav::sampleRate), 0.f); };
    const QVector<float> recording = silence(3) + before + silence(0.7) + quote + silence(0.7) + after + silence(3);
    const double turnStart = 3;
    const double quoteStart = turnStart + double(before.size()) / wav::sampleRate + 0.7 + firstSound(quote);
    const double turnEnd = double(recording.size()) / wav::sampleRate - 3;
    const QString path = dir.filePath(QStringLiteral("meeting.wav"));
    {
        WavWriter writer(path);
        ASSERT_TRUE(writer.append(recording.constData(), recording.size()));
    }

    const std::shared_ptr<nn::WhisperEngine> engine = nn::WhisperEngine::openFolder(folder->toStdString());
    const std::optional<quoteLocator::Window> place = quoteLocator::findExactPlace(
        QStringLiteral("подготовлю отчёт к пятнице"), path, turnStart, turnEnd, whisperQuoteRecogniser(engine, false),
        dir.filePath(QStringLiteral("scratch")));
    ASSERT_TRUE(place);
    EXPECT_NEAR(place->start, quoteStart, 0.5);
    EXPECT_GT(place->end, place->start);
    EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("scratch"))).entryList(QDir::Files).isEmpty());
}
