#include "speech/WhisperTranscription.h"

#include "platform/media/WavFile.h"
#include "platform/nn/Tokenizer.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace dunmar::speech {

namespace transcription {
const QStringList creditPhrases{
    QStringLiteral("субтитр"),
    QStringLiteral("продолжение следует"),
    QStringLiteral("спасибо за просмотр"),
    QStringLiteral("dimatorzok"),
    QStringLiteral("редактор субтитров"),
    QStringLiteral("корректор"),
    QStringLiteral("подписывайтесь"),
    QStringLiteral("ставьте лайк"),
    QStringLiteral("amara.org"),
};
} // namespace transcription

QVector<float> levelSpeechLoudness(const QVector<float> &samples)
{
    constexpr qsizetype frame = 320;
    if (samples.size() < 11 * frame)
        return samples;
    const qsizetype n = samples.size() / frame;
    std::vector<double> level(static_cast<std::size_t>(n));
    for (qsizetype f = 0; f < n; ++f) {
        double sum = 0;
        for (qsizetype k = 0; k < frame; ++k)
            sum += double(samples[f * frame + k]) * samples[f * frame + k];
        level[std::size_t(f)] = std::sqrt(sum / frame);
    }
    std::vector<double> sorted = level;
    std::sort(sorted.begin(), sorted.end());
    const double floor = sorted[std::size_t(std::min<qsizetype>(qsizetype(0.1 * double(n)), n - 1))];
    const double threshold = 2.5 * std::max(floor, 0.0005);
    std::vector<double> gain(static_cast<std::size_t>(n));
    double g = 1, window = 0;
    for (qsizetype f = 0; f < n; ++f) {
        window += level[std::size_t(f)];
        if (f >= 15)
            window -= level[std::size_t(f - 15)];
        const double smoothed = window / double(std::min<qsizetype>(f + 1, 15));
        const double target = smoothed <= threshold ? 1.0 : std::clamp(0.063 / smoothed, 1.0, 16.0);
        const double rate = g > target ? 0.5 : 0.08;
        g += rate * (target - g);
        gain[std::size_t(f)] = g;
    }
    QVector<float> out = samples;
    for (qsizetype f = 0; f < n; ++f) {
        const double from = gain[std::size_t(f)];
        const double to = f + 1 < n ? gain[std::size_t(f + 1)] : from;
        for (qsizetype k = 0; k < frame; ++k) {
            const double gk = from + (to - from) * double(k) / frame;
            out[f * frame + k] = float(std::tanh(gk * samples[f * frame + k]));
        }
    }
    return out;
}

namespace {

QString comparisonForm(const QString &text)
{
    QString out;
    for (const QChar c : text.toLower())
        if (c.isLetter())
            out += c;
    return out;
}

} // namespace

QList<Word> dropRepeatLoops(const QList<Word> &words)
{
    QStringList forms;
    for (const Word &w : words)
        forms << comparisonForm(w.text);
    QList<Word> out;
    qsizetype i = 0;
    const qsizetype total = words.size();
    while (i < total) {
        bool collapsed = false;
        for (qsizetype n = 1; n <= 4 && !collapsed; ++n) {
            if (total - i < 3 * n)
                break;
            QString joined;
            for (qsizetype k = 0; k < n; ++k)
                joined += forms[i + k];
            if (joined.isEmpty())
                continue;
            qsizetype copies = 1;
            while (i + (copies + 1) * n <= total) {
                bool same = true;
                for (qsizetype k = 0; k < n && same; ++k)
                    same = forms[i + copies * n + k] == forms[i + k];
                if (!same)
                    break;
                ++copies;
            }
            if (copies >= 3) {
                for (qsizetype k = 0; k < n; ++k)
                    out << words[i + k];
                i += copies * n;
                collapsed = true;
            }
        }
        if (!collapsed)
            out << words[i++];
    }
    return out;
}

