#include "voiceflow/VoiceFlow.h"

#include "kit/Formatters.h"
#include "kit/SpeechModelOffer.h"
#include "kit/UiText.h"
#include "meetings/MeetingStore.h"
#include "meetings/RecordingFiles.h"
#include "platform/media/WavFile.h"
#include "platform/Clock.h"
#include "platform/JsonCoding.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/SettingsSuite.h"
#include "platform/Timer.h"
#include "speech/SentenceSplit.h"
#include "llm/Pending.h"
#include "tasks/TaskStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QThreadPool>

#include <cmath>

#include <sys/stat.h>

namespace dunmar {

namespace voiceFailure {
QString empty()
{
    return uiText("В записи не нашлось речи");
}
QString needsWiFi()
{
    return uiText("Модель речи скачается по Wi‑Fi — тогда и разберу запись");
}
QString speechModelMissing(const QString &reason)
{
    return speechModelOffer(reason, std::nullopt).message + uiText(". Запись сохранена — разберу её, когда модель будет готова.");
}
} // namespace voiceFailure

namespace {

QString idText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

void makeFolder(const QString &file, bool privateFolder)
{
    const QString folder = QFileInfo(file).absolutePath();
    QDir().mkpath(folder);
    if (privateFolder)
        ::chmod(QFile::encodeName(folder).constData(), 0700);
}

// Moves a file, copying then deleting across file systems.
bool moveFile(const QString &from, const QString &to)
{
    QFile::remove(to);
    if (QFile::rename(from, to))
        return true;
    if (!QFile::copy(from, to))
        return false;
    QFile::remove(from);
    return true;
}

} // namespace

VoiceFlow::VoiceFlow(SettingsSuite *settings, TaskStore *tasks, MeetingStore *meetings,
                     std::unique_ptr<VoiceRecorder> recorder, QObject *parent)
    : QObject(parent), m_settings(settings), m_tasks(tasks), m_meetings(meetings), m_recorder(std::move(recorder)),
      m_speech(new LiveSpeech(this)), m_timerStart(Clock::instance().now())
{
    QPointer<VoiceFlow> self(this);
    m_speech->onUpdate = [self](const QList<LiveSegment> &segments, const QString &tail) {
        if (self)
            self->updateLiveTranscript(segments, tail);
    };
    m_speech->onUnavailable = [self](const QString &reason) {
        if (!self)
            return;
        platform::log(QStringLiteral("живое распознавание: остановлено — ") + reason);
        self->setLiveAvailable(false);
    };
    m_recorder->onLevel = [self](float level) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, level] {
                if (self && self->m_level != level) {
                    self->m_level = level;
                    Q_EMIT self->levelChanged();
                }
            },
            Qt::QueuedConnection);
    };
    LiveSpeech *speech = m_speech;
    m_recorder->onSamples = [speech](const float *samples, qsizetype count) { speech->feed(samples, count); };
    m_recorder->onInterrupted = [self](bool began) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [self, began] { if (self) self->handleInterruption(began); },
            Qt::QueuedConnection);
    };
    m_recorder->onEngineStopped = [self] {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [self] { if (self) self->handleEngineStopped(); }, Qt::QueuedConnection);
    };
    m_recorder->onEnded = [self](const QString &notice) {
        if (!self || self->m_phase.kind != VoicePhase::Kind::Recording)
            return;
        platform::log(QStringLiteral("запись прервалась: ") + notice);
        self->toast(QStringLiteral("mic.slash.fill"), uiText("Запись прервалась"), notice);
        QCoro::connect(self->stop(), self.data(), [] {});
    };
    resetLiveText();
}

VoiceFlow::~VoiceFlow()
{
    if (m_keptAwake && hooks.keepAwake)
        hooks.keepAwake(false);
    m_speech->onUpdate = {};
    m_speech->onUnavailable = {};
    m_recorder->onSamples = {};
    m_recorder->onLevel = {};
    m_recorder->onInterrupted = {};
    m_recorder->onEngineStopped = {};
}

// ---- state -----------------------------------------------------------------

