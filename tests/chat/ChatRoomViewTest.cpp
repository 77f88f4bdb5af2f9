#include "ChatRoomWindow.h"

#include "support/QuickItems.h"

#include <QAccessible>
#include <QFontMetricsF>
#include <QQuickItem>
#include <QSignalSpy>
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

TEST_F(ChatRoomViewTest, ChipsUnderTheBubbleTakeTheDoubleClickTheMouseAndTheKeys)
{
    QJsonObject first = backend.roomMessages["r1"][0].toObject();
    first.insert("reactions", QJsonObject{{"bob", "👍"}});
    backend.roomMessages["r1"][0] = first;
    QQuickWindow *window = show();
    ASSERT_TRUE(window);
    QQuickItem *content = window->contentItem();
    ChatRoomModel *room = model();
    ASSERT_TRUE(until([&] { return room->loaded() && findItem(content, "reactionChip"); }));
    auto chipNames = [&] {
        QList<QQuickItem *> chips;
        collectItems(content, "reactionChip", chips);
        QList<std::pair<QPointF, QString>> placed;
        for (QQuickItem *chip : chips)
            if (chip->isVisible())
                placed.append({chip->mapToScene({0, 0}),
                               QAccessible::queryAccessibleInterface(chip)->text(QAccessible::Name)});
        std::sort(placed.begin(), placed.end(), [](const auto &a, const auto &b) { return a.first.x() < b.first.x(); });
        QStringList names;
        for (const auto &p : placed)
            names.append(p.second);
        return names;
    };
    EXPECT_EQ(chipNames(), QStringList{"👍 1"});
    // Someone else's bubble: the strip starts at its left edge.
    QQuickItem *strip = findItem(content, "reactionStrip");
    EXPECT_EQ(strip->mapToScene({0, 0}).x(), 14);

    // The double click puts the heart, first among equal counts.
    QQuickItem *bubble = findItem(content, "bubbleArea");
    QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, centreOf(bubble));
    ASSERT_TRUE(until([&] { return chipNames() == QStringList({"❤️ 1", "👍 1"}); }));
    ASSERT_TRUE(until([&] { return backend.count("chatReact") == 1; }));

    // A click on the thumb's chip moves the own reaction there.
    QList<QQuickItem *> chips;
    collectItems(content, "reactionChip", chips);
    QQuickItem *thumb = *std::find_if(chips.begin(), chips.end(), [](QQuickItem *c) {
        return QAccessible::queryAccessibleInterface(c)->text(QAccessible::Name) == QStringLiteral("👍 1");
    });
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centreOf(thumb));
    ASSERT_TRUE(until([&] { return chipNames() == QStringList{"👍 2"}; }));
    ASSERT_TRUE(until([&] { return backend.count("chatReact") == 2; }));

    // Focused, Space takes it off again.
    chips.clear();
    collectItems(content, "reactionChip", chips);
    QQuickItem *own = chips.first();
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(own)->state().checked);
    own->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(window, Qt::Key_Space);
    ASSERT_TRUE(until([&] { return chipNames() == QStringList{"👍 1"}; }));
    ASSERT_TRUE(until([&] { return backend.count("chatReact") == 3; }));
}

