#include "llm/Training.h"

#include "platform/SettingsSuite.h"

#include <QPointer>
#include <QUuid>

namespace dunmar {

namespace {
QString key(const char *name) { return QString::fromLatin1(name); }
} // namespace

Training::Training(SettingsSuite *settings, QObject *parent) : QObject(parent), m_settings(settings)
{
    m_enabled = m_settings->stringValue(key(kConsentKey)) == QLatin1String(kTermsVersion);
    m_sent = std::max<qint64>(0, m_settings->intValue(key(kSentKey)).value_or(0));
}

void Training::setEnabled(bool on)
{
    if (on == m_enabled)
        return;
    m_enabled = on;
    const bool wasRefused = std::exchange(m_needsNewConsent, false);
    if (on) {
        m_settings->setValue(key(kConsentKey), QString::fromLatin1(kTermsVersion));
    } else {
        m_settings->remove(key(kConsentKey));
        const QString id = contributorID();
        m_settings->remove(key(kContributorKey));
        m_settings->setValue(key(kSentKey), 0);
        if (std::exchange(m_sent, 0) != 0)
            Q_EMIT sentChanged();
        forgetContributor(id);
    }
    Q_EMIT enabledChanged();
    if (wasRefused)
        Q_EMIT needsNewConsentChanged();
}

void Training::consentRefused()
{
    m_settings->remove(key(kConsentKey));
    const bool wasEnabled = std::exchange(m_enabled, false);
    if (!std::exchange(m_needsNewConsent, true))
        Q_EMIT needsNewConsentChanged();
    if (wasEnabled)
        Q_EMIT enabledChanged();
}

QString Training::contributorID()
{
    if (const auto id = m_settings->stringValue(key(kContributorKey)); id && !id->isEmpty())
        return *id;
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
    m_settings->setValue(key(kContributorKey), id);
    return id;
}

QString Training::storedContributor() const
{
    return m_settings->stringValue(key(kContributorKey)).value_or(QString());
}

void Training::addSent(qint64 count)
{
    if (count <= 0)
        return;
    m_sent += count;
    m_settings->setValue(key(kSentKey), m_sent);
    Q_EMIT sentChanged();
}

QCoro::Task<> Training::forgetContributor(QString id)
{
    QPointer<Training> self(this);
    bool done = false;
    if (forget)
        done = co_await forget(id);
    if (!self || done)
        co_return;
    QStringList waiting = m_settings->stringListValue(key(kForgetKey)).value_or(QStringList{});
    waiting.append(id);
    m_settings->setValue(key(kForgetKey), waiting);
}

} // namespace dunmar
