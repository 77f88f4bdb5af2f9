#pragma once

#include "platform/hub/ModelHub.h"
#include "speech/SpeakerSeparator.h"
#include "speech/SpeakerSpan.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>
#include <string>
#include <stop_token>

#include <qcorotask.h>

namespace dunmar {

namespace nn {
class WhisperEngine;
}

class SettingsSuite;
class WiFiGate;
template<typename T> class Pending;

// The published state of one downloadable model.
struct SpeechModelState
{
    enum class Kind { Missing, WaitingWiFi, Downloading, Ready, Failed, Paused };
    Kind kind = Kind::Missing;
    double progress = 0;  // while Downloading or Paused, 0…1
    QString message;      // while Failed, for the user

    static SpeechModelState missing() { return {}; }
    static SpeechModelState waitingWiFi() { return {Kind::WaitingWiFi, 0, {}}; }
    static SpeechModelState downloading(double progress) { return {Kind::Downloading, progress, {}}; }
    static SpeechModelState ready() { return {Kind::Ready, 0, {}}; }
    static SpeechModelState failed(const QString &message) { return {Kind::Failed, 0, message}; }
    static SpeechModelState paused(double progress) { return {Kind::Paused, progress, {}}; }
    friend bool operator==(const SpeechModelState &, const SpeechModelState &) = default;
};

// The loaded Whisper engine, or why it could not be loaded.
struct LoadedKit
{
    std::shared_ptr<nn::WhisperEngine> engine;
    QString error;
};

// What speaker separation gave: the spans, or why there are none.
struct DiarizeResult
{
    enum class Outcome { Separated, Cancelled, Failed };
    Outcome outcome = Outcome::Separated;
    QList<SpeakerSpan> spans;
    QString error;
};

// The owner of the on-device speech models: the Whisper model fetched from
// the model hub into "whisper/models/<repository>/<variant>" under the data
// folder, complete once ".dunmar-complete" is there beside every file the
// engine reads, and the speaker separator, which needs no download (its
// state turns ready once and is kept under "voicesReady"). Downloads wait
// for an unmetered network unless the user allowed the mobile one, pause
// when it goes and start again when it comes back. Main thread only.
class SpeechModels : public QObject
{
    Q_OBJECT
public:
    using State = SpeechModelState;

    static constexpr const char *kVariant = "openai_whisper-large-v3-v20240930_turbo_632MB";
    static constexpr const char *kWhisperRepository = "openai/whisper-large-v3-turbo";
    static constexpr const char *kMarker = ".dunmar-complete";
    static constexpr const char *kVoicesReadyKey = "voicesReady";
    static constexpr const char *kBytesKey = "whisperBytes"; // the last listed size
    static constexpr const char *kWarmKey = "whisperWarm-openai_whisper-large-v3-v20240930_turbo_632MB";
    static constexpr double kWindowSeconds = 2400;
    static constexpr int kSmallestWindow = 16000; // samples; a window this short is not separated
    // The files of the published repository the engine needs, in the order they are checked.
    static QStringList whisperParts();
    // The public hub, or the https address in DUNMAR_SPEECH_HUB.
    static QUrl hubBase();

    SpeechModels(SettingsSuite *settings, ModelHub *hub, WiFiGate *gate, QObject *parent = nullptr);
    ~SpeechModels() override;

    State whisper() const { return m_whisper; }
    State voices() const { return m_voices; }
    bool cellularOK() const { return m_cellularOK; }
    // The speech model's size: the sizes the hub lists for its files, summed;
    // none until a listing has come.
    std::optional<qint64> whisperBytes() const { return m_whisperBytes; }
    // Lists the speech model's files, for their size, while it is not known
    // (one at a time); the size is kept for the next start.
    QCoro::Task<> learnWhisperSize();
    static qint64 listedBytes(const QList<HubEntry> &files);
    // The network gate its downloads wait at; the settings page reads it too.
    WiFiGate *gate() const;
    QStringList vocabulary;

    // Tests point the client at their own hub.
    void setHubBase(const QUrl &base) { m_base = base; }

    // Marks a folder for backup tools to leave out (a "CACHEDIR.TAG"); a folder
    // that does not exist yet is left alone, a failure is logged.
    static void excludeFromBackup(const QString &folder);

    // "whisper" or "speakers" inside the data folder; creates nothing.
    static QString folder(const QString &name);
    static QString whisperModelFolder();
    static bool whisperInstalled();
    // "Нет интернета" when the reason names the connection, else "Не скачалось".
    static QString downloadFailureText(const QString &reason);
    // Whether a progress report is published over the previous one.
    static bool publishesProgress(double previous, double fraction);

    // The loaded engine (`kit`): loaded on a worker from the model folder at
    // the first call, never downloading; kept until releaseKit().
    QCoro::Task<LoadedKit> loadedKit();
    std::shared_ptr<nn::WhisperEngine> kit() const { return m_kit; }
    void releaseKit() { m_kit.reset(); }
    // Once per installation while the model is ready: load the engine,
    // transcribe a second of silence, release it.
    QCoro::Task<> warmUp();

    QCoro::Task<> prepare();
    QCoro::Task<> ensureWhisper(bool cellular);
    QCoro::Task<> ensureVoices(bool cellular);
    // The user's pause of the Whisper download: the transfer stops, the
    // partial files stay, and the state is Paused at the progress reached
    // until the next ensureWhisper resumes it. Nothing while no job runs.
    void pauseWhisper();

    // Who speaks when in a 16 kHz mono WAV file, in windows of 2400 s read
    // and separated on a worker thread; speakers are numbered within each
    // window. A missing or unreadable file gives no spans and counts as a
    // success; the first success marks the separator ready.
    QCoro::Task<DiarizeResult> diarize(QString path, double duration, std::stop_token stop = {},
                                       SeparationOptions options = {});

Q_SIGNALS:
    void whisperChanged();
    void voicesChanged();
    void whisperBytesChanged();

private:
    enum class Model { Whisper, Voices };
    QCoro::Task<> ensure(Model model, bool cellular);
    QCoro::Task<> downloadWhisper();
    void downloadVoices();
    // Waits for a network the user allows, then fetches; a fetch cut off by
    // the loss of that network waits and starts again. Empty on success.
    QCoro::Task<QString> guardedWhisperDownload();
    QCoro::Task<QString> fetchWhisper();
    void onWhisperProgress(double fraction);
    void onNetworkChange();
    void allowCellular();
    bool mayDownload() const;
    void setState(Model model, const State &state);
    State state(Model model) const { return model == Model::Whisper ? m_whisper : m_voices; }

    SettingsSuite *m_settings;
    QPointer<ModelHub> m_hub;
    QPointer<WiFiGate> m_gate;
    QUrl m_base;
    State m_whisper;
    State m_voices;
    bool m_cellularOK = false;
    std::optional<qint64> m_whisperBytes;
    bool m_sizeAsked = false;
    void takeListing(const HubListing &listing);
    bool m_pauseAsked = false; // the user paused the running Whisper job
    bool m_warming = false;
    std::shared_ptr<Pending<bool>> m_whisperJob;
    std::shared_ptr<Pending<bool>> m_voicesJob;
    HubDownload *m_download = nullptr; // child, while the Whisper files are fetched
    std::shared_ptr<Pending<QString>> m_fetch; // the running fetch's outcome
    std::shared_ptr<nn::WhisperEngine> m_kit;
    std::shared_ptr<Pending<LoadedKit>> m_loading;
};

} // namespace dunmar
