#include "speech/SpeechModels.h"

#include "kit/UiText.h"
#include "cloud/NetStatus.h"
#include "llm/Pending.h"
#include "platform/media/WavFile.h"
#include "platform/Log.h"
#include "platform/nn/whisper/WhisperEngine.h"
#include "platform/Paths.h"
#include "platform/ReplaceFile.h"
#include "platform/SettingsSuite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThreadPool>

#include <atomic>
#include <limits>

namespace dunmar {

namespace {

const QString kPaused = QStringLiteral("paused");
const QString kUserPaused = QStringLiteral("paused by the user");

} // namespace

QStringList SpeechModels::whisperParts()
{
    return {QStringLiteral("config.json"), QStringLiteral("tokenizer.json"), QStringLiteral("model.safetensors")};
}

QUrl SpeechModels::hubBase()
{
    // A test hub named by DUNMAR_SPEECH_HUB, so that no test reaches the public one.
    const QUrl given(qEnvironmentVariable("DUNMAR_SPEECH_HUB"));
    if (given.isValid() && given.scheme() == QLatin1String("https") && !given.host().isEmpty())
        return given;
    return QUrl(QStringLiteral("https://huggingface.co"));
}

SpeechModels::SpeechModels(SettingsSuite *settings, ModelHub *hub, WiFiGate *gate, QObject *parent)
    : QObject(parent), m_settings(settings), m_hub(hub), m_gate(gate), m_base(hubBase())
{
    excludeFromBackup(folder(QStringLiteral("whisper")));
    excludeFromBackup(folder(QStringLiteral("speakers")));
    if (whisperInstalled())
        m_whisper = State::ready();
    if (m_settings && m_settings->boolValue(QLatin1String(kVoicesReadyKey)).value_or(false))
        m_voices = State::ready();
    if (m_settings)
        if (const auto bytes = m_settings->intValue(QLatin1String(kBytesKey)); bytes && *bytes > 0)
            m_whisperBytes = *bytes;
    if (m_gate)
        connect(m_gate, &WiFiGate::unmeteredChanged, this, &SpeechModels::onNetworkChange);
}

SpeechModels::~SpeechModels() = default;

WiFiGate *SpeechModels::gate() const
{
    return m_gate;
}

QString SpeechModels::folder(const QString &name)
{
    return Paths::supportDir() + QLatin1Char('/') + name;
}

QString SpeechModels::whisperModelFolder()
{
    return folder(QStringLiteral("whisper")) + QLatin1String("/models/") + QLatin1String(kWhisperRepository)
        + QLatin1Char('/') + QLatin1String(kVariant);
}

bool SpeechModels::whisperInstalled()
{
    const QString model = whisperModelFolder();
    if (!QFileInfo::exists(model + QLatin1Char('/') + QLatin1String(kMarker)))
        return false;
    for (const QString &part : whisperParts())
        if (!QFileInfo(model + QLatin1Char('/') + part).isFile())
            return false;
    return true;
}

QString SpeechModels::downloadFailureText(const QString &reason)
{
    // The platform's words for a missing connection, and the hub client's.
    static const char *const connection[] = {"offline", "Internet", "connection",
                                             "Связь с сервером", "не отвечает", "перестал отвечать"};
    for (const char *word : connection)
        if (reason.contains(QString::fromUtf8(word)))
            return uiText("Нет интернета");
    return uiText("Не скачалось");
}

bool SpeechModels::publishesProgress(double previous, double fraction)
{
    return fraction >= 1.0 || fraction >= previous + 0.01;
}

void SpeechModels::excludeFromBackup(const QString &path)
{
    if (!QFileInfo(path).isDir())
        return;
    const QString tag = path + QLatin1String("/CACHEDIR.TAG");
    if (QFileInfo::exists(tag))
        return;
    QString error;
    if (!replaceFile(tag,
                     "Signature: 8a477f597d28d172789f06886806bc55\n"
                     "# Downloaded speech models: fetched again when needed.\n",
                     std::nullopt, &error))
        platform::log(QStringLiteral("модели: не исключены из копии — ") + error);
}

void SpeechModels::setState(Model model, const State &state)
{
    State &slot = model == Model::Whisper ? m_whisper : m_voices;
    if (slot == state)
        return;
    slot = state;
    if (model == Model::Whisper)
        Q_EMIT whisperChanged();
    else
        Q_EMIT voicesChanged();
}

bool SpeechModels::mayDownload() const
{
    return m_cellularOK || (m_gate && m_gate->unmetered());
}

void SpeechModels::allowCellular()
{
    m_cellularOK = true;
    platform::log(QStringLiteral("модели: разрешена загрузка по мобильной сети"));
    if (m_gate)
        m_gate->releaseWaiters();
}

QCoro::Task<LoadedKit> SpeechModels::loadedKit()
{
    if (m_kit)
        co_return LoadedKit{m_kit, {}};
    QPointer<SpeechModels> self(this);
    if (!m_loading) {
        const auto loading = std::make_shared<Pending<LoadedKit>>();
        m_loading = loading;
        const std::string path = whisperModelFolder().toStdString();
        // The worker hands its hold on the result over to the main thread, so
        // that nothing on the worker keeps the engine alive once it is loaded.
        QThreadPool::globalInstance()->start([path, loading]() mutable {
            LoadedKit kit;
            try {
                kit.engine = nn::WhisperEngine::openFolder(path, nn::preferredProducts(nn::WhisperConfig::fromFolder(path)));
            } catch (const std::exception &e) {
                kit.error = QString::fromStdString(e.what());
            }
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [loading = std::move(loading), kit = std::move(kit)] { loading->resolve(kit); },
                Qt::QueuedConnection);
        });
    }
    const auto loading = m_loading;
    LoadedKit kit = co_await *loading;
    if (!self)
        co_return kit;
    if (m_loading == loading) {
        m_loading.reset();
        if (kit.engine)
            m_kit = kit.engine;
    }
    co_return kit;
}

