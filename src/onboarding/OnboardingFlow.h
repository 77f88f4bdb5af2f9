#pragma once

#include "desktop/NavigationPort.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace dunmar {

// One step of the first-run flow; its page is a QML file of Dunmar.Onboarding.
struct OnboardingStep {
    QString key;
    QString title; // Russian
    QString text;  // Russian
    QString pageFile;
};

// The steps, in order: the work schedule, the mascot, the helper's keys and
// the cloud choice. A desktop asks no permissions up front (nothing prompts),
// the on-device model has its own settings page, and the training question
// comes up from the third start.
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
    // A replay by a user who is already onboarded can be left at any step
    // (its close control and Escape), back to the settings it came from.
    Q_PROPERTY(bool canLeave READ canLeave NOTIFY appChanged)
    Q_PROPERTY(QString leaveTitle READ leaveTitle CONSTANT)
    // The name others see on messages and tasks, offered on the first step;
    // kept as typed, stored trimmed into the preferences' "myName" at the end.
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
public:
    explicit OnboardingFlow(QObject *parent = nullptr);

    Navigation *navigation() const { return m_nav.navigation(); }
    void setNavigation(Navigation *nav);
    QObject *preferences() const { return m_preferences; }
    void setPreferences(QObject *preferences);
    QObject *services() const { return m_services; }
    void setServices(QObject *services);

    QString name() const;
    void setName(const QString &name);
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
    bool canLeave() const;
    QString leaveTitle() const;

    // The next step, or the end after the last one.
    Q_INVOKABLE void next();
    Q_INVOKABLE void back();
    // Ends the flow from any step.
    Q_INVOKABLE void finish();
    // Leaves a replay for the settings screen; nothing on a first run.
    Q_INVOKABLE void leave();

    // Where a scrolled view of `viewHeight` over `contentHeight` should stand
    // (its content offset, now `contentY`) so that the span from `top` to
    // `bottom` shows with `margin` around it; a span taller than the view
    // shows its top. For the step under the keyboard's focus.
    Q_INVOKABLE static qreal revealY(qreal contentY, qreal viewHeight, qreal contentHeight, qreal top,
                                     qreal bottom, qreal margin);

    NavigationPort &port() { return m_nav; }
    // Whether the end found the app model's start of services (false: not there yet).
    bool servicesStarted() const { return m_servicesStarted; }

Q_SIGNALS:
    void appChanged();
    void stepChanged();
    void finished();
    void nameChanged();

private:
    const OnboardingStep &step() const { return onboardingSteps().at(m_index); }

    NavigationOf m_nav;
    QPointer<QObject> m_preferences;
    QPointer<QObject> m_services;
    int m_index = 0;
    bool m_servicesStarted = false;
    std::optional<QString> m_name; // typed here; none: the preferences' own
};

} // namespace dunmar
