#include "VoiceFlowFixture.h"

#include <QFileInfo>

using namespace dunmar;
using namespace dunmar::test;

namespace {

void writeSilence(const QString &path, double seconds)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    WavWriter writer(path);
    std::vector<float> samples(std::size_t(seconds * 16000), 0.0f);
    writer.append(samples.data(), qsizetype(samples.size()));
}

const QUuid kId = QUuid::fromString(QStringLiteral("6F1C1B5E-2D3A-4C1B-9E8F-0A1B2C3D4E5F"));

} // namespace

TEST_F(VoiceFlowTest, RecoveryRestoresAMeeting)
{
    writeSilence(meetings.audioURL(kId), 90);
    settings.setValue(QStringLiteral("activeRecording"),
                      QVariantMap{{QStringLiteral("id"), QStringLiteral("6F1C1B5E-2D3A-4C1B-9E8F-0A1B2C3D4E5F")},
                                  {QStringLiteral("kind"), QStringLiteral("meeting")},
                                  {QStringLiteral("start"), 1772438400.0}});
    const auto text = flow.recoverInterrupted();
    EXPECT_EQ(text, QStringLiteral("Запись оборвалась, сохранено 1:30 — можно разобрать"));
    EXPECT_FALSE(settings.mapValue(QStringLiteral("activeRecording")));
    const Meeting *m = meetings.find(kId);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->title, QStringLiteral("Совещание"));
    EXPECT_EQ(m->createdAt, QDateTime::fromSecsSinceEpoch(1772438400, QTimeZone::utc()));
    EXPECT_DOUBLE_EQ(m->duration, 90);
    EXPECT_EQ(m->status, Meeting::Status::Recorded);
    EXPECT_EQ(m->failure, text);
}

TEST_F(VoiceFlowTest, RecoveryOfANoteMovesItIntoTheMeetings)
{
    writeSilence(VoiceFlow::recordingFileURL(kId), 5);
    settings.setValue(QStringLiteral("activeRecording"),
                      QVariantMap{{QStringLiteral("id"), QStringLiteral("6f1c1b5e-2d3a-4c1b-9e8f-0a1b2c3d4e5f")},
                                  {QStringLiteral("kind"), QStringLiteral("note")}});
    EXPECT_EQ(flow.recoverInterrupted(), QStringLiteral("Запись оборвалась, сохранено 0:05 — можно разобрать"));
    ASSERT_TRUE(meetings.find(kId));
    EXPECT_EQ(meetings.find(kId)->title, QStringLiteral("Заметка"));
    EXPECT_EQ(meetings.find(kId)->createdAt, clock->now()); // no start: the moment of recovery
    EXPECT_FALSE(QFileInfo::exists(VoiceFlow::recordingFileURL(kId)));
    EXPECT_TRUE(QFileInfo::exists(meetings.audioURL(kId)));
}

TEST_F(VoiceFlowTest, RecoveryOfANoteThatCannotBeMovedKeepsItWhereItIs)
{
    writeSilence(VoiceFlow::recordingFileURL(kId), 5);
    const QVariantMap marker{{QStringLiteral("id"), QStringLiteral("6F1C1B5E-2D3A-4C1B-9E8F-0A1B2C3D4E5F")},
                             {QStringLiteral("kind"), QStringLiteral("note")},
                             {QStringLiteral("start"), 1772438400.0}};
    settings.setValue(QStringLiteral("activeRecording"), marker);
    // A folder where the audio should go: no rename, copy or removal gets past it.
    ASSERT_TRUE(QDir().mkpath(meetings.audioURL(kId) + "/x"));
    EXPECT_EQ(flow.recoverInterrupted(), std::nullopt);
    EXPECT_FALSE(meetings.find(kId)) << "no record of audio that is not at its place";
    EXPECT_TRUE(QFileInfo(VoiceFlow::recordingFileURL(kId)).isFile());
    EXPECT_EQ(settings.mapValue(QStringLiteral("activeRecording")), marker);
    // Once the way is clear, the next start restores it.
    ASSERT_TRUE(QDir(meetings.audioURL(kId)).removeRecursively());
    EXPECT_EQ(flow.recoverInterrupted(), QStringLiteral("Запись оборвалась, сохранено 0:05 — можно разобрать"));
    ASSERT_TRUE(meetings.find(kId));
    EXPECT_TRUE(QFileInfo(meetings.audioURL(kId)).isFile());
    EXPECT_FALSE(QFileInfo::exists(VoiceFlow::recordingFileURL(kId)));
}

