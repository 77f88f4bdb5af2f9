// The views of the language models, drawn offscreen.
#include "kit/Theme.h"
#include "llm/CloudConsent.h"
#include "llm/OwnModel.h"
#include "llm/LocalModel.h"
#include "llm/Training.h"
#include "platform/SettingsSuite.h"
#include "platform/hub/ModelHub.h"
#include "platform/Keychain.h"

#include <QDesktopServices>
#include <QDir>
#include <QImage>
#include <QQmlComponent>
#include <QRegularExpression>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickItemGrabResult>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include "support/QuickItems.h"
#include "support/TestSupport.h"

using namespace dunmar;

namespace {

// Takes the links the program opens in place of the desktop.
class LinkCatcher : public QObject
{
    Q_OBJECT
public:
    LinkCatcher() { QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open"); }
    ~LinkCatcher() override { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }
    QList<QUrl> opened;
    Q_INVOKABLE void open(const QUrl &url) { opened << url; }
};

// Loads a QML text into a window of the given size.
class ViewTest : public ::testing::Test
{
protected:
    void SetUp() override { engine.addImportPath("qrc:/qt/qml"); }

    QQuickItem *load(const QByteArray &qml, QSize size)
    {
        QQmlComponent component(&engine);
        component.setData(qml, QUrl("qrc:/test/View.qml"));
        auto *root = qobject_cast<QQuickItem *>(component.create());
        EXPECT_NE(root, nullptr) << component.errorString().toStdString();
        if (!root)
            return nullptr;
        root->setParentItem(window.contentItem());
        root->setSize(size);
        window.resize(size);
        window.show();
        EXPECT_TRUE(test::waitFor([&] { return window.isExposed(); }));
        return root;
    }

    QImage grab(QQuickItem *item)
    {
        auto result = item->grabToImage();
        if (!result)
            return {};
        EXPECT_TRUE(test::waitFor([&] { return !result->image().isNull(); }));
        return result->image();
    }