QCoro::Task<> SpeechModels::warmUp()
{
    QPointer<SpeechModels> self(this);
    if (m_warming || m_whisper.kind != State::Kind::Ready || !m_settings
        || m_settings->boolValue(QLatin1String(kWarmKey)).value_or(false))
        co_return;
    m_warming = true;
    const LoadedKit kit = co_await loadedKit();
    if (!self)
        co_return;
    if (!kit.engine) {
        m_warming = false;
        platform::log(QStringLiteral("Whisper не прогрелся — ") + kit.error);
        m_kit.reset();
        co_return;
    }
    const auto done = std::make_shared<Pending<bool>>();
    const std::shared_ptr<nn::WhisperEngine> engine = kit.engine;
    QThreadPool::globalInstance()->start([engine, done] {
        try {
            const std::vector<float> silence(16000, 0.f);
            engine->transcribe(silence.data(), silence.size(), nn::WhisperOptions{});
        } catch (const std::exception &) {
            // Whatever the outcome, the engine has been through its first run.
        }
        QMetaObject::invokeMethod(QCoreApplication::instance(), [done] { done->resolve(true); }, Qt::QueuedConnection);
    });
    co_await *done;
    if (!self)
        co_return;
    m_warming = false;
    m_settings->setValue(QLatin1String(kWarmKey), true);
    platform::log(QStringLiteral("Whisper прогрет"));
    m_kit.reset();
}

QCoro::Task<> SpeechModels::prepare()
{
    QPointer<SpeechModels> self(this);
    if (m_whisper.kind != State::Kind::Ready)
        co_await ensureWhisper(false);
    if (!self)
        co_return;
    if (m_voices.kind != State::Kind::Ready)
        co_await ensureVoices(false);
}

QCoro::Task<> SpeechModels::ensureWhisper(bool cellular)
{
    return ensure(Model::Whisper, cellular);
}

QCoro::Task<> SpeechModels::ensureVoices(bool cellular)
{
    return ensure(Model::Voices, cellular);
}

QCoro::Task<> SpeechModels::ensure(Model model, bool cellular)
{
    QPointer<SpeechModels> self(this);
    if (cellular && !m_cellularOK)
        allowCellular();
    if (model == Model::Voices) {
        // The separator needs no model files: nothing to wait for or fetch.
        if (m_voices.kind != State::Kind::Ready)
            downloadVoices();
        co_return;
    }
    if (m_whisperJob) {
        const auto job = m_whisperJob;
        co_await *job;
        co_return;
    }
    if (m_whisper.kind == State::Kind::Ready)
        co_return;
    const auto job = std::make_shared<Pending<bool>>();
    m_whisperJob = job;
    m_pauseAsked = false;
    co_await downloadWhisper();
    if (self)
        m_whisperJob.reset();
    job->resolve(true);
}

