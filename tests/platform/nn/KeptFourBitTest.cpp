#include "TinyModel.h"

#include "platform/nn/Model.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <random>

using namespace dunmar::nn;
using namespace dunmar::nn::test;

namespace {

std::vector<int> someTokens(int count, int vocab, unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<int> out(static_cast<std::size_t>(count));
    for (int &t : out)
        t = int(rng() % unsigned(vocab));
    return out;
}

std::vector<float> allLogits(Model &m, const std::vector<int> &tokens)
{
    std::vector<float> out(tokens.size() * std::size_t(m.config().vocabSize));
    KvCache cache;
    m.forward(tokens.data(), int(tokens.size()), cache, out.data(), true);
    return out;
}

std::string readAll(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeAll(const std::string &path, const std::string &bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The resident size of every mapping of `path` in this process, from /proc/self/smaps.
long residentKb(const std::string &path)
{
    std::ifstream in("/proc/self/smaps");
    std::string line;
    bool mine = false;
    long kb = 0;
    while (std::getline(in, line)) {
        const bool header = !line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) && line.find('-') < line.find(' ');
        if (header)
            mine = line.size() >= path.size() && line.compare(line.size() - path.size(), path.size(), path) == 0;
        else if (mine && line.rfind("Rss:", 0) == 0)
            kb += std::atol(line.c_str() + 4);
    }
    return kb;
}

TinySpec published(TinySpec spec)
{
    spec.published = true;
    return spec;
}

} // namespace

// The first calibrated load makes the 4-bit form and keeps it beside the
// model; a later one maps it and answers to the bit as the first did, with
// the same bytes read a token.
TEST(KeptFourBit, ALaterLoadMapsTheKeptFormAndAnswersAsTheOneThatMadeIt)
{
    int families = 0;
    for (const TinyFamilyCase &c : tinyFamilies()) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const std::string folder = dir.path().toStdString();
        const TinySpec spec = published(c.spec);
        writeTinyModel(folder, spec);
        ThreadPool pool(3);
        const auto calibration = someTokens(48, spec.vocab, 3);
        const auto tokens = someTokens(40, spec.vocab, 4);
        auto made = Model::load(folder, pool, kernels(), LoadedWeights::FourBit, calibration);
        EXPECT_FALSE(made->fourBitFromFile());
        ASSERT_TRUE(QFile::exists(QString::fromStdString(fourBitFilePath(folder))));
        auto kept = Model::load(folder, pool, kernels(), LoadedWeights::FourBit, calibration);
        EXPECT_TRUE(kept->fourBitFromFile());
        EXPECT_EQ(kept->decodeBytesPerToken(), made->decodeBytesPerToken());
        EXPECT_EQ(kept->ownedBytes(), made->ownedBytes());
        EXPECT_EQ(allLogits(*kept, tokens), allLogits(*made, tokens));
        // Not calibrated, or as published: nothing is kept or read.
        auto plain = Model::load(folder, pool, kernels(), LoadedWeights::FourBit);
        EXPECT_FALSE(plain->fourBitFromFile());
        EXPECT_NE(allLogits(*plain, tokens), allLogits(*made, tokens));
        EXPECT_FALSE(Model::load(folder, pool, kernels(), LoadedWeights::AsPublished)->fourBitFromFile());
        EXPECT_TRUE(Model::load(folder, pool, kernels(), LoadedWeights::FourBit, calibration)->fourBitFromFile());
        ++families;
    }
    EXPECT_EQ(families, 3);
}

// A 4-bit load hands back every page of the published file it read, the
// one that made the form and the one that took it; the model still answers.
TEST(KeptFourBit, AFourBitLoadLeavesNoneOfThePublishedFileResident)
{
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    const TinySpec spec = published(tinyFamilies().front().spec);
    writeTinyModel(folder, spec);
    const std::string file = std::filesystem::canonical(std::filesystem::path(folder) / "model.safetensors").string();
    ThreadPool pool(3);
    const auto calibration = someTokens(48, spec.vocab, 3);
    const auto tokens = someTokens(12, spec.vocab, 4);
    auto made = Model::load(folder, pool, kernels(), LoadedWeights::FourBit, calibration);
    EXPECT_EQ(residentKb(file), 0);
    auto kept = Model::load(folder, pool, kernels(), LoadedWeights::FourBit, calibration);
    ASSERT_TRUE(kept->fourBitFromFile());
    EXPECT_EQ(residentKb(file), 0);
    // The rows of the embedding come back from the file as the tokens need them.
    EXPECT_EQ(allLogits(*kept, tokens), allLogits(*made, tokens));
    EXPECT_GT(residentKb(file), 0);
}

