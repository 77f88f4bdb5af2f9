#include "plans/QuoteLocator.h"
#include "plans/PlansTestSupport.h"

#include "support/RandomInput.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace dunmar;

// Damaged recordings and times from a damaged record: an excerpt is made
// only from a readable recording, never runs past the file, and is the only
// file left in the folder.
TEST(QuoteFilesRandom, ExcerptsOfDamagedRecordingsStayInsideTheFile)
{
    test::ScopedHome home;
    const QString good = home.path() + "/good.wav";
    test::writeRecording(good, 3);
    const QByteArray valid = test::readFile(good);
    const QString folder = home.path() + "/scratch";
    const QString file = home.path() + "/input.wav";
    test::Mutator mutator(20261217);
    test::ReachCount reach;
    for (int i = 0; i < 300; ++i) {
        const QByteArray bytes = mutator.chance(70) ? mutator.mutateBytes(valid) : valid;
        test::writeFile(file, bytes);
        const double from = mutator.chance(50) ? mutator.below(40) / 10.0 : mutator.edgeNumber();
        const double to = mutator.chance(50) ? from + mutator.below(40) / 10.0 : mutator.edgeNumber();
        const auto excerpt = quoteLocator::cutExcerpt(file, from, to, folder);
        reach.count(excerpt.has_value());
        if (!excerpt)
            continue;
        const auto source = readWavInfo(file);
        const auto cut = readWavInfo(*excerpt);
        ASSERT_TRUE(source && cut);
        EXPECT_GT(cut->frames, 0);
        EXPECT_LE(cut->frames, source->frames);
        EXPECT_LE(double(cut->frames), (to - from) * wav::sampleRate + 1);
        EXPECT_EQ(test::fileMode(*excerpt), 0600);
        QFile::remove(*excerpt);
    }
    EXPECT_GE(reach.reached, 60) << reach.reached << " of " << reach.tried;
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
}
