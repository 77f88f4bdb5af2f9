#include "llm/LocalModel.h"

#include "kit/UiText.h"
#include "llm/JsonAnswerWatch.h"
#include "llm/LiteDownloader.h"
#include "llm/Pending.h"
#include "platform/Log.h"
#include "platform/Notifications.h"
#include "platform/SettingsSuite.h"
#include "platform/Timer.h"
#include "platform/nn/LanguageModel.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QThreadPool>

namespace dunmar {

namespace {

constexpr qint64 kDeadlineBaseMs = 30000;
constexpr qint64 kDeadlinePerTokenMs = 150;
constexpr int kWordsEveryChunks = 8;

// Hands a value to the main thread's waiters.
template<typename T>
void resolveOnMain(const Pending<T> &pending, T value)
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [pending, value = std::move(value)] { pending.resolve(value); },
        Qt::QueuedConnection);
}

struct LoadResult {
    std::shared_ptr<nn::LanguageModel> model;
    QString error;
};

struct GenerationResult {
    std::optional<QString> text;
    QString error;
    bool tokenizerUnusable = false;
};

// What the model's page says of a tokenizer.json that cannot encode within its bounds.
QString tokenizerUnusable(const char *why)
{
    return uiText("Токенизатор модели непригоден: ") + QString::fromUtf8(why);
}

} // namespace

QString stripThinking(const QString &text)
{
    static const QString open = QStringLiteral("<think>");
    static const QString close = QStringLiteral("</think>");
    QString result = text;
    const qsizetype start = result.indexOf(open);
    if (start >= 0) {
        const qsizetype end = result.indexOf(close, start + open.size());
        result.remove(start, end < 0 ? result.size() - start : end + close.size() - start);
    }
    return result.trimmed();
}

int countWords(const QString &text)
{
    int words = 0;
    bool inWord = false;
    for (const QChar c : text) {
        const bool space = c.isSpace();
        if (!space && !inWord)
            ++words;
        inWord = !space;
    }
    return words;
}

LocalModel::LocalModel(SettingsSuite *settings, ModelHub *hub, Options options, QObject *parent)
    : QObject(parent), m_settings(settings), m_options(std::move(options)), m_idle(new Timer(this)),
      m_downloader(new LiteDownloader(settings, hub, this)), m_worker(std::make_unique<QThreadPool>()),
      m_alive(std::make_shared<std::atomic<bool>>(true))
{
    m_worker->setMaxThreadCount(1);
    m_idle->setSingleShot(true);
    connect(m_idle, &Timer::timeout, this, &LocalModel::unload);

    m_variant = lite::restoreVariant(*m_settings, english(), m_options.memoryGiB ? m_options.memoryGiB() : 0);
    // Backups of the lite root: this desktop has no backup exclusion to set.

    connect(m_downloader, &LiteDownloader::progress, this, &LocalModel::applyProgress);
    connect(m_downloader, &LiteDownloader::failed, this, [this](const QString &text) {
        setState(LiteState::failed(text));
        platform::log(QStringLiteral("Лайт: не скачалась — ") + text);
    });
    connect(m_downloader, &LiteDownloader::finished, this, [this] {
        const LiteVariant fetched = m_downloader->variant().value_or(m_variant);
        setState(LiteState::absent());
        Q_EMIT changed();
        platform::log(QStringLiteral("Лайт: ") + lite::title(fetched) + QStringLiteral(" скачана"));
        notifyReady(fetched);
    });

    if (m_options.resumePending)
        resumePending();
}

LocalModel::~LocalModel()
{
    m_alive->store(false);
    m_worker->waitForDone();
}

void LocalModel::setState(LiteState state)
{
    if (state == m_state)
        return;
    m_state = std::move(state);
    Q_EMIT stateChanged();
}

void LocalModel::settleState()
{
    if (m_state.kind != LiteState::Kind::Downloading)
        setState(m_model ? LiteState::ready() : LiteState::absent());
}