void VoiceFlow::setPhase(const VoicePhase &phase)
{
    if (phase.kind != VoicePhase::Kind::Failed)
        m_needsSpeechModel = false;
    if (m_phase == phase)
        return;
    m_phase = phase;
    Q_EMIT phaseChanged();
    if (phase.kind == VoicePhase::Kind::Idle && m_settings && !speechWaiting().isEmpty()) {
        QPointer<VoiceFlow> self(this);
        QMetaObject::invokeMethod(
            this, [self] { if (self) self->analyzeWaiting(); }, Qt::QueuedConnection);
    }
}

void VoiceFlow::setKind(VoiceKind kind)
{
    if (m_kind == kind)
        return;
    m_kind = kind;
    Q_EMIT kindChanged();
}

void VoiceFlow::setSteps(QList<VoiceStep> steps)
{
    m_steps = std::move(steps);
    Q_EMIT stepsChanged();
}

void VoiceFlow::setLiveAvailable(bool available)
{
    if (m_liveAvailable == available)
        return;
    m_liveAvailable = available;
    Q_EMIT liveAvailableChanged();
}

QVariantList VoiceFlow::stepRows() const
{
    QVariantList rows;
    for (const VoiceStep &s : m_steps)
        rows.append(QVariantMap{{QStringLiteral("id"), s.id},
                                {QStringLiteral("label"), s.label},
                                {QStringLiteral("detail"), s.detail},
                                {QStringLiteral("state"), int(s.state)}});
    return rows;
}

void VoiceFlow::resetLiveText()
{
    const VoicePreferences p = prefs();
    m_transcript = LiveText{};
    m_transcript.fillers = p.fillers;
    m_transcript.removeFillers = p.removeFillers;
    Q_EMIT transcriptChanged();
}

VoicePreferences VoiceFlow::prefs() const
{
    return hooks.preferences ? hooks.preferences() : VoicePreferences{};
}

void VoiceFlow::toast(const QString &symbol, const QString &title, const QString &detail) const
{
    if (hooks.toast)
        hooks.toast(symbol, title, detail);
}

bool VoiceFlow::isBusy() const
{
    return m_phase.kind == VoicePhase::Kind::Recording || m_phase.kind == VoicePhase::Kind::Processing;
}

double VoiceFlow::elapsed() const
{
    if (m_paused)
        return m_pausedElapsed;
    return double(m_timerStart.msecsTo(Clock::instance().now())) / 1000.0;
}

MeetingStore *VoiceFlow::meetings() const
{
    return m_meetings;
}

void VoiceFlow::dismissResult()
{
    setPhase(VoicePhase::idle());
    setSteps({});
    m_noteResult.reset();
    Q_EMIT noteResultChanged();
    m_meetingID.reset();
    Q_EMIT meetingIDChanged();
    m_transcript = LiveText{};
    Q_EMIT transcriptChanged();
}

void VoiceFlow::writeRecordingMarker(const std::optional<QUuid> &id, VoiceKind kind, const std::optional<QDateTime> &start)
{
    if (!m_settings)
        return;
    if (!id || !start) {
        m_settings->remove(QLatin1String(kMarkerKey));
        return;
    }
    m_settings->setValue(QLatin1String(kMarkerKey),
                         QVariantMap{{QStringLiteral("id"), idText(*id)},
                                     {QStringLiteral("kind"), voiceKindText(kind)},
                                     {QStringLiteral("start"), double(start->toMSecsSinceEpoch()) / 1000.0}});
}

QString VoiceFlow::recordingFileURL(const QUuid &id)
{
    return QDir(Paths::cacheDir()).filePath(QStringLiteral("notes/") + idText(id) + QStringLiteral(".wav"));
}

QStringList VoiceFlow::recognitionWords() const
{
    QStringList candidates = prefs().vocabulary;
    if (hooks.extraWords)
        candidates += hooks.extraWords();
    QStringList words;
    QSet<QString> seen;
    for (const QString &candidate : std::as_const(candidates)) {
        const QString word = candidate.trimmed();
        if (word.isEmpty() || seen.contains(word.toLower()))
            continue;
        seen.insert(word.toLower());
        words.append(word);
        if (words.size() == recognitionWordsMax)
            break;
    }
    return words;
}

// ---- recording -------------------------------------------------------------

