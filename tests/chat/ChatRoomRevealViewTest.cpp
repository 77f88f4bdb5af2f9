#include "ChatRoomWindow.h"

#include "chatmedia/ChatAttachFiles.h"
#include "chatmedia/VoiceText.h"
#include "platform/Timer.h"
#include "support/QuickItems.h"
#include "support/TestSupport.h"

#include <QQuickItem>
#include <QTest>

using namespace dunmar;
using namespace dunmar::test;
using dunmar::chatmedia::ChatAttachFiles;
using dunmar::chatmedia::VoiceTextServices;

namespace {

// Thirty texts of Борис and his voice message last; its transcript runs to
// ten lines.
class ChatRoomRevealViewTest : public ChatRoomWindowFixture
{
protected:
    void SetUp() override
    {
        ChatRoomWindowFixture::SetUp();
        const QString at = cloud::formatTime(Clock::instance().now().addSecs(-60));
        QJsonArray messages;
        for (int i = 0; i < 30; ++i)
            messages.append(QJsonObject{{"id", QStringLiteral("t%1").arg(i)}, {"at", at}, {"sender", "bob"},
                                        {"text", QStringLiteral("Сообщение %1").arg(i)}});
        messages.append(QJsonObject{{"id", "v"}, {"at", at}, {"sender", "bob"}, {"text", ""},
                                    {"attach", QJsonObject{{"kind", "voice"}, {"key", "chat/r1/v/v.m4a"},
                                                           {"name", "Голосовое.m4a"}, {"size", 900}, {"duration", 20}}}});
        backend.roomMessages["r1"] = messages;
        ChatAttachFiles f;
        f.onDisk = [](const cloud::Attach &) { return std::optional<QString>(); };
        f.fetch = [](cloud::Attach, DunmarCloud *) -> QCoro::Task<std::optional<QString>> {
            co_return QStringLiteral("/scratch/v.m4a");
        };
        f.prefetch = [](cloud::Attach, DunmarCloud *, ChatAttachFiles::Cancelled) -> QCoro::Task<std::optional<QString>> {
            co_return std::nullopt;
        };
        f.thumbnail = [](QString, QString, double) -> QCoro::Task<std::optional<QImage>> { co_return std::nullopt; };
        ChatAttachFiles::setStandard(f);
        VoiceTextServices::shared().transcribe = [](QString) -> QCoro::Task<std::optional<QString>> {
            co_await sleepFor(500); // listening, as a real transcription does
            QStringList lines;
            for (int i = 0; i < 10; ++i)
                lines << QStringLiteral("Строка расшифровки номер %1, достаточно длинная.").arg(i);
            co_return lines.join(u' ');
        };
    }
    void TearDown() override
    {
        root.reset();
        ChatAttachFiles::setStandard(std::nullopt);
        VoiceTextServices::shared() = {};
        ChatRoomWindowFixture::TearDown();
    }
};

// The voice bubble's lower edge in the list's coordinates.
double bubbleBottom(QQuickItem *list, QQuickItem *tab)
{
    QQuickItem *row = tab;
    while (row && !row->property("bubbleItem").isValid())
        row = row->parentItem();
    if (!row)
        return 1e9;
    auto *bubble = row->property("bubbleItem").value<QQuickItem *>();
    return bubble->mapToItem(list, QPointF(0, bubble->height())).y();
}

} // namespace

TEST_F(ChatRoomRevealViewTest, AnOpenedTranscriptBelowTheViewIsBroughtUpToItsEnd)
{
    QQuickWindow *window = show();
    ASSERT_TRUE(window);
    QQuickItem *list = findItem(window->contentItem(), QStringLiteral("chatMessageList"));
    ASSERT_TRUE(list);
    QQuickItem *tab = nullptr;
    ASSERT_TRUE(until([&] {
        tab = findItem(window->contentItem(), QStringLiteral("transcriptTab-text"));
        return tab && list->property("atYEnd").toBool();
    }));
    const auto settle = [&] {
        for (int i = 0; i < 10; ++i) {
            clock->advance(100);
            QTest::qWait(80);
        }
    };
    settle();
    // The reader a little up: the voice bubble's end 150 points out of sight.
    const double visibleBottom = list->height() - 8;
    list->setProperty("contentY", list->property("contentY").toDouble() + bubbleBottom(list, tab) - visibleBottom - 150);
    settle();
    ASSERT_GT(bubbleBottom(list, tab), visibleBottom + 60);
    QMetaObject::invokeMethod(tab, "clicked");
    settle();
    // Opened, then filled: each time the list brings the bubble's end up.
    EXPECT_TRUE(until([&] { return bubbleBottom(list, tab) <= visibleBottom + 1.5; }))
        << bubbleBottom(list, tab) << " " << visibleBottom;
}
