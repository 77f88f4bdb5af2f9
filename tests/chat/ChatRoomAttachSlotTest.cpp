#include "ChatRoomWindow.h"

#include "support/QuickItems.h"

#include <QAccessible>
#include <QQuickItem>
#include <QTest>

using namespace dunmar;
using namespace dunmar::test;

namespace {

// A room whose two messages carry a file and a photo and no text; the back
// end's storage refuses both downloads.
class ChatRoomAttachSlotTest : public ChatRoomWindowFixture
{
protected:
    void SetUp() override
    {
        ChatRoomWindowFixture::SetUp();
        backend.storageStatus = 404;
        const QString at = cloud::formatTime(Clock::instance().now().addSecs(-60));
        backend.roomMessages["r1"] = QJsonArray{
            QJsonObject{{"id", "m1"}, {"at", at}, {"sender", "bob"}, {"text", ""},
                        {"attach", QJsonObject{{"kind", "file"}, {"key", "chat/r1/1/Смета.pdf"},
                                               {"name", "Смета.pdf"}, {"size", 48213}}}},
            QJsonObject{{"id", "m2"}, {"at", at}, {"sender", "bob"}, {"text", ""},
                        {"attach", QJsonObject{{"kind", "photo"}, {"key", "chat/r1/2/IMG.jpg"},
                                               {"name", "IMG.jpg"}, {"size", 900}, {"width", 4000},
                                               {"height", 3000}}}},
        };
    }
    QString accessibleName(QQuickItem *item) const
    {
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(item);
        return a ? a->text(QAccessible::Name) : QString();
    }
};

} // namespace

TEST_F(ChatRoomAttachSlotTest, TheBubbleShowsTheFileRowAndThePhotoAndAFailedDownloadChangesNothing)
{
    QQuickWindow *window = show();
    ASSERT_TRUE(window);
    QQuickItem *content = window->contentItem();
    const auto shown = [&](const char *name) {
        QList<QQuickItem *> items, out;
        collectItems(content, QString::fromLatin1(name), items);
        for (QQuickItem *i : items)
            if (i->isVisible())
                out << i;
        return out;
    };
    ASSERT_TRUE(until([&] { return shown("attachFile").size() == 1 && shown("attachPhoto").size() == 1; }));
    const QList<QQuickItem *> rows = shown("attachFile"), photos = shown("attachPhoto");
    QQuickItem *row = rows.first();
    EXPECT_EQ(accessibleName(row), QStringLiteral("Смета.pdf · 48 КБ"));
    EXPECT_EQ(accessibleName(photos.first()), QStringLiteral("Фото"));
    // The picture never came: the placeholder's frame.
    EXPECT_DOUBLE_EQ(photos.first()->width(), 220);
    EXPECT_DOUBLE_EQ(photos.first()->height(), 160);
    // No text: the bubbles hold no text line.
    EXPECT_TRUE(shown("messageText").isEmpty());

    // A click on the file row: the download fails, no preview or sheet opens.
    const auto asked = [&](const char *key) {
        for (const ReceivedRequest &r : backend.received)
            if (r.op == QLatin1String("fileGet") && r.body.contains(QByteArray(key)))
                return true;
        return false;
    };
    // The photo asks for its file as it shows; the file row only once clicked.
    ASSERT_TRUE(until([&] { return asked("chat/r1/2/IMG.jpg"); }));
    EXPECT_FALSE(asked("chat/r1/1/"));
    QTest::mouseClick(window, Qt::LeftButton, {}, centreOf(row));
    ASSERT_TRUE(until([&] { return asked("chat/r1/1/"); }));
    for (int n = 0; n < 20; ++n)
        QCoreApplication::processEvents();
    EXPECT_FALSE(findItem(content, "attachPreview"));
    EXPECT_FALSE(findItem(content, "attachShareSheet"));
}

