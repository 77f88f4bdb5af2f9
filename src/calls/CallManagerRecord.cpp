// Recording a call for analysis: start, pause, and the hand-off at the end.
#include "calls/CallManager.h"
#include "calls/CallRecorder.h"
#include "calls/rtc/Rtc.h"

#include "meetings/Meeting.h"
#include "platform/Paths.h"

#include <QFile>
#include <QPointer>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>

#include <qcorofuture.h>

namespace dunmar::calls {

namespace {
constexpr double shortestRecordingSeconds = 3;
}

void CallManager::toggleRecording()
{
    if (!m_recording) {
        startRecording();
        return;
    }
    setRecording(false);
    if (m_recorder)
        m_recorder->setPaused(true);
    for (auto *peer : m_peers)
        sendPayload(peer->account(), CallSignalPayload::recordingFlag(false, peer->device()));
}

void CallManager::startRecording()
{
    // Only a call under way is recorded: a recorder made between calls
    // would outlive nothing but be thrown away at the next call.
    if (!m_phase.live())
        return;
    if (!m_recorder) {
        auto recorder = CallRecorder::create();
        if (!recorder)
            return;
        m_recorder = recorder;
        if (auto *f = factory())
            f->audio().setRecorder(recorder);
    }
    m_recorder->setMicMuted(m_muted);
    m_recorder->setPaused(false);
    setRecording(true);
    for (auto *peer : m_peers)
        sendPayload(peer->account(), CallSignalPayload::recordingFlag(true, peer->device()));
}

QString CallManager::recordingLocation()
{
    return Paths::createNamedScratchFile(QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".wav"));
}

void CallManager::handOffRecording()
{
    if (!m_recorder)
        return;
    auto recorder = std::exchange(m_recorder, nullptr);
    const QString file = recordingLocation();
    if (file.isEmpty())
        return; // the recorder removes its spool files as it goes
    QCoro::connect(finishRecording(std::move(recorder), file, m_env.onRecording, m_env.systemUI, m_title, m_callID),
                   this, [] {});
}

QCoro::Task<> CallManager::finishRecording(std::shared_ptr<CallRecorder> recorder, QString file,
                                           std::function<void(const QString &, double)> onRecording, bool analyze,
                                           QString title, std::optional<QString> callID)
{
    QPointer<CallManager> self(this);
    // Reading and summing a whole call's tracks: never on the main thread.
    QFuture<std::optional<double>> finishing =
        QtConcurrent::run([recorder = std::move(recorder), file]() mutable {
            auto seconds = recorder->finish(file);
            recorder.reset();
            return seconds;
        });
    co_await finishing;
    const std::optional<double> seconds = finishing.result();
    if (!seconds || *seconds < shortestRecordingSeconds) {
        QFile::remove(file);
        co_return;
    }
    if (onRecording) {
        onRecording(file, *seconds); // the file is the callback's now
        co_return;
    }
    if (analyze && self)
        co_await self->analyzeRecording(file, title, callID);
}

QCoro::Task<> CallManager::analyzeRecording(QString file, QString title, std::optional<QString> callID)
{
    QPointer<CallManager> self(this);
    std::optional<QUuid> meetingID;
    if (analyzeCall) {
        auto handing = analyzeCall(file, title);
        meetingID = co_await handing;
    }
    QFile::remove(file); // the meeting record holds its own copy
    if (!self || !meetingID || !self->meetingFor)
        co_return;
    const std::optional<Meeting> meeting = self->meetingFor(*meetingID);
    if (!meeting || meeting->source != QLatin1String("call") || meeting->contact != title)
        co_return;
    if (auto *log = CallLog::shared())
        log->setRecordedMeeting(*meetingID, callID);
}

} // namespace dunmar::calls
