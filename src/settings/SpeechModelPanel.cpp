#include "settings/SpeechModelPanel.h"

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
    disconnect(m_watch);
    m_models = models;
    if (models)
        m_watch = connect(models, &SpeechModels::whisperChanged, this, &SpeechModelPanel::changed);
    Q_EMIT changed();
}

QString SpeechModelPanel::title() const
{
    return uiText("Речь");
}

QString SpeechModelPanel::subtitle() const
{
    return uiText("Русский, с пунктуацией · 0,6 ГБ");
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

SpeechModelPanel::Action SpeechModelPanel::action(const SpeechModelState &state)
{
    switch (state.kind) {
    case Kind::Missing:
    case Kind::Failed:
        return Action::Start;
    case Kind::Downloading:
    case Kind::WaitingWiFi:
        return Action::Pause;
    case Kind::Paused:
        return Action::Resume;
    case Kind::Ready:
        break;
    }
    return Action::None;
}

QString SpeechModelPanel::actionText(const SpeechModelState &state)
{
    switch (action(state)) {
    case Action::Start:
        return state.kind == Kind::Failed ? uiText("Ещё раз") : uiText("Скачать");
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
    case Action::Resume:
        QCoro::connect(m_models->ensureWhisper(false), m_models.data(), [] {});
        break;
    case Action::Pause:
        m_models->pauseWhisper();
        break;
    case Action::None:
        break;
    }
}

} // namespace dunmar
