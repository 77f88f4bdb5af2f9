#include "vocabulary/VocabularyEar.h"

#include "kit/SpeechModelOffer.h"
#include "kit/UiText.h"
#include "meetings/AudioCapture.h"
#include "meetings/InputLevel.h"
#include "vocabulary/VocabularyWords.h"

#include <QPointer>

namespace dunmar {

namespace {

class MicrophoneInput : public EarInput
{
public:
    MicrophoneInput() : m_capture(std::make_unique<AudioCapture>()) {}
    ~MicrophoneInput() override { stop(); }

    std::optional<QString> start() override
    {
        m_capture->onBuffer = convertingBuffers([this](const float *samples, qsizetype count) {
            if (onSamples)
                onSamples(samples, count);
        });
        if (const auto failure = m_capture->start(std::nullopt))
            return AudioCapture::failureText(*failure);
        return std::nullopt;
    }
    void stop() override
    {
        if (m_capture->isRunning())
            m_capture->stop();
    }

private:
    std::unique_ptr<AudioCapture> m_capture;
};

QStringList textsOf(const QList<LiveSegment> &segments)
{
    QStringList texts;
    for (const LiveSegment &s : segments)
        texts.append(s.text);
    return texts;
}

} // namespace

std::unique_ptr<EarInput> makeMicrophoneInput()
{
    return std::make_unique<MicrophoneInput>();
}

QString VocabularyEar::notReadyText()
{
    return speechModelOffer({}, std::nullopt).message;
}

VocabularyEar::VocabularyEar(Hooks hooks, QObject *parent) : QObject(parent), m_hooks(std::move(hooks)) {}

VocabularyEar::~VocabularyEar()
{
    drop();
}

void VocabularyEar::fail(const QString &reason)
{
    drop();
    m_error = reason;
    Q_EMIT changed();
}

void VocabularyEar::drop()
{
    if (m_input)
        m_input->stop();
    if (m_speech)
        m_speech->cancel();
    m_input.reset();
    m_speech.reset();
    m_listening = false;
}

QCoro::Task<> VocabularyEar::start(QStringList words)
{
    // One start at a time; a tap while one waits is ignored.
    if (m_starting || m_listening)
        co_return;
    m_error.clear();
    m_modelMissing = false;
    Q_EMIT changed();
    if (!m_hooks.modelReady || !m_hooks.modelReady()) {
        m_modelMissing = true;
        fail(notReadyText());
        co_return;
    }
    std::unique_ptr<EarInput> input = m_hooks.inputs ? m_hooks.inputs() : nullptr;
    if (!input) {
        fail(uiText("Не получилось слушать: ") + uiText("нет микрофона"));
        co_return;
    }
    const quint64 session = ++m_session;
    m_starting = true;
    // The recogniser stays this task's own until it has started, so a cancel
    // meanwhile cannot take it from under the await.
    auto speech = std::make_unique<LiveSpeech>();
    speech->setFactory(m_hooks.engines);
    QPointer<VocabularyEar> self(this);
    speech->onUpdate = [self](const QList<LiveSegment> &segments, const QString &unfinished) {
        if (!self || !self->m_listening)
            return;
        self->m_live = vocabulary::liveText(textsOf(segments), unfinished);
        Q_EMIT self->changed();
    };
    LiveSpeech *recogniser = speech.get();
    input->onSamples = [recogniser](const float *samples, qsizetype count) { recogniser->feed(samples, count); };
    m_input = std::move(input);
    if (const auto failure = m_input->start()) {
        m_starting = false;
        fail(uiText("Не получилось слушать: ") + *failure);
        co_return;
    }
    const auto unavailable = co_await recogniser->start(words);
    if (!self || session != m_session) // cancelled meanwhile: the input is already gone
        co_return;
    m_starting = false;
    if (unavailable) {
        fail(uiText("Не получилось слушать: ") + *unavailable);
        co_return;
    }
    m_speech = std::move(speech);
    m_live.clear();
    m_listening = true;
    Q_EMIT changed();
}

QCoro::Task<QStringList> VocabularyEar::stop()
{
    if (!m_listening || !m_input || !m_speech)
        co_return QStringList{};
    QPointer<VocabularyEar> self(this);
    const quint64 session = m_session;
    m_input->stop();
    m_input.reset();
    // Held by this task while the last pass runs.
    std::unique_ptr<LiveSpeech> speech = std::move(m_speech);
    co_await speech->finish();
    if (!self || session != m_session)
        co_return QStringList{};
    const QStringList texts = textsOf(speech->segments());
    m_listening = false;
    Q_EMIT changed();
    co_return vocabulary::spokenTerms(texts);
}

void VocabularyEar::clearError()
{
    if (m_error.isEmpty() && !m_modelMissing)
        return;
    m_error.clear();
    m_modelMissing = false;
    Q_EMIT changed();
}

void VocabularyEar::cancel()
{
    ++m_session;
    m_starting = false;
    const bool was = m_listening;
    drop();
    if (was)
        Q_EMIT changed();
}

} // namespace dunmar
