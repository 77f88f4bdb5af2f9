#pragma once

#include "meetings/Meeting.h"
#include "meetings/MeetingPlanner.h"
#include "meetings/RecordingFiles.h"
#include "speech/LiveText.h"
#include "speech/SpeechModels.h"
#include "speech/WhisperTranscription.h"
#include "voiceflow/LiveSpeech.h"
#include "voiceflow/VoiceKind.h"
#include "voiceflow/VoiceRecorder.h"
#include "voiceflow/VoiceTypes.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QUuid>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace dunmar {

class MeetingStore;
class SettingsSuite;
class TaskStore;
class TextModel;

// The words of a file transcription, or why there are none.
struct FileTranscript
{
    QList<speech::Word> words;
    std::optional<QString> error;
};

// What the flow asks of the user's preferences.
struct VoicePreferences
{
    QStringList fillers;
    bool removeFillers = true;
    bool ownServer = false; // the recognition engine is the user's own server
    QString serverURL;
    QStringList vocabulary;
};

// A language model the flow may use, with what the steps show of it.
struct VoiceTextModel
{
    TextModel *model = nullptr;
    QString name;                         // the own model's provider name
    std::function<QString()> lastError;   // empty when none
};

// The second track of a meeting: the system sound of an online call.
struct VoiceCallTrack
{
    using Toast = std::function<void(const QString &symbol, const QString &title, const QString &detail)>;
    std::function<void(const QUuid &recording, Toast toast)> start;
    std::function<void()> pause;
    std::function<void()> resume;
    // Stops the track and mixes it into the file; true when the file holds both.
    std::function<QCoro::Task<bool>(QString microphoneFile)> finish;
    std::function<void()> cancel;
};

// Everything outside the flow, as hooks the app model fills (tests script them).
struct VoiceHooks
{
    VoiceCallTrack callTrack;
    std::function<VoicePreferences()> preferences;
    std::function<void(const QString &symbol, const QString &title, const QString &detail)> toast;
    std::function<void(VoiceKind, const QString &text, const std::optional<QUuid> &meeting)> finished;
    std::function<QStringList()> extraWords;
    // Held while a run works: the idle-sleep lock.
    std::function<void(bool)> keepAwake;
    std::function<bool()> englishApp;

    // Speech.
    std::function<SpeechModelState()> speechState;
    std::function<bool()> speechCellularOK;
    std::function<std::optional<qint64>()> speechBytes; // the speech model's size, when known
    std::function<bool()> unmetered;
    // Timed words of the file, or the failure's text.
    std::function<QCoro::Task<FileTranscript>(QString path, double duration, QStringList vocabulary,
                                                   std::function<void(int percent)> progress)> transcribe;
    std::function<QCoro::Task<>()> downloadSpeech;
    std::function<QCoro::Task<DiarizeResult>(QString path, double duration)> diarize;
    std::function<void()> releaseSpeech;
    // The user's recognition server: its text, or none on any failure.
    std::function<QCoro::Task<std::optional<QString>>(QString path, QString server)> ownServer;

    // Language models.
    std::function<std::optional<VoiceTextModel>()> ownModel;
    std::function<bool()> cloudAvailable; // configured with an account path
    std::function<bool()> reachable;
    std::function<QCoro::Task<bool>()> cloudConsent;
    std::function<bool()> mayUseCloud;
    std::function<void()> explainDeviceOnly;
    std::function<std::optional<VoiceTextModel>()> cloudModel;
    std::function<QCoro::Task<>()> refreshCloud;
    // The on-device model: available, load, word progress.
    std::function<TextModel *()> lite;
    std::function<QCoro::Task<>()> loadLite;
    std::function<void(std::function<void(int)>)> setLiteWords;
};

