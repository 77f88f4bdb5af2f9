#include "app/AppIntents.h"
#include "app/AppLifecycle.h"
#include "app/CallEngine.h"
#include "app/KeepAlive.h"
#include "platform/SleepInhibitor.h"
#include "app/ApplicationBus.h"
#include "app/DeskStage.h"
#include "app/DiagLog.h"
#include "app/FrameMarks.h"
#include "app/HelperWiring.h"
#include "app/ScenePhase.h"
#include "app/SceneGraphChoice.h"
#include "app/StartupTrace.h"
#include "app/StoreCounts.h"
#include "kit/AppIcons.h"
#include "kit/Formatters.h"
#include "kit/QtTranslations.h"
#include "kit/TextInputs.h"
#include "kit/Theme.h"
#include "desktop/DesktopHelper.h"
#include "desktop/ReleaseCheck.h"
#include "mascot/MascotClock.h"
#include "mascot/MascotStage.h"
#include "mascot/Pointer.h"
#include "model/AppModel.h"
#include "calls/CallManager.h"
#include "platform/DesktopNotifications.h"
#include "platform/HomeLock.h"
#include "platform/Keychain.h"
#include "platform/Log.h"
#include "platform/MemoryWatch.h"
#include "platform/Paths.h"
#include "platform/ReadAloud.h"
#include "platform/SettingsSuite.h"
#include "platform/SystemKeychain.h"
#include "platform/UnixSignals.h"

#include <QDBusConnection>
#include <QDir>
#include <QElapsedTimer>
#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>
#include <QTranslator>

using namespace dunmar;

namespace {

// Another program holds the home: a window says so, and the start ends
// without having written anything there.
int showHomeTaken()
{
    qCritical("dunmar: another program holds the lock of this home (%s)", qPrintable(Paths::homeLockPath()));
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Dunmar/App/HomeTakenWindow.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    QGuiApplication::exec();
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    QGuiApplication::setApplicationName(QStringLiteral("Dunmar"));
    QGuiApplication::setApplicationVersion(QStringLiteral(DUNMAR_VERSION)); // the settings' footer shows it
    QGuiApplication::setOrganizationDomain(QStringLiteral("talvek.ru"));
    QGuiApplication::setDesktopFileName(QStringLiteral("ru.talvek.dunmar"));
    // Qt Widgets' application: the own save dialog, where no portal runs, is Qt's file dialog.
    QApplication app(argc, argv);

    const LaunchRequest request = LaunchRequest::parse(QCoreApplication::arguments(), QDir::currentPath());
    if (!request.error.isEmpty()) {
        qCritical("dunmar: unknown option %s", qPrintable(request.error));
        return 2;
    }

    // One program per session: a second start hands its request to the
    // running one and ends.
    QDBusConnection bus = QDBusConnection::sessionBus();
    AppIntents intents;
    ApplicationBus appBus(&intents);
    if (bus.isConnected() && !appBus.registerOn(bus)) {
        QString error;
        if (ApplicationBus::forward(bus, request, &error))
            return 0;
        qCritical("dunmar: the running program did not take the request: %s", qPrintable(error));
        return 1;
    }

    // Before the first window, once this start is the program's own.
    const QString sceneGraph = scenegraph::choose();

    QTranslator english;
    if (appLanguageIsEnglish() && english.load(englishTranslationPath()))
        QCoreApplication::installTranslator(&english);
    const QtTranslations qtTexts(appLanguageIsEnglish()); // Qt's own dialogs
    ReadAloud::setInterfaceRussian(!appLanguageIsEnglish()); // the voice answers are read in

    // One writer per home, before anything reads or writes there: a program
    // of another session (another bus) may hold it.
    const HomeLock homeLock(Paths::homeLockPath());
    if (homeLock.state() == HomeLock::State::Taken) {
        appBus.release();
        return showHomeTaken();
    }

    platform::setLogSink(&diagLog);
    forwardQmlMessagesToDiagLog();
    diagLog(sceneGraph);
    if (bus.isConnected())
        NotificationCenter::setShared(
            std::make_unique<DesktopNotificationCenter>(bus, DesktopNotificationCenter::defaultStorePath()));
    UnixSignals signals_(&app);
    if (homeLock.state() == HomeLock::State::Failed)
        diagLog(QStringLiteral("дом: замок не берётся — второй экземпляр не будет замечен"));
    Keychain::setShared(makeSystemKeychain());

    registerAppFonts();
    QGuiApplication::setFont(appFont(13));

    countStoresInTabHeader(AppModel::shared());
    const auto keepAlive = std::make_shared<KeepAlive>();
    keepAnalysesAlive(*AppModel::shared()->voice(), keepAlive);
    const auto calls = startCallEngine(AppModel::shared());
    AppLifecycle lifecycle(AppModel::shared());
    lifecycle.attachNotifications(NotificationCenter::shared());
    lifecycle.didFinishLaunching(request.optionKeys());

    QQmlApplicationEngine engine;
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreated, &engine, [&sinceStart](QObject *root) {
        if (auto *window = qobject_cast<QQuickWindow *>(root))
            logFirstFrame(window, sinceStart);
    });
    engine.addImportPath(QStringLiteral("qrc:/qt/qml")); // QML files of the static modules
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Dunmar/App/Main.qml")));
    if (engine.rootObjects().isEmpty()) {
        diagLog(QStringLiteral("окно: не создалось"));
        diagLogFlush();
        return 1;
    }

