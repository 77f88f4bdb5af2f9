#include "../meetings/SoundServer.h"
#include "VoiceAudioFiles.h"
#include "chatmedia/ChatAttachFiles.h"
#include "chatmedia/ChatAttachModel.h"
#include "chatmedia/ChatPlayback.h"
#include "chatmedia/VoiceWaveform.h"
#include "kit/Theme.h"
#include "support/QuickItems.h"
#include "support/TestSupport.h"

#include <QAccessible>
#include <QJSValue>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace dunmar;
using namespace dunmar::chatmedia;
using test::findItem;
using test::waitFor;

namespace {

// A voice bubble, the now-playing bar of room "r1" and a draft bar in one
// window, on the test's own sound server; files answered from a folder.
class ChatVoicePlayViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(test::SoundServer::shared().isRunning());
        registerAppFonts();
        clearVoiceWaveformCache();
        ChatAttachFiles f = ChatAttachFiles::core();
        f.onDisk = [this](const cloud::Attach &a) { return ready(a); };
        f.fetch = [this](cloud::Attach a, DunmarCloud *) -> QCoro::Task<std::optional<QString>> { co_return ready(a); };
        f.prefetch = [this](cloud::Attach a, DunmarCloud *, ChatAttachFiles::Cancelled)
            -> QCoro::Task<std::optional<QString>> { co_return ready(a); };
        ChatAttachFiles::setStandard(f);
        ChatPlayback::shared()->stop(false);
        while (ChatPlayback::shared()->rate() != 1.0)
            ChatPlayback::shared()->cycleRate();
    }
    void TearDown() override
    {
        root.reset();
        ChatPlayback::shared()->stop(false);
        ChatPlayback::shared()->setPlaylist({});
        ChatAttachFiles::setStandard(std::nullopt);
    }
    std::optional<QString> ready(const cloud::Attach &a) const
    {
        const QString path = dir.filePath(a.key);
        return QFileInfo(path).isFile() ? std::optional(path) : std::nullopt;
    }
    QQuickWindow *show(const cloud::Attach &a, const PlaybackItem &it, const QUrl &draft)
    {
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine.rootContext()->setContextProperty("testAttachment", attachmentValue(a));
        engine.rootContext()->setContextProperty("testItem", QVariant::fromValue(it));
        engine.rootContext()->setContextProperty("testDraft", draft);
        QQmlComponent component(&engine);
        component.setData(R"(
import QtQuick
import Dunmar.Messenger.Media
Window {
    width: 480; height: 640; visible: true
    property string opened: ""
    Column {
        width: parent.width
        ChatNowPlayingBar { width: parent.width; room: "r1"; onOpenMessage: id => opened = id }
        ChatAttachView { objectName: "bubble"; x: 20; attachment: testAttachment; playbackItem: testItem }
        ChatVoiceDraftBar { width: 400; draft: testDraft; duration: 40 }
    }
}
)",
                          QUrl(QStringLiteral("qrc:/test/Voice.qml")));
        root.reset(component.create());
        for (const auto &e : component.errors())
            ADD_FAILURE() << e.toString().toStdString();
        auto *window = qobject_cast<QQuickWindow *>(root.get());
        if (window)
            waitFor([&] { return window->isExposed(); });
        return window;
    }
    QQuickItem *item(QQuickWindow *window, const char *name)
    {
        QQuickItem *found = findItem(window->contentItem(), QString::fromLatin1(name));
        return found && found->isVisible() ? found : nullptr;
    }
    static QList<double> barsOf(QQuickItem *item)
    {
        QVariant v = item ? item->property("bars") : QVariant();
        if (v.metaType() == QMetaType::fromType<QJSValue>())
            v = v.value<QJSValue>().toVariant();
        QList<double> out;
        for (const QVariant &bar : v.toList())
            out.append(bar.toDouble());
        return out;
    }
    static QString text(QQuickItem *item) { return item ? item->property("text").toString() : QString(); }
    static QString name(QQuickItem *item)
    {
        QAccessibleInterface *a = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
        return a ? a->text(QAccessible::Name) : QString();
    }

    QTemporaryDir dir;
    QQmlEngine engine;
    std::unique_ptr<QObject> root;
};

cloud::Attach voice(const QString &key, double duration)
{
    cloud::Attach a;
    a.kind = QStringLiteral("voice");
    a.key = key;
    a.name = QStringLiteral("Голосовое.m4a");
    a.duration = duration;
    return a;
}

} // namespace

