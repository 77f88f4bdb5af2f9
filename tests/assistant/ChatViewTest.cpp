#include "assistant/ChatModel.h"
#include "cloud/NetStatus.h"
#include "model/AppModel.h"

#include "support/QuickItems.h"
#include "support/TestSupport.h"

#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest/qtestkeyboard.h>
#include <QTest>

#include <gtest/gtest.h>

using namespace dunmar;

namespace {

const char *windowQml = R"(
import QtQuick
import Dunmar.Assistant
import Dunmar.Model
Window {
    width: 560; height: 720; visible: true
    color: "#0d0e14"
    property alias chat: chat
    AssistantChat { id: chat; anchors.fill: parent; app: AppModel }
}
)";

} // namespace

// A typed request goes through the app model's engine and its reply shows.
TEST(ChatView, TypedRequestIsAnswered)
{
    AppModel::shared();
    // Offline the how-to table answers before the rules.
    NetStatus::shared()->update(false);
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData(windowQml, QUrl(QStringLiteral("qrc:/test/Window.qml")));
    std::unique_ptr<QObject> root(component.create());
    ASSERT_TRUE(root) << component.errorString().toStdString();
    auto *window = qobject_cast<QQuickWindow *>(root.get());
    ASSERT_TRUE(window);
    auto *chatItem = root->property("chat").value<QQuickItem *>();
    ASSERT_TRUE(chatItem);
    auto *model = chatItem->property("chatModel").value<assistant::ChatModel *>();
    ASSERT_TRUE(model);
    EXPECT_EQ(model->engine(), AppModel::shared()->assistantEngine());

    QQuickItem *input = test::findItem(chatItem, QStringLiteral("assistantInput"));
    ASSERT_TRUE(input);
    input->forceActiveFocus();
    for (const QChar c : QString::fromUtf8("как поставить напоминание?"))
        QTest::sendKeyEvent(QTest::Click, window, Qt::Key_unknown, c, Qt::NoModifier);
    EXPECT_EQ(model->text(), QString::fromUtf8("как поставить напоминание?"));
    QTest::keyClick(window, Qt::Key_Return);
    ASSERT_TRUE(test::waitFor([&] { return model->count() == 2; }));
    EXPECT_TRUE(model->messages().at(1).text.startsWith(QString::fromUtf8("Напоминания:")));
    EXPECT_TRUE(model->text().isEmpty());
    NetStatus::shared()->update(true);
}