QCoro::Task<> VoiceFlow::start(VoiceKind kind)
{
    // A start, stop or continue already under way: this one is ignored (the
    // phase is tested only once, so it would run the same steps again).
    if (m_operating)
        co_return;
    if (m_phase.kind == VoicePhase::Kind::Recording && m_kind == kind) {
        co_await stop();
        co_return;
    }
    if (m_phase.kind == VoicePhase::Kind::Recording) {
        toast(QStringLiteral("mic.slash.fill"), uiText("Микрофон занят"), uiText("идёт запись"));
        co_return;
    }
    if (m_phase.kind == VoicePhase::Kind::Processing) {
        toast(QStringLiteral("sparkles"), uiText("Ещё разбираю"), uiText("прошлую запись"));
        co_return;
    }
    // No permission prompts here: access counts as granted.
    setKind(kind);
    m_recordingID = QUuid::createUuid();
    const QString path = kind == VoiceKind::Note ? recordingFileURL(m_recordingID)
                                                 : (m_meetings ? m_meetings->audioURL(m_recordingID) : QString());
    makeFolder(path, kind == VoiceKind::Note);
    m_recordingURL = path;
    resetLiveText();
    m_markers = 0;
    Q_EMIT markersChanged();
    m_markerTimes.clear();
    m_markerWords.clear();
    m_paused = false;
    m_pausedByInterruption = false;
    Q_EMIT pausedChanged();
    m_pausedElapsed = 0;
    m_noteResult.reset();
    Q_EMIT noteResultChanged();
    m_meetingID.reset();
    Q_EMIT meetingIDChanged();
    setSteps({});

    if (const auto error = m_recorder->start(path)) {
        platform::log(QStringLiteral("запись не началась: ") + *error);
        toast(QStringLiteral("mic.slash.fill"), uiText("Запись не началась"), *error);
        co_return;
    }
    if (kind == VoiceKind::Note)
        ::chmod(QFile::encodeName(path).constData(), 0600);
    m_timerStart = Clock::instance().now();
    setPhase(VoicePhase::recording());
    writeRecordingMarker(m_recordingID, m_kind, m_timerStart);
    platform::log(QStringLiteral("запись началась: ") + voiceKindText(kind));
    // A meeting may be an online call: its system sound is a second track.
    // A call started here records the microphone alone.
    m_callTrack = kind == VoiceKind::Meeting && bool(hooks.callTrack.start);
    if (m_callTrack) {
        QPointer<VoiceFlow> self(this);
        hooks.callTrack.start(m_recordingID, [self](const QString &symbol, const QString &title, const QString &detail) {
            if (self)
                self->toast(symbol, title, detail);
        });
    }
    // The streaming engine stays loaded while recording: it is the live
    // recogniser here, so the speech model is not released.
    co_await startLiveRecognition();
}

QCoro::Task<> VoiceFlow::startLiveRecognition()
{
    QPointer<VoiceFlow> self(this);
    std::optional<QString> error;
    {
        auto starting = m_speech->start(recognitionWords());
        error = co_await starting;
    }
    if (!self)
        co_return;
    if (error) {
        platform::log(QStringLiteral("живое распознавание: не началось — ") + *error + QStringLiteral(" (код ")
                      + QString::number(LiveSpeech::unavailableCode) + u')');
        setLiveAvailable(false);
        co_return;
    }
    setLiveAvailable(true);
    if (m_phase.kind != VoicePhase::Kind::Recording)
        m_speech->cancel();
}

void VoiceFlow::updateLiveTranscript(const QList<LiveSegment> &segments, const QString &tail)
{
    QStringList texts;
    for (const LiveSegment &s : segments)
        texts.append(s.text);
    texts.append(tail);
    setTranscriptText(texts.join(u' '));
    scheduleFillerSweep();
}

void VoiceFlow::setTranscriptText(const QString &text)
{
    m_transcript.update(text, LiveText::clockNow());
    Q_EMIT transcriptChanged();
}

void VoiceFlow::scheduleFillerSweep()
{
    if (m_sweepPending || !m_transcript.removeFillers || m_transcript.fillerCount() == 0)
        return;
    m_sweepPending = true;
    // Redraws once the shown fillers have aged out.
    Timer::singleShot(fillerSweepMs, this, [this] {
        m_sweepPending = false;
        Q_EMIT transcriptChanged();
    });
}

