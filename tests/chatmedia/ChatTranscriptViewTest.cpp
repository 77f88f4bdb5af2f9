#include "chatmedia/ChatAttachFiles.h"
#include "chatmedia/ChatAttachModel.h"
#include "chatmedia/VoiceText.h"
#include "kit/Theme.h"
#include "platform/Timer.h"
#include "support/QuickItems.h"
#include "support/TestSupport.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace dunmar;
using namespace dunmar::chatmedia;
using test::findItem;
using test::waitFor;

namespace {

const QString words = QStringLiteral("Завтра в десять созвон с банком, не забудь выписку");

// The tabs under another person's voice message in a window; the file is
// at hand, the recogniser answers once the test lets it, no model is there.
class ChatTranscriptViewFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        registerAppFonts();
        ChatAttachFiles f;
        f.onDisk = [](const cloud::Attach &) { return std::optional<QString>(QStringLiteral("/scratch/v.m4a")); };
        f.fetch = [](cloud::Attach, DunmarCloud *) -> QCoro::Task<std::optional<QString>> {
            co_return QStringLiteral("/scratch/v.m4a");
        };
        ChatAttachFiles::setStandard(f);
        VoiceTextServices &s = VoiceTextServices::shared();
        s.transcribe = [this](QString) -> QCoro::Task<std::optional<QString>> {
            while (!heard)
                co_await sleepFor(20);
            co_return std::optional<QString>(words);
        };
        s.textModel = []() -> QCoro::Task<TextModel *> { co_return nullptr; };
    }
    void TearDown() override
    {
        root.reset();
        ChatAttachFiles::setStandard(std::nullopt);
        VoiceTextServices::shared() = {};
    }

    QQuickWindow *show(const QString &key = QStringLiteral("files/view-voice"))
    {
        cloud::Attach a;
        a.kind = QStringLiteral("voice");
        a.key = key;
        a.duration = 3;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine.rootContext()->setContextProperty("testAttachment", attachmentValue(a));
        QQmlComponent component(&engine);
        component.setData(R"(
import QtQuick
import Dunmar.Messenger.Media
Window {
    width: 420; height: 500; visible: true
    color: "#16181f"
    ChatTranscript { objectName: "transcript"; x: 20; y: 20; width: 300; attachment: testAttachment }
}
)",
                          QUrl(QStringLiteral("qrc:/test/Transcript.qml")));
        root.reset(component.create());
        for (const auto &e : component.errors())
            ADD_FAILURE() << e.toString().toStdString();
        auto *window = qobject_cast<QQuickWindow *>(root.get());
        if (window)
            waitFor([&] { return window->isExposed(); });
        return window;
    }
    QQuickItem *shown(QQuickWindow *window, const char *name)
    {
        QQuickItem *found = findItem(window->contentItem(), QString::fromLatin1(name));
        return found && found->isVisible() && found->opacity() > 0 ? found : nullptr;
    }
    static bool reallyShown(QQuickItem *item)
    {
        for (QQuickItem *i = item; i; i = i->parentItem())
            if (!i->isVisible())
                return false;
        return true;
    }

    bool heard = false;
    QQmlEngine engine;
    std::unique_ptr<QObject> root;
};

} // namespace