void LocalModel::setVariant(LiteVariant variant)
{
    m_settings->setValue(QLatin1String(lite::kVariantKey), lite::rawValue(variant));
    if (variant == m_variant)
        return;
    m_variant = variant;
    Q_EMIT variantChanged();
    Q_EMIT changed();
    unload();
    settleState();
}

bool LocalModel::isDownloaded() const
{
    return lite::isDownloaded(m_variant, *m_settings);
}

bool LocalModel::isAvailable() const
{
    return isDownloaded() && m_options.memoryGiB && lite::fits(m_variant, m_options.memoryGiB());
}

void LocalModel::restartIdleTimer()
{
    m_idle->start(kIdleMs);
}

void LocalModel::unload()
{
    m_idle->stop();
    m_model.reset();
    settleState();
}

QCoro::Task<bool> LocalModel::load()
{
    if (m_model) {
        restartIdleTimer();
        co_return true;
    }
    if (!isDownloaded())
        co_return false;
    if (!m_options.memoryGiB || !lite::fits(m_variant, m_options.memoryGiB()))
        co_return false;

    setState(LiteState::loading());
    const LiteVariant variant = m_variant;
    const std::string folder = QFile::encodeName(lite::folder(variant)).toStdString();
    Pending<LoadResult> loaded;
    m_worker->start([loaded, folder] {
        LoadResult result;
        try {
            // A model published in bf16 takes the catalogue's 4-bit form; 4-bit files stay as they are.
            result.model = nn::LanguageModel::load(folder, nn::ThreadPool::shared(), nn::LoadedWeights::FourBit);
        } catch (const nn::TokenizerError &e) {
            result.error = tokenizerUnusable(e.what());
        } catch (const std::exception &e) {
            result.error = QString::fromUtf8(e.what());
        }
        resolveOnMain(loaded, std::move(result));
    });

    QPointer<LocalModel> self(this);
    const LoadResult result = co_await loaded;
    if (!self)
        co_return false;
    if (variant != m_variant) { // the choice changed meanwhile
        settleState();
        co_return false;
    }
    if (m_model) { // another load finished first
        restartIdleTimer();
        co_return true;
    }
    if (!result.model) {
        const QString reason = result.error.isEmpty() ? uiText("Модель не загрузилась") : result.error;
        setState(LiteState::failed(reason));
        platform::log(QStringLiteral("Лайт: не поднялась — ") + reason);
        co_return false;
    }
    m_model = result.model;
    if (m_state.kind != LiteState::Kind::Downloading)
        setState(LiteState::ready());
    restartIdleTimer();
    co_return true;
}

QCoro::Task<std::optional<QString>> LocalModel::complete(QString system, QString user, qint64 maxTokens,
                                                       float temperature)
{
    return generateAnswer(std::move(system), std::move(user), maxTokens, temperature, false);
}

QCoro::Task<std::optional<QString>> LocalModel::completeObject(QString system, QString user, qint64 maxTokens,
                                                             float temperature)
{
    return generateAnswer(std::move(system), std::move(user), maxTokens, temperature, true);
}