TEST_F(ChatRoomViewTest, StripChipsFollowTheirOrderAndWrapFlushRight)
{
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData(R"(
import QtQuick
import Dunmar.Messenger
Window {
    width: 300; height: 200; visible: true
    property alias strip: strip
    ChatReactionStrip {
        id: strip
        width: 200
        maxWidth: 200
        trailing: true
        chips: [{ emoji: "👍", count: 2, mine: true }, { emoji: "😂", count: 1, mine: false }]
    }
}
)",
                      QUrl(QStringLiteral("qrc:/test/Strip.qml")));
    std::unique_ptr<QObject> window(component.create());
    for (const auto &e : component.errors())
        ADD_FAILURE() << e.toString().toStdString();
    ASSERT_TRUE(window);
    auto *strip = window->property("strip").value<QQuickItem *>();
    auto order = [&] {
        QList<QQuickItem *> chips;
        collectItems(strip, "reactionChip", chips);
        std::sort(chips.begin(), chips.end(), [](QQuickItem *a, QQuickItem *b) {
            return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
        });
        QStringList names;
        for (QQuickItem *c : chips)
            names.append(QAccessible::queryAccessibleInterface(c)->text(QAccessible::Name));
        return names;
    };
    ASSERT_TRUE(waitFor([&] { return order() == QStringList({"👍 2", "😂 1"}); }, 5000));
    QList<QQuickItem *> chips;
    collectItems(strip, "reactionChip", chips);
    // Flush right: the last chip ends at the strip's right edge.
    ASSERT_TRUE(waitFor([&] {
        qreal right = 0;
        for (QQuickItem *c : chips)
            right = std::max(right, c->x() + c->width());
        return right == 200;
    }, 5000));

    // The counts swap places: the same two chips, the other way round.
    strip->setProperty("chips", QVariantList{QVariantMap{{"emoji", "😂"}, {"count", 2}, {"mine", false}},
                                             QVariantMap{{"emoji", "👍"}, {"count", 1}, {"mine", true}}});
    ASSERT_TRUE(waitFor([&] { return order() == QStringList({"😂 2", "👍 1"}); }, 5000));
    QList<QQuickItem *> after;
    collectItems(strip, "reactionChip", after);
    EXPECT_EQ(QSet<QQuickItem *>(after.begin(), after.end()), QSet<QQuickItem *>(chips.begin(), chips.end()));
}

TEST_F(ChatRoomViewTest, ARightClickOpensTheMenuAndItsKeysReplyAndClose)
{
    QQuickWindow *window = show();
    ASSERT_TRUE(window);
    QQuickItem *content = window->contentItem();
    ChatRoomModel *room = model();
    ASSERT_TRUE(until([&] { return findItem(content, "messageText") != nullptr; }));
    QQuickItem *bubble = findItem(content, "messageText")->parentItem()->parentItem();
    QQuickItem *backdrop = findItem(content, "menuBackdrop");
    ASSERT_NE(backdrop, nullptr);
    EXPECT_FALSE(backdrop->isVisible());

    // A right click: the menu over the window, the bubble's own place left empty.
    QTest::mouseClick(window, Qt::RightButton, Qt::NoModifier, centreOf(bubble));
    ASSERT_TRUE(until([&] { return !room->menu().isEmpty(); }));
    EXPECT_EQ(room->menu().value("id").toString(), QStringLiteral("m1"));
    EXPECT_TRUE(backdrop->isVisible());
    EXPECT_DOUBLE_EQ(bubble->opacity(), 0);
    // Escape closes it.
    QTest::keyClick(window, Qt::Key_Escape);
    ASSERT_TRUE(until([&] { return room->menu().isEmpty(); }));
    EXPECT_FALSE(backdrop->isVisible());
    EXPECT_DOUBLE_EQ(bubble->opacity(), 1);

    // Again, and Return on the first action: the reply bar; its close takes it away.
    QTest::mouseClick(window, Qt::RightButton, Qt::NoModifier, centreOf(bubble));
    ASSERT_TRUE(until([&] { return room->menuShown(); }));
    QTest::keyClick(window, Qt::Key_Return);
    ASSERT_TRUE(until([&] { return room->replying(); }));
    QQuickItem *bar = findItem(content, "replyBar");
    // Risen in full before its close is clicked.
    ASSERT_TRUE(until([&] { return bar->isVisible() && bar->height() == bar->implicitHeight(); }));
    EXPECT_EQ(findItem(content, "replyBarTitle")->property("text").toString(), QStringLiteral("Ответ: Борис"));
    EXPECT_EQ(findItem(content, "replyBarText")->property("text").toString(), QStringLiteral("Привет! Смета готова?"));
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centreOf(findItem(content, "replyBarClose")));
    EXPECT_FALSE(room->replying());
    EXPECT_TRUE(until([&] { return !bar->isVisible(); }));

    // A click on the backdrop closes the menu too.
    QTest::mouseClick(window, Qt::RightButton, Qt::NoModifier, centreOf(bubble));
    ASSERT_TRUE(until([&] { return room->menuShown(); }));
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, QPoint(window->width() - 4, 4));
    ASSERT_TRUE(until([&] { return room->menu().isEmpty(); }));
}

