#pragma once

#include "desktop/NavigationPort.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace dunmar {

// One step of the first-run flow; its page is a QML file of Dunmar.Onboarding.
struct OnboardingStep {
    QString key;
    QString title; // Russian
    QString text;  // Russian
    QString pageFile;
};

// The steps, in order. A step joins here when the view it offers exists.
const QList<OnboardingStep> &onboardingSteps();

// The first-run flow: the step on screen, moving between steps, and the end,
// which marks the user onboarded, starts the services and shows the app screen.
class OnboardingFlow : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(dunmar::Navigation *navigation READ navigation WRITE setNavigation NOTIFY appChanged)
    // The user's preferences, whose "onboarded" the end sets.
    Q_PROPERTY(QObject *preferences READ preferences WRITE setPreferences NOTIFY appChanged)
    // The object whose startServices() runs at the end (the app model).
    Q_PROPERTY(QObject *services READ services WRITE setServices NOTIFY appChanged)
    Q_PROPERTY(int index READ index NOTIFY stepChanged)
    Q_PROPERTY(int count READ count CONSTANT)
    Q_PROPERTY(QString stepKey READ stepKey NOTIFY stepChanged)
    Q_PROPERTY(QString title READ title NOTIFY stepChanged)
    Q_PROPERTY(QString text READ text NOTIFY stepChanged)
    Q_PROPERTY(QString progress READ progress NOTIFY stepChanged)
    Q_PROPERTY(QUrl stepSource READ stepSource NOTIFY stepChanged)
    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY stepChanged)
    Q_PROPERTY(QString nextTitle READ nextTitle NOTIFY stepChanged)
    Q_PROPERTY(QString backTitle READ backTitle CONSTANT)
    Q_PROPERTY(QString welcome READ welcome CONSTANT)
public:
    explicit OnboardingFlow(QObject *parent = nullptr);

    Navigation *navigation() const { return m_nav.navigation(); }
    void setNavigation(Navigation *nav);
    QObject *preferences() const { return m_preferences; }
    void setPreferences(QObject *preferences);
    QObject *services() const { return m_services; }
    void setServices(QObject *services);

    int index() const { return m_index; }
    int count() const { return int(onboardingSteps().size()); }
    QString stepKey() const;
    QString title() const;
    QString text() const;
    QString progress() const;
    QUrl stepSource() const;
    bool canGoBack() const { return m_index > 0; }
    bool isLast() const { return m_index >= count() - 1; }
    QString nextTitle() const;
    QString backTitle() const;
    QString welcome() const;

    // The next step, or the end after the last one.
    Q_INVOKABLE void next();
    Q_INVOKABLE void back();
    // Ends the flow from any step.
    Q_INVOKABLE void finish();

    NavigationPort &port() { return m_nav; }
    // Whether the end found the app model's start of services (false: not there yet).
    bool servicesStarted() const { return m_servicesStarted; }

Q_SIGNALS:
    void appChanged();
    void stepChanged();
    void finished();

private:
    const OnboardingStep &step() const { return onboardingSteps().at(m_index); }

    NavigationOf m_nav;
    QPointer<QObject> m_preferences;
    QPointer<QObject> m_services;
    int m_index = 0;
    bool m_servicesStarted = false;
};

} // namespace dunmar