void VoiceFlow::handleInterruption(bool began)
{
    if (m_phase.kind != VoicePhase::Kind::Recording)
        return;
    if (began) {
        if (!m_paused) {
            togglePause();
            m_pausedByInterruption = true;
        }
        return;
    }
    if (!m_pausedByInterruption || !m_paused)
        return;
    m_pausedByInterruption = false;
    Timer::singleShot(interruptionResumeMs, this, [this] {
        if (m_phase.kind == VoicePhase::Kind::Recording && m_paused)
            togglePause();
    });
}

void VoiceFlow::handleEngineStopped()
{
    Timer::singleShot(engineRestartMs, this, [this] {
        if (m_phase.kind == VoicePhase::Kind::Recording && !m_paused && !m_recorder->restartEngine())
            platform::log(QStringLiteral("запись: звук не перезапустился"));
    });
}

QCoro::Task<bool> VoiceFlow::finishCallTrack()
{
    if (!std::exchange(m_callTrack, false) || !hooks.callTrack.finish || !m_meetings)
        co_return false;
    auto finishing = hooks.callTrack.finish(m_meetings->audioURL(m_recordingID));
    const bool mixed = co_await finishing;
    co_return mixed;
}

void VoiceFlow::togglePause()
{
    if (m_phase.kind != VoicePhase::Kind::Recording)
        return;
    m_pausedByInterruption = false;
    if (!m_paused) {
        m_pausedElapsed = double(m_timerStart.msecsTo(Clock::instance().now())) / 1000.0;
        m_recorder->pause();
        m_level = 0;
        Q_EMIT levelChanged();
        if (m_callTrack && hooks.callTrack.pause)
            hooks.callTrack.pause();
        m_paused = true;
        Q_EMIT pausedChanged();
        return;
    }
    if (const auto error = m_recorder->resume()) {
        platform::log(QStringLiteral("запись: не продолжилась — ") + *error);
        if (!m_recorder->restartEngine())
            return;
        m_recorder->resume();
    }
    if (m_callTrack && hooks.callTrack.resume)
        hooks.callTrack.resume();
    m_timerStart = Clock::instance().now().addMSecs(-qint64(m_pausedElapsed * 1000.0 + 0.5));
    m_paused = false;
    Q_EMIT pausedChanged();
}

void VoiceFlow::mark()
{
    if (m_phase.kind != VoicePhase::Kind::Recording)
        return;
    m_markers += 1;
    m_markerTimes.append(elapsed());
    m_markerWords.append(m_transcript.wordCount());
    Q_EMIT markersChanged();
    toast(QStringLiteral("flag.fill"), uiText("Отметка · важное"), durationText(elapsed()));
}

QCoro::Task<> VoiceFlow::stop()
{
    if (m_phase.kind != VoicePhase::Kind::Recording || m_operating)
        co_return;
    m_operating = true;
    QPointer<VoiceFlow> self(this);
    const double seconds = m_recorder->stop();
    const double elapsedAtStop = elapsed();
    bool mixed = false;
    {
        auto finishing = finishCallTrack();
        mixed = co_await finishing;
    }
    if (!self)
        co_return;
    if (m_phase.kind != VoicePhase::Kind::Recording) {
        m_operating = false;
        co_return; // cancelled meanwhile
    }
    writeRecordingMarker(std::nullopt, m_kind, std::nullopt);
    platform::log(QStringLiteral("запись закончена: ") + QString::number(qint64(seconds)) + QStringLiteral(" с"));
    m_duration = std::max(seconds, elapsedAtStop);
    Q_EMIT durationChanged();
    co_await m_speech->finish();
    if (!self)
        co_return;
    m_operating = false;
    if (m_phase.kind != VoicePhase::Kind::Recording)
        co_return; // cancelled meanwhile
    const QList<LiveSegment> live = m_speech->segments();
    QStringList texts;
    for (const LiveSegment &segment : live)
        texts.append(segment.text);
    setTranscriptText(texts.join(u' '));
    beginBackgroundWork();
    if (m_appendTo) {
        co_await joinContinued(live, mixed);
        co_return;
    }
    if (m_kind == VoiceKind::Note)
        processNote();
    else
        processMeeting(m_recordingID, m_kind == VoiceKind::Call, mixed ? QList<LiveSegment>() : live, std::nullopt,
                       false);
}

