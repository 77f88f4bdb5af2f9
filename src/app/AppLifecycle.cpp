#include "app/AppLifecycle.h"

#include "calls/CallManager.h"

#include "app/DiagLog.h"
#include "model/AppModel.h"
#include "model/UserSettings.h"
#include "platform/Notifications.h"
#include "speech/SpeechModels.h"
#include "voiceflow/VoiceFlow.h"

#include <QTimer>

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

QString AppLifecycle::backgroundLine(VoicePhase::Kind voice)
{
    QString line = QStringLiteral("в фоне");
    if (voice == VoicePhase::Kind::Recording)
        line += QStringLiteral(", идёт запись");
    else if (voice == VoicePhase::Kind::Processing)
        line += QStringLiteral(", идёт разбор");
    return line;
}

QString AppLifecycle::memoryLine(VoicePhase::Kind voice)
{
    QString line = QStringLiteral("мало памяти");
    if (voice == VoicePhase::Kind::Recording)
        line += QStringLiteral(" во время записи");
    return line + QStringLiteral(" — выгружаю модели");
}

QString AppLifecycle::terminationLine(VoicePhase::Kind voice)
{
    QString line = QStringLiteral("Дунмар закрывается");
    if (voice == VoicePhase::Kind::Recording)
        line += QStringLiteral(" посреди записи");
    return line;
}

bool AppLifecycle::releasesSpeechOnMemoryWarning(VoicePhase::Kind voice)
{
    // While recording the live text holds the engine: dropping it would only
    // load a second one at the next use.
    return voice != VoicePhase::Kind::Recording && voice != VoicePhase::Kind::Processing;
}

VoicePhase::Kind AppLifecycle::voicePhase() const
{
    return m_model && m_model->voice() ? m_model->voice()->phase().kind : VoicePhase::Kind::Idle;
}

void AppLifecycle::didFinishLaunching(const QStringList &optionKeys)
{
    diagLog(launchLine(optionKeys));
    startUp();
}

void AppLifecycle::startUp()
{
    // The model itself already exists and decides on onboarding; an
    // onboarded user's services start now, everyone else's when onboarding ends.
    if (!m_model)
        m_model = AppModel::shared();
    if (m_model->settings()->onboarded())
        m_model->startServices();
}

void AppLifecycle::scenePhaseChanged(ScenePhase from, ScenePhase to)
{
    if (to == ScenePhase::Active && m_model)
        m_model->sceneBecameActive(from == ScenePhase::Background);
    if (to == ScenePhase::Background)
        diagLog(backgroundLine(voicePhase()));
}

void AppLifecycle::memoryWarning()
{
    const VoicePhase::Kind voice = voicePhase();
    diagLog(memoryLine(voice));
    // The on-device language model stays; it unloads itself when idle.
    if (releasesSpeechOnMemoryWarning(voice) && m_model && m_model->speechModels())
        m_model->speechModels()->releaseKit();
}

void AppLifecycle::willTerminate()
{
    diagLog(terminationLine(voicePhase()));
}

void AppLifecycle::pushRegistrationFailed(const QString &error)
{
    diagLog(QStringLiteral("пуши: не зарегистрировался — ") + error);
}

void AppLifecycle::openURL(const QUrl &url)
{
    if (m_model)
        m_model->handleURL(url);
}

namespace {

// A user-info value that is text, or nothing.
std::optional<QString> textValue(const QVariantMap &info, const char *key)
{
    const QVariant v = info.value(QLatin1String(key));
    if (v.typeId() != QMetaType::QString)
        return std::nullopt;
    return v.toString();
}

} // namespace

bool AppLifecycle::isVideoCallNotification(const NotificationRequest &request)
{
    const QVariant video = request.userInfo.value(QStringLiteral("video"));
    if (video.typeId() == QMetaType::Bool)
        return video.toBool();
    return request.body.contains(QStringLiteral("🎥"));
}

void AppLifecycle::attachNotifications(NotificationCenter &center)
{
    connect(&center, &NotificationCenter::tappedRequest, this, &AppLifecycle::notificationTapped);
    const QPointer<AppLifecycle> self(this);
    center.presentationFilter = [self](const NotificationRequest &request) {
        return !self || self->notificationWillPresent(request);
    };
}

void AppLifecycle::notificationTapped(const NotificationRequest &request)
{
    const std::optional<QString> meeting = textValue(request.userInfo, "meeting");
    const std::optional<QString> route = textValue(request.userInfo, "open");
    const QString ticket = textValue(request.userInfo, "ticket").value_or(QString());
    const bool video = isVideoCallNotification(request);
    if (bringForward)
        bringForward();
    // The meeting route runs on the next turn of the main loop.
    QTimer::singleShot(0, this, [this, meeting, route, ticket, video] {
        AppModel *model = m_model ? m_model.data() : AppModel::shared();
        if (meeting) {
            const QUuid id = QUuid::fromString(*meeting);
            if (!id.isNull()) {
                model->setPlanTab(PlanTab::Value::Plan);
                model->openMeetingPlan(id);
            }
        }
        if (route)
            model->handleNotificationRoute(*route, ticket, video);
    });
}

bool AppLifecycle::notificationWillPresent(const NotificationRequest &request)
{
    const std::optional<QString> route = textValue(request.userInfo, "open");
    if (!route || !route->startsWith(QLatin1String("call:")))
        return true;
    // The engine's own ring notification is shown; any other rings the call
    // when it is fresh and is not shown.
    auto *engine = calls::CallManager::shared();
    if (!engine)
        return false;
    const QString call = route->mid(5);
    if (engine->callID() == call && engine->phase().kind == calls::CallPhase::Kind::Incoming)
        return true;
    const std::optional<QString> ticket = textValue(request.userInfo, "ticket");
    engine->ringFromNotification(call, ticket, isVideoCallNotification(request));
    return false;
}

} // namespace dunmar
