#include "speech/WhisperTranscription.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

using namespace dunmar;
using namespace dunmar::speech;

namespace {

// 16-bit PCM mono WAV at any rate, resampled linearly to 16 kHz.
QVector<float> readSpeech(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.readAll();
    if (bytes.size() < 44)
        return {};
    quint32 rate = 0;
    std::memcpy(&rate, bytes.constData() + 24, 4);
    const qsizetype dataAt = bytes.indexOf("data") + 8;
    if (dataAt < 8 || rate == 0)
        return {};
    const qsizetype n = (bytes.size() - dataAt) / 2;
    std::vector<float> in(static_cast<std::size_t>(n));
    for (qsizetype i = 0; i < n; ++i) {
        qint16 v;
        std::memcpy(&v, bytes.constData() + dataAt + 2 * i, 2);
        in[std::size_t(i)] = float(v) / 32768.0f;
    }
    QVector<float> out;
    for (double t = 0; t < double(n - 1); t += double(rate) / 16000) {
        const qsizetype i = qsizetype(t);
        const double frac = t - double(i);
        out << float(in[std::size_t(i)] * (1 - frac) + in[std::size_t(i) + 1] * frac);
    }
    return out;
}

} // namespace

TEST(WhisperRealModel, TranscribesSpokenRussian)
{
    const QByteArray folder = qgetenv("DUNMAR_WHISPER_MODEL_DIR");
    if (folder.isEmpty() || !QFile::exists(QString::fromUtf8(folder) + QStringLiteral("/model.safetensors")))
        GTEST_SKIP() << "the published Whisper model is not on this machine (set DUNMAR_WHISPER_MODEL_DIR)";
    QTemporaryDir dir;
    const QString wav = dir.filePath(QStringLiteral("speech.wav"));
    ASSERT_EQ(QProcess::execute(QStringLiteral("espeak-ng"), {QStringLiteral("-v"), QStringLiteral("ru"), QStringLiteral("-w"), wav,
                                                              QStringLiteral("Привет. Сегодня мы обсуждаем договор.")}), 0);
    const QVector<float> samples = readSpeech(wav);
    ASSERT_GT(samples.size(), 16000);
    auto engine = nn::WhisperEngine::openFolder(folder.toStdString());
    const SampleReader reader = [&](const QString &, double, double start) { return start == 0 ? samples : QVector<float>(); };
    const QList<Word> words = transcribeRecording(*engine, {wav, double(samples.size()) / 16000, {QStringLiteral("договор")}, false}, reader);
    ASSERT_FALSE(words.isEmpty());
    QString text;
    double last = 0;
    for (const Word &w : words) {
        text += w.text;
        EXPECT_GE(w.start, last - 0.5);
        EXPECT_LE(w.start, w.end);
        last = w.start;
    }
    EXPECT_TRUE(text.toLower().contains(QStringLiteral("договор"))) << text.toStdString();
}
