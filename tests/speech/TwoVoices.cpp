#include "TwoVoices.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include <cmath>
#include <numbers>
#include <numeric>

namespace dunmar::test {

namespace {

// The samples of a 16-bit mono RIFF file and its rate.
std::optional<std::pair<std::vector<float>, int>> readPcm(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return std::nullopt;
    int rate = 0;
    qsizetype at = 12;
    while (at + 8 <= bytes.size()) {
        const QByteArray id = bytes.mid(at, 4);
        qsizetype size = qFromLittleEndian<quint32>(bytes.constData() + at + 4);
        const qsizetype body = at + 8;
        if (id == "fmt " && size >= 16 && body + 16 <= bytes.size())
            rate = int(qFromLittleEndian<quint32>(bytes.constData() + body + 4));
        if (id == "data") {
            size = std::min(size, bytes.size() - body); // espeak-ng leaves the size open on a pipe
            std::vector<float> samples(std::size_t(size / 2));
            for (std::size_t i = 0; i < samples.size(); ++i)
                samples[i] = float(qFromLittleEndian<qint16>(bytes.constData() + body + 2 * qsizetype(i))) / 32768.f;
            if (rate <= 0)
                return std::nullopt;
            return std::make_pair(std::move(samples), rate);
        }
        at = body + size + (size & 1);
    }
    return std::nullopt;
}

// Windowed-sinc resampling to 16 kHz, cut off below the lower Nyquist rate.
// Output i sits at input position i × down / up; its weights depend only on
// i mod up, so they are worked out once per phase.
std::vector<float> to16k(const std::vector<float> &in, int rate)
{
    if (rate == 16000)
        return in;
    const long g = std::gcd(long(rate), 16000L);
    const long up = 16000 / g, down = rate / g;
    const double ratio = double(down) / double(up);
    const double cutoff = std::min(1.0, 1.0 / ratio) * 0.95;
    const long half = 16 * long(std::ceil(ratio));
    std::vector<std::vector<double>> phases(static_cast<std::size_t>(up));
    for (long p = 0; p < up; ++p) {
        const double frac = double(p * down % up) / double(up); // centre minus its floor
        auto &w = phases[std::size_t(p)];
        double total = 0;
        for (long k = -half; k <= half + 1; ++k) {
            const double x = (double(k) - frac) * cutoff;
            const double sinc = x == 0 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
            const double t = (double(k) - frac) / double(half + 1);
            const double window = 0.5 + 0.5 * std::cos(std::numbers::pi * std::clamp(t, -1.0, 1.0));
            w.push_back(sinc * window);
            total += sinc * window;
        }
        for (double &v : w)
            v /= total;
    }
    std::vector<float> out(std::size_t(double(in.size()) / ratio));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const long base = long(i) * down / up;
        const auto &w = phases[std::size_t(long(i) % up)];
        double sum = 0;
        for (long k = -half; k <= half + 1; ++k) {
            const long j = base + k;
            if (j >= 0 && j < long(in.size()))
                sum += in[std::size_t(j)] * w[std::size_t(k + half)];
        }
        out[i] = float(sum);
    }
    return out;
}

} // namespace

std::optional<std::vector<float>> speak(const QString &voice, const QString &text, const QStringList &options)
{
    QTemporaryDir dir;
    if (!dir.isValid())
        return std::nullopt;
    const QString path = dir.filePath(QStringLiteral("clip.wav"));
    QProcess p;
    p.start(QStringLiteral("espeak-ng"), QStringList{QStringLiteral("-v"), voice, QStringLiteral("-w"), path} + options + QStringList{text});
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return std::nullopt;
    auto pcm = readPcm(path);
    if (!pcm)
        return std::nullopt;
    std::vector<float> samples = to16k(pcm->first, pcm->second);
    // Cut the clip's own silence at both ends.
    const auto loud = [](float s) { return std::fabs(s) > 0.003f; };
    const auto first = std::find_if(samples.begin(), samples.end(), loud);
    const auto last = std::find_if(samples.rbegin(), samples.rend(), loud).base();
    if (first >= last)
        return std::nullopt;
    return std::vector<float>(first, last);
}

Conversation converse(const QStringList &voices, const QStringList &sentences, int turnCount, double pauseSeconds)
{
    Conversation out;
    const std::size_t pause = std::size_t(pauseSeconds * 16000);
    out.samples.assign(pause, 0.f);
    for (int t = 0; t < turnCount; ++t) {
        const int speaker = t % int(voices.size());
        const auto clip = speak(voices[speaker], sentences[t % sentences.size()]);
        if (!clip)
            return {};
        const double start = double(out.samples.size()) / 16000.0;
        out.samples.insert(out.samples.end(), clip->begin(), clip->end());
        out.turns.push_back({start, double(out.samples.size()) / 16000.0, speaker});
        out.samples.insert(out.samples.end(), pause, 0.f);
    }
    return out;
}

QStringList officeSentences()
{
    return {
        QStringLiteral("Good morning, shall we go through the plan for this week?"),
        QStringLiteral("Yes, the quarterly report is due on Friday and the figures are late."),
        QStringLiteral("I can ask the finance team to send them by Wednesday."),
        QStringLiteral("That would help. Who is preparing the slides for the client?"),
        QStringLiteral("Maria started them yesterday, but she needs the new prices."),
        QStringLiteral("Then let us fix the prices today and send them after lunch."),
        QStringLiteral("Agreed. What about the office move next month?"),
        QStringLiteral("The movers come on the twelfth, so everybody should pack by then."),
        QStringLiteral("Please remind me to book the meeting room for Thursday."),
        QStringLiteral("Sure, and I will write the minutes of this call tonight."),
    };
}

} // namespace dunmar::test