QCoro::Task<> VoiceFlow::stopWithoutAnalysis()
{
    if (m_phase.kind != VoicePhase::Kind::Recording || m_operating)
        co_return;
    if (m_kind == VoiceKind::Note) {
        cancel();
        co_return;
    }
    m_operating = true;
    QPointer<VoiceFlow> self(this);
    const double seconds = m_recorder->stop();
    const double elapsedAtStop = elapsed();
    {
        auto finishing = finishCallTrack();
        co_await finishing;
    }
    if (!self)
        co_return;
    m_operating = false;
    if (m_phase.kind != VoicePhase::Kind::Recording)
        co_return; // cancelled meanwhile
    writeRecordingMarker(std::nullopt, m_kind, std::nullopt);
    m_speech->cancel();
    const double length = std::max(seconds, elapsedAtStop);
    const bool isCall = m_kind == VoiceKind::Call;
    if (const auto target = std::exchange(m_appendTo, std::nullopt)) {
        if (!m_meetings || !m_meetings->find(*target)) {
            ensureMeetingRecord(m_recordingID, isCall, length);
        } else {
            const RecordingResult joined = appendRecording(m_meetings->audioURL(m_recordingID), m_meetings->audioURL(*target));
            if (!joined.seconds) {
                platform::log(QStringLiteral("продолжение не склеилось — ") + joined.error);
                ensureMeetingRecord(m_recordingID, isCall, length);
            } else {
                m_meetings->update(*target, [&](Meeting &m) {
                    m.duration = *joined.seconds;
                    m.turns.clear();
                    m.failure.reset();
                    m.status = Meeting::Status::Recorded;
                });
            }
        }
    } else {
        ensureMeetingRecord(m_recordingID, isCall, length);
    }
    platform::log(QStringLiteral("запись закончена без разбора: ") + QString::number(qint64(length)) + QStringLiteral(" с"));
    endBackgroundWork();
    setPhase(VoicePhase::idle());
    setSteps({});
    m_noteResult.reset();
    Q_EMIT noteResultChanged();
    m_transcript = LiveText{};
    Q_EMIT transcriptChanged();
}

void VoiceFlow::cancelRun()
{
    if (m_runCancelled)
        *m_runCancelled = true;
    m_runCancelled.reset();
}

void VoiceFlow::cancel()
{
    cancelRun();
    m_workID = QUuid::createUuid();
    m_appendTo.reset();
    if (m_phase.kind == VoicePhase::Kind::Processing && m_kind != VoiceKind::Note && m_meetingID && m_meetings) {
        const QUuid id = *m_meetingID;
        if (const Meeting *m = m_meetings->find(id); m && m->status == Meeting::Status::Processing)
            m_meetings->update(id, [](Meeting &m) { m.status = Meeting::Status::Recorded; });
    }
    if (m_phase.kind == VoicePhase::Kind::Recording) {
        platform::log(QStringLiteral("запись отменена"));
        m_recorder->stop();
        m_pausedByInterruption = false;
        if (std::exchange(m_callTrack, false) && hooks.callTrack.cancel)
            hooks.callTrack.cancel();
        writeRecordingMarker(std::nullopt, m_kind, std::nullopt);
        m_speech->cancel();
        m_operating = false;
        if (m_kind != VoiceKind::Note && m_recordingURL)
            QFile::remove(*m_recordingURL);
    }
    if (m_kind == VoiceKind::Note && m_recordingURL)
        QFile::remove(*m_recordingURL);
    endBackgroundWork();
    setPhase(VoicePhase::idle());
    setSteps({});
    m_noteResult.reset();
    Q_EMIT noteResultChanged();
    m_transcript = LiveText{};
    Q_EMIT transcriptChanged();
}

