#include "TenMinutesPipeline.h"

#include "TenMinutes.h"
#include "WordErrors.h"

#include "platform/media/WavFile.h"
#include "platform/nn/ThreadPool.h"
#include "platform/nn/whisper/WhisperEngine.h"
#include "speech/SpeakerSeparator.h"
#include "speech/TurnBuilder.h"
#include "speech/WhisperTranscription.h"

#include <QFile>

#include <algorithm>
#include <chrono>

namespace dunmar::speech::bench {

namespace {

// The words the ten minutes speak (the turns of tenMinutesOfTwoVoices).
QStringList spokenWords()
{
    const QStringList sentences = test::officeSentences();
    QString text;
    for (std::size_t turn = 0; turn < tenMinutesOfTwoVoices().turns.size(); ++turn)
        text += sentences[qsizetype((turn / 2 + turn * 3) % std::size_t(sentences.size()))] + QLatin1Char(' ');
    return dunmar::bench::scoringWords(text);
}

} // namespace

QString writeTenMinutesWav(const std::filesystem::path &dir)
{
    const test::Conversation &c = tenMinutesOfTwoVoices();
    if (c.samples.empty())
        return {};
    const QString wav = QString::fromStdString((dir / "ten-minutes.wav").string());
    QFile file(wav);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    QByteArray pcm(qsizetype(c.samples.size() * 2), Qt::Uninitialized);
    for (std::size_t i = 0; i < c.samples.size(); ++i) {
        const auto v = qint16(std::clamp(c.samples[i], -1.0f, 1.0f) * 32767.0f);
        pcm[qsizetype(2 * i)] = char(v & 0xff);
        pcm[qsizetype(2 * i + 1)] = char((v >> 8) & 0xff);
    }
    file.write(wav::header(quint32(pcm.size())));
    file.write(pcm);
    return file.error() == QFileDevice::NoError ? wav : QString();
}

void runTenMinutes(benchmark::State &state, nn::WhisperEngine &engine, const QString &wav, bool scoreWords)
{
    const double seconds = tenMinutesOfTwoVoices().seconds();
    nn::ThreadPool::shared().setThreads(int(state.range(0)));
    qsizetype turns = 0, spans = 0;
    double transcribeSeconds = 0, separateSeconds = 0;
    QList<Word> heard;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        // English speech, as the English app transcribes it (the Russian app asks Whisper for Russian).
        heard = transcribeRecording(engine, {.path = wav, .duration = seconds, .englishApp = true});
        const auto t1 = std::chrono::steady_clock::now();
        const QVector<float> samples = readWavSamples(wav);
        const QList<SpeakerSegment> voices = SpeakerSeparator::separate(samples.constData(), std::size_t(samples.size()));
        QList<SpeakerSpan> speakerSpans;
        for (const SpeakerSegment &s : voices)
            speakerSpans.append({double(s.start), double(s.end), s.speaker});
        const auto [built, order] = TurnBuilder::build(TurnBuilder::unifySentences(TurnBuilder::assignSpeakers(heard, speakerSpans)));
        const auto t2 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(order.size());
        turns = built.size();
        spans = voices.size();
        transcribeSeconds = std::chrono::duration<double>(t1 - t0).count();
        separateSeconds = std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["audio_s"] = seconds;
    state.counters["transcribe_s"] = transcribeSeconds;
    state.counters["speakers_s"] = separateSeconds;
    state.counters["words"] = double(heard.size());
    state.counters["speaker_spans"] = double(spans);
    state.counters["turns"] = double(turns);
    if (scoreWords) {
        QString text;
        for (const Word &w : heard)
            text += w.text + QLatin1Char(' ');
        const QStringList truth = spokenWords();
        state.counters["wer_pct"] = 100.0 * dunmar::bench::wordEdits(truth, dunmar::bench::scoringWords(text)) / double(truth.size());
    }
}

} // namespace dunmar::speech::bench