TEST_F(ChatVoicePlayViewTest, TheBubblePlaysAndTheBarFollowsIt)
{
    // Long enough that playback is still on through every click below on a loaded machine.
    ASSERT_TRUE(test::writeStretchesWav(dir.filePath("k1"), {{15.0, 0.6}, {15.0, 0.1}}));
    // A peer's duration past an hour shows as an hour until the file speaks.
    PlaybackItem it;
    it.id = QStringLiteral("k1");
    it.message = QStringLiteral("m1");
    it.room = QStringLiteral("r1");
    it.sender = QStringLiteral("u1");
    it.name = QStringLiteral("Вера Орлова");
    it.attach = voice(QStringLiteral("k1"), 99999);
    QQuickWindow *window = show(voice(QStringLiteral("k1"), 99999), it, QUrl());
    ASSERT_TRUE(window);
    ASSERT_TRUE(item(window, "voicePlay"));
    EXPECT_FALSE(item(window, "nowPlayingBar"));
    // The file is on disk: its own bars and length replace the placeholder.
    ASSERT_TRUE(waitFor([&] { return text(item(window, "voiceTime")) == QStringLiteral("0:30"); }));
    const auto bars = barsOf(item(window, "voiceBars"));
    ASSERT_EQ(bars.size(), 32);
    EXPECT_NEAR(bars.first(), 1.0, 1e-3);
    EXPECT_NEAR(bars.last(), std::sqrt(0.1 / 0.6), 1e-3);
    EXPECT_EQ(name(item(window, "voicePlay")), QStringLiteral("Слушать голосовое"));

    QTest::mouseClick(window, Qt::LeftButton, {}, test::centreOf(item(window, "voicePlay")));
    ASSERT_TRUE(waitFor([&] { return ChatPlayback::shared()->playing(); }));
    EXPECT_EQ(name(item(window, "voicePlay")), QStringLiteral("Пауза"));
    ASSERT_TRUE(waitFor([&] { return item(window, "nowPlayingBar") != nullptr; }));
    EXPECT_EQ(text(item(window, "nowPlayingName")), QStringLiteral("Вера Орлова"));
    QQuickItem *speed = item(window, "nowPlayingSpeed");
    ASSERT_TRUE(speed);
    EXPECT_EQ(name(speed), QStringLiteral("Скорость 1×"));
    QTest::mouseClick(window, Qt::LeftButton, {}, test::centreOf(speed));
    EXPECT_EQ(name(speed), QStringLiteral("Скорость 1,5×"));
    speed->forceActiveFocus();
    QTest::keyClick(window, Qt::Key_Return);
    EXPECT_EQ(name(speed), QStringLiteral("Скорость 2×"));
    QTest::keyClick(window, Qt::Key_Return);
    EXPECT_EQ(name(speed), QStringLiteral("Скорость 1×"));

    // The name opens the message; the close button stops.
    QTest::mouseClick(window, Qt::LeftButton, {}, test::centreOf(item(window, "nowPlayingName")));
    EXPECT_EQ(root->property("opened").toString(), QStringLiteral("m1"));
    QTest::mouseClick(window, Qt::LeftButton, {}, test::centreOf(item(window, "nowPlayingClose")));
    EXPECT_FALSE(ChatPlayback::shared()->hasCurrent());
    ASSERT_TRUE(waitFor([&] { return item(window, "nowPlayingBar") == nullptr; }));
}

TEST_F(ChatVoicePlayViewTest, AnotherRoomsItemLeavesTheBarHidden)
{
    ASSERT_TRUE(test::writeStretchesWav(dir.filePath("k2"), {{3.0, 0.5}}));
    PlaybackItem it;
    it.id = QStringLiteral("k2");
    it.room = QStringLiteral("r2");
    it.local = dir.filePath("k2");
    QQuickWindow *window = show(voice(QStringLiteral("k2"), 3), it, QUrl());
    ASSERT_TRUE(window);
    QTest::mouseClick(window, Qt::LeftButton, {}, test::centreOf(item(window, "voicePlay")));
    ASSERT_TRUE(waitFor([&] { return ChatPlayback::shared()->playing(); }));
    EXPECT_FALSE(item(window, "nowPlayingBar"));
}

TEST_F(ChatVoicePlayViewTest, TheDraftBarListensAndSeeksByClick)
{
    const QString draft = dir.filePath("voice-draft.wav");
    // Ten seconds left after the seek below, so the listen is still on when it is paused.
    ASSERT_TRUE(test::writeStretchesWav(draft, {{40.0, 0.5}}));
    QQuickWindow *window = show(voice(QStringLiteral("none"), 2), PlaybackItem{}, QUrl::fromLocalFile(draft));
    ASSERT_TRUE(window);
    QQuickItem *listen = item(window, "voiceDraftListen");
    ASSERT_TRUE(listen);
    EXPECT_EQ(name(listen), QStringLiteral("Прослушать"));
    EXPECT_EQ(text(item(window, "voiceDraftTime")), QStringLiteral("0:40"));
    ASSERT_TRUE(waitFor([&] { return item(window, "voiceDraftBars") != nullptr; }));
    EXPECT_EQ(barsOf(item(window, "voiceDraftBars")).size(), 40);
    QTest::mouseClick(window, Qt::LeftButton, {}, test::centreOf(listen));
    EXPECT_EQ(name(listen), QStringLiteral("Пауза"));
    // A click at three quarters of the bars moves the listen there.
    QQuickItem *bars = item(window, "voiceDraftBars");
    const QPointF at = bars->mapToScene(QPointF(bars->width() * 0.75, bars->height() / 2));
    QTest::mouseClick(window, Qt::LeftButton, {}, at.toPoint());
    ASSERT_TRUE(waitFor([&] { return bars->property("progress").toDouble() > 0.7; }));
    QTest::mouseClick(window, Qt::LeftButton, {}, test::centreOf(listen));
    EXPECT_EQ(name(listen), QStringLiteral("Прослушать"));
    // Paused at the thirtieth second or past it, before the end.
    const QString paused = text(item(window, "voiceDraftTime"));
    const QStringList parts = paused.split(QLatin1Char(':'));
    ASSERT_EQ(parts.size(), 2) << paused.toStdString();
    const int second = parts[0].toInt() * 60 + parts[1].toInt();
    EXPECT_GE(second, 30) << paused.toStdString();
    EXPECT_LT(second, 40) << paused.toStdString();
}