    const QPointer<QQuickWindow> window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    KeyboardDismiss::install(window);
    const auto marks = FrameMarks::fromEnvironment(window, AppModel::shared());
    if (marks)
        marks->markNextFrame(QStringLiteral("start"));
    AppIcons::shared()->apply();

    // The figures rest while the window is out of sight.
    MascotClock::shared()->watchWindow(window);
    // The mascot dozes once the pointer has rested over it long enough.
    Pointer::shared()->watch(window);
    // The desk page tells the mascots' stage whose scene plays.
    DeskStage deskStage(AppModel::shared()->nav(), MascotStage::shared(), &DeskStage::snapshotCounts);
    deskStage.deskChanged();

    ScenePhaseTracker phases;
    QObject::connect(&phases, &ScenePhaseTracker::phaseChanged, &lifecycle, &AppLifecycle::scenePhaseChanged);
    phases.setWindow(window);

    const auto bringForward = [window] {
        if (!window)
            return false;
        if (window->visibility() == QWindow::Minimized || !window->isVisible())
            window->showNormal();
        window->raise();
        window->requestActivate();
        return true;
    };
    intents.continueInForeground = bringForward;
    lifecycle.bringForward = [bringForward] { bringForward(); };
    appBus.activate = bringForward;
    appBus.openUrl = [&lifecycle](const QUrl &url) { lifecycle.openURL(url); };
    // The floating helper from the bridge plug-in, when it is there.
    DesktopHelper helper;
    DesktopHelper::setShared(&helper);
    wireHelper(helper, AppModel::shared(), bringForward);
    helper.start(SettingsSuite::standard());
    // Right after the helper: the hourly look for a newer release.
    ReleaseCheck::shared()->start();
    appBus.summonHelper = [&helper] { helper.summon(); };
    appBus.talk = [&helper](bool pressed) { helper.talk(pressed); };

    // The program's own request runs once the loop turns.
    QTimer::singleShot(0, &appBus, [&appBus, request] { appBus.handle(request); });

    MemoryWatch memory(&app);
    QObject::connect(&memory, &MemoryWatch::low, &lifecycle, &AppLifecycle::memoryWarning);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &lifecycle, &AppLifecycle::willTerminate);

    const int code = QGuiApplication::exec();
    NotificationCenter::setShared(nullptr); // the desktop centre goes while the bus is still there
    diagLogFlush();
    return code;
}
