// Damaged and foreign files handed to the join and the length reader.
#include "VoiceTestSupport.h"

#include "platform/media/AudioDuration.h"
#include "platform/media/AudioJoin.h"
#include "platform/media/WavFile.h"
#include "support/RandomInput.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace dunmar;
using namespace dunmar::test;

TEST(AudioJoinRandom, DamagedInputsNeverCrashAndLeaveNoStrayFile)
{
    QTemporaryDir dir;
    const QString good = dir.filePath("good.m4a");
    ASSERT_TRUE(writeM4a(good, tone(440, 0.5)));
    const QByteArray valid = readFile(good);
    WavWriter(dir.filePath("pcm.wav")).append(tone(660, 0.2).constData(), 3200);
    const QByteArray wav = readFile(dir.filePath("pcm.wav"));

    Mutator m(4601);
    ReachCount opened;    // the length reader read a length
    ReachCount joinedIn;  // the join placed the damaged file
    for (int i = 0; i < 240; ++i) {
        QByteArray bytes;
        switch (i % 5) {
        case 0: bytes = valid.left(m.below(int(valid.size()))); break; // truncated
        case 1: bytes = m.mutateBytes(valid); break;
        case 2: { // random bytes
            bytes.resize(m.below(4096));
            for (char &c : bytes)
                c = char(m.below(256));
            break;
        }
        case 3: bytes = i % 2 ? QByteArray() : m.mutateBytes(wav); break; // zero length, another container
        case 4: bytes = m.mutateBytes(m.mutateBytes(valid)); break;
        }
        const QString input = dir.filePath("input.m4a");
        writeFile(input, bytes);
        const auto seconds = audioFileDuration(input);
        opened.count(seconds.has_value());
        if (seconds)
            EXPECT_TRUE(std::isfinite(*seconds) && *seconds >= 0) << i;

        const QString alone = dir.filePath("alone.m4a");
        const int placedAlone = joinAudioFiles({input}, alone);
        EXPECT_EQ(QFile::exists(alone), placedAlone > 0) << i;
        QFile::remove(alone);

        const QString both = dir.filePath("both.m4a");
        const int placed = joinAudioFiles({good, input}, both);
        EXPECT_GE(placed, 1) << i << ": the good file is always placed";
        EXPECT_TRUE(QFile::exists(both)) << i;
        joinedIn.count(placed == 2);
        QFile::remove(both);
        EXPECT_EQ(filesIn(dir.path()), QStringList({"good.m4a", "input.m4a", "pcm.wav"})) << i;
    }
    EXPECT_EQ(opened.tried, 240);
    // Flipped bytes mostly leave a readable file; cuts and noise mostly do not.
    EXPECT_GE(opened.reached, 40) << opened.reached;
    EXPECT_GE(joinedIn.reached, 15) << joinedIn.reached; // a flip inside the samples leaves the file joinable
    EXPECT_LT(opened.reached, 240);
}