TEST_F(VoiceFlowTest, RecoveryMarkersThatRestoreNothing)
{
    struct Case { QVariantMap marker; double seconds; };
    const QString id = QStringLiteral("6F1C1B5E-2D3A-4C1B-9E8F-0A1B2C3D4E5F");
    const Case cases[] = {
        {{{QStringLiteral("id"), id}, {QStringLiteral("kind"), QStringLiteral("Note")}}, 5},
        {{{QStringLiteral("kind"), QStringLiteral("meeting")}}, 5},
        {{{QStringLiteral("id"), QStringLiteral("../../etc/passwd")}, {QStringLiteral("kind"), QStringLiteral("meeting")}}, 5},
        {{{QStringLiteral("id"), QStringLiteral("{6F1C1B5E-2D3A-4C1B-9E8F-0A1B2C3D4E5F}")}, {QStringLiteral("kind"), QStringLiteral("meeting")}}, 5},
        {{{QStringLiteral("id"), 42}, {QStringLiteral("kind"), QStringLiteral("meeting")}}, 5},
        {{{QStringLiteral("id"), id}, {QStringLiteral("kind"), QStringLiteral("meeting")}}, 1.5},
        {{{QStringLiteral("id"), id}, {QStringLiteral("kind"), QStringLiteral("call")}}, 0},
    };
    for (const Case &c : cases) {
        QFile::remove(meetings.audioURL(kId));
        if (c.seconds > 0)
            writeSilence(meetings.audioURL(kId), c.seconds);
        settings.setValue(QStringLiteral("activeRecording"), c.marker);
        EXPECT_EQ(flow.recoverInterrupted(), std::nullopt);
        EXPECT_FALSE(settings.mapValue(QStringLiteral("activeRecording")));
        EXPECT_EQ(meetings.count(), 0);
        if (c.seconds > 0)
            EXPECT_TRUE(QFileInfo::exists(meetings.audioURL(kId))); // the file stays
    }
}

TEST_F(VoiceFlowTest, RecoveryWaitsWhileTheFlowIsBusy)
{
    run(flow.start(VoiceKind::Note));
    const auto marker = settings.mapValue(QStringLiteral("activeRecording"));
    EXPECT_EQ(flow.recoverInterrupted(), std::nullopt);
    EXPECT_EQ(settings.mapValue(QStringLiteral("activeRecording")), marker);
}

// A cut-off recording of two seconds is kept; one a sample shorter is not.
TEST_F(VoiceFlowTest, RecoveryKeepsTwoSecondsAndNotLess)
{
    const QString id = QStringLiteral("6F1C1B5E-2D3A-4C1B-9E8F-0A1B2C3D4E5F");
    for (const auto &[samples, kept] : {std::pair(32000, true), std::pair(31999, false)}) {
        meetings.remove(kId);
        writeSilence(meetings.audioURL(kId), double(samples) / 16000);
        settings.setValue(QStringLiteral("activeRecording"),
                          QVariantMap{{QStringLiteral("id"), id}, {QStringLiteral("kind"), QStringLiteral("meeting")}});
        EXPECT_EQ(flow.recoverInterrupted().has_value(), kept) << samples;
        const Meeting *stored = meetings.find(kId);
        EXPECT_EQ(stored != nullptr, kept) << samples;
        if (stored) {
            EXPECT_DOUBLE_EQ(stored->duration, 2.0);
        }
    }
}
