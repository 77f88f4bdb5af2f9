#pragma once

#include "app/ScenePhase.h"
#include "voiceflow/VoiceTypes.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>

#include <functional>

namespace dunmar {

class AppModel;
class NotificationCenter;
struct NotificationRequest;

// What the platform delivers to the application as a whole, turned into
// calls on the app model and diagnostics lines.
class AppLifecycle : public QObject
{
    Q_OBJECT
public:
    explicit AppLifecycle(AppModel *model, QObject *parent = nullptr);

    // "запуск", with the launch option keys in parentheses when there are any.
    static QString launchLine(const QStringList &optionKeys);
    // Each byte as two lower-case hexadecimal digits.
    static QString pushTokenHex(const QByteArray &token);
    // The diagnostics lines of the background, a memory warning and the end
    // of the process, each telling what the voice flow was doing.
    static QString backgroundLine(dunmar::VoicePhase::Kind voice);
    static QString memoryLine(dunmar::VoicePhase::Kind voice);
    static QString terminationLine(dunmar::VoicePhase::Kind voice);
    // A memory warning releases the speech engine unless a recording or an
    // analysis is using it.
    static bool releasesSpeechOnMemoryWarning(dunmar::VoicePhase::Kind voice);

    void didFinishLaunching(const QStringList &optionKeys);
    void startUp();
    void scenePhaseChanged(dunmar::ScenePhase from, dunmar::ScenePhase to);
    void memoryWarning();
    void willTerminate();
    void pushRegistrationFailed(const QString &error);
    // An opened link or file: handed to the app model.
    void openURL(const QUrl &url);

    // Taps and due notifications of the centre come to this object.
    void attachNotifications(NotificationCenter &center);
    // The user clicked a notification: the window comes forward, and its
    // meeting and route are followed on the next turn.
    void notificationTapped(const dunmar::NotificationRequest &request);
    // Shows the main window, raised and active; the program fills it.
    std::function<void()> bringForward;
    // A notification came due while the program runs: a call is not shown
    // but rings; everything else is shown.
    bool notificationWillPresent(const dunmar::NotificationRequest &request);
    // "video" of the user info when it is a flag, else whether the body
    // holds the movie-camera emoji.
    static bool isVideoCallNotification(const dunmar::NotificationRequest &request);

private:
    dunmar::VoicePhase::Kind voicePhase() const;
    QPointer<AppModel> m_model;
};

} // namespace dunmar
