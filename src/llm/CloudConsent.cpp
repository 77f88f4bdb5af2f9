#include "llm/CloudConsent.h"

#include "platform/SettingsSuite.h"

#include <QGuiApplication>
#include <QQmlEngine>

namespace dunmar {

namespace {
const QString consentKey = QStringLiteral("cloudAIConsent");
QPointer<CloudConsent> &sharedSlot()
{
    static QPointer<CloudConsent> instance;
    return instance;
}
} // namespace

CloudConsent *CloudConsent::shared()
{
    auto &slot = sharedSlot();
    if (!slot)
        slot = new CloudConsent(nullptr, QCoreApplication::instance());
    return slot;
}

CloudConsent *CloudConsent::create(QQmlEngine *, QJSEngine *)
{
    CloudConsent *consent = shared();
    QQmlEngine::setObjectOwnership(consent, QQmlEngine::CppOwnership);
    return consent;
}

void CloudConsent::resetShared()
{
    delete sharedSlot().data();
}

CloudConsent::CloudConsent(SettingsSuite *settings, QObject *parent)
    : QObject(parent), m_settings(settings ? settings : SettingsSuite::standard())
{
    const QString stored = m_settings->stringValue(consentKey).value_or(QString());
    if (stored == rawValue(Choice::Allowed))
        m_choice = Choice::Allowed;
    else if (stored == rawValue(Choice::Device))
        m_choice = Choice::Device;
    saveChoice(); // an unknown value goes, and the user is asked again
}

QString CloudConsent::rawValue(Choice choice)
{
    return choice == Choice::Allowed ? QStringLiteral("allowed") : QStringLiteral("device");
}

void CloudConsent::setChoice(std::optional<Choice> choice)
{
    const bool changed = m_choice != choice;
    m_choice = choice;
    saveChoice();
    if (changed)
        Q_EMIT choiceChanged();
}

void CloudConsent::setChoiceText(const QString &text)
{
    if (text == rawValue(Choice::Allowed))
        setChoice(Choice::Allowed);
    else if (text == rawValue(Choice::Device))
        setChoice(Choice::Device);
}

void CloudConsent::saveChoice()
{
    if (m_choice)
        m_settings->setValue(consentKey, rawValue(*m_choice));
    else if (m_settings->contains(consentKey))
        m_settings->remove(consentKey);
}

bool CloudConsent::isActive() const
{
    if (appActive)
        return appActive();
    return QGuiApplication::applicationState() == Qt::ApplicationActive;
}

QCoro::Task<bool> CloudConsent::ask()
{
    if (m_choice)
        co_return *m_choice == Choice::Allowed;
    if (m_asking)
        co_return co_await *m_asking;
    if (!isActive() || !hasHost())
        co_return false;
    const Pending<bool> question;
    m_asking = question;
    m_cardShown = true;
    Q_EMIT cardShownChanged();
    const bool allowed = co_await question;
    co_return allowed;
}

void CloudConsent::finishQuestion(bool value)
{
    if (m_asking) {
        m_asking->resolve(value);
        m_asking.reset();
    }
    if (m_cardShown) {
        m_cardShown = false;
        Q_EMIT cardShownChanged();
    }
}

void CloudConsent::answer(const QString &choice)
{
    const bool allowed = choice == rawValue(Choice::Allowed);
    setChoice(allowed ? Choice::Allowed : Choice::Device);
    finishQuestion(allowed);
}

void CloudConsent::cardGone()
{
    finishQuestion(false);
}

void CloudConsent::attachHost(QObject *host)
{
    m_host = host;
}

void CloudConsent::detachHost(QObject *host)
{
    if (m_host != host)
        return;
    m_host.clear();
    cardGone();
    if (m_alertShown) {
        m_alertShown = false;
        Q_EMIT deviceOnlyAlertShownChanged();
    }
}

void CloudConsent::explainDeviceOnly()
{
    if (m_choice != Choice::Device || m_explained)
        return;
    if (!isActive() || !hasHost())
        return;
    m_explained = true;
    m_alertShown = true;
    Q_EMIT deviceOnlyAlertShownChanged();
}

void CloudConsent::dismissDeviceOnlyAlert()
{
    if (!m_alertShown)
        return;
    m_alertShown = false;
    Q_EMIT deviceOnlyAlertShownChanged();
}

} // namespace dunmar
