#include "platform/media/WavFile.h"
#include "speech/SpeakerSeparator.h"

#include "TwoVoices.h"
#include "support/RandomInput.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace dunmar {
namespace {

void expectSound(const QList<SpeakerSegment> &segments, double seconds)
{
    float previous = 0;
    for (const SpeakerSegment &s : segments) {
        ASSERT_TRUE(std::isfinite(s.start) && std::isfinite(s.end));
        EXPECT_GE(s.start, previous);
        EXPECT_GT(s.end, s.start);
        EXPECT_LE(s.end, seconds + 1e-3);
        EXPECT_GE(s.speaker, 0);
        EXPECT_LT(s.speaker, segments.size());
        previous = s.end;
    }
}

// Damaged recordings: the WAV file's bytes cut, flipped, inserted or
// dropped, and samples replaced by NaN, infinities, huge values, clipped
// bursts or dropouts. Whatever reads, separates into sound segments.
TEST(SpeakerRandom, DamagedRecordingsSeparateIntoSoundSegments)
{
    const auto c = test::converse({test::kMaleVoice[0], test::kFemaleVoice[0]}, test::officeSentences(), 3);
    ASSERT_FALSE(c.samples.empty()) << "espeak-ng did not speak";
    QTemporaryDir dir;
    const QString valid = dir.filePath(QStringLiteral("valid.wav"));
    {
        WavWriter writer(valid);
        ASSERT_TRUE(writer.append(c.samples.data(), qsizetype(c.samples.size())));
    }
    QFile file(valid);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();

    test::Mutator mutator(20261217);
    test::ReachCount reach;
    const QString damaged = dir.filePath(QStringLiteral("damaged.wav"));
    for (int round = 0; round < 40; ++round) {
        QByteArray input = bytes;
        for (int k = 1 + mutator.below(3); k > 0; --k)
            input = mutator.mutateBytes(input);
        QFile out(damaged);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(input);
        out.close();
        QVector<float> samples = readWavSamples(damaged);
        // Sample-level damage on top.
        const float specials[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                  -std::numeric_limits<float>::infinity(), 1e30f, -1.f, 1.f, 0.f};
        if (!samples.isEmpty()) {
            const int runs = mutator.below(6);
            for (int r = 0; r < runs; ++r) {
                const int at = mutator.below(int(samples.size()));
                const int length = 1 + mutator.below(8000);
                const float value = specials[mutator.below(7)];
                for (int i = at; i < std::min(int(samples.size()), at + length); ++i)
                    samples[i] = value;
            }
        }
        const auto segments = SpeakerSeparator::separate(samples.constData(), std::size_t(samples.size()));
        expectSound(segments, double(samples.size()) / 16000.0);
        reach.count(!segments.isEmpty());
    }
    EXPECT_TRUE(reach.atLeast(60)) << reach.reached << " of " << reach.tried;
}

// Random options over a real recording never break the segments.
TEST(SpeakerRandom, AnyOptionsKeepSegmentsSound)
{
    const auto c = test::converse({test::kMaleVoice[0], test::kFemaleVoice[0]}, test::officeSentences(), 4);
    ASSERT_FALSE(c.samples.empty());
    test::Mutator mutator(7);
    test::ReachCount reach;
    for (int round = 0; round < 30; ++round) {
        SeparationOptions options;
        if (mutator.chance(50))
            options.speakerCount = mutator.below(12) - 2;
        if (mutator.chance(50))
            options.minActiveOffset = mutator.edgeNumber();
        if (mutator.chance(50))
            options.clusterDistanceThreshold = mutator.edgeNumber();
        if (mutator.chance(50))
            options.minClusterSize = mutator.below(20) - 3;
        const auto segments = SpeakerSeparator::separate(c.samples.data(), c.samples.size(), options);
        expectSound(segments, c.seconds());
        reach.count(!segments.isEmpty());
    }
    EXPECT_TRUE(reach.atLeast(50)) << reach.reached << " of " << reach.tried;
}

} // namespace
} // namespace dunmar
