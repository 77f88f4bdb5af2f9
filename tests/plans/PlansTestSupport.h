#pragma once

#include "meetings/ClipPlayer.h"
#include "meetings/Meeting.h"
#include "platform/media/WavFile.h"
#include "plans/TaskSourceModel.h"

#include <QList>
#include <QString>

#include <cmath>
#include <memory>
#include <vector>

namespace dunmar::test {

// Where the player's clips go in these tests; `fail` makes it refuse.
class RecordedOutput final : public ClipOutput
{
public:
    QList<QByteArray> *started;
    bool fail = false;
    explicit RecordedOutput(QList<QByteArray> *s, bool failing = false) : started(s), fail(failing) {}
    bool start(const QByteArray &samples, QString *error) override
    {
        if (fail) {
            *error = QStringLiteral("нет устройства вывода");
            return false;
        }
        *started << samples;
        return true;
    }
    void stop() override {}
};

// A recording of `seconds` of a quiet tone.
inline void writeRecording(const QString &path, double seconds)
{
    WavWriter w(path);
    std::vector<float> samples(size_t(seconds * wav::sampleRate));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.1f * float(std::sin(double(i) * 0.05));
    w.append(samples.data(), qsizetype(samples.size()));
}

inline PlanTask planTask(const QString &title, bool done = false)
{
    PlanTask t;
    t.title = title;
    t.done = done;
    return t;
}

inline PlanStage planStage(const QString &title, QList<PlanTask> tasks)
{
    PlanStage s;
    s.title = title;
    s.tasks = std::move(tasks);
    return s;
}

// The source block of one plan task, wired as the plan screen wires it.
inline std::unique_ptr<TaskSourceModel> sourceBlock(Navigation *nav, MeetingStore *meetings, ClipPlayer *player,
                                                    const Meeting &m, const PlanTask &task)
{
    auto b = std::make_unique<TaskSourceModel>();
    b->setNav(nav);
    b->setMeetings(meetings);
    b->setPlayer(player);
    b->setMeetingId(m.id.toString(QUuid::WithoutBraces));
    b->setTaskId(task.id.toString(QUuid::WithoutBraces));
    return b;
}

} // namespace dunmar::test
