#include "app/AppLifecycle.h"

#include "app/DiagLog.h"
#include "model/AppModel.h"
#include "model/PhoneSettings.h"

namespace dunmar {

AppLifecycle::AppLifecycle(AppModel *model, QObject *parent) : QObject(parent), m_model(model) {}

QString AppLifecycle::launchLine(const QStringList &optionKeys)
{
    QString line = QStringLiteral("запуск");
    if (!optionKeys.isEmpty())
        line += QStringLiteral(" (") + optionKeys.join(QStringLiteral(", ")) + QLatin1Char(')');
    return line;
}

QString AppLifecycle::pushTokenHex(const QByteArray &token)
{
    return QString::fromLatin1(token.toHex());
}

void AppLifecycle::didFinishLaunching(const QStringList &optionKeys)
{
    diagLog(launchLine(optionKeys));
    startUp();
}

void AppLifecycle::startUp()
{
    // The services of later subsystems join here as they land; the model
    // itself already exists and decides on onboarding.
    if (!m_model)
        m_model = AppModel::shared();
}

void AppLifecycle::scenePhaseChanged(ScenePhase from, ScenePhase to)
{
    if (to == ScenePhase::Active && m_model)
        m_model->sceneBecameActive(from == ScenePhase::Background);
    if (to == ScenePhase::Background)
        diagLog(QStringLiteral("в фоне"));
}

void AppLifecycle::memoryWarning()
{
    diagLog(QStringLiteral("мало памяти — выгружаю модели"));
}

void AppLifecycle::willTerminate()
{
    diagLog(QStringLiteral("Дунмар закрывается"));
}

void AppLifecycle::pushRegistrationFailed(const QString &error)
{
    diagLog(QStringLiteral("пуши: не зарегистрировался — ") + error);
}

} // namespace dunmar
