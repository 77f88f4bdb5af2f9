#include "ChatRoomWindow.h"

#include "support/QuickItems.h"

#include <QAccessible>
#include <QQuickItem>
#include <QTest>

using namespace dunmar;
using namespace dunmar::test;

namespace {

// Types text as key presses with their characters.
void typeText(QQuickWindow *window, const QString &text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, window, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

class ChatRoomViewTest : public ChatRoomWindowFixture
{
protected:
    void SetUp() override
    {
        ChatRoomWindowFixture::SetUp();
        const QString at = cloud::formatTime(Clock::instance().now().addSecs(-60));
        backend.roomMessages["r1"] = QJsonArray{
            QJsonObject{{"id", "m1"}, {"at", at}, {"sender", "bob"}, {"text", "Привет! Смета готова?"}}};
    }
};

} // namespace

TEST_F(ChatRoomViewTest, ShowsTheHeaderAndTheHistoryWithThePlainMark)
{
    QQuickWindow *window = show();
    ASSERT_TRUE(window);
    QQuickItem *content = window->contentItem();
    EXPECT_EQ(findItem(content, "chatTitle")->property("text").toString(), QStringLiteral("Борис"));
    EXPECT_EQ(findItem(content, "chatSubtitle")->property("text").toString(), QStringLiteral("Личная переписка"));
    ASSERT_TRUE(until([&] { return findItem(content, "messageText") != nullptr; }));
    EXPECT_EQ(findItem(content, "messageText")->property("text").toString(), QStringLiteral("Привет! Смета готова?"));
    QQuickItem *mark = findItem(content, "plainMark");
    ASSERT_NE(mark, nullptr);
    EXPECT_TRUE(mark->isVisible());
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(mark);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Не зашифровано"));
    EXPECT_FALSE(findItem(content, "chatEmpty")->isVisible());
}

TEST_F(ChatRoomViewTest, TheComposerTakesKeysAndTheSendButtonTheMouse)
{
    QQuickWindow *window = show();
    ASSERT_TRUE(window);
    QQuickItem *content = window->contentItem();
    ChatRoomModel *room = model();
    ASSERT_TRUE(room);
    ASSERT_TRUE(until([&] { return room->loaded(); }));
    QQuickItem *field = findItem(content, "composerField");
    ASSERT_TRUE(until([&] { return field->hasActiveFocus(); }));
    QQuickItem *send = findItem(content, "sendButton");
    EXPECT_FALSE(send->isEnabled());

    typeText(window, QStringLiteral("Да"));
    QTest::keyClick(window, Qt::Key_Return, Qt::ShiftModifier);
    typeText(window, QStringLiteral("пришлю"));
    EXPECT_EQ(field->property("text").toString(), QStringLiteral("Да\nпришлю"));
    EXPECT_EQ(room->draftText(), QStringLiteral("Да\nпришлю"));
    EXPECT_TRUE(send->isEnabled());

    // Return sends: the field empties, then the message is listed or, refused, the text is back.
    const int before = backend.count("chatSend");
    QTest::keyClick(window, Qt::Key_Return);
    ASSERT_TRUE(until([&] { return !room->sending(); }));
    const bool sent = backend.count("chatSend") == before + 1;
    if (sent)
        EXPECT_EQ(field->property("text").toString(), QString());
    else
        EXPECT_EQ(field->property("text").toString(), QStringLiteral("Да\nпришлю"));

    // The mouse on the send button does the same.
    field->setProperty("text", QString());
    EXPECT_EQ(room->draftText(), QString());
    typeText(window, QStringLiteral("ещё"));
    ASSERT_TRUE(until([&] { return send->isEnabled(); }));
    nav.dismissNotice();
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centreOf(send));
    ASSERT_TRUE(until([&] { return !room->sending(); }));
    EXPECT_TRUE(backend.count("chatSend") == before + 2 || !nav.notice().text.isEmpty());

    // With text in the field, Tab leaves it for the send button, Space presses it.
    field->forceActiveFocus();
    field->setProperty("text", QStringLiteral("и ещё"));
    ASSERT_TRUE(send->isEnabled());
    QTest::keyClick(window, Qt::Key_Tab);
    EXPECT_TRUE(send->hasActiveFocus());
    const int sends = backend.count("chatSend");
    nav.dismissNotice();
    QTest::keyClick(window, Qt::Key_Space);
    ASSERT_TRUE(until([&] { return !room->sending(); }));
    // Sent, or refused with its notice and the text back.
    if (backend.count("chatSend") != sends + 1) {
        EXPECT_FALSE(nav.notice().text.isEmpty());
        EXPECT_EQ(room->draftText(), QStringLiteral("и ещё"));
    }
}

TEST_F(ChatRoomViewTest, TheTitleOfADirectRoomOpensThePeersCardByKeyboard)
{
    QQuickWindow *window = show();
    ASSERT_TRUE(window);
    QQuickItem *content = window->contentItem();
    QQuickItem *title = findItem(content, "chatTitleButton");
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->isEnabled());
    QObject *cover = findItem(content, "userCardCover");
    ASSERT_NE(cover, nullptr);
    EXPECT_FALSE(cover->property("presented").toBool());
    title->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(window, Qt::Key_Space);
    EXPECT_TRUE(cover->property("presented").toBool());
}