QList<Word> dropPromptEcho(const QList<Word> &words, const QString &prompt)
{
    QStringList said;
    for (const QString &w : prompt.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        if (const QString form = comparisonForm(w); !form.isEmpty())
            said << form;
    if (said.size() < 3)
        return words;
    QStringList forms;
    for (const Word &w : words)
        forms << comparisonForm(w.text);
    QList<Word> out;
    for (qsizetype i = 0; i < words.size();) {
        qsizetype run = 0;
        if (const qsizetype at = forms[i].isEmpty() ? -1 : said.indexOf(forms[i]); at >= 0)
            while (i + run < words.size() && at + run < said.size() && forms[i + run] == said[at + run])
                ++run;
        if (run >= 3) {
            i += run;
            continue;
        }
        out << words[i++];
    }
    return out;
}

nn::EnergyVoiceActivity speechActivity()
{
    return nn::EnergyVoiceActivity{16000, 0.1, 0, 0.004f};
}

bool keepSegment(const nn::WhisperSegment &segment)
{
    static const QRegularExpression special(QStringLiteral("<\\|[^|]*\\|>"));
    static const QRegularExpression bracketed(QStringLiteral("\\[[^\\]]*\\]"));
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    QString clean = QString::fromStdString(segment.text);
    clean.remove(special);
    clean.remove(bracketed);
    clean.replace(spaces, QStringLiteral(" "));
    clean = clean.trimmed().toLower();
    if (clean.isEmpty())
        return false;
    if (segment.noSpeechProb > transcription::noSpeechLimit && segment.avgLogProb < transcription::logProbLimit)
        return false;
    for (const QString &phrase : transcription::creditPhrases)
        if (clean.contains(phrase))
            return false;
    return true;
}

std::vector<int> vocabularyPrompt(const nn::Tokenizer *tokenizer, const nn::WhisperTokens &tokens, const QStringList &vocabulary)
{
    if (!tokenizer || vocabulary.isEmpty())
        return {};
    const QString text = QLatin1Char(' ') + vocabulary.join(QStringLiteral(", ")) + QLatin1Char('.');
    std::vector<int> out;
    for (int id : tokenizer->encode(text.toStdString())) {
        if (id < tokens.firstSpecial)
            out.push_back(id);
        if (int(out.size()) == transcription::promptTokenLimit)
            break;
    }
    return out;
}

nn::WhisperOptions whisperOptions(const nn::WhisperEngine &engine, const QStringList &vocabulary, bool englishApp)
{
    nn::WhisperOptions o;
    o.translate = false;
    o.language = englishApp ? "en" : "ru";
    o.temperature = 0;
    o.temperatureIncrement = 0.2f;
    o.temperatureFallbacks = 5;
    o.sampleLength = 224;
    o.topK = 5;
    o.usePrefillPrompt = true;
    o.skipSpecialTokens = true;
    o.timestamps = true;
    o.wordTimestamps = true;
    o.windowClipTime = 1.0;
    o.promptTokens = vocabularyPrompt(&engine.tokenizer(), engine.tokens(), vocabulary);
    o.suppressBlank = false;
    o.compressionRatioThreshold = 2.4f;
    o.logProbThreshold = -1.0f;
    o.firstTokenLogProbThreshold = -1.5f;
    o.noSpeechThreshold = 0.6f;
    o.concurrentWorkers = 2;
    o.chunkByVoiceActivity = true;
    return o;
}

int transcriptionPercent(double nextStart, double duration)
{
    const double fraction = duration <= 1 ? nextStart : nextStart / duration;
    return int(std::min(fraction, 1.0) * 100);
}

void reportTranscriptionProgress(TranscriptionSteps *steps, int percent)
{
    if (!steps || steps->isEmpty() || !steps->firstStepActive())
        return;
    steps->setStepDetail(0, QString::number(percent) + QLatin1Char('%'));
    steps->stepProgress();
}

SampleReader wavSampleReader()
{
    return [](const QString &path, double length, double start) { return readWavSamples(path, length, start); };
}

QList<Word> transcribeRecording(nn::WhisperEngine &engine, const TranscriptionRequest &request, const SampleReader &read,
                                const std::atomic<bool> *cancel, const std::function<void(int)> &progress)
{
    return transcribeRecording(engine, whisperOptions(engine, request.vocabulary, request.englishApp), request.path,
                               request.duration, read, cancel, progress);
}

QList<Word> transcribeRecording(nn::WhisperEngine &engine, const nn::WhisperOptions &options, const QString &path,
                                double duration, const SampleReader &read, const std::atomic<bool> *cancel,
                                const std::function<void(int)> &progress)
{
    engine.setVoiceActivity(speechActivity());
    const double limit = duration <= 0.1 ? 0.1 : duration;
    QList<Word> words;
    double start = 0;
    do {
        if (cancel && cancel->load())
            throw TranscriptionCancelled();
        const QVector<float> levelled = levelSpeechLoudness(read(path, transcription::windowSeconds, start));
        if (levelled.size() > transcription::smallestWindow) {
            for (const nn::WhisperResult &result : engine.transcribe(levelled.constData(), std::size_t(levelled.size()), options))
                for (const nn::WhisperSegment &segment : result.segments) {
                    if (!keepSegment(segment))
                        continue;
                    for (const nn::WhisperWord &w : segment.words)
                        words << Word{QString::fromStdString(w.text), start + double(w.start), start + double(w.end), std::nullopt};
                }
        }
        start += transcription::windowSeconds;
        if (progress)
            progress(transcriptionPercent(start, duration));
    } while (start < limit);
    const QString prompt = QString::fromStdString(engine.tokenizer().decode(options.promptTokens, true));
    return dropRepeatLoops(dropPromptEcho(words, prompt));
}

} // namespace dunmar::speech
