#include "ReleaseFeed.h"

#include "desktop/ReleaseCheck.h"
#include "kit/ViewRegistry.h"
#include "platform/Log.h"
#include "support/QuickItems.h"
#include "support/TestSupport.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace dunmar;
using namespace dunmar::test;

namespace {

// Qt's warnings while a test runs (a binding that fails, a bad assignment).
QStringList *warnings = nullptr;
void keepWarning(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (warnings && type != QtDebugMsg && type != QtInfoMsg && !text.startsWith(QLatin1String("QStandardPaths")))
        *warnings << text;
}

// The program's checker reads a feed of the test's own (an https feed on
// loopback and its authority, as the program is told by its environment).
class UpdateBannerView : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        feed = new ReleaseFeed;
        dir = new QTemporaryDir;
        const QString pem = dir->filePath(QStringLiteral("ca.pem"));
        writeFile(pem, feed->authorityPem());
        qputenv("DUNMAR_UPDATE_FEED", feed->url().toString().toUtf8());
        qputenv("DUNMAR_CLOUD_CA", pem.toUtf8());
    }
    static void TearDownTestSuite()
    {
        qunsetenv("DUNMAR_UPDATE_FEED");
        qunsetenv("DUNMAR_CLOUD_CA");
        delete feed;
        delete dir;
    }
    void SetUp() override
    {
        platform::setLogSink([](const QString &) {});
        ProcessRunner::setShared(&runner);
        warnings = &seen;
        previous = qInstallMessageHandler(keepWarning);
    }
    void TearDown() override
    {
        qInstallMessageHandler(previous);
        warnings = nullptr;
        EXPECT_TRUE(seen.isEmpty()) << seen.join(QLatin1Char('\n')).toStdString();
        ProcessRunner::setShared(nullptr);
        platform::setLogSink(nullptr);
    }

    // The banner in a window, as the root view places it.
    void show()
    {
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        ASSERT_TRUE(ViewRegistry::shared()->has(QStringLiteral("slot.updateBanner")));
        QQmlComponent component(&engine, ViewRegistry::shared()->url(QStringLiteral("slot.updateBanner")));
        banner.reset(qobject_cast<QQuickItem *>(component.create()));
        ASSERT_TRUE(banner) << component.errorString().toStdString();
        window.resize(800, 600);
        banner->setParentItem(window.contentItem());
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    QQuickItem *item(const char *name) { return findItem(banner.get(), QString::fromLatin1(name)); }
    // Waits for the checker's next reply to be taken in.
    bool checked(const std::function<bool()> &until)
    {
        ReleaseCheck::shared()->check();
        return waitFor(until, 10000);
    }

    static inline ReleaseFeed *feed = nullptr;
    static inline QTemporaryDir *dir = nullptr;
    RecordingRunner runner;
    QStringList seen;
    QtMessageHandler previous = nullptr;
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> banner;
};

TEST_F(UpdateBannerView, ShowsTheReleaseAndAnswersBothButtons)
{
    ReleaseCheck *updates = ReleaseCheck::shared();
    feed->notes = QStringLiteral("один\nдва\nтри\nчетыре\nпять\nшесть");
    feed->serve(QStringLiteral("1.4.2"), 57);
    show();
    QQuickItem *card = item("updateCard");
    ASSERT_TRUE(card);
    EXPECT_FALSE(card->isVisible()); // nothing on offer yet

    ASSERT_TRUE(checked([&] { return updates->offered(); }));
    ASSERT_TRUE(waitFor([&] { return card->isVisible() && card->opacity() == 1.0; }));
    EXPECT_EQ(item("updateTitle")->property("text").toString(), QStringLiteral("Доступна новая версия Дунмара"));
    EXPECT_EQ(item("updateVersion")->property("text").toString(), QStringLiteral("Версия 1.4.2"));
    EXPECT_FALSE(item("updatePackageLine")->isVisible());
    QQuickItem *notes = item("updateNotes");
    EXPECT_TRUE(notes->isVisible());
    EXPECT_EQ(notes->property("lineCount").toInt(), 4);
    EXPECT_TRUE(notes->property("truncated").toBool());
    EXPECT_EQ(card->width(), 300);

    QTest::mouseClick(&window, Qt::LeftButton, {}, centreOf(item("updateDownload")));
    ASSERT_EQ(runner.runs.size(), 1u);
    EXPECT_EQ(runner.runs[0].second, QStringList{QStringLiteral("https://dunmar.app/linux/dunmar.deb")});
    EXPECT_TRUE(updates->offered());

    QTest::mouseClick(&window, Qt::LeftButton, {}, centreOf(item("updateLater")));
    EXPECT_FALSE(updates->offered());
    EXPECT_TRUE(waitFor([&] { return !card->isVisible(); }));

    // Without notes (blank ones count as none): title, version line and buttons.
    feed->notes = QStringLiteral("  \n ");
    feed->serve(QStringLiteral("1.4.2"), 58);
    ASSERT_TRUE(checked([&] { return updates->offered(); }));
    ASSERT_TRUE(waitFor([&] { return card->isVisible(); }));
    EXPECT_FALSE(item("updateNotes")->isVisible());
    QQuickItem *rows = item("updateTitle")->parentItem()->parentItem();
    int shown = 0;
    for (QQuickItem *row : rows->childItems())
        shown += row->isVisible() ? 1 : 0;
    EXPECT_EQ(shown, 3);
    // A version of any length stays inside the card, on one line.
    updates->postpone();
    feed->serve(QStringLiteral("2.") + QString(500, QLatin1Char('x')), 59);
    ASSERT_TRUE(checked([&] { return updates->offered(); }));
    QQuickItem *version = item("updateVersion");
    ASSERT_TRUE(waitFor([&] { return version->property("text").toString().size() == 509; }));
    EXPECT_LE(version->width(), 300 - 32);
    EXPECT_TRUE(version->property("truncated").toBool());
    EXPECT_EQ(version->property("lineCount").toInt(), 1);
    updates->postpone();
}

} // namespace
