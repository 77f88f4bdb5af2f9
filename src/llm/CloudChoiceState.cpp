#include "llm/CloudChoiceState.h"

#include "kit/UiText.h"

namespace dunmar {

CloudChoiceState::CloudChoiceState(QObject *parent) : QObject(parent) { watch(); }

CloudConsent *CloudChoiceState::consent() const
{
    return m_consent ? m_consent.data() : CloudConsent::shared();
}

void CloudChoiceState::setConsent(CloudConsent *consent)
{
    if (consent == m_consent)
        return;
    m_consent = consent;
    watch();
    Q_EMIT consentChanged();
    Q_EMIT changed();
}

void CloudChoiceState::watch()
{
    disconnect(m_watch);
    m_watch = connect(consent(), &CloudConsent::choiceChanged, this, &CloudChoiceState::changed);
}

std::optional<CloudConsent::Choice> CloudChoiceState::choice() const
{
    return consent()->choice();
}

void CloudChoiceState::setOn(bool on)
{
    consent()->setChoice(on ? CloudConsent::Choice::Allowed : CloudConsent::Choice::Device);
}

QString CloudChoiceState::stateLine() const
{
    const auto held = choice();
    if (!held)
        return uiText("Спросим перед первым разбором");
    return *held == CloudConsent::Choice::Allowed ? uiText("Разрешено") : uiText("Только на устройстве");
}

void CloudChoiceState::choose(const QString &answer)
{
    if (answer == CloudConsent::rawValue(CloudConsent::Choice::Allowed))
        setOn(true);
    else if (answer == CloudConsent::rawValue(CloudConsent::Choice::Device))
        setOn(false);
}

} // namespace dunmar
