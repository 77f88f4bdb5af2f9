// Our side of the peer comparison (scripts/bench-peers.sh): one measurement
// a call, printed as one JSON object, so the script can interleave it with
// the peers' runs on the same cores.
//
//   dunmar_peer_driver peaks <threads>
//       read bandwidth, float (FMA) and int8 (vpmaddubsw) peaks on <threads> threads,
//       and the speech engine's own int8 tile on data in the first-level cache
//   dunmar_peer_driver ten-minutes <out.wav> <out.txt>
//       ten minutes of two espeak-ng voices (bench/speech TenMinutes) and what is said
//   dunmar_peer_driver whisper <model folder> <threads> <clips.tsv> <decode window.wav> [<ten-minute.wav>]
//       the encoder on a 30 s window, decoder steps, greedy transcription of
//       each clip (lines "<wav>\t<language>") and, given, of the ten minutes
//   dunmar_peer_driver lm <model folder> <threads> <prompt tokens> <decode tokens>
//       prefill and decode of the calibrated 4-bit form the program loads
//   dunmar_peer_driver lm-load <model folder> <threads>
//       the load as the program loads it (tokeniser, calibrated 4-bit form):
//       with no kept 4-bit file (it is made), then again from the kept file;
//       resident memory after each and the process's peak
#include "FloatPeak.h"
#include "Peaks.h"
#include "ReferenceClips.h"
#include "TenMinutes.h"

#include "platform/nn/LanguageModel.h"
#include "platform/nn/Model.h"
#include "platform/nn/Spectrum.h"
#include "platform/nn/ThreadPool.h"
#include "platform/nn/whisper/Int8Matmul.h"
#include "platform/nn/whisper/WhisperEngine.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace dunmar::nn;
using Clock = std::chrono::steady_clock;

