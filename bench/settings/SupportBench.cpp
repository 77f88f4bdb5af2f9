// The support views at their largest, drawn offscreen in a 1200 × 800
// window: a chat of 2 000 messages opened to its first frame (goal 100 ms)
// and scrolled end to end (no frame over 16 ms), and the owner's inbox of
// 5 000 threads, a third of them waiting, its filter switched on and off
// (each switch with its frame under 16 ms).
#include "platform/Clock.h"
#include "platform/SettingsSuite.h"
#include "settings/SupportConversation.h"
#include "settings/SupportInboxModel.h"

#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

#include "FrameLoop.h"

using namespace dunmar;

namespace {

void useSoftware()
{
    static const bool once = [] {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        return true;
    }();
    Q_UNUSED(once)
}

QList<cloud::SupportMessage> longThread()
{
    QList<cloud::SupportMessage> out;
    const QDateTime start(QDate(2026, 1, 5), QTime(9, 0), QTimeZone::utc());
    for (int i = 0; i < 2000; ++i)
        out << cloud::SupportMessage{start.addSecs(i * 3600), i % 3 == 2,
                                     i % 5 == 0 ? QStringLiteral("Сводка пришла не вовремя, и ещё одно: напоминание о "
                                                                 "встрече не показалось на втором компьютере. %1").arg(i)
                                                : QStringLiteral("Сообщение %1").arg(i)};
    return out;
}

struct Scene {
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QObject> app;
    std::unique_ptr<QObject> view;

    Scene()
    {
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        window.resize(1200, 800);
        window.setColor(QColor(22, 24, 38));
        QQmlComponent stand(&engine);
        stand.setData("import QtQuick\nQtObject { property QtObject supportConversation; property QtObject cloud;"
                      " property QtObject nav }",
                      QUrl());
        app.reset(stand.create());
    }

    // The view of the file, handed the stand-in app; an error text when it fails.
    QString make(const char *file)
    {
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Dunmar/Settings/") + QLatin1String(file)));
        if (component.isError())
            return component.errorString();
        view.reset(component.createWithInitialProperties({{QStringLiteral("app"), QVariant::fromValue(app.get())}}));
        if (!view)
            return component.errorString();
        auto *item = qobject_cast<QQuickItem *>(view.get());
        item->setParentItem(window.contentItem());
        item->setSize(QSizeF(1200, 800));
        return {};
    }
};

void BM_SupportChatOpens(benchmark::State &state)
{
    useSoftware();
    ScopedVirtualClock clock;
    QTemporaryDir home;
    SettingsSuite suite(QStringLiteral("bench"), home.path() + QStringLiteral("/bench.json"));
    SupportConversation conversation(nullptr, &suite);
    conversation.setMessages(longThread());
    double worst = 0;
    for (auto _ : state) {
        Scene scene;
        scene.app->setProperty("supportConversation", QVariant::fromValue<QObject *>(&conversation));
        scene.window.show();
        QCoreApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        if (const QString error = scene.make("SupportChat.qml"); !error.isEmpty()) {
            state.SkipWithError(error.toStdString().c_str());
            return;
        }
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(scene.window.grabWindow());
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        worst = std::max(worst, seconds);
        state.SetIterationTime(seconds);
    }
    state.counters["worst_ms"] = worst * 1000.0;
}
BENCHMARK(BM_SupportChatOpens)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_SupportChatScrolls(benchmark::State &state)
{
    useSoftware();
    ScopedVirtualClock clock;
    QTemporaryDir home;
    SettingsSuite suite(QStringLiteral("bench"), home.path() + QStringLiteral("/bench.json"));
    SupportConversation conversation(nullptr, &suite);
    conversation.setMessages(longThread());
    Scene scene;
    scene.app->setProperty("supportConversation", QVariant::fromValue<QObject *>(&conversation));
    scene.window.show();
    if (const QString error = scene.make("SupportChat.qml"); !error.isEmpty()) {
        state.SkipWithError(error.toStdString().c_str());
        return;
    }
    auto *list = scene.view->findChild<QQuickItem *>(QStringLiteral("supportMessages"));
    if (!list) {
        state.SkipWithError("no message list");
        return;
    }
    // From the end, upwards 90 points a frame, turning at either end.
    double step = -90;
    bench::drawFrames(state, scene.window, [&](qint64) {
        const double top = list->property("originY").toDouble();
        const double bottom = top + list->property("contentHeight").toDouble() - list->height();
        double y = list->property("contentY").toDouble() + step;
        if (y < top || y > bottom) {
            step = -step;
            y = std::clamp(y, top, bottom);
        }
        list->setProperty("contentY", y);
    });
}
BENCHMARK(BM_SupportChatScrolls)->UseManualTime()->Iterations(600)->Unit(benchmark::kMillisecond);

void BM_SupportInboxFilters(benchmark::State &state)
{
    useSoftware();
    ScopedVirtualClock clock;
    Scene scene;
    scene.window.show();
    if (const QString error = scene.make("SupportInbox.qml"); !error.isEmpty()) {
        state.SkipWithError(error.toStdString().c_str());
        return;
    }
    auto *inbox = scene.view->findChild<SupportInboxModel *>();
    if (!inbox) {
        state.SkipWithError("no inbox model");
        return;
    }
    QList<cloud::SupportThread> threads;
    const QDateTime now = Clock::instance().now();
    for (int i = 0; i < 5000; ++i)
        threads << cloud::SupportThread{QStringLiteral("acc-%1").arg(i), QStringLiteral("Пользователь %1").arg(i),
                                        QStringLiteral("Debian GNU/Linux 12 (bookworm), Дунмар 0.1.0"),
                                        QStringLiteral("Не приходит сводка по утрам, хотя включена"),
                                        now.addSecs(-i * 600), i % 3 == 0, 3};
    inbox->setThreads(threads);
    bench::drawFrames(state, scene.window, [&](qint64 frame) { inbox->setOnlyWaiting(frame % 2 == 0); });
}
BENCHMARK(BM_SupportInboxFilters)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

} // namespace