TEST_F(ChatTranscriptViewFixture, TextByMouseListensThenShowsTheWordsAndBriefByKeyboardSaysNoModel)
{
    QQuickWindow *window = show();
    ASSERT_TRUE(window);
    QQuickItem *transcript = findItem(window->contentItem(), QStringLiteral("transcript"));
    ASSERT_TRUE(transcript);
    QSignalSpy reveals(transcript, SIGNAL(revealWanted()));
    const double closedHeight = transcript->implicitHeight();
    QQuickItem *text = shown(window, "transcriptTab-text");
    ASSERT_TRUE(text);

    QTest::mouseClick(window, Qt::LeftButton, {}, test::centreOf(text));
    QQuickItem *placeholder = findItem(window->contentItem(), QStringLiteral("transcriptPlaceholder"));
    ASSERT_TRUE(placeholder);
    ASSERT_TRUE(waitFor([&] { return reallyShown(placeholder); }));
    heard = true;
    QQuickItem *body = findItem(window->contentItem(), QStringLiteral("clampedText"));
    ASSERT_TRUE(body);
    ASSERT_TRUE(waitFor([&] { return reallyShown(body) && !reallyShown(placeholder); }));
    EXPECT_EQ(body->property("text").toString(), words);
    EXPECT_GT(transcript->implicitHeight(), closedHeight + 20); // the bubble grew
    EXPECT_GE(reveals.size(), 2);

    // "Кратко" by keyboard: Text closes, then the digest panel says there is no model.
    QQuickItem *brief = shown(window, "transcriptTab-brief");
    ASSERT_TRUE(brief);
    brief->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(window, Qt::Key_Space);
    QQuickItem *message = findItem(window->contentItem(), QStringLiteral("transcriptMessage"));
    ASSERT_TRUE(message);
    ASSERT_TRUE(waitFor([&] { return reallyShown(message); }));
    EXPECT_EQ(message->property("text").toString(), QStringLiteral("Помощник сейчас недоступен — попробуйте позже"));
    EXPECT_FALSE(reallyShown(body));

    // The open tab closes it by Return.
    QTest::keyClick(window, Qt::Key_Return);
    QQuickItem *panel = findItem(window->contentItem(), QStringLiteral("transcriptPanel"));
    ASSERT_TRUE(panel);
    ASSERT_TRUE(waitFor([&] { return !panel->isVisible(); }));
    EXPECT_TRUE(waitFor([&] { return transcript->implicitHeight() == closedHeight; }));
}

// No speech model: "Текст" names it and shows the offer, which by keyboard
// reaches the program's services and closes the panel; nothing was heard.
TEST_F(ChatTranscriptViewFixture, AMissingSpeechModelShowsItsOfferTakenByKeyboard)
{
    int taken = 0, asked = 0;
    VoiceTextServices &s = VoiceTextServices::shared();
    s.missingSpeechModel = [] { return std::optional(speechModelOffer({}, 1'617'000'000)); };
    s.takeSpeechModelOffer = [&taken] { ++taken; };
    s.transcribe = [&asked](QString) -> QCoro::Task<std::optional<QString>> {
        ++asked;
        co_return std::optional<QString>(words);
    };
    // A message of its own: nothing of it was heard before.
    QQuickWindow *window = show(QStringLiteral("files/view-voice-unheard"));
    ASSERT_TRUE(window);
    QQuickItem *text = shown(window, "transcriptTab-text");
    ASSERT_TRUE(text);
    QTest::mouseClick(window, Qt::LeftButton, {}, test::centreOf(text));
    QQuickItem *message = findItem(window->contentItem(), QStringLiteral("transcriptMessage"));
    QQuickItem *offer = findItem(window->contentItem(), QStringLiteral("transcriptModelOffer"));
    ASSERT_TRUE(message && offer);
    ASSERT_TRUE(waitFor([&] { return reallyShown(message) && reallyShown(offer); }));
    EXPECT_EQ(message->property("text").toString(), QStringLiteral("Модель речи не скачана"));
    QQuickItem *transcript = findItem(window->contentItem(), QStringLiteral("transcript"));
    ASSERT_TRUE(transcript);
    auto *model = transcript->property("model").value<QObject *>();
    ASSERT_TRUE(model);
    EXPECT_EQ(model->property("modelOffer").toString(), QStringLiteral("Скачать модель речи · 1,6 ГБ"));

    offer->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(window, Qt::Key_Return);
    EXPECT_EQ(taken, 1);
    QQuickItem *panel = findItem(window->contentItem(), QStringLiteral("transcriptPanel"));
    ASSERT_TRUE(panel);
    EXPECT_TRUE(waitFor([&] { return !panel->isVisible(); }));
    EXPECT_EQ(asked, 0);
}
