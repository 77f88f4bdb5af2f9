#include "app/AppLifecycle.h"
#include "app/DiagLog.h"
#include "app/ScenePhase.h"
#include "app/kit/AppIcons.h"
#include "app/kit/Formatters.h"
#include "app/kit/TextInputs.h"
#include "app/kit/Theme.h"
#include "model/AppModel.h"
#include "platform/Log.h"
#include "platform/MemoryWatch.h"
#include "platform/UnixSignals.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTranslator>

using namespace dunmar;

int main(int argc, char *argv[])
{
    QGuiApplication::setApplicationName(QStringLiteral("Dunmar"));
    QGuiApplication::setOrganizationDomain(QStringLiteral("talvek.ru"));
    QGuiApplication::setDesktopFileName(QStringLiteral("ru.talvek.dunmar"));
    QGuiApplication app(argc, argv);

    platform::setLogSink(&diagLog);
    UnixSignals signals_(&app);

    QTranslator english;
    if (appLanguageIsEnglish() && english.load(englishTranslationPath()))
        QCoreApplication::installTranslator(&english);
    registerAppFonts();
    QGuiApplication::setFont(appFont(13));

    AppLifecycle lifecycle(AppModel::shared());
    lifecycle.didFinishLaunching({});

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml")); // the modules of the tree
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Dunmar/App/Main.qml")));
    if (engine.rootObjects().isEmpty()) {
        diagLog(QStringLiteral("окно: не создалось"));
        diagLogFlush();
        return 1;
    }

    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    KeyboardDismiss::install(window);
    AppIcons::shared()->apply();

    ScenePhaseTracker phases;
    QObject::connect(&phases, &ScenePhaseTracker::phaseChanged, &lifecycle, &AppLifecycle::scenePhaseChanged);
    phases.setWindow(window);

    MemoryWatch memory(&app);
    QObject::connect(&memory, &MemoryWatch::low, &lifecycle, &AppLifecycle::memoryWarning);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &lifecycle, &AppLifecycle::willTerminate);

    const int code = QGuiApplication::exec();
    diagLogFlush();
    return code;
}