// Takes a voice note, a meeting or a call from the microphone (or an
// imported file) to a result: the state, the recording lifecycle, the
// recovery of a recording cut off by a kill, and the processing runs.
class VoiceFlow : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The app model owns the one voice flow")
    Q_PROPERTY(int phase READ phaseKind NOTIFY phaseChanged)
    Q_PROPERTY(bool recording READ isRecording NOTIFY phaseChanged)
    // Records or analyses.
    Q_PROPERTY(bool busy READ isBusy NOTIFY phaseChanged)
    Q_PROPERTY(QString failure READ failureMessage NOTIFY phaseChanged)
    // The failure is the missing speech model: the view offers its download.
    Q_PROPERTY(bool failureOffersSpeechModel READ failureOffersSpeechModel NOTIFY phaseChanged)
    Q_PROPERTY(int kind READ kindValue NOTIFY kindChanged)
    Q_PROPERTY(bool paused READ paused NOTIFY pausedChanged)
    Q_PROPERTY(int markers READ markers NOTIFY markersChanged)
    Q_PROPERTY(QVariantList steps READ stepRows NOTIFY stepsChanged)
    Q_PROPERTY(float level READ level NOTIFY levelChanged)
    // The live text as shown: fillers stay for a moment, then go.
    Q_PROPERTY(QString liveText READ liveShownText NOTIFY transcriptChanged)
    Q_PROPERTY(int liveWords READ liveWords NOTIFY transcriptChanged)
    Q_PROPERTY(bool liveAvailable READ liveAvailable NOTIFY liveAvailableChanged)