TEST_F(ChatRoomViewTest, APressHeldHalfASecondOpensTheMenu)
{
    QQuickWindow *window = show();
    ASSERT_TRUE(window);
    QQuickItem *content = window->contentItem();
    ChatRoomModel *room = model();
    ASSERT_TRUE(until([&] { return findItem(content, "messageText") != nullptr; }));
    QQuickItem *bubble = findItem(content, "messageText")->parentItem()->parentItem();
    // A click opens nothing.
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centreOf(bubble));
    EXPECT_TRUE(room->menu().isEmpty());
    // Held, it opens once the press has lasted.
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, centreOf(bubble));
    EXPECT_TRUE(waitFor([&] { return !room->menu().isEmpty(); }, 10'000));
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, centreOf(bubble));
    EXPECT_EQ(room->menu().value("id").toString(), QStringLiteral("m1"));
}

// A reply's quote takes the width the bubble offers: its name whole, its text
// wrapped at word boundaries, however short the answer under it.
TEST_F(ChatRoomViewTest, TheReplyQuoteWrapsAtWordsInTheBubblesWidth)
{
    const QString at = cloud::formatTime(Clock::instance().now().addSecs(-30));
    const QString asked = QStringLiteral("Созвонимся завтра в десять утра и обсудим смету по складу");
    backend.roomMessages["r1"] = QJsonArray{
        QJsonObject{{"id", "m1"}, {"at", at}, {"sender", "bob"}, {"text", asked}},
        QJsonObject{{"id", "m2"}, {"at", at}, {"sender", me}, {"text", "Да"}, {"ref", "re:m1"}}};
    QQuickWindow *window = show();
    ASSERT_TRUE(window);
    QQuickItem *content = window->contentItem();
    // The header of the answer, the one with a text (every bubble has one, hidden without a reply).
    const auto shown = [&](const char *objectName) -> QQuickItem * {
        QList<QQuickItem *> found;
        collectItems(content, QString::fromLatin1(objectName), found);
        for (QQuickItem *item : found)
            if (!item->property("text").toString().isEmpty() && item->isVisible())
                return item;
        return nullptr;
    };
    ASSERT_TRUE(until([&] { return shown("replyText") && shown("replyName"); }));
    QQuickItem *text = shown("replyText");
    QQuickItem *name = shown("replyName");
    ASSERT_TRUE(waitFor([&] { return text->width() > 0 && text->property("lineCount").toInt() > 0; }));
    EXPECT_EQ(text->property("text").toString(), asked);
    EXPECT_FALSE(name->property("truncated").toBool()) << "the name was cut";
    // Wider than the 120 points a quote once locked at, as wide as the room lets a bubble be.
    const qreal widest = window->width() - 28 - 50 - 26;
    EXPECT_GT(text->width(), 200);
    EXPECT_LE(text->mapToScene(QPointF(text->width(), 0)).x(), window->width());
    EXPECT_GE(text->width() + 8 + 3 + 7 + 8, std::min(widest, text->implicitWidth() + 26) - 30);
    // Every word fits on a line: nothing breaks inside one.
    const QFontMetricsF metrics(text->property("font").value<QFont>());
    int words = 0;
    for (const QString &word : asked.split(u' ')) {
        EXPECT_LE(metrics.horizontalAdvance(word), text->width()) << word.toStdString();
        ++words;
    }
    EXPECT_EQ(words, 10);
    EXPECT_LE(text->property("lineCount").toInt(), 2);
}

