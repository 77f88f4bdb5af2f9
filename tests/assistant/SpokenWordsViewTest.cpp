#include "support/TestSupport.h"

#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

namespace {

const char *windowQml = R"(
import QtQuick
import Dunmar.Assistant
Window {
    width: 520; height: 200; visible: true
    color: "#0d0e14"
    property alias words: words
    SpokenWords { id: words; width: 480 }
}
)";

// The shown words: the flow's text children, in order.
QList<QQuickItem *> wordItems(QQuickItem *flow)
{
    QList<QQuickItem *> out;
    for (QQuickItem *child : flow->childItems())
        if (child->inherits("QQuickText"))
            out << child;
    return out;
}

} // namespace

// Each heard word fades in to full opacity; a later word comes in the same way.
TEST(SpokenWordsView, EveryHeardWordBecomesVisible)
{
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData(windowQml, QUrl(QStringLiteral("qrc:/test/Window.qml")));
    std::unique_ptr<QObject> root(component.create());
    ASSERT_TRUE(root) << component.errorString().toStdString();
    auto *flow = root->property("words").value<QQuickItem *>();
    ASSERT_TRUE(flow);

    flow->setProperty("text", QString::fromUtf8("позвони маме"));
    ASSERT_TRUE(dunmar::test::waitFor([&] { return wordItems(flow).size() == 2; }));
    auto allShown = [&] {
        const QList<QQuickItem *> items = wordItems(flow);
        return std::all_of(items.begin(), items.end(), [](QQuickItem *i) { return i->opacity() == 1.0; });
    };
    EXPECT_TRUE(dunmar::test::waitFor(allShown, 3000)) << "opacity " << wordItems(flow).at(0)->opacity();

    flow->setProperty("text", QString::fromUtf8("позвони маме завтра"));
    ASSERT_TRUE(dunmar::test::waitFor([&] { return wordItems(flow).size() == 3; }));
    EXPECT_TRUE(dunmar::test::waitFor(allShown, 3000)) << "opacity " << wordItems(flow).at(2)->opacity();
    EXPECT_EQ(flow->opacity(), 1.0);
}