public:
    static constexpr const char *kMarkerKey = "activeRecording";
    // The stored recordings that wait for the speech model, oldest first.
    static constexpr const char *kSpeechWaitingKey = "speechWaiting";

    VoiceFlow(SettingsSuite *settings, TaskStore *tasks, MeetingStore *meetings,
              std::unique_ptr<VoiceRecorder> recorder, QObject *parent = nullptr);
    ~VoiceFlow() override;

    VoiceHooks hooks;
    LiveSpeech *speech() const { return m_speech; }
    MeetingStore *meetings() const; // where a meeting's result is stored

    // State.
    VoicePhase phase() const { return m_phase; }
    int phaseKind() const { return int(m_phase.kind); }
    QString failureMessage() const { return m_phase.message; }
    bool failureOffersSpeechModel() const { return m_phase.kind == VoicePhase::Kind::Failed && m_needsSpeechModel; }
    // The speech model's size, when known, for the offer of its download.
    std::optional<qint64> speechModelBytes() const { return hooks.speechBytes ? hooks.speechBytes() : std::nullopt; }
    VoiceKind kind() const { return m_kind; }
    int kindValue() const { return int(m_kind); }
    bool paused() const { return m_paused; }
    bool pausedByInterruption() const { return m_pausedByInterruption; }
    bool isRecording() const { return m_phase.kind == VoicePhase::Kind::Recording; }
    int markers() const { return m_markers; }
    QList<double> markerTimes() const { return m_markerTimes; }
    QList<int> markerWords() const { return m_markerWords; }
    const LiveText &transcript() const { return m_transcript; }
    QList<VoiceStep> steps() const { return m_steps; }
    QVariantList stepRows() const;
    std::optional<NoteResult> noteResult() const { return m_noteResult; }
    std::optional<QUuid> meetingID() const { return m_meetingID; }
    QDateTime timerStart() const { return m_timerStart; }
    double pausedElapsed() const { return m_pausedElapsed; }
    double duration() const { return m_duration; }
    float level() const { return m_level; }
    QUuid recordingID() const { return m_recordingID; }
    std::optional<QString> recordingURL() const { return m_recordingURL; }
    std::optional<QUuid> appendTo() const { return m_appendTo; }
    QString livePlainText() const { return m_transcript.plainText(); }
    QString liveShownText() const { return m_transcript.shownText(LiveText::clockNow()); }
    int liveWords() const { return m_transcript.wordCount(); }
    bool liveAvailable() const { return m_liveAvailable; }
    std::optional<QString> plannedTitle;

    bool isBusy() const;
    // Nothing records, analyses or is being started: an import runs at once.
    bool canImport() const { return !isBusy() && !m_operating; }
    Q_INVOKABLE double elapsed() const;
    Q_INVOKABLE void dismissResult();
    void writeRecordingMarker(const std::optional<QUuid> &id, VoiceKind kind, const std::optional<QDateTime> &start);

    // A note's recording: "notes/<ID>.wav" in the cache folder (0700).
    static QString recordingFileURL(const QUuid &id);
    // The words the recogniser is told about: the vocabulary, then the extra
    // words, trimmed, each once whatever its letter case, at most 100.
    QStringList recognitionWords() const;
    static constexpr int recognitionWordsMax = 100;

    // Recording-time handlers: a live update, the redraw that lets shown
    // fillers go, an interruption of the sound (began or ended), and the
    // sound engine stopping by itself.
    void updateLiveTranscript(const QList<LiveSegment> &segments, const QString &tail);
    void scheduleFillerSweep();
    bool fillerSweepPending() const { return m_sweepPending; }
    static constexpr qint64 fillerSweepMs = 1600;
    void handleInterruption(bool began);
    void handleEngineStopped();
    static constexpr qint64 interruptionResumeMs = 400;
    static constexpr qint64 engineRestartMs = 300;

    // Recording.
    QCoro::Task<> start(VoiceKind kind);
    QCoro::Task<> stop();
    Q_INVOKABLE void togglePause();
    Q_INVOKABLE void mark();
    QCoro::Task<> stopWithoutAnalysis();
    Q_INVOKABLE void cancel();
    // Takes the shown note's tasks into the task store and keeps the note.
    Q_INVOKABLE void addResultTasks();

    // Recovery, import, continuation, re-analysis.
    std::optional<QString> recoverInterrupted();
    // What an import did with the file.
    enum class ImportOutcome { Imported, Busy, Unreadable };
    QCoro::Task<ImportOutcome> importCall(QString file, std::optional<QString> contact);
    // Keeps a call recording as a stored call waiting for analysis.
    QCoro::Task<ImportOutcome> saveCall(QString file, std::optional<QString> contact);
    QCoro::Task<> continueMeeting(QUuid id);
    void analyze(const QUuid &id);
    // The ids of the recordings waiting for the speech model.
    QStringList speechWaiting() const;
    // Starts the download of the speech model; the waiting recordings are
    // analysed once it is ready.
    Q_INVOKABLE void downloadSpeechModel();
    // While idle and the speech model is ready: analyses the oldest waiting
    // recording still stored. The flow calls it again each time it is idle.
    void analyzeWaiting();

    // The run.
    void beginBackgroundWork();
    void processNote();
    void processMeeting(const QUuid &id, bool isCall, QList<LiveSegment> liveSegments,
                        std::optional<QString> contact, bool reanalysis);
    void ensureMeetingRecord(const QUuid &id, bool isCall, double duration);
    void activateStep(int index, const QString &detail);
    void setStepDetail(int index, const QString &detail);
    void finishSteps();
    void fail(const QString &message);

    // Pure rules, open for the tests.
    static QString insertImportantMarks(const QString &text, QList<int> positions, bool english);
    static TaskItem tidyTask(TaskItem task);
    static QList<TaskItem> tidyTasks(QList<TaskItem> tasks);
    static QString wordForm(int count, bool english); // "слово", "слова", "слов"
    static QList<speech::Word> segmentWords(const LiveSegment &segment);
    static QList<speech::Word> wordsOfSegments(const QList<LiveSegment> &segments);
    static Speaker defaultSpeaker(int index);
    static int liveMinimum(double duration) { return std::max(8, int(duration * 0.5)); }
    static QString voicesText(int n);
    static QString meetingFinishedText(const Meeting &meeting, bool isCall);
    static QString noteFinishedText(int tasks);
    // The mark position of a note: transcript words starting before the mark.
    static QList<int> markPositions(const QList<speech::Word> &words, const QList<double> &times);
    static QList<int> markPositions(int wordCount, double duration, const QList<double> &times);
    // Writes the plan, or the notice of why there is none, and sets the meeting ready.
    void applyPlan(Meeting &meeting, const std::optional<MeetingPlanner::Result> &result, bool cloudOffByChoice) const;
    static constexpr const char *kOnDeviceDetail = "на компьютере · Дунмар Лайт";