QCoro::Task<std::optional<QString>> LocalModel::generateAnswer(QString system, QString user, qint64 maxTokens,
                                                             float temperature, bool object)
{
    QPointer<LocalModel> self(this);
    const bool loaded = co_await load();
    if (!self || !loaded || !m_model)
        co_return std::nullopt;
    restartIdleTimer();
    const std::function<void(int)> words = onWords;
    const std::shared_ptr<nn::LanguageModel> model = m_model;
    const auto alive = m_alive;
    const auto cancel = std::make_shared<std::atomic<bool>>(false);

    // The deadline runs on the clock and stops the prompt's tokenising or the generation between tokens.
    Timer deadline;
    deadline.setSingleShot(true);
    connect(&deadline, &Timer::timeout, &deadline, [cancel] { cancel->store(true); });
    deadline.start(kDeadlineBaseMs + kDeadlinePerTokenMs * std::max<qint64>(0, maxTokens));

    Pending<GenerationResult> done;
    const std::vector<nn::ChatMessage> messages{{"system", system.toStdString()}, {"user", user.toStdString()}};
    nn::GenerateOptions options;
    options.maxTokens = int(std::clamp<qint64>(maxTokens, 0, 1 << 20));
    options.temperature = temperature;
    options.topP = 1;
    m_worker->start([done, model, messages, options, words, alive, cancel, self, object] {
        GenerationResult result;
        try {
            std::string text;
            int chunks = 0;
            JsonAnswerWatch watch;
            const auto stop = [&] { return cancel->load() || !alive->load(); };
            const std::vector<int> prompt = model->prompt(messages, false, cancel.get());
            model->generate(
                prompt, options,
                [&](std::string_view chunk) {
                    if (stop())
                        return false;
                    text.append(chunk);
                    ++chunks;
                    if (object && watch.feed(chunk) != JsonAnswerWatch::Verdict::Open) {
                        // A chunk may close the object and go on ("}}"): what follows is not the answer's.
                        if (watch.verdict() == JsonAnswerWatch::Verdict::Closed)
                            text.resize(watch.settledAt());
                        return false;
                    }
                    if (words && chunks % kWordsEveryChunks == 0) {
                        const int count = countWords(stripThinking(QString::fromStdString(text)));
                        QMetaObject::invokeMethod(
                            QCoreApplication::instance(), [words, count, self] {
                                if (self)
                                    words(count);
                            },
                            Qt::QueuedConnection);
                    }
                    return true;
                },
                cancel.get());
            result.text = stripThinking(QString::fromStdString(text));
        } catch (const nn::TokenizerError &e) {
            result.error = tokenizerUnusable(e.what());
            result.tokenizerUnusable = true;
        } catch (const std::exception &e) {
            result.error = QString::fromUtf8(e.what());
        }
        resolveOnMain(done, std::move(result));
    });

    const GenerationResult result = co_await done;
    if (!result.text) {
        platform::log(QStringLiteral("Лайт: не ответила — ") + result.error);
        if (self && result.tokenizerUnusable && m_model == model) {
            m_idle->stop();
            m_model.reset();
            setState(LiteState::failed(result.error));
        }
        co_return std::nullopt;
    }
    co_return result.text;
}

void LocalModel::download()
{
    if (m_state.kind == LiteState::Kind::Downloading)
        return;
    if (const auto failure =
            lite::spaceCheckFailure(m_variant, lite::bytesOnDisk(m_variant),
                                   m_options.freeSpace ? m_options.freeSpace() : 0, english())) {
        setState(LiteState::failed(*failure));
        return;
    }
    setState(LiteState::downloading(0));
    m_downloader->begin(m_variant);
}

void LocalModel::stopDownload()
{
    m_downloader->stop();
    m_settings->remove(QLatin1String(lite::kPendingKey));
    setState(LiteState::absent());
}

void LocalModel::remove(LiteVariant variant)
{
    if (variant == m_variant)
        unload();
    if (m_downloader->isRunning() && m_downloader->variant() == variant)
        m_downloader->stop(); // its files are about to go
    m_settings->setValue(lite::completeKey(variant), false);
    QDir(lite::folder(variant)).removeRecursively();
    settleState();
    Q_EMIT changed();
}

void LocalModel::applyProgress(double fraction)
{
    setState(LiteState::downloading(std::clamp(fraction, 0.0, 1.0)));
}

void LocalModel::resumePending()
{
    if (isDownloaded())
        return;
    if (m_settings->stringValue(QLatin1String(lite::kPendingKey)) == lite::rawValue(m_variant))
        download();
}

void LocalModel::notifyReady(LiteVariant variant)
{
    if (!m_options.foreground || m_options.foreground())
        return;
    NotificationRequest request;
    request.identifier = QStringLiteral("lite-ready");
    request.title = uiText("Дунмар Лайт готова");
    request.body = lite::title(variant) + uiText(" скачана — Дунмар теперь думает прямо на компьютере, без облака.");
    NotificationCenter::shared().add(request);
}

} // namespace dunmar