namespace {

double since(Clock::time_point t0)
{
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

void print(const QJsonObject &o)
{
    std::printf("%s\n", QJsonDocument(o).toJson(QJsonDocument::Compact).constData());
}

int peaks(int threads)
{
    ThreadPool &pool = ThreadPool::shared();
    pool.setThreads(threads);
    QJsonObject o{{"threads", threads}};
    {
        const std::size_t bytes = std::size_t(1) << 30;
        auto *buffer = static_cast<std::uint8_t *>(std::aligned_alloc(64, bytes));
        std::memset(buffer, 1, bytes);
        const int chunks = threads * 16;
        const std::size_t per = bytes / std::size_t(chunks);
        std::vector<std::uint64_t> sink(static_cast<std::size_t>(chunks), 0);
        pool.parallelFor(chunks, [&](int c) { sink[std::size_t(c)] = bench::readAll(buffer + std::size_t(c) * per, per); });
        double best = 0;
        for (int pass = 0; pass < 4; ++pass) {
            const auto t0 = Clock::now();
            pool.parallelFor(chunks, [&](int c) { sink[std::size_t(c)] += bench::readAll(buffer + std::size_t(c) * per, per); });
            best = std::max(best, double(bytes) / since(t0));
        }
        std::free(buffer);
        o["read_GBps"] = best / 1e9;
        o["sink"] = double(sink[0] & 0xff);
    }
    {
        constexpr std::int64_t rounds = 20'000'000;
        std::vector<float> keep(static_cast<std::size_t>(threads));
        const auto t0 = Clock::now();
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t)
            workers.emplace_back([&, t] { keep[std::size_t(t)] = dunmar::speech::bench::fmaLoop(rounds); });
        for (auto &w : workers)
            w.join();
        o["float_Gflops"] = double(rounds) * dunmar::speech::bench::kFlopsPerFmaRound * threads / since(t0) / 1e9;
    }
    {
        constexpr std::int64_t rounds = 20'000'000;
        std::vector<std::uint64_t> keep(static_cast<std::size_t>(threads));
        const auto t0 = Clock::now();
        pool.parallelFor(threads, [&](int i) { keep[std::size_t(i)] = bench::int8Loop(rounds); });
        o["int8_GMACs"] = double(rounds) * bench::kMacsPerInt8Round * threads / since(t0) / 1e9;
    }
    {
        // The int8 tile the products use, 4 rows × 16 outputs × 1024 inputs a
        // call, each thread on its own 20 KB: what the kernel does with no wait
        // on memory.
        constexpr int steps = 256, calls = 400'000;
        const int blocks = steps / kInt8BlockSteps;
        const detail::Int8Forms &forms = detail::int8Forms();
        const auto t0 = Clock::now();
        pool.parallelFor(threads, [&](int i) {
            std::mt19937 random{std::uint32_t(i)};
            std::vector<std::int8_t> panel(std::size_t(steps) * 64);
            std::vector<std::uint8_t> x(std::size_t(4 * steps) * 4);
            std::vector<std::int32_t> offset(std::size_t(blocks) * 16, 0);
            std::vector<float> sx(std::size_t(4 * blocks), 1e-3f), ws(std::size_t(blocks) * 16, 1e-3f), c(4 * 16);
            for (auto &w : panel)
                w = std::int8_t(int(random() % 127) - 63);
            for (auto &v : x)
                v = std::uint8_t(1 + random() % 255);
            for (int s = 0; s < steps; ++s)
                for (int j = 0; j < 64; ++j)
                    offset[std::size_t(s / kInt8BlockSteps) * 16 + std::size_t(j / 4)] += 128 * panel[std::size_t(s) * 64 + std::size_t(j)];
            for (int k = 0; k < calls; ++k)
                forms.tile(steps, x.data(), std::size_t(steps) * 4, sx.data(), std::size_t(blocks), 4, panel.data(), offset.data(), ws.data(),
                           c.data(), 16, false);
        });
        o["int8_tile_GMACs"] = double(calls) * steps * 4 * 16 * 4 * threads / since(t0) / 1e9;
        o["int8_tile_forms"] = QString::fromLatin1(forms.name);
    }
    print(o);
    return 0;
}

int tenMinutes(const char *wavPath, const char *textPath)
{
    using namespace dunmar::speech;
    const ::dunmar::test::Conversation &c = dunmar::speech::bench::tenMinutesOfTwoVoices();
    if (c.samples.empty()) {
        std::fprintf(stderr, "espeak-ng did not speak\n");
        return 1;
    }
    // The turns of tenMinutesOfTwoVoices: speaker turn % 2, sentence (turn / 2 + turn × 3) mod count.
    const QStringList sentences = ::dunmar::test::officeSentences();
    std::ofstream text(textPath);
    for (std::size_t turn = 0; turn < c.turns.size(); ++turn)
        text << sentences[qsizetype((turn / 2 + turn * 3) % std::size_t(sentences.size()))].toStdString() << "\n";
    std::ofstream wav(wavPath, std::ios::binary);
    const auto u32 = [&](std::uint32_t v) { wav.write(reinterpret_cast<const char *>(&v), 4); };
    const auto u16 = [&](std::uint16_t v) { wav.write(reinterpret_cast<const char *>(&v), 2); };
    const std::uint32_t data = std::uint32_t(c.samples.size() * 2);
    wav.write("RIFF", 4); u32(36 + data); wav.write("WAVEfmt ", 8); u32(16); u16(1); u16(1);
    u32(16000); u32(32000); u16(2); u16(16); wav.write("data", 4); u32(data);
    for (float s : c.samples)
        u16(std::uint16_t(std::int16_t(std::clamp(s, -1.0f, 1.0f) * 32767.0f)));
    print(QJsonObject{{"seconds", c.seconds()}, {"turns", int(c.turns.size())}});
    return 0;
}

int whisper(const std::string &folder, int threads, const char *clipsPath, const char *windowPath, const char *longPath)
{
    ThreadPool::shared().setThreads(threads);
    // The products the program opens this model on (float for tiny, int8 from base up).
    const auto engine = WhisperEngine::openFolder(folder, preferredProducts(WhisperConfig::fromFolder(folder)));
    const WhisperModel &model = engine->model();
    const WhisperTokens &tok = engine->tokens();
    QJsonObject o{{"threads", threads}};

    // The encoder on one 30 s window (its mel features made before the clock starts).
    std::vector<float> window = test::readReferenceWav(windowPath);
    window.resize(std::min(window.size(), engine->windowSamples()));
    const std::vector<float> mel = logMelFeatures(window.data(), window.size(), model.config().melBins, 3000);
    std::vector<float> encoded = model.encode(mel.data());
    auto t0 = Clock::now();
    encoded = model.encode(mel.data());
    o["encoder_s"] = since(t0);
    t0 = Clock::now();
    auto state = model.start(encoded);
    o["cross_kv_s"] = since(t0);

    // Decoder steps on that window: the prompt, then 64 steps on a fixed walk
    // of text tokens, as the peers' steps are timed (a step costs the same
    // whichever token it takes; choosing one is the engine's work, not the step's).
    constexpr int steps = 64;
    std::vector<float> logits = model.decode(*state, {tok.startOfTranscript, tok.language("en"), tok.transcribe, tok.noTimestamps});
    t0 = Clock::now();
    for (int s = 0; s < steps; ++s)
        logits = model.decode(*state, {220 + s});
    o["decoder_ms_per_token"] = since(t0) / steps * 1e3;
    o["decoder_bytes"] = double(model.decoderBytesPerStep());
    state.reset();

    // The clips, one greedy pass each as the references decode them.
    QJsonArray texts;
    double busy = 0, audio = 0;
    std::ifstream clips(clipsPath);
    std::string line;
    while (std::getline(clips, line)) {
        const auto tab = line.find('\t');
        if (tab == std::string::npos)
            continue;
        const std::vector<float> samples = test::readReferenceWav(line.substr(0, tab));
        const WhisperOptions options = test::referenceGreedy(line.substr(tab + 1));
        t0 = Clock::now();
        const WhisperResult r = engine->decodeWindow(samples.data(), samples.size(), options);
        busy += since(t0);
        audio += double(samples.size()) / 16000;
        texts.append(QString::fromStdString(r.text));
    }
    o["clips_s"] = busy;
    o["clips_audio_s"] = audio;
    o["clips_text"] = texts;

    if (longPath) {
        const std::vector<float> samples = test::readReferenceWav(longPath);
        WhisperOptions options = test::referenceGreedy("en");
        options.sampleLength = 224;
        t0 = Clock::now();
        const std::vector<WhisperResult> results = engine->transcribe(samples.data(), samples.size(), options);
        o["long_s"] = since(t0);
        o["long_audio_s"] = double(samples.size()) / 16000;
        std::string text;
        for (const WhisperResult &r : results)
            text += r.text + " ";
        o["long_text"] = QString::fromStdString(text);
    }
    print(o);
    return 0;
}

int lm(const std::string &folder, int threads, int promptTokens, int decodeTokens)
{
    ThreadPool &pool = ThreadPool::shared();
    pool.setThreads(threads);
    auto lm = LanguageModel::load(folder, pool, LoadedWeights::FourBit);
    Model *model = &lm->model();
    const int V = model->config().vocabSize;
    std::vector<float> logits(static_cast<std::size_t>(V));
    std::vector<int> prompt(static_cast<std::size_t>(promptTokens));
    std::mt19937 rng(1);
    for (int &t : prompt)
        t = int(rng() % unsigned(V));
    {
        KvCache warm;
        model->forward(prompt.data(), std::min(promptTokens, 16), warm, logits.data());
    }
    KvCache cache;
    auto t0 = Clock::now();
    model->forward(prompt.data(), promptTokens, cache, logits.data());
    const double prefill = since(t0);
    int token = int(std::max_element(logits.begin(), logits.end()) - logits.begin());
    t0 = Clock::now();
    for (int s = 0; s < decodeTokens; ++s) {
        model->forward(&token, 1, cache, logits.data());
        token = int(std::max_element(logits.begin(), logits.end()) - logits.begin());
    }
    const double decode = since(t0);
    print(QJsonObject{{"threads", threads},
           {"prefill_tok_s", promptTokens / prefill},
           {"decode_tok_s", decodeTokens / decode},
           {"decode_bytes", double(model->decodeBytesPerToken())},
           {"macs_per_token", model->macsPerToken(false)}});
    return 0;
}

// VmRSS or VmHWM of this process, in bytes.
double statusBytes(const char *key)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0)
            return std::atof(line.c_str() + std::strlen(key)) * 1024;
    return 0;
}

