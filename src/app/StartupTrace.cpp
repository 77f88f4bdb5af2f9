#include "app/StartupTrace.h"

#include "app/DiagLog.h"

#include <QCoreApplication>
#include <QQuickWindow>

#include <atomic>
#include <mutex>
#include <memory>

namespace dunmar {

namespace {

QtMessageHandler previousHandler = nullptr;

bool fromQml(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtDebugMsg || type == QtInfoMsg)
        return false;
    const QLatin1String category(context.category ? context.category : "");
    const QLatin1String file(context.file ? context.file : "");
    return category == QLatin1String("qml") || category == QLatin1String("js") || category.startsWith(QLatin1String("qt.qml"))
           || file.endsWith(QLatin1String(".qml")) || file.endsWith(QLatin1String(".js"))
           || message.contains(QLatin1String(".qml:"));
}

void handleMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (fromQml(type, context, message))
        diagLog(QStringLiteral("qml: ") + message);
    if (previousHandler)
        previousHandler(type, context, message);
}

} // namespace

void forwardQmlMessagesToDiagLog()
{
    static std::once_flag once;
    std::call_once(once, [] { previousHandler = qInstallMessageHandler(handleMessage); });
}

void logFirstFrame(QQuickWindow *window, const QElapsedTimer &sinceStart)
{
    // frameSwapped comes from the render thread: the time is taken there, the
    // line written once.
    auto done = std::make_shared<std::atomic_bool>(false);
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [done, connection, sinceStart] {
            if (done->exchange(true))
                return;
            const qint64 ms = sinceStart.elapsed();
            diagLog(QStringLiteral("первый кадр: %1 мс").arg(ms));
            QMetaObject::invokeMethod(qApp, [connection] { QObject::disconnect(*connection); });
        },
        Qt::DirectConnection);
}

} // namespace dunmar
