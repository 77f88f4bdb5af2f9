#include "onboarding/OnboardingFlow.h"

#include "kit/UiText.h"

#include <QVariant>

#include <algorithm>

namespace dunmar {

const QList<OnboardingStep> &onboardingSteps()
{
    static const QList<OnboardingStep> steps{
        {"schedule", "Когда вы работаете?", "В выходной помощник не торопит с делами и не напоминает о просрочке.",
         "ScheduleStep.qml"},
        {"mascot", "Выберите помощника", "Он живёт в Дунмаре: слушает при записи и отмечает сделанное.", "MascotStep.qml"},
        {"helper", "Помощник всегда под рукой",
         "Дважды нажмите клавишу вызова — помощник появится поверх окон. Держите клавишу «говорить» — он слушает: "
         "«сделай заметку», «напомни завтра в 10», «какие у меня встречи». Отпустили — сделал.",
         "HelperStep.qml"},
        {"consent", "Разбор в облаке", "Решите, можно ли отправлять текст на разбор в облако Дунмара.", "ConsentStep.qml"},
    };
    return steps;
}

OnboardingFlow::OnboardingFlow(QObject *parent) : QObject(parent) {}

void OnboardingFlow::setNavigation(Navigation *nav)
{
    if (nav == m_nav.navigation())
        return;
    m_nav.setNavigation(nav);
    Q_EMIT appChanged();
}

void OnboardingFlow::setPreferences(QObject *preferences)
{
    if (preferences == m_preferences)
        return;
    m_preferences = preferences;
    Q_EMIT appChanged();
}

void OnboardingFlow::setServices(QObject *services)
{
    if (services == m_services)
        return;
    m_services = services;
    Q_EMIT appChanged();
}

QString OnboardingFlow::name() const
{
    if (m_name)
        return *m_name;
    return m_preferences ? m_preferences->property("myName").toString() : QString();
}

void OnboardingFlow::setName(const QString &name)
{
    if (m_name == name)
        return;
    m_name = name;
    Q_EMIT nameChanged();
}

QString OnboardingFlow::stepKey() const { return step().key; }
QString OnboardingFlow::title() const { return uiText(step().title.toUtf8().constData()); }
QString OnboardingFlow::text() const { return uiText(step().text.toUtf8().constData()); }
QString OnboardingFlow::progress() const { return uiText("Шаг %1 из %2").arg(m_index + 1).arg(count()); }
QString OnboardingFlow::nextTitle() const { return isLast() ? uiText("Начать") : uiText("Далее"); }
QString OnboardingFlow::backTitle() const { return uiText("Назад"); }
QString OnboardingFlow::welcome() const { return uiText("Добро пожаловать в Дунмар"); }
QString OnboardingFlow::leaveTitle() const { return uiText("Закрыть"); }

bool OnboardingFlow::canLeave() const
{
    return m_preferences && m_preferences->property("onboarded").toBool();
}

QUrl OnboardingFlow::stepSource() const
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Dunmar/Onboarding/") + step().pageFile);
}

void OnboardingFlow::next()
{
    if (isLast()) {
        finish();
        return;
    }
    ++m_index;
    Q_EMIT stepChanged();
}

void OnboardingFlow::back()
{
    if (m_index == 0)
        return;
    --m_index;
    Q_EMIT stepChanged();
}

void OnboardingFlow::finish()
{
    // A name typed here is the user's signature; the account takes it once it exists.
    if (m_preferences && m_name) {
        const QString clean = m_name->trimmed();
        if (!clean.isEmpty())
            m_preferences->setProperty("myName", clean);
    }
    if (m_preferences)
        m_preferences->setProperty("onboarded", true);
    // HOOK: the app model's start of the services once the user is onboarded;
    // called by name until the app model has it.
    m_servicesStarted = NavigationOf::invokeIfPresent(m_services, "startServices");
    m_nav.setScreen(QStringLiteral("app"));
    Q_EMIT finished();
}

void OnboardingFlow::leave()
{
    if (!canLeave())
        return;
    m_nav.setScreen(QStringLiteral("settings"));
}

qreal OnboardingFlow::revealY(qreal contentY, qreal viewHeight, qreal contentHeight, qreal top, qreal bottom,
                              qreal margin)
{
    const qreal last = std::max<qreal>(0, contentHeight - viewHeight);
    qreal y = contentY;
    if (bottom - top + 2 * margin > viewHeight || top - margin < contentY)
        y = top - margin;
    else if (bottom + margin > contentY + viewHeight)
        y = bottom + margin - viewHeight;
    return std::clamp<qreal>(y, 0, last);
}

} // namespace dunmar
