#include "settings/SpeechModelPanel.h"

#include "cloud/NetStatus.h"
#include "kit/Formatters.h"
#include "kit/UiText.h"

#include <algorithm>
#include <cmath>

namespace dunmar {

using Kind = SpeechModelState::Kind;

QString speechModelSummary(const SpeechModelState &state)
{
    switch (state.kind) {
    case Kind::Ready:
        return uiText("модель речи готова");
    case Kind::Downloading:
        return uiText("модель речи скачивается · ") + SpeechModelPanel::percentText(state.progress);
    case Kind::Paused:
        return uiText("модель речи на паузе · ") + SpeechModelPanel::percentText(state.progress);
    case Kind::WaitingWiFi:
        return uiText("модель речи скачается по Wi‑Fi");
    case Kind::Failed:
        return uiText("модель речи не скачана") + QStringLiteral(" · ") + state.message;
    case Kind::Missing:
        break;
    }
    return uiText("модель речи не скачана");
}

SpeechModelPanel::SpeechModelPanel(QObject *parent) : QObject(parent) {}

void SpeechModelPanel::setModelsObject(QObject *models)
{
    setModels(qobject_cast<SpeechModels *>(models));
}

void SpeechModelPanel::setModels(SpeechModels *models)
{
    if (models == m_models)
        return;
    m_models = models;
    watch();
    Q_EMIT changed();
}

void SpeechModelPanel::setModel(Model model)
{
    if (model == m_model)
        return;
    m_model = model;
    setAsking(false);
    watch();
    Q_EMIT changed();
}

void SpeechModelPanel::watch()
{
    disconnect(m_watch);
    disconnect(m_sizeWatch);
    if (!m_models)
        return;
    m_watch = m_model == Model::Whisper
        ? connect(m_models, &SpeechModels::whisperChanged, this, &SpeechModelPanel::changed)
        : connect(m_models, &SpeechModels::voicesChanged, this, &SpeechModelPanel::changed);
    if (m_model == Model::Whisper)
        m_sizeWatch = connect(m_models, &SpeechModels::whisperBytesChanged, this, &SpeechModelPanel::changed);
    else if (m_models->voices().kind != Kind::Ready) {
        download(false);
    }
}

void SpeechModelPanel::learnSize()
{
    if (m_models && m_model == Model::Whisper && !m_models->whisperBytes())
        QCoro::connect(m_models->learnWhisperSize(), m_models.data(), [] {});
}

std::optional<qint64> SpeechModelPanel::bytes() const
{
    return m_models ? m_models->whisperBytes() : std::nullopt;
}

SpeechModelState SpeechModelPanel::state() const
{
    if (!m_models)
        return SpeechModelState::missing();
    return m_model == Model::Whisper ? m_models->whisper() : m_models->voices();
}

QString SpeechModelPanel::symbol() const
{
    return m_model == Model::Whisper ? QStringLiteral("waveform") : QStringLiteral("person.3");
}

QString SpeechModelPanel::title() const
{
    return m_model == Model::Whisper ? uiText("Речь") : uiText("Голоса");
}

QString SpeechModelPanel::subtitle() const
{
    return subtitle(m_model, bytes());
}

QString SpeechModelPanel::subtitle(Model model, std::optional<qint64> bytes)
{
    if (model == Model::Voices)
        return uiText("Различает собеседников");
    if (!bytes)
        return uiText("Русский, с пунктуацией");
    return uiText("Русский, с пунктуацией · ") + modelSizeText(*bytes);
}

QString SpeechModelPanel::questionTitle(Model model, std::optional<qint64> bytes)
{
    if (model == Model::Voices || !bytes)
        return uiText("Скачать модель речи по мобильной сети?");
    return uiText("Скачать %1 по мобильной сети?").arg(megabytesText(*bytes));
}

QString SpeechModelPanel::questionMessage()
{
    return uiText("По Wi‑Fi модель скачается сама. По мобильной сети уйдёт трафик тарифа.");
}

bool SpeechModelPanel::showsProgress() const
{
    const Kind kind = state().kind;
    return kind == Kind::Downloading || kind == Kind::Paused;
}

QString SpeechModelPanel::stateText(const SpeechModelState &state)
{
    switch (state.kind) {
    case Kind::Ready:
        return uiText("Готово");
    case Kind::Downloading:
        return uiText("Скачивается");
    case Kind::Paused:
        return uiText("На паузе");
    case Kind::WaitingWiFi:
        return uiText("Скачается по Wi‑Fi");
    case Kind::Failed:
        return state.message;
    case Kind::Missing:
        break;
    }
    return uiText("Не скачана");
}

QString SpeechModelPanel::percentText(double progress)
{
    const double clamped = std::clamp(progress, 0.0, 1.0);
    return QString::number(int(std::floor(clamped * 100 + 1e-9))) + QLatin1Char('%');
}

SpeechModelPanel::Action SpeechModelPanel::action(Model model, const SpeechModelState &state)
{
    switch (state.kind) {
    case Kind::Missing:
    case Kind::Failed:
        return Action::Start;
    case Kind::WaitingWiFi:
        return Action::Now;
    case Kind::Downloading:
        return model == Model::Whisper ? Action::Pause : Action::None;
    case Kind::Paused:
        return Action::Resume;
    case Kind::Ready:
        break;
    }
    return Action::None;
}

QString SpeechModelPanel::actionText(Model model, const SpeechModelState &state)
{
    switch (action(model, state)) {
    case Action::Start:
        return state.kind == Kind::Failed ? uiText("Ещё раз") : uiText("Скачать");
    case Action::Now:
        return uiText("Сейчас");
    case Action::Pause:
        return uiText("Пауза");
    case Action::Resume:
        return uiText("Продолжить");
    case Action::None:
        break;
    }
    return {};
}

void SpeechModelPanel::act()
{
    if (!m_models)
        return;
    switch (action()) {
    case Action::Start:
    case Action::Now:
    case Action::Resume:
        // The network as it is at the moment of the tap; the speaker model
        // fetches nothing.
        if (m_model == Model::Voices || (m_models->gate() && m_models->gate()->unmetered()))
            download(false);
        else
            setAsking(true);
        break;
    case Action::Pause:
        m_models->pauseWhisper();
        break;
    case Action::None:
        break;
    }
}

void SpeechModelPanel::downloadOverMobile()
{
    if (!m_asking)
        return;
    setAsking(false);
    download(true);
}

void SpeechModelPanel::waitForWiFi()
{
    setAsking(false);
}

void SpeechModelPanel::download(bool cellular)
{
    if (!m_models)
        return;
    // The row follows the published state; the outcome needs no answer here.
    QCoro::Task<> job = m_model == Model::Whisper ? m_models->ensureWhisper(cellular) : m_models->ensureVoices(cellular);
    QCoro::connect(std::move(job), m_models.data(), [] {});
}

void SpeechModelPanel::setAsking(bool asking)
{
    if (asking == m_asking)
        return;
    m_asking = asking;
    Q_EMIT askingChanged();
}

} // namespace dunmar