    QQmlEngine engine;
    QQuickWindow window;
};

TEST_F(ViewTest, TheConsentCardDrawsItsQuestionAndAnswers)
{
    QQuickItem *card = load("import QtQuick\nimport Dunmar.Llm\nCloudConsentCard { property string got: \"\"; onDone: function(c) { got = c } }",
                            QSize(480, 680));
    ASSERT_NE(card, nullptr);
    const QImage image = grab(card);
    ASSERT_FALSE(image.isNull());
    const QString png = QDir(qEnvironmentVariable("DUNMAR_SHOTS", QDir::currentPath())).filePath("cloud-consent-card.png");
    EXPECT_TRUE(image.save(png));

    // The page colour behind, the main button in the accent colour.
    EXPECT_EQ(image.pixelColor(4, 4), QColor(22, 24, 38));
    auto *allow = card->findChild<QQuickItem *>("allowButton");
    auto *device = card->findChild<QQuickItem *>("deviceButton");
    ASSERT_TRUE(allow && device);
    EXPECT_EQ(allow->width(), 436); // 480 less 22 either side
    EXPECT_EQ(allow->height(), 54);
    EXPECT_EQ(device->height(), 50);
    const QPointF inside = allow->mapToItem(card, QPointF(8, 27));
    EXPECT_EQ(image.pixelColor(inside.toPoint()), QColor(145, 132, 217));
    // Nothing is cut off: the card scrolls to its last button.
    const qreal bottom = device->mapToItem(card->property("contentItem").value<QQuickItem *>(), QPointF(0, device->height())).y();
    EXPECT_GE(card->property("contentHeight").toReal(), bottom);
    card->setProperty("contentY", std::max(0.0, card->property("contentHeight").toReal() - card->height()));
    grab(card).save(QDir(qEnvironmentVariable("DUNMAR_SHOTS", QDir::currentPath())).filePath("cloud-consent-card-end.png"));

    card->setFocus(true);
    card->forceActiveFocus();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &enter);
    EXPECT_EQ(card->property("got").toString(), "allowed");
}

TEST_F(ViewTest, TheConsentCardMarksTheAnswerThatHoldsAndAnswersByMouseOrKeyboard)
{
    test::ScopedHome home;
    SettingsSuite::standard()->setValue("cloudAIConsent", "device");
    CloudConsent::resetShared();
    QQuickItem *card = load("import QtQuick\nimport Dunmar.Llm\nCloudConsentCard { property var got: []; onDone: function(c) { got = got.concat([c]) } }",
                            QSize(480, 680));
    ASSERT_NE(card, nullptr);
    auto *allow = card->findChild<QQuickItem *>("allowButton");
    auto *device = card->findChild<QQuickItem *>("deviceButton");
    ASSERT_TRUE(allow && device);
    EXPECT_TRUE(device->property("checked").toBool());
    EXPECT_FALSE(allow->property("checked").toBool());
    EXPECT_TRUE(test::findItem(card, "deviceHolds")->isVisible());
    EXPECT_FALSE(test::findItem(card, "allowHolds")->isVisible());

    // A choice made elsewhere moves the mark.
    CloudConsent::shared()->setChoice(CloudConsent::Choice::Allowed);
    EXPECT_TRUE(allow->property("checked").toBool());
    EXPECT_FALSE(device->property("checked").toBool());
    EXPECT_TRUE(test::findItem(card, "allowHolds")->isVisible());

    // Tab reaches the policy link, which Return opens without answering; then each
    // answer, and Space gives it; a click gives the other.
    LinkCatcher links;
    card->forceActiveFocus();
    QTest::keyClick(&window, Qt::Key_Tab);
    QQuickItem *link = test::findItem(card, "privacyLink");
    ASSERT_TRUE(link && link->hasActiveFocus());
    QTest::keyClick(&window, Qt::Key_Return);
    EXPECT_EQ(links.opened, QList<QUrl>{QUrl("https://talvek.ru/privacy")});
    EXPECT_TRUE(card->property("got").toStringList().isEmpty());
    QTest::keyClick(&window, Qt::Key_Tab);
    QTest::keyClick(&window, Qt::Key_Tab);
    ASSERT_TRUE(device->hasActiveFocus());
    QTest::keyClick(&window, Qt::Key_Space);
    card->setProperty("contentY", std::max(0.0, card->property("contentHeight").toReal() - card->height()));
    QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier, test::centreOf(allow));
    EXPECT_EQ(card->property("got").toStringList(), QStringList({"device", "allowed"}));
    delete card;
    CloudConsent::resetShared();
}

TEST_F(ViewTest, TheBusinessLookTakesTheFirstColours)
{
    setPlainLook(true);
    QQuickItem *card = load("import QtQuick\nimport Dunmar.Llm\nCloudConsentCard {}", QSize(480, 680));
    ASSERT_NE(card, nullptr);
    const QImage image = grab(card);
    image.save(QDir(qEnvironmentVariable("DUNMAR_SHOTS", QDir::currentPath())).filePath("cloud-consent-card-business.png"));
    setPlainLook(false);
    EXPECT_EQ(image.pixelColor(4, 4), QColor(14, 20, 33));
    auto *allow = card->findChild<QQuickItem *>("allowButton");
    ASSERT_NE(allow, nullptr);
    EXPECT_EQ(image.pixelColor(allow->mapToItem(card, QPointF(8, 27)).toPoint()), QColor(92, 134, 216));
    auto *panel = card->findChild<QQuickItem *>("consentPanel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(image.pixelColor(panel->mapToItem(card, QPointF(panel->width() - 4, panel->height() / 2)).toPoint()),
              QColor(20, 27, 42));
}