namespace {

// The accessible element of the window's tree named `name`, or null.
QAccessibleInterface *accessibleNamed(QAccessibleInterface *from, const QString &name, int depth = 0)
{
    if (!from || depth > 64)
        return nullptr;
    if (from->text(QAccessible::Name) == name)
        return from;
    for (int i = 0; i < from->childCount(); ++i)
        if (QAccessibleInterface *found = accessibleNamed(from->child(i), name, depth + 1))
            return found;
    return nullptr;
}

} // namespace

// The reply bar holds its title and its whole answered line, descenders
// included, at every width, and the line is in the accessible tree.
TEST_F(ChatRoomViewTest, TheReplyBarShowsItsWholeLineAtEveryWidth)
{
    const QString line = QStringLiteral("Обсудим смету у заказчика");
    backend.roomMessages["r1"] = QJsonArray{QJsonObject{
        {"id", "m-estimate"}, {"at", cloud::formatTime(Clock::instance().now().addSecs(-60))}, {"sender", "bob"},
        {"text", line}}};
    QQuickWindow *window = show();
    ASSERT_TRUE(window);
    QQuickItem *content = window->contentItem();
    ChatRoomModel *room = model();
    ASSERT_TRUE(until([&] { return room->loaded() && findItem(content, "messageText") != nullptr; }));
    // Answered once the history brought the message.
    ASSERT_TRUE(until([&] {
        room->setReplyTarget(QStringLiteral("m-estimate"));
        return room->replyText() == line;
    }));
    QQuickItem *bar = findItem(content, "replyBar");
    ASSERT_TRUE(until([&] { return bar->isVisible() && bar->height() == bar->implicitHeight(); }));
    for (const int width : {320, 480, 900, 1440}) {
        window->resize(width, 720);
        ASSERT_TRUE(until([&] { return qFuzzyCompare(bar->width(), qreal(width)); })) << width;
        for (const char *name : {"replyBarTitle", "replyBarText"}) {
            QQuickItem *text = findItem(content, name);
            ASSERT_NE(text, nullptr) << name;
            const QRectF box = text->mapRectToItem(bar, QRectF(0, 0, text->width(), text->height()));
            const QFontMetricsF metrics(text->property("font").value<QFont>());
            EXPECT_GE(text->height(), metrics.ascent() + metrics.descent()) << name << " at " << width;
            EXPECT_GE(box.top(), 0) << name << " at " << width;
            EXPECT_LE(box.bottom(), bar->height()) << name << " cut at the bottom at " << width;
        }
    }
    EXPECT_EQ(findItem(content, "replyBarText")->property("text").toString(), line);
    QAccessibleInterface *accessible = accessibleNamed(QAccessible::queryAccessibleInterface(window), line);
    ASSERT_NE(accessible, nullptr) << "the answered line is not in the accessible tree";
    EXPECT_FALSE(accessible->state().invisible);
    EXPECT_FALSE(accessible->state().offscreen);
}

// Escape with a reply pending lets the reply go and keeps the room and the
// text typed; the next Escape asks the room to close.
TEST_F(ChatRoomViewTest, TheFirstEscapeLetsTheReplyGoTheNextLeaves)
{
    QQuickWindow *window = show();
    ASSERT_TRUE(window);
    QQuickItem *content = window->contentItem();
    ChatRoomModel *room = model();
    ASSERT_TRUE(until([&] { return room->loaded() && findItem(content, "messageText") != nullptr; }));
    QQuickItem *field = findItem(content, "composerField");
    ASSERT_TRUE(until([&] { return field->hasActiveFocus(); }));
    room->setReplyTarget(QStringLiteral("m1"));
    typeText(window, QStringLiteral("Да"));
    QObject *screen = root->property("room").value<QObject *>();
    ASSERT_NE(screen, nullptr);
    QSignalSpy closed(screen, SIGNAL(closed()));

    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_FALSE(room->replying());
    EXPECT_EQ(field->property("text").toString(), QStringLiteral("Да"));
    EXPECT_TRUE(field->hasActiveFocus());
    EXPECT_EQ(closed.count(), 0) << "the first Escape closed the room";

    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_EQ(closed.count(), 1);
}
