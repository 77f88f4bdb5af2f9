// Every view an area offers to the shell loads, handed the app model as the
// shell hands it, without a QML warning.
#include "kit/ViewRegistry.h"
#include "model/AppModel.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include "support/TestSupport.h"

using namespace dunmar;

namespace {

QStringList *captured = nullptr;
QtMessageHandler previous = nullptr;

void capture(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (captured && type != QtDebugMsg && type != QtInfoMsg)
        *captured << message;
    if (previous)
        previous(type, context, message);
}

} // namespace

TEST(OfferedViews, EveryOfferedViewLoadsWithoutAWarning)
{
    const QStringList names = ViewRegistry::shared()->names();
    // The tasks tab, the reminders tab and the reminder editor at least.
    ASSERT_GE(names.size(), 3) << names.join(", ").toStdString();

    const QVariantMap app{{"app", QVariant::fromValue<QObject *>(AppModel::shared())}}; // the state the views read
    QQuickWindow window;
    window.resize(1200, 800);
    window.show();
    QStringList warnings;
    captured = &warnings;
    previous = qInstallMessageHandler(capture);
    int loaded = 0;
    for (const QString &name : names) {
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QObject::connect(&engine, &QQmlEngine::warnings, [&](const QList<QQmlError> &errors) {
            for (const QQmlError &e : errors)
                warnings << e.toString();
        });
        QQmlComponent component(&engine, ViewRegistry::shared()->url(name));
        ASSERT_TRUE(test::waitFor([&] { return !component.isLoading(); })) << name.toStdString();
        std::unique_ptr<QObject> view(component.createWithInitialProperties(app));
        EXPECT_NE(view, nullptr) << name.toStdString() << ": " << component.errorString().toStdString();
        if (auto *item = qobject_cast<QQuickItem *>(view.get())) {
            item->setParentItem(window.contentItem());
            item->setWidth(600);
        }
        test::pause(200); // bindings, layout and a frame
        EXPECT_TRUE(warnings.isEmpty()) << name.toStdString() << ":\n" << warnings.join('\n').toStdString();
        warnings.clear();
        view.reset();
        ++loaded;
    }
    qInstallMessageHandler(previous);
    captured = nullptr;
    EXPECT_EQ(loaded, names.size());
}