// What the form was made from decides whether it is taken: other calibration
// tokens or other weights make it anew (and keep the new one); the same
// weights in a file with a new time and inode are known by their digest.
TEST(KeptFourBit, OtherWeightsOrCalibrationMakeItAnewTheSameWeightsCopiedDoNot)
{
    const TinySpec spec = published(TinySpec{});
    const auto calibration = someTokens(48, spec.vocab, 3);
    const auto tokens = someTokens(30, spec.vocab, 4);
    struct Case
    {
        const char *name;
        std::vector<int> calibration;
        bool otherWeights, copied, fromFile;
    };
    const std::vector<Case> cases = {
        {"the same", calibration, false, false, true},
        {"other calibration tokens", someTokens(48, spec.vocab, 9), false, false, false},
        {"other weights", calibration, true, false, false},
        {"the same weights copied anew", calibration, false, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const std::string folder = dir.path().toStdString();
        writeTinyModel(folder, spec);
        ThreadPool pool(2);
        Model::load(folder, pool, kernels(), LoadedWeights::FourBit, calibration);
        const std::string weights = folder + "/model.safetensors";
        if (c.otherWeights) {
            TinySpec other = spec;
            other.seed = 77;
            writeTinyModel(folder, other);
        }
        if (c.copied) {
            const std::string bytes = readAll(weights);
            std::filesystem::remove(weights);
            writeAll(weights, bytes);
        }
        auto again = Model::load(folder, pool, kernels(), LoadedWeights::FourBit, c.calibration);
        EXPECT_EQ(again->fourBitFromFile(), c.fromFile);
        // Made anew, it is what a load with no kept form makes, and it is kept.
        QTemporaryDir fresh;
        std::filesystem::copy(folder, fresh.path().toStdString(), std::filesystem::copy_options::recursive);
        std::filesystem::remove(fourBitFilePath(fresh.path().toStdString()));
        auto reference = Model::load(fresh.path().toStdString(), pool, kernels(), LoadedWeights::FourBit, c.calibration);
        EXPECT_EQ(allLogits(*again, tokens), allLogits(*reference, tokens));
        EXPECT_TRUE(Model::load(folder, pool, kernels(), LoadedWeights::FourBit, c.calibration)->fourBitFromFile());
    }
}

// A kept file is outside input: damaged anywhere (bytes changed, cut short,
// grown, its header's fields set to any value), it is never read as the
// form; the load makes the form anew, answers as a fresh load does, and keeps
// a sound file again.
TEST(KeptFourBit, DamagedFilesAreMadeAnew)
{
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    const TinySpec spec = published(TinySpec{});
    writeTinyModel(folder, spec);
    ThreadPool pool(2);
    const auto calibration = someTokens(48, spec.vocab, 3);
    const auto tokens = someTokens(20, spec.vocab, 4);
    const std::string path = fourBitFilePath(folder);
    auto made = Model::load(folder, pool, kernels(), LoadedWeights::FourBit, calibration);
    const std::vector<float> expected = allLogits(*made, tokens);
    const std::string sound = readAll(path);
    ASSERT_GT(sound.size(), 4096u);

    std::mt19937 rng(2027);
    int checked = 0, remade = 0;
    for (int i = 0; i < 120; ++i) {
        std::string bytes = sound;
        const int kind = i % 4;
        if (kind == 0) { // a few bytes changed anywhere
            for (int n = 1 + int(rng() % 3); n > 0; --n) {
                const std::size_t at = rng() % bytes.size();
                bytes[at] = char(bytes[at] ^ char(1 + rng() % 255));
            }
        } else if (kind == 1) { // cut short
            bytes.resize(rng() % bytes.size());
        } else if (kind == 2) { // grown
            bytes += std::string(1 + rng() % 200, char(rng()));
        } else { // a header field (the sizes, the arrays' places) set to any value
            const std::size_t field = 16 + 8 * (rng() % 13);
            for (int b = 0; b < 8; ++b)
                bytes[field + std::size_t(b)] = char(rng());
        }
        if (bytes == sound)
            continue;
        writeAll(path, bytes);
        auto loaded = Model::load(folder, pool, kernels(), LoadedWeights::FourBit, calibration);
        ++checked;
        ASSERT_FALSE(loaded->fourBitFromFile()) << "damage " << i;
        ASSERT_EQ(allLogits(*loaded, tokens), expected) << "damage " << i;
        remade += readAll(path) == sound;
    }
    EXPECT_EQ(checked, 120);
    EXPECT_EQ(remade, 120);
}