void VoiceFlow::addResultTasks()
{
    if (!m_noteResult)
        return;
    QList<TaskItem> tasks = m_noteResult->tasks;
    for (TaskItem &t : tasks)
        t.isFresh = true;
    if (m_tasks) {
        m_tasks->add(tasks);
        // The summary is kept in the notes, as the result pane promises.
        VoiceNote note;
        QString title = m_noteResult->summary;
        const QStringList sentences = splitSentences(title);
        title = sentences.isEmpty() ? title.trimmed() : sentences.front();
        if (title.size() > 60)
            title = title.left(59).trimmed() + u'…';
        note.title = title;
        note.createdAt = Clock::instance().now();
        note.duration = m_noteResult->duration;
        note.rawText = m_noteRaw;
        note.cleanText = m_noteClean;
        note.taskCount = tasks.size();
        QList<VoiceNote> notes = m_tasks->notes();
        notes.prepend(note);
        m_tasks->replaceNotes(notes);
    }
    if (m_recordingURL)
        QFile::remove(*m_recordingURL);
    dismissResult();
}

// ---- recovery, import, continuation, re-analysis ---------------------------

std::optional<QString> VoiceFlow::recoverInterrupted()
{
    if (m_phase.kind != VoicePhase::Kind::Idle || !m_settings || !m_meetings)
        return std::nullopt;
    const auto marker = m_settings->mapValue(QLatin1String(kMarkerKey));
    if (!marker)
        return std::nullopt;
    writeRecordingMarker(std::nullopt, m_kind, std::nullopt);
    // The id becomes a file name: only the canonical UUID form is taken, and
    // the path is built from the parsed value.
    const QVariant idValue = marker->value(QStringLiteral("id"));
    if (idValue.typeId() != QMetaType::QString)
        return std::nullopt;
    const auto id = parseMeetingId(idValue.toString());
    if (!id)
        return std::nullopt;
    const QVariant kindValue = marker->value(QStringLiteral("kind"));
    const auto kind = kindValue.typeId() == QMetaType::QString ? voiceKindFrom(kindValue.toString()) : std::nullopt;
    if (!kind)
        return std::nullopt;
    QDateTime start = Clock::instance().now();
    const QVariant startValue = marker->value(QStringLiteral("start"));
    constexpr qint64 latestMs = qint64(json::maxDateSeconds) * 1000;
    if (startValue.typeId() == QMetaType::Double || startValue.typeId() == QMetaType::Int
        || startValue.typeId() == QMetaType::LongLong)
        if (const auto ms = json::toInteger(std::trunc(startValue.toDouble() * 1000.0), -latestMs, latestMs))
            start = QDateTime::fromMSecsSinceEpoch(*ms, QTimeZone::utc());

    QString file = *kind == VoiceKind::Note ? recordingFileURL(*id) : m_meetings->audioURL(*id);
    const auto length = repairWavHeader(file);
    if (!length || *length < 2) {
        platform::log(QStringLiteral("восстановление: звука нет (") + voiceKindText(*kind) + u')');
        return std::nullopt;
    }
    if (*kind == VoiceKind::Note) {
        const QString target = m_meetings->audioURL(*id);
        makeFolder(target, false);
        if (!moveFile(file, target)) {
            // The record would name audio that is not there: the note stays
            // where it was recorded and the marker, put back, still leads to it.
            m_settings->setValue(QLatin1String(kMarkerKey), *marker);
            platform::log(QStringLiteral("восстановление: заметку не перенести в записи, оставлена на месте"));
            return std::nullopt;
        }
    }
    Meeting meeting;
    meeting.id = *id;
    meeting.title = *kind == VoiceKind::Meeting ? uiText("Совещание")
                    : *kind == VoiceKind::Call  ? uiText("Звонок")
                                                : uiText("Заметка");
    meeting.createdAt = start;
    meeting.duration = *length;
    meeting.status = Meeting::Status::Recorded;
    const QString text = uiText("Запись оборвалась, сохранено %1 — можно разобрать").arg(durationText(*length));
    meeting.failure = text;
    if (*kind == VoiceKind::Call)
        meeting.source = QStringLiteral("call");
    m_meetings->put(meeting);
    platform::log(QStringLiteral("восстановление: ") + voiceKindText(*kind) + u' ' + QString::number(qint64(*length))
                  + QStringLiteral(" с — прошлый раз Дунмар закрыли посреди записи"));
    return text;
}

