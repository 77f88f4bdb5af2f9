#include "llm/TrainingOptIn.h"

#include "kit/Formatters.h"
#include "kit/UiText.h"
#include "llm/Training.h"
#include "platform/SettingsSuite.h"
#include "platform/Timer.h"

#include <algorithm>

namespace dunmar {

namespace training {

QString examplesWord(qint64 n, bool english)
{
    return pluralForm(n, "пример", "примера", "примеров", english);
}

QString thanksLine(bool enabled, qint64 sent, bool english)
{
    if (!enabled || sent <= 0)
        return {};
    return uiText("От вас — ") + QString::number(sent) + QLatin1Char(' ') + examplesWord(sent, english)
        + uiText(". Спасибо!");
}

QString statsCount(qint64 collected, qint64 goal)
{
    return QString::number(collected) + uiText(" из ") + QString::number(goal);
}

double statsBar(qint64 collected, qint64 goal)
{
    return std::clamp(double(collected) / double(std::max<qint64>(goal, 1)), 0.0, 1.0);
}

QString statsNote(qint64 collected, qint64 goal)
{
    if (collected < goal)
        return uiText("Собираем примеры от всех, кто помогает. Когда наберётся %1, обучим свою модель на сервере, и "
                      "она станет Дунмар Лайт.")
            .arg(goal);
    return uiText("Примеров достаточно для обучения. Когда своя модель будет готова, она придёт обновлением Дунмар Лайт.");
}

} // namespace training

TrainingAskState::TrainingAskState(Inputs inputs, QObject *parent) : QObject(parent), m_inputs(std::move(inputs)) {}

TrainingAskState::TrainingAskState(QObject *parent) : QObject(parent)
{
    m_inputs.settings = SettingsSuite::standard();
    m_inputs.onAnswer = [this] { Q_EMIT answerGiven(); };
}

void TrainingAskState::setTraining(Training *training)
{
    if (training == m_training)
        return;
    disconnect(m_trainingWatch);
    m_training = training;
    QPointer<Training> t(training);
    m_inputs.enabled = [t] { return t && t->enabled(); };
    m_inputs.setEnabled = [t](bool on) {
        if (t)
            t->setEnabled(on);
    };
    if (training)
        m_trainingWatch = connect(training, &Training::enabledChanged, this, &TrainingAskState::changed);
    Q_EMIT changed();
}

void TrainingAskState::setInTour(bool inTour)
{
    if (inTour != m_inputs.inTour) {
        m_inputs.inTour = inTour;
        Q_EMIT changed();
    }
}

void TrainingAskState::setMascotShown(bool shown)
{
    if (shown != m_inputs.mascotShown) {
        m_inputs.mascotShown = shown;
        Q_EMIT changed();
    }
}

QString TrainingAskState::title() const
{
    const bool thanked = m_answered == true;
    if (m_inputs.mascotShown)
        return thanked ? uiText("Спасибо! Буду стараться") : uiText("Помоги мне стать умнее");
    return thanked ? uiText("Спасибо") : uiText("Улучшение модели");
}

QString TrainingAskState::mood() const
{
    if (!m_answered)
        return QStringLiteral("surprised");
    return *m_answered ? QStringLiteral("love") : QStringLiteral("idle");
}

QString TrainingAskState::joinCaption() const
{
    if (enabled())
        return uiText("Уже участвуете — спасибо");
    return m_inputs.mascotShown ? uiText("Помогу") : uiText("Участвовать");
}

bool TrainingAskState::joinEnabled() const
{
    return !enabled();
}

bool TrainingAskState::declineShown() const
{
    return !enabled();
}

void TrainingAskState::join()
{
    if (enabled() || m_answered)
        return;
    if (m_inputs.setEnabled)
        m_inputs.setEnabled(true);
    if (m_inputs.settings)
        m_inputs.settings->setValue(QLatin1String(training::kAskedKey), true);
    m_answered = true;
    Q_EMIT changed();
    Timer::singleShot(kJoinCloseMs, this, [this] {
        if (m_inputs.onAnswer)
            m_inputs.onAnswer();
    });
}

void TrainingAskState::decline()
{
    if (enabled() || m_answered)
        return;
    if (m_inputs.settings)
        m_inputs.settings->setValue(QLatin1String(training::kAskedKey), true);
    m_answered = false;
    Q_EMIT changed();
    if (m_inputs.onAnswer)
        m_inputs.onAnswer();
}

TrainingConsentState::TrainingConsentState(QObject *parent) : QObject(parent) {}

void TrainingConsentState::setTraining(Training *training)
{
    if (training == m_training)
        return;
    for (const auto &c : std::as_const(m_watch))
        disconnect(c);
    m_watch.clear();
    m_training = training;
    if (training)
        for (auto signal : {&Training::enabledChanged, &Training::sentChanged, &Training::needsNewConsentChanged})
            m_watch << connect(training, signal, this, &TrainingConsentState::changed);
    Q_EMIT changed();
}

void TrainingConsentState::setCompact(bool compact)
{
    if (compact != m_compact) {
        m_compact = compact;
        Q_EMIT changed();
    }
}

bool TrainingConsentState::enabled() const
{
    return m_training && m_training->enabled();
}

void TrainingConsentState::setEnabled(bool on)
{
    if (m_training)
        m_training->setEnabled(on);
}

bool TrainingConsentState::renewShown() const
{
    return m_training && m_training->needsNewConsent();
}

QString TrainingConsentState::thanks() const
{
    if (m_compact || !m_training)
        return {};
    return training::thanksLine(m_training->enabled(), m_training->sent(),
                                english ? english() : appLanguageIsEnglish());
}

QString TrainingConsentState::statsCount() const
{
    return m_stats ? training::statsCount(m_stats->first, m_stats->second) : QString();
}

double TrainingConsentState::statsBar() const
{
    return m_stats ? training::statsBar(m_stats->first, m_stats->second) : 0;
}

QString TrainingConsentState::statsNote() const
{
    return m_stats ? training::statsNote(m_stats->first, m_stats->second) : QString();
}

void TrainingConsentState::loadStats()
{
    if (m_compact || m_fetched || !m_training || !m_training->fetchStats)
        return;
    m_fetched = true;
    fetch();
}

QCoro::Task<> TrainingConsentState::fetch()
{
    QPointer<TrainingConsentState> self(this);
    const auto stats = co_await m_training->fetchStats();
    if (!self || !stats)
        co_return;
    m_stats = stats;
    Q_EMIT changed();
}

} // namespace dunmar
