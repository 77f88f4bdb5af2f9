#include "ChatRoomWindow.h"
#include "../meetings/SoundServer.h"

#include "chatmedia/ChatPlayback.h"
#include "support/QuickItems.h"

#include "platform/media/WavFile.h"
#include "support/TestSupport.h"

#include <QQuickItem>
#include <QTemporaryDir>

using namespace dunmar;
using namespace dunmar::test;
using dunmar::chatmedia::ChatPlayback;
using dunmar::chatmedia::PlaybackItem;

namespace {

// Two voice messages of Борис, a text, a voice message of mine and a photo.
class ChatRoomVoicePlayTest : public ChatRoomWindowFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SoundServer::shared().isRunning());
        ChatRoomWindowFixture::SetUp();
        const QString at = cloud::formatTime(Clock::instance().now().addSecs(-60));
        auto voice = [&](const char *id, const QString &sender, const char *key, double duration) {
            return QJsonObject{{"id", id}, {"at", at}, {"sender", sender}, {"text", ""},
                               {"attach", QJsonObject{{"kind", "voice"}, {"key", key}, {"name", "Голосовое.m4a"},
                                                      {"size", 900}, {"duration", duration}}}};
        };
        backend.roomMessages["r1"] = QJsonArray{
            voice("m1", "bob", "chat/r1/1/v.m4a", 4),
            voice("m2", "bob", "chat/r1/2/v.m4a", 5),
            QJsonObject{{"id", "m3"}, {"at", at}, {"sender", "bob"}, {"text", "текст"}},
            voice("m4", me, "chat/r1/4/v.m4a", 6),
            QJsonObject{{"id", "m5"}, {"at", at}, {"sender", "bob"}, {"text", ""},
                        {"attach", QJsonObject{{"kind", "photo"}, {"key", "chat/r1/5/p.jpg"}, {"name", "p.jpg"},
                                               {"size", 900}}}},
        };
    }
};

} // namespace

TEST_F(ChatRoomVoicePlayTest, TheQueueIsTheRoomsVoiceMessagesAndEachBubbleHasItsEntry)
{
    QQuickWindow *window = show();
    ASSERT_TRUE(window);
    ASSERT_TRUE(until([&] { return ChatPlayback::shared()->playlist().size() == 3; }));
    const QList<PlaybackItem> playlist = ChatPlayback::shared()->playlist();
    EXPECT_EQ(playlist[0].id, QStringLiteral("chat/r1/1/v.m4a"));
    EXPECT_EQ(playlist[0].message, QStringLiteral("m1"));
    EXPECT_EQ(playlist[0].room, QStringLiteral("r1"));
    EXPECT_EQ(playlist[0].sender, QStringLiteral("bob"));
    EXPECT_EQ(playlist[0].name, QStringLiteral("Борис"));
    EXPECT_EQ(playlist[0].duration, 4);
    EXPECT_EQ(playlist[1].message, QStringLiteral("m2"));
    EXPECT_EQ(playlist[2].message, QStringLiteral("m4"));
    EXPECT_EQ(ChatPlayback::shared()->nextItem(playlist[0])->message, QStringLiteral("m2"));
    EXPECT_FALSE(ChatPlayback::shared()->nextItem(playlist[1]));

    // Every voice bubble carries the room's entry (its room and sender), not one of its own.
    QList<QQuickItem *> buttons;
    ASSERT_TRUE(until([&] {
        buttons.clear();
        collectItems(window->contentItem(), QStringLiteral("voicePlay"), buttons);
        return buttons.size() == 3;
    }));
    for (QQuickItem *button : buttons) {
        QObject *message = button->parentItem();
        ASSERT_TRUE(message);
        QObject *bubble = message->property("voice").value<QObject *>();
        ASSERT_TRUE(bubble);
        const QVariant entry = bubble->property("playbackItem");
        ASSERT_EQ(entry.metaType(), QMetaType::fromType<PlaybackItem>());
        EXPECT_EQ(entry.value<PlaybackItem>().room, QStringLiteral("r1"));
    }
    // The now-playing bar shows the items of this room.
    QQuickItem *bar = findItem(window->contentItem(), QStringLiteral("nowPlaying"));
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->property("room").toString(), QStringLiteral("r1"));
}

namespace {
// A ten-second tone the player can open: 16 kHz mono 16-bit PCM.
QString toneFile(const QString &path)
{
    QByteArray pcm;
    for (int i = 0; i < 160000; ++i) {
        const qint16 v = (i / 20) % 2 ? -12000 : 12000;
        pcm.append(char(v & 0xff));
        pcm.append(char((v >> 8) & 0xff));
    }
    writeFile(path, wav::header(quint32(pcm.size())) + pcm);
    return path;
}
} // namespace

TEST_F(ChatRoomVoicePlayTest, DeletingThePlayingMessageAndLeavingTheRoomStopIt)
{
    QQuickWindow *window = show();
    ASSERT_TRUE(window);
    ASSERT_TRUE(until([&] { return ChatPlayback::shared()->playlist().size() == 3; }));
    QTemporaryDir dir;
    const QString file = toneFile(dir.filePath("tone.wav"));
    auto playing = [&](PlaybackItem item) {
        item.local = file;
        ChatPlayback::shared()->toggle(item);
        return until([&] { return ChatPlayback::shared()->playing(); });
    };

    // Another message goes: the item plays on; its own message goes: it stops.
    ASSERT_TRUE(playing(ChatPlayback::shared()->playlist()[0]));
    model()->deleteMessage(QStringLiteral("m2"), 0);
    ASSERT_TRUE(until([&] { return ChatPlayback::shared()->playlist().size() == 2; }));
    EXPECT_TRUE(ChatPlayback::shared()->hasCurrent());
    model()->deleteMessage(QStringLiteral("m1"), 0);
    EXPECT_FALSE(ChatPlayback::shared()->hasCurrent());

    // Leaving the room stops its item and empties the queue.
    ASSERT_TRUE(playing(ChatPlayback::shared()->playlist()[0]));
    root.reset();
    EXPECT_FALSE(ChatPlayback::shared()->hasCurrent());
    EXPECT_TRUE(ChatPlayback::shared()->playlist().isEmpty());
}