void SpeechModels::downloadVoices()
{
    const QString speakers = folder(QStringLiteral("speakers"));
    if (!QDir().mkpath(speakers)) {
        setState(Model::Voices, State::failed(downloadFailureText(QStringLiteral("mkpath"))));
        return;
    }
    excludeFromBackup(speakers);
    if (m_settings)
        m_settings->setValue(QLatin1String(kVoicesReadyKey), true);
    setState(Model::Voices, State::ready());
}

QCoro::Task<> SpeechModels::downloadWhisper()
{
    QPointer<SpeechModels> self(this);
    const QString whisper = folder(QStringLiteral("whisper"));
    if (!QDir().mkpath(whisperModelFolder())) {
        setState(Model::Whisper, State::failed(downloadFailureText(QStringLiteral("mkpath"))));
        co_return;
    }
    excludeFromBackup(whisper);
    // The marker stands only for a finished download.
    QFile::remove(whisperModelFolder() + QLatin1Char('/') + QLatin1String(kMarker));

    const QString error = co_await guardedWhisperDownload();
    if (!self)
        co_return;
    if (error == kUserPaused) {
        platform::log(QStringLiteral("модели: загрузка Whisper на паузе"));
        setState(Model::Whisper, State::paused(m_whisper.progress));
        co_return;
    }
    if (!error.isEmpty()) {
        platform::log(QStringLiteral("модели: Whisper не скачался — ") + error);
        setState(Model::Whisper, State::failed(downloadFailureText(error)));
        co_return;
    }
    for (const QString &part : whisperParts()) {
        if (!QFileInfo(whisperModelFolder() + QLatin1Char('/') + part).isFile()) {
            platform::log(QStringLiteral("модели: в скачанной модели нет ") + part);
            setState(Model::Whisper, State::failed(uiText("Модель скачалась не полностью")));
            co_return;
        }
    }
    QFile marker(whisperModelFolder() + QLatin1Char('/') + QLatin1String(kMarker));
    if (!marker.open(QIODevice::WriteOnly)) {
        setState(Model::Whisper, State::failed(downloadFailureText(marker.errorString())));
        co_return;
    }
    marker.close();
    setState(Model::Whisper, whisperInstalled() ? State::ready() : State::failed(uiText("Модель скачалась не полностью")));
}

QCoro::Task<QString> SpeechModels::guardedWhisperDownload()
{
    QPointer<SpeechModels> self(this);
    for (;;) {
        while (!mayDownload() && !m_pauseAsked) {
            setState(Model::Whisper, State::waitingWiFi());
            if (!m_gate)
                co_return QStringLiteral("no network information");
            co_await m_gate->changed();
            if (!self)
                co_return kPaused;
        }
        if (m_pauseAsked)
            co_return kUserPaused;
        // A resumed download starts from the progress it was paused at.
        setState(Model::Whisper, State::downloading(m_whisper.kind == State::Kind::Paused ? m_whisper.progress : 0));
        const QString error = co_await fetchWhisper();
        if (!self)
            co_return kPaused;
        if (m_pauseAsked)
            co_return kUserPaused;
        if (error.isEmpty())
            co_return {};
        if (error == kPaused || !mayDownload())
            continue; // the network went: a pause, not a failure
        co_return error;
    }
}

QCoro::Task<QString> SpeechModels::fetchWhisper()
{
    QPointer<SpeechModels> self(this);
    if (!m_hub)
        co_return QStringLiteral("no hub client");
    const HubListing listing = co_await m_hub->listFiles(m_base, QLatin1String(kWhisperRepository));
    if (!self)
        co_return kPaused;
    takeListing(listing);
    if (listing.outcome == HubListing::Outcome::Unanswered)
        co_return QStringLiteral("Сервер с моделью не отвечает");
    if (listing.outcome == HubListing::Outcome::Refused)
        co_return listing.error;
    if (!mayDownload() || m_pauseAsked)
        co_return kPaused;

    const auto outcome = std::make_shared<Pending<QString>>();
    m_fetch = outcome;
    m_download = new HubDownload(m_hub, m_base, QLatin1String(kWhisperRepository), whisperModelFolder(),
                                 listing.files, this);
    connect(m_download, &HubDownload::progress, this, &SpeechModels::onWhisperProgress);
    connect(m_download, &HubDownload::finished, this, [outcome] { outcome->resolve(QString()); });
    connect(m_download, &HubDownload::failed, this, [outcome](const QString &why) { outcome->resolve(why); });
    m_download->start();
    const QString error = co_await *outcome;
    if (!self)
        co_return kPaused;
    if (m_fetch == outcome) {
        m_fetch.reset();
        if (m_download) {
            m_download->pause();
            m_download->deleteLater();
            m_download = nullptr;
        }
    }
    co_return error;
}