QCoro::Task<RecordingResult> VoiceFlow::convertOffThread(QString file, QString target)
{
    const auto done = std::make_shared<Pending<RecordingResult>>();
    QThreadPool::globalInstance()->start([file, target, done] {
        RecordingResult result = convertToRecording(file, target);
        QMetaObject::invokeMethod(QCoreApplication::instance(), [done, result] { done->resolve(result); },
                                  Qt::QueuedConnection);
    });
    const RecordingResult converted = co_await *done;
    co_return converted;
}

QCoro::Task<VoiceFlow::ImportOutcome> VoiceFlow::saveCall(QString file, std::optional<QString> contact)
{
    if (!m_meetings)
        co_return ImportOutcome::Busy;
    const QUuid id = QUuid::createUuid();
    const QString target = m_meetings->audioURL(id);
    makeFolder(target, false);
    QPointer<VoiceFlow> self(this);
    RecordingResult converted;
    {
        auto converting = convertOffThread(file, target);
        converted = co_await converting;
    }
    if (!self || !m_meetings)
        co_return ImportOutcome::Unreadable;
    if (!converted.seconds || *converted.seconds <= 0) { // a file with no sound in it is no recording
        QFile::remove(target);
        platform::log(QStringLiteral("звонок из файла не открылся: ") + converted.error);
        toast(QStringLiteral("exclamationmark.triangle.fill"), uiText("Не открылась запись"), uiText("нужен звук: m4a, mp3, wav"));
        co_return ImportOutcome::Unreadable;
    }
    Meeting meeting;
    meeting.id = id;
    meeting.title = contact.value_or(uiText("Звонок"));
    meeting.createdAt = Clock::instance().now();
    meeting.duration = *converted.seconds;
    meeting.status = Meeting::Status::Recorded;
    meeting.source = QStringLiteral("call");
    meeting.contact = contact;
    m_meetings->put(meeting);
    toast(QStringLiteral("phone.fill"), uiText("Запись звонка"), uiText("ждёт разбора"));
    co_return ImportOutcome::Imported;
}

QCoro::Task<VoiceFlow::ImportOutcome> VoiceFlow::importCall(QString file, std::optional<QString> contact)
{
    if (isBusy() || m_operating) {
        toast(QStringLiteral("phone.fill"), uiText("Звонок подождёт"), uiText("идёт другая запись"));
        co_return ImportOutcome::Busy;
    }
    if (!m_meetings)
        co_return ImportOutcome::Busy;
    m_operating = true;
    setKind(VoiceKind::Call);
    m_recordingID = QUuid::createUuid();
    const QString target = m_meetings->audioURL(m_recordingID);
    makeFolder(target, false);
    QPointer<VoiceFlow> self(this);
    RecordingResult converted;
    {
        auto converting = convertOffThread(file, target);
        converted = co_await converting;
    }
    if (!self)
        co_return ImportOutcome::Unreadable;
    m_operating = false;
    if (!converted.seconds || *converted.seconds <= 0) {
        QFile::remove(target);
        platform::log(QStringLiteral("звонок из файла не открылся: ") + converted.error);
        toast(QStringLiteral("exclamationmark.triangle.fill"), uiText("Не открылась запись"), uiText("нужен звук: m4a, mp3, wav"));
        co_return ImportOutcome::Unreadable;
    }
    m_duration = *converted.seconds;
    Q_EMIT durationChanged();
    m_transcript = LiveText{};
    Q_EMIT transcriptChanged();
    m_markers = 0;
    m_markerTimes.clear();
    m_markerWords.clear();
    Q_EMIT markersChanged();
    m_noteResult.reset();
    m_meetingID.reset();
    beginBackgroundWork();
    processMeeting(m_recordingID, true, {}, contact, false);
    co_return ImportOutcome::Imported;
}

