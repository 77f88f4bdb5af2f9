#pragma once

#include "app/ScenePhase.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QStringList>

namespace dunmar {

class AppModel;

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

    void didFinishLaunching(const QStringList &optionKeys);
    void startUp();
    void scenePhaseChanged(dunmar::ScenePhase from, dunmar::ScenePhase to);
    void memoryWarning();
    void willTerminate();
    void pushRegistrationFailed(const QString &error);

private:
    QPointer<AppModel> m_model;
};

} // namespace dunmar