qint64 SpeechModels::listedBytes(const QList<HubEntry> &files)
{
    qint64 sum = 0;
    for (const HubEntry &file : files)
        sum = file.size > std::numeric_limits<qint64>::max() - sum ? std::numeric_limits<qint64>::max()
                                                                   : sum + std::max<qint64>(file.size, 0);
    return sum;
}

void SpeechModels::takeListing(const HubListing &listing)
{
    if (listing.outcome != HubListing::Outcome::Listed)
        return;
    const qint64 bytes = listedBytes(listing.files);
    if (bytes <= 0 || m_whisperBytes == bytes)
        return;
    m_whisperBytes = bytes;
    if (m_settings)
        m_settings->setValue(QLatin1String(kBytesKey), QVariant::fromValue(bytes));
    Q_EMIT whisperBytesChanged();
}

QCoro::Task<> SpeechModels::learnWhisperSize()
{
    if (m_whisperBytes || m_sizeAsked || !m_hub)
        co_return;
    m_sizeAsked = true;
    QPointer<SpeechModels> self(this);
    const HubListing listing = co_await m_hub->listFiles(m_base, QLatin1String(kWhisperRepository));
    if (!self)
        co_return;
    m_sizeAsked = false;
    takeListing(listing);
}

void SpeechModels::onWhisperProgress(double fraction)
{
    if (m_whisper.kind != State::Kind::Downloading || !publishesProgress(m_whisper.progress, fraction))
        return;
    setState(Model::Whisper, State::downloading(std::min(1.0, fraction)));
}

void SpeechModels::pauseWhisper()
{
    if (!m_whisperJob || m_pauseAsked)
        return;
    m_pauseAsked = true;
    if (m_download)
        m_download->pause();
    if (m_fetch)
        m_fetch->resolve(kPaused);
    else if (m_gate && m_whisper.kind == State::Kind::WaitingWiFi)
        m_gate->releaseWaiters(); // the wait ends and sees the pause
}

void SpeechModels::onNetworkChange()
{
    if (!m_fetch || mayDownload())
        return;
    platform::log(QStringLiteral("модели: Wi‑Fi пропал — загрузка на паузе"));
    if (m_download)
        m_download->pause();
    m_fetch->resolve(kPaused);
}

QCoro::Task<DiarizeResult> SpeechModels::diarize(QString path, double duration, std::stop_token stop,
                                                 SeparationOptions options)
{
    QPointer<SpeechModels> self(this);
    DiarizeResult result;
    for (double start = 0; duration > 0 && start < duration; start += kWindowSeconds) {
        if (stop.stop_requested())
            co_return DiarizeResult{DiarizeResult::Outcome::Cancelled, {}, {}};
        // The window is read and separated on a worker (a 2400 s window is
        // 150 MB of samples); a stop request ends the separation early.
        struct Window {
            qsizetype samples = 0;
            QList<SpeakerSegment> segments;
        };
        const auto cancel = std::make_shared<std::atomic_bool>(false);
        std::stop_callback onStop(stop, [cancel] { cancel->store(true); });
        const auto done = std::make_shared<Pending<Window>>();
        QThreadPool::globalInstance()->start([path, start, options, cancel, done] {
            Window window;
            {
                const QVector<float> samples = readWavSamples(path, kWindowSeconds, start);
                window.samples = samples.size();
                if (window.samples > kSmallestWindow)
                    window.segments = SpeakerSeparator::separate(samples.constData(), std::size_t(samples.size()),
                                                                 options, cancel.get());
            }
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [done, window = std::move(window)] { done->resolve(window); },
                Qt::QueuedConnection);
        });
        const Window window = co_await *done;
        if (!self || stop.stop_requested())
            co_return DiarizeResult{DiarizeResult::Outcome::Cancelled, {}, {}};
        if (window.samples <= kSmallestWindow)
            break;
        const QList<SpeakerSegment> &segments = window.segments;
        for (const SpeakerSegment &s : segments)
            result.spans.append({start + double(s.start), start + double(s.end), s.speaker});
    }
    if (m_voices.kind != State::Kind::Ready) {
        if (m_settings)
            m_settings->setValue(QLatin1String(kVoicesReadyKey), true);
        setState(Model::Voices, State::ready());
    }
    co_return result;
}

} // namespace dunmar