QCoro::Task<> VoiceFlow::continueMeeting(QUuid id)
{
    if (!m_meetings || !m_meetings->find(id) || isBusy() || m_operating)
        co_return;
    if (!QFileInfo::exists(m_meetings->audioURL(id))) {
        toast(QStringLiteral("exclamationmark.triangle"), uiText("Звука нет"), uiText("продолжить нельзя"));
        co_return;
    }
    const Meeting stored = *m_meetings->find(id);
    QPointer<VoiceFlow> self(this);
    const VoiceKind kind = stored.source == QStringLiteral("call") ? VoiceKind::Call : VoiceKind::Meeting;
    co_await start(kind);
    if (!self)
        co_return;
    if (m_phase.kind == VoicePhase::Kind::Recording) {
        m_appendTo = id;
        platform::log(QStringLiteral("запись продолжает совещание ") + QString::number(qint64(stored.duration)) + QStringLiteral(" с"));
    }
}

QCoro::Task<> VoiceFlow::joinContinued(QList<LiveSegment> live, bool mixed)
{
    const QUuid target = *std::exchange(m_appendTo, std::nullopt);
    const bool isCall = m_kind == VoiceKind::Call;
    const RecordingResult joined = appendRecording(m_meetings->audioURL(m_recordingID), m_meetings->audioURL(target));
    if (!joined.seconds) {
        platform::log(QStringLiteral("продолжение не склеилось — ") + joined.error);
        processMeeting(m_recordingID, isCall, mixed ? QList<LiveSegment>() : live, std::nullopt, false);
        co_return;
    }
    m_duration = *joined.seconds;
    Q_EMIT durationChanged();
    if (m_meetings->find(target))
        m_meetings->update(target, [&](Meeting &m) {
            m.duration = *joined.seconds;
            m.turns.clear();
            m.failure.reset();
        });
    processMeeting(target, isCall, {}, std::nullopt, false);
}

QStringList VoiceFlow::speechWaiting() const
{
    return m_settings ? m_settings->stringListValue(QLatin1String(kSpeechWaitingKey)).value_or(QStringList()) : QStringList();
}

QString VoiceFlow::speechModelFailure(const SpeechModelState &state)
{
    m_needsSpeechModel = true;
    return voiceFailure::speechModelMissing(state.kind == SpeechModelState::Kind::Failed ? state.message : QString());
}

void VoiceFlow::waitForSpeechModel(const QUuid &id)
{
    if (!m_settings)
        return;
    QStringList ids = speechWaiting();
    const QString text = idText(id);
    if (!ids.contains(text))
        ids << text;
    m_settings->setValue(QLatin1String(kSpeechWaitingKey), ids);
    platform::log(QStringLiteral("запись ждёт модель речи: ") + text);
}

void VoiceFlow::downloadSpeechModel()
{
    if (!hooks.downloadSpeech)
        return;
    QPointer<VoiceFlow> self(this);
    QCoro::connect(hooks.downloadSpeech(), this, [self] {
        if (self)
            self->analyzeWaiting();
    });
}

void VoiceFlow::analyzeWaiting()
{
    if (!m_settings || !m_meetings || m_phase.kind != VoicePhase::Kind::Idle || m_operating)
        return;
    const SpeechModelState state = hooks.speechState ? hooks.speechState() : SpeechModelState::missing();
    if (state.kind != SpeechModelState::Kind::Ready)
        return;
    QStringList ids = speechWaiting();
    while (!ids.isEmpty()) {
        const auto id = parseMeetingId(ids.takeFirst());
        m_settings->setValue(QLatin1String(kSpeechWaitingKey), ids);
        const Meeting *stored = id ? m_meetings->find(*id) : nullptr;
        if (stored && stored->status != Meeting::Status::Ready && stored->status != Meeting::Status::Processing) {
            platform::log(QStringLiteral("модель речи готова — разбираю ждавшую запись ") + idText(*id));
            analyze(*id);
            return;
        }
    }
}

void VoiceFlow::analyze(const QUuid &id)
{
    if (isBusy() || m_operating || !m_meetings)
        return;
    const Meeting *stored = m_meetings->find(id);
    if (!stored)
        return;
    const bool isCall = stored->source == QStringLiteral("call");
    const std::optional<QString> contact = stored->contact;
    setKind(isCall ? VoiceKind::Call : VoiceKind::Meeting);
    m_duration = stored->duration;
    Q_EMIT durationChanged();
    m_recordingID = id;
    beginBackgroundWork();
    processMeeting(id, isCall, {}, contact, true);
}

} // namespace dunmar