TEST_F(ViewTest, TheHostShowsTheCardWhileAQuestionIsOpen)
{
    Keychain::setShared(std::make_unique<MemoryKeychain>());
    test::ScopedHome home;
    CloudConsent::resetShared();
    CloudConsent::shared()->appActive = [] { return true; };
    QQuickItem *root = load("import QtQuick\nimport Dunmar.Llm\nItem { CloudConsentHost {} }", QSize(900, 760));
    ASSERT_NE(root, nullptr);
    auto *host = root->findChild<QQuickItem *>("cloudConsentHost");
    ASSERT_NE(host, nullptr);
    EXPECT_FALSE(host->isVisible());

    ASSERT_TRUE(CloudConsent::shared()->hasHost());
    auto question = CloudConsent::shared()->ask();
    ASSERT_TRUE(CloudConsent::shared()->cardShown());
    ASSERT_TRUE(test::waitFor([&] { return host->isVisible() && root->findChild<QQuickItem *>("cloudConsentCard"); }));
    auto *card = root->findChild<QQuickItem *>("cloudConsentCard");
    const QImage image = grab(root);
    image.save(QDir(qEnvironmentVariable("DUNMAR_SHOTS", QDir::currentPath())).filePath("cloud-consent-host.png"));
    EXPECT_EQ(card->width(), 480);

    EXPECT_TRUE(card->hasActiveFocus());
    QMetaObject::invokeMethod(card, "done", Q_ARG(QString, "device"));
    EXPECT_FALSE(QCoro::waitFor(std::move(question)));
    EXPECT_EQ(CloudConsent::shared()->choice(), CloudConsent::Choice::Device);
    EXPECT_TRUE(test::waitFor([&] { return !host->isVisible(); }));

    CloudConsent::shared()->explainDeviceOnly();
    EXPECT_TRUE(test::waitFor([&] { return root->findChild<QQuickItem *>("deviceOnlyAlert")->property("item").value<QObject *>(); }));
    delete root;
    CloudConsent::resetShared();
    Keychain::setShared(nullptr);
}

// Escape, Return and Space (on its one button) dismiss it, and none reaches the
// window behind; the focus goes back where it was.
class DeviceOnlyAlert : public ViewTest, public ::testing::WithParamInterface<Qt::Key>
{
};

