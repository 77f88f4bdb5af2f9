#include "support/TestSupport.h"
#include "voiceflow/LiveTextRuns.h"

#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

namespace dunmar {
namespace {

const char *windowQml = R"(
import QtQuick
import Dunmar.Voiceflow
Window {
    width: 520; height: 260; visible: true
    color: "#0d0e14"
    property alias live: live
    LiveTextView { id: live; width: 480; height: 220; caret: false; color: "white" }
}
)";

// The runs drawn: the flow's text children made by its repeater, in order.
QList<QQuickItem *> runItems(QQuickItem *live)
{
    auto *flow = live->findChild<QQuickItem *>(QStringLiteral("liveTextRuns"));
    QList<QQuickItem *> out;
    if (!flow)
        return out;
    for (QQuickItem *child : flow->childItems())
        if (child->inherits("QQuickText") && child->property("kind").isValid() && child->isVisible())
            out << child;
    return out;
}

// Words fade in to full opacity; a filler is tinted, struck and gone by
// 1.5 s; then nothing moves and the frames stop.
TEST(LiveTextView, WordsFadeInFillersAreStruckAndGoAndTheFramesStop)
{
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData(windowQml, QUrl(QStringLiteral("qrc:/test/Window.qml")));
    std::unique_ptr<QObject> root(component.create());
    ASSERT_TRUE(root) << component.errorString().toStdString();
    auto *live = root->property("live").value<QQuickItem *>();
    ASSERT_TRUE(live);
    auto *runs = live->property("runs").value<LiveTextRuns *>();
    ASSERT_TRUE(runs);

    LiveText text;
    text.fillers = {QStringLiteral("ну")};
    text.update(QString::fromUtf8("ну я думаю"), runs->now());
    runs->show(text, runs->now());
    QList<QQuickItem *> items = runItems(live);
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0]->property("text").toString(), QString::fromUtf8("ну"));
    EXPECT_EQ(items[2]->property("text").toString(), QString::fromUtf8(" думаю"));
    EXPECT_LT(items[2]->opacity(), 1.0); // just born: still fading in
    EXPECT_TRUE(runs->animating());

    ASSERT_TRUE(test::waitFor([&] { return items[1]->opacity() == 1.0 && items[2]->opacity() == 1.0; }, 3000))
        << items[2]->opacity();
    // The filler: the struck tint (217, 122, 108) on white text, then gone.
    ASSERT_TRUE(test::waitFor([&] { return items[0]->property("color").value<QColor>() == QColor(217, 122, 108); }, 3000))
        << items[0]->property("color").value<QColor>().name().toStdString();
    ASSERT_TRUE(test::waitFor([&] { return items[0]->opacity() == 0.0; }, 5000)) << items[0]->opacity();
    ASSERT_TRUE(test::waitFor([&] { return !runs->animating(); }, 5000));
}

} // namespace
} // namespace dunmar