Q_SIGNALS:
    void phaseChanged();
    void kindChanged();
    void pausedChanged();
    void markersChanged();
    void stepsChanged();
    void noteResultChanged();
    void meetingIDChanged();
    void levelChanged();
    void transcriptChanged();
    void liveAvailableChanged();
    void durationChanged();

private:
    void setPhase(const VoicePhase &phase);
    // The failure text for a speech model that is not ready; marks the run as
    // stopped for want of it.
    QString speechModelFailure(const SpeechModelState &state);
    void waitForSpeechModel(const QUuid &id);
    void setKind(VoiceKind kind);
    void setSteps(QList<VoiceStep> steps);
    void resetLiveText();
    void toast(const QString &symbol, const QString &title, const QString &detail) const;
    VoicePreferences prefs() const;
    void endBackgroundWork();
    void setLiveAvailable(bool available);
    QCoro::Task<> startLiveRecognition();
    void setTranscriptText(const QString &text);
    QCoro::Task<bool> finishCallTrack();
    QCoro::Task<> joinContinued(QList<LiveSegment> live, bool mixed);
    // A note without a transcript is kept as a stored meeting "Заметка".
    void keepNoteAsMeeting(const QString &reason);
    void cancelRun();

    // Pipelines.
    QCoro::Task<> runNote(std::shared_ptr<bool> cancelled);
    QCoro::Task<> runMeeting(QUuid id, QList<LiveSegment> live, bool reanalysis, bool isCall,
                             QUuid workID, std::shared_ptr<bool> cancelled, std::optional<QString> contact);
    QCoro::Task<std::optional<Meeting>> runMeetingSteps(QUuid id, QList<LiveSegment> live, bool reanalysis,
                                                        std::shared_ptr<bool> cancelled, QString *error);
    QCoro::Task<std::optional<Meeting>> planMeeting(QUuid id, QList<Turn> turns, int voices,
                                                    std::shared_ptr<bool> cancelled);
    QCoro::Task<> prepareOnDeviceModel(int stepIndex);
    static QCoro::Task<RecordingResult> convertOffThread(QString file, QString target);
    Meeting newMeetingRecord(const QUuid &id, bool isCall, Meeting::Status status, const std::optional<QString> &contact);

    SettingsSuite *m_settings;
    bool m_needsSpeechModel = false; // the run stopped because the speech model is missing
    QPointer<TaskStore> m_tasks;
    QPointer<MeetingStore> m_meetings;
    std::unique_ptr<VoiceRecorder> m_recorder;
    LiveSpeech *m_speech; // child

    VoicePhase m_phase;
    VoiceKind m_kind = VoiceKind::Note;
    bool m_paused = false;
    bool m_pausedByInterruption = false;
    bool m_sweepPending = false;
    bool m_callTrack = false; // a second track was started for this recording
    int m_markers = 0;
    QList<double> m_markerTimes;
    QList<int> m_markerWords;
    LiveText m_transcript;
    QList<VoiceStep> m_steps;
    std::optional<NoteResult> m_noteResult;
    std::optional<QUuid> m_meetingID;
    QDateTime m_timerStart;
    double m_pausedElapsed = 0;
    double m_duration = 0;
    float m_level = 0;
    QUuid m_recordingID = QUuid::createUuid();
    std::optional<QString> m_recordingURL;
    QUuid m_workID = QUuid::createUuid();
    std::shared_ptr<bool> m_runCancelled; // the current run's cancel flag
    bool m_keptAwake = false;
    std::optional<QUuid> m_appendTo;
    bool m_liveAvailable = false;
    bool m_operating = false; // a start, stop or stop without analysis is under way
    QString m_noteRaw;   // the last note run's transcript
    QString m_noteClean; // and its cleaned text
};

} // namespace dunmar