TEST_P(DeviceOnlyAlert, TakesTheKeysFromTheWindowBehindAndGivesTheFocusBack)
{
    Keychain::setShared(std::make_unique<MemoryKeychain>());
    test::ScopedHome home;
    CloudConsent::resetShared();
    CloudConsent::shared()->appActive = [] { return true; };
    CloudConsent::shared()->setChoice(CloudConsent::Choice::Device);
    QQuickItem *root = load(R"(
import QtQuick
import QtQuick.Templates as T
import Dunmar.Llm
Item {
    property int spaces: 0
    T.AbstractButton { objectName: "voiceButton"; focusPolicy: Qt.StrongFocus; width: 60; height: 40; Keys.onSpacePressed: parent.spaces++ }
    T.AbstractButton { objectName: "nextButton"; focusPolicy: Qt.StrongFocus; y: 50; width: 60; height: 40; Keys.onSpacePressed: parent.spaces++ }
    CloudConsentHost {}
})", QSize(900, 760));
    ASSERT_NE(root, nullptr);
    ASSERT_TRUE(test::waitFor([&] { return window.isActive(); }));
    auto *voiceButton = root->findChild<QQuickItem *>("voiceButton");
    voiceButton->forceActiveFocus();
    ASSERT_TRUE(voiceButton->hasActiveFocus());

    CloudConsent::shared()->explainDeviceOnly();
    ASSERT_TRUE(CloudConsent::shared()->deviceOnlyAlertShown());
    ASSERT_TRUE(test::waitFor([&] { return !voiceButton->hasActiveFocus(); }));
    QTest::keyClick(&window, Qt::Key_Tab); // stays on the alert's button
    EXPECT_FALSE(voiceButton->hasActiveFocus());
    EXPECT_FALSE(root->findChild<QQuickItem *>("nextButton")->hasActiveFocus());
    EXPECT_TRUE(CloudConsent::shared()->deviceOnlyAlertShown());
    QTest::keyClick(&window, GetParam());
    EXPECT_FALSE(CloudConsent::shared()->deviceOnlyAlertShown());
    EXPECT_EQ(root->property("spaces").toInt(), 0) << "a key reached the window behind the alert";
    EXPECT_TRUE(voiceButton->hasActiveFocus());
    delete root;
    CloudConsent::resetShared();
    Keychain::setShared(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Closers, DeviceOnlyAlert, ::testing::Values(Qt::Key_Escape, Qt::Key_Return, Qt::Key_Space));

TEST_F(ViewTest, TheOwnModelSheetComesUp)
{
    Keychain::setShared(std::make_unique<MemoryKeychain>());
    test::ScopedHome home;
    OwnModel own;
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Dunmar.Llm\nOwnModelSheet {}", QUrl("qrc:/test/Sheet.qml"));
    auto *sheet = qobject_cast<QQuickItem *>(component.createWithInitialProperties({{"own", QVariant::fromValue(&own)}}));
    ASSERT_NE(sheet, nullptr) << component.errorString().toStdString();
    sheet->setParentItem(window.contentItem());
    sheet->setSize(QSize(520, 760));
    window.resize(520, 760);
    window.show();
    ASSERT_TRUE(test::waitFor([&] { return window.isExposed(); }));
    EXPECT_TRUE(sheet->findChild<QQuickItem *>("folderField")->isVisible());
    EXPECT_FALSE(sheet->findChild<QQuickItem *>("addressField")->isVisible());
    EXPECT_FALSE(sheet->findChild<QQuickItem *>("removeKeyButton")->isVisible());
    const QImage image = grab(sheet);
    image.save(QDir(qEnvironmentVariable("DUNMAR_SHOTS", QDir::currentPath())).filePath("own-model-sheet.png"));
    delete sheet;
    Keychain::setShared(nullptr);
}

TEST_F(ViewTest, TheModelPanelShowsOneStateAreaAtATime)
{
    test::ScopedHome home;
    SettingsSuite settings{"t", home.path() + "/t.json"};
    ModelHub hub;
    LocalModel::Options options;
    options.memoryGiB = [] { return 16.0; };
    options.freeSpace = [] { return qint64(50) * 1000 * 1000 * 1000; };
    options.resumePending = false;
    LocalModel localModel(&settings, &hub, options);
    Training training(&settings);
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Dunmar.Llm\nColumn { property alias panel: panel; property var localModel; property var training\n"
                      "LitePanel { id: panel; width: parent.width; lite: parent.localModel }\n"
                      "TrainingConsent { width: parent.width; training: parent.training } }",
                      QUrl("qrc:/test/Panel.qml"));
    auto *root = qobject_cast<QQuickItem *>(component.createWithInitialProperties(
        {{"localModel", QVariant::fromValue(&localModel)}, {"training", QVariant::fromValue(&training)}}));
    ASSERT_NE(root, nullptr) << component.errorString().toStdString();
    root->setParentItem(window.contentItem());
    root->setWidth(600);
    window.resize(600, 900);
    window.show();
    ASSERT_TRUE(test::waitFor([&] { return window.isExposed(); }));
    const auto shown = [&](const char *name) {
        auto *item = root->findChild<QQuickItem *>(name);
        return item && item->isVisible();
    };
    const auto onlyShown = [&](const char *name) {
        int visible = 0;
        for (const char *area : {"liteDownload", "liteFailure", "liteReady", "liteOffer"})
            visible += shown(area);
        return visible == 1 && shown(name);
    };
    for (const char *variant : {"mac14", "mac30", "yandex"})
        EXPECT_NE(test::findItem(root, QStringLiteral("liteVariant-") + variant), nullptr) << variant;
    EXPECT_EQ(test::findItem(root, "liteVariant-compact"), nullptr);
    EXPECT_TRUE(onlyShown("liteOffer"));
    localModel.applyProgress(0.5);
    EXPECT_TRUE(onlyShown("liteDownload"));
    EXPECT_EQ(root->findChild<QQuickItem *>("litePercent")->property("text").toString(), "50%");
    grab(root).save(QDir(qEnvironmentVariable("DUNMAR_SHOTS", QDir::currentPath())).filePath("lite-panel-download.png"));
    QMetaObject::invokeMethod(root->findChild<QQuickItem *>("liteStop"), "clicked");
    EXPECT_TRUE(onlyShown("liteOffer"));
    EXPECT_EQ(localModel.state(), LiteState::absent());
    EXPECT_TRUE(shown("trainingConsent"));
    EXPECT_FALSE(shown("trainingStats"));
    delete root;
}

} // namespace

#include "ViewsTest.moc"