int lmLoad(const std::string &folder, int threads)
{
    ThreadPool &pool = ThreadPool::shared();
    pool.setThreads(threads);
    std::remove(fourBitFilePath(folder).c_str());
    auto t0 = Clock::now();
    auto first = LanguageModel::load(folder, pool, LoadedWeights::FourBit);
    const double made = since(t0);
    const double rssMade = statusBytes("VmRSS:");
    const double peakMade = statusBytes("VmHWM:");
    const double cacheBytes = double(first->model().ownedBytes());
    first.reset();
    t0 = Clock::now();
    auto again = LanguageModel::load(folder, pool, LoadedWeights::FourBit);
    const double kept = since(t0);
    const double rssKept = statusBytes("VmRSS:");
    print(QJsonObject{{"threads", threads},
           {"load_made_s", made},
           {"load_kept_s", kept},
           {"rss_after_made", rssMade},
           {"rss_after_kept", rssKept},
           {"peak_made", peakMade},
           {"four_bit_bytes", cacheBytes},
           {"file_bytes", double(again->model().mappedBytes())},
           {"kept_from_file", again->model().fourBitFromFile()}});
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const std::string what = argc > 1 ? argv[1] : "";
    try {
        if (what == "peaks" && argc == 3)
            return peaks(std::atoi(argv[2]));
        if (what == "ten-minutes" && argc == 4)
            return tenMinutes(argv[2], argv[3]);
        if (what == "whisper" && (argc == 6 || argc == 7))
            return whisper(argv[2], std::atoi(argv[3]), argv[4], argv[5], argc == 7 ? argv[6] : nullptr);
        if (what == "lm-load" && argc == 4)
            return lmLoad(argv[2], std::atoi(argv[3]));
        if (what == "lm" && argc == 6)
            return lm(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "dunmar_peer_driver: %s\n", e.what());
        return 1;
    }
    std::fprintf(stderr, "usage: dunmar_peer_driver peaks <threads> | ten-minutes <wav> <txt> | "
                         "whisper <folder> <threads> <clips.tsv> <window.wav> [<long.wav>] | "
                         "lm <folder> <threads> <prompt> <decode> | "
                         "lm-load <folder> <threads>\n");
    return 2;
}
