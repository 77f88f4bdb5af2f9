#include "kit/Theme.h"
#include "model/AppModel.h"
#include "people/PeopleStore.h"
#include "platform/Clock.h"
#include "reminders/RemindersStore.h"
#include "reminders/RemindersTabModel.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

using namespace dunmar;

namespace {

const char *windowQml = R"(
import QtQuick
import Dunmar.Reminders
import Dunmar.Model
Window {
    width: 440; height: 900; visible: true
    color: "#0d0e14"
    property alias tab: tab
    property alias editor: editor
    RemindersTab { id: tab; app: AppModel; x: 16; y: 16; width: 408 }
    ReminderEditor { id: editor; app: AppModel; visible: false; width: 440 }
}
)";

// How many pixels of the image differ from its background colour.
int inkOf(const QImage &image)
{
    const QRgb ground = image.pixel(2, 2);
    int ink = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            ink += image.pixel(x, y) != ground;
    return ink;
}

} // namespace

TEST(RemindersView, TabRendersOffscreen)
{
    registerAppFonts();
    AppModel *app = AppModel::shared();
    RemindersStore *store = app->reminders();
    const QTimeZone zone = Clock::instance().timeZone();
    const QDate today = Clock::instance().localNow().date();

    QQmlApplicationEngine engine;
    // Modules with views are found under the resource root (not a default path in Qt 6.4).
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData(windowQml, QUrl(QStringLiteral("qrc:/test/Window.qml")));
    std::unique_ptr<QObject> root(component.create());
    if (!root)
        for (const auto &e : component.errors())
            ADD_FAILURE() << e.toString().toStdString();
    ASSERT_TRUE(root) << component.errorString().toStdString();
    auto *window = qobject_cast<QQuickWindow *>(root.get());
    auto *tab = root->property("tab").value<QQuickItem *>();
    auto *model = tab->property("model").value<RemindersTabModel *>();
    ASSERT_NE(model, nullptr);

    // The tab's dictation hears the program's people store.
    EXPECT_EQ(model->people(), app->people());

    // Without access: the access prompt alone.
    EXPECT_TRUE(test::waitFor([&] { return window->isExposed(); }));
    EXPECT_TRUE(window->findChild<QQuickItem *>("accessPrompt")->isVisible());
    EXPECT_FALSE(window->findChild<QQuickItem *>("inputCard")->isVisible());
    QImage prompt = window->grabWindow();
    EXPECT_GT(inkOf(prompt), 500);
    prompt.save(QDir::current().filePath(QStringLiteral("reminders-access.png")));

    store->requestAccess();
    ASSERT_TRUE(test::waitFor([&] { return store->loaded() && model->access(); }));
    EXPECT_TRUE(window->findChild<QQuickItem *>("emptyCard")->isVisible());

    store->add(QStringLiteral("Оплатить аренду"), {today.addDays(-1).startOfDay(zone), 720, std::nullopt});
    store->add(QStringLiteral("Позвонить в банк"), {today.startOfDay(zone), 600, std::nullopt}, QStringLiteral("про кредитную карту"));
    store->add(QStringLiteral("Пить воду"), {today.addDays(1).startOfDay(zone), 540, RepeatRule{RepeatRule::Unit::Day, 1}});
    store->add(QStringLiteral("Купить подарок"), {});
    const auto done = store->add(QStringLiteral("Забрать посылку"), {});
    store->toggle(*store->item(*done));
    model->setArchiveOpen(true);
    model->setInput(QString::fromUtf8("напомни завтра в 9 позвонить Ивану каждую неделю"));
    ASSERT_TRUE(test::waitFor([&] { return window->findChild<QQuickItem *>("preview")->isVisible(); }));
    EXPECT_FALSE(window->findChild<QQuickItem *>("emptyCard")->isVisible());
    QCoreApplication::processEvents();

    const QImage image = window->grabWindow();
    const QString path = QDir::current().filePath(QStringLiteral("reminders-tab.png"));
    ASSERT_TRUE(image.save(path));
    EXPECT_GT(inkOf(image), inkOf(prompt));

    // The editor of the first reminder.
    auto *editor = root->property("editor").value<QQuickItem *>();
    editor->setProperty("reminderId", store->items().front().id);
    QMetaObject::invokeMethod(editor->property("model").value<QObject *>(), "load");
    tab->setVisible(false);
    editor->setVisible(true);
    editor->setHeight(900);
    QCoreApplication::processEvents();
    const QImage editorImage = window->grabWindow();
    editorImage.save(QDir::current().filePath(QStringLiteral("reminder-editor.png")));
    EXPECT_GT(inkOf(editorImage), 500);

    // With the month grid open.
    app->setCalendarOpen(true);
    QCoreApplication::processEvents();
    const QImage gridImage = window->grabWindow();
    gridImage.save(QDir::current().filePath(QStringLiteral("reminder-editor-grid.png")));
    EXPECT_GT(inkOf(gridImage), inkOf(editorImage));
    app->setCalendarOpen(false);
}
