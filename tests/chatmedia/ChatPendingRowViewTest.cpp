#include "chatmedia/PendingAttachments.h"

#include "kit/Theme.h"
#include "support/TestSupport.h"

#include <QImage>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace dunmar;
using namespace dunmar::chatmedia;

// A pending photo bubble in a window: the picture fills its 220-point bubble
// sized by its aspect, faded while on its way.
TEST(ChatPendingRowViewTest, PhotoShowsItsPicture)
{
    QTemporaryDir dir;
    QImage picture(3000, 4000, QImage::Format_RGB32);
    picture.fill(qRgb(250, 20, 20));
    const QString path = dir.filePath(QStringLiteral("photo-a.jpg"));
    ASSERT_TRUE(picture.save(path, "JPEG", 90));
    PendingSend entry;
    entry.id = QUuid::createUuid();
    entry.kind = QStringLiteral("photo");
    entry.name = QStringLiteral("Фото.jpg");
    entry.path = path;
    entry.width = 3000;
    entry.height = 4000;

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.rootContext()->setContextProperty(QStringLiteral("testRow"), pendingRow(entry));
    QQmlComponent component(&engine);
    component.setData(R"(
import QtQuick
import Dunmar.Messenger.Media
Window {
    width: 400; height: 400; visible: true; color: "black"
    ChatPendingRow { objectName: "row"; width: parent.width; row: testRow }
}
)", QUrl(QStringLiteral("qrc:/test/Pending.qml")));
    std::unique_ptr<QObject> root(component.create());
    for (const auto &e : component.errors())
        ADD_FAILURE() << e.toString().toStdString();
    auto *window = qobject_cast<QQuickWindow *>(root.get());
    ASSERT_TRUE(window);
    auto *row = window->findChild<QQuickItem *>(QStringLiteral("row"));
    ASSERT_TRUE(row);
    // 220 × 4000 / 3000 points high, kept within 1.4 of its width.
    EXPECT_GE(row->implicitHeight(), 220 * 4.0 / 3.0);

    // The bubble stands at the right, 14 points in: its middle is red once the picture loaded.
    const QPoint middle(400 - 14 - 110, int(220 * 4.0 / 3.0 / 2));
    EXPECT_TRUE(test::waitFor([&] {
        const QColor c = window->grabWindow().pixelColor(middle * window->devicePixelRatio());
        return c.red() > 150 && c.green() < 60 && c.blue() < 60;
    }, 10'000)) << "no picture in the bubble";
}
