#include "mascot/Mascot.h"
#include "mascot/MascotClock.h"
#include "mascot/MascotPickerModel.h"
#include "mascot/PetBuilderModel.h"
#include "mascot/PetPreviewModel.h"
#include "platform/Clock.h"
#include "platform/SettingsSuite.h"

#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "support/TestSupport.h"

using namespace dunmar;

namespace {
class MascotViews : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SettingsSuite::resetShared();
        MascotClock::shared()->setCovers(0);
        MascotClock::shared()->setInactive(false);
        MascotClock::shared()->setEditing(false);
    }
    void TearDown() override { SettingsSuite::resetShared(); }
    SettingsSuite *settings() { return SettingsSuite::standard(); }
    std::optional<QString> stored(const char *key) { return settings()->stringValue(QLatin1String(key)); }

    // The picker page alone in a shown window.
    struct PickerWindow
    {
        QQmlEngine engine;
        std::unique_ptr<QObject> root;
        QQuickWindow *window = nullptr;
        QQuickItem *page = nullptr;
        MascotPickerModel *model = nullptr;
    };
    void showPicker(PickerWindow &w)
    {
        w.engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&w.engine);
        component.setData("import QtQuick\nimport QtQuick.Controls\nimport Dunmar.Mascot\n"
                          "ApplicationWindow { width: 420; height: 820; visible: true\n"
                          "  MascotPicker { objectName: 'picker'; anchors.fill: parent } }",
                          QUrl());
        w.root.reset(component.create());
        ASSERT_TRUE(w.root) << component.errorString().toStdString();
        w.window = qobject_cast<QQuickWindow *>(w.root.get());
        w.window->requestActivate();
        ASSERT_TRUE(test::waitFor([&] { return w.window->isExposed(); }));
        w.page = w.root->findChild<QQuickItem *>("picker");
        w.model = qvariant_cast<MascotPickerModel *>(w.page->property("model"));
        ASSERT_NE(w.model, nullptr);
    }

    test::ScopedHome home;
    ScopedVirtualClock clock;
};

QString sheetPath(const char *name)
{
    const QString dir = QStringLiteral(MASCOT_SHEET_DIR);
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + QLatin1String(name);
}
// Every mascot in an item's visual tree.
QList<Mascot *> mascotsIn(QQuickItem *item)
{
    QList<Mascot *> out;
    for (QQuickItem *child : item->childItems()) {
        if (auto *m = qobject_cast<Mascot *>(child))
            out.append(m);
        out.append(mascotsIn(child));
    }
    return out;
}

QQuickItem *itemNamed(QQuickItem *item, const QString &name)
{
    for (QQuickItem *child : item->childItems()) {
        if (child->objectName() == name)
            return child;
        if (QQuickItem *found = itemNamed(child, name))
            return found;
    }
    return nullptr;
}
} // namespace

TEST_F(MascotViews, PickerMarksTheStoredCardStoresNoneAtOnceAndPreviewsTheRest)
{
    MascotPickerModel picker;
    EXPECT_EQ(picker.cards().size(), 6);
    EXPECT_TRUE(picker.isChosen("capsule")); // absent means capsule
    settings()->setValue("mascotStyle", QStringLiteral("robot"));
    for (const QVariant &card : picker.cards())
        EXPECT_FALSE(picker.isChosen(card.toMap().value("style").toString()));

    picker.select("visor");
    EXPECT_EQ(picker.opened(), "visor");
    EXPECT_EQ(stored("mascotStyle"), "robot"); // nothing written until the preview confirms
    picker.closePreview();

    QSignalSpy chosen(&picker, &MascotPickerModel::chosenChanged);
    picker.select("none");
    EXPECT_EQ(picker.opened(), "");
    EXPECT_EQ(stored("mascotStyle"), "none");
    EXPECT_EQ(chosen.count(), 1);
    picker.select("none");
    EXPECT_EQ(stored("mascotStyle"), "none");

    picker.setPreviewMood("thinking");
    EXPECT_EQ(picker.previewMood(), "thinking");
    picker.setPreviewMood("thinking");
    EXPECT_EQ(picker.previewMood(), "thinking");
}

TEST_F(MascotViews, PickerOpensTheBuilderAfterThePreviewHasClosed)
{
    MascotPickerModel picker;
    picker.select("custom");
    picker.openBuilder();
    EXPECT_EQ(picker.opened(), "");
    EXPECT_FALSE(picker.building());
    clock->advance(549);
    EXPECT_FALSE(picker.building());
    clock->advance(1);
    EXPECT_TRUE(picker.building());
    picker.closeBuilder();
    EXPECT_FALSE(picker.building());
}

TEST_F(MascotViews, PreviewChipsHintAndMainButton)
{
    PetPreviewModel preview;
    preview.setStyle("capsule");
    EXPECT_TRUE(preview.reactionMoods().isEmpty());
    EXPECT_EQ(preview.hint(), "Щёлкните — обрадуется");
    EXPECT_EQ(preview.mainLabel(), "Выбран");
    EXPECT_FALSE(preview.customizable());

    for (const char *style : {"visor", "chip", "orbit", "custom"}) {
        preview.setStyle(QString::fromUtf8(style));
        ASSERT_EQ(preview.reactionMoods().size(), 4);
        EXPECT_EQ(preview.reactionMoods().first().toMap().value("title"), "Подмигивает");
        EXPECT_EQ(preview.hint(), "Щёлкните — подмигнёт, заиграет или похвалит");
        EXPECT_EQ(preview.mainLabel(), "Выбрать");
    }
    EXPECT_TRUE(preview.customizable());

    QSignalSpy dismissed(&preview, &PetPreviewModel::dismissRequested);
    preview.choose();
    EXPECT_EQ(stored("mascotStyle"), "custom");
    EXPECT_EQ(dismissed.count(), 1);
    EXPECT_EQ(preview.mainLabel(), "Выбран");
}

TEST_F(MascotViews, BuilderEditsWithoutStoringUntilDone)
{
    PetBuilderModel builder;
    builder.loadSaved();
    EXPECT_EQ(builder.config(), PetConfig::fallback()); // "customPet" absent
    settings()->setValue("customPet", QStringLiteral(R"({"form":"star"})"));
    builder.loadSaved(); // only the first showing loads
    EXPECT_EQ(builder.config(), PetConfig::fallback());

    builder.setForm("hexagon");
    builder.setGlowHex(0x5FD4A4);
    builder.setGlowLevel(0.1);
    EXPECT_DOUBLE_EQ(builder.glowLevel(), 0.3);
    builder.setGlowLevel(3);
    EXPECT_DOUBLE_EQ(builder.glowLevel(), 1.0);
    builder.pickGlowColor(QColor(1, 2, 3));
    EXPECT_EQ(builder.glowHex(), 0x010203);

    EXPECT_FALSE(builder.hasEyeColor());
    builder.pickEyeColor(QColor(255, 0, 0));
    EXPECT_TRUE(builder.hasEyeColor());
    builder.followGlow();
    EXPECT_FALSE(builder.hasEyeColor());
    EXPECT_EQ(builder.eyeColor(), builder.config().eyeColor());

    builder.setAccessory("halo");
    builder.setMood("thinking");
    builder.chooseEmotion("dizzy");
    EXPECT_EQ(builder.mood(), "idle");
    EXPECT_EQ(builder.emotion(), "dizzy");
    const PetConfig sample = PetConfig::decode(builder.sampleJson("robot"));
    EXPECT_EQ(sample.emotion, PetConfig::Emotion::Robot);
    EXPECT_EQ(sample.accessory, PetConfig::Accessory::None);
    EXPECT_EQ(sample.form, PetConfig::Form::Hexagon);
    EXPECT_FALSE(builder.config().indicator); // kept from the loaded pet

    EXPECT_EQ(stored("customPet"), R"({"form":"star"})");
    EXPECT_FALSE(stored("mascotStyle"));
    QSignalSpy dismissed(&builder, &PetBuilderModel::dismissRequested);
    builder.save();
    EXPECT_EQ(PetConfig::decode(*stored("customPet")), builder.config());
    EXPECT_EQ(stored("mascotStyle"), "custom");
    EXPECT_EQ(dismissed.count(), 1);
}

TEST_F(MascotViews, PagesLoadAndTheCoversPauseTheCardsBeneath)
{
    PickerWindow shown;
    ASSERT_NO_FATAL_FAILURE(showPicker(shown));
    QQuickWindow *window = shown.window;
    QQuickItem *pickerPage = shown.page;
    MascotPickerModel *picker = shown.model;

    QList<Mascot *> cards = mascotsIn(pickerPage);
    EXPECT_EQ(cards.size(), 6); // the "none" card shows an icon instead (its mascot stays hidden)
    ASSERT_FALSE(cards.isEmpty());
    EXPECT_TRUE(test::waitFor([&] { return cards.first()->animating(); }));
    window->grabWindow().save(sheetPath("picker.png"));

    picker->select("custom");
    ASSERT_TRUE(test::waitFor([&] { return itemNamed(window->contentItem(), "bigMascot") != nullptr; }));
    auto *big = qobject_cast<Mascot *>(itemNamed(window->contentItem(), "bigMascot"));
    EXPECT_EQ(MascotClock::shared()->covers(), 1);
    EXPECT_FALSE(cards.first()->animating());
    EXPECT_TRUE(big->animating());
    EXPECT_TRUE(big->interactive());
    EXPECT_EQ(big->coverDepth(), 1);
    // the covers fade in; the capture shows them fully up
    EXPECT_TRUE(test::waitFor([&] { return itemNamed(window->contentItem(), "previewCover")->opacity() == 1; }));
    window->grabWindow().save(sheetPath("preview.png"));

    picker->openBuilder();
    EXPECT_TRUE(test::waitFor([&] { return MascotClock::shared()->covers() == 0; }));
    clock->advance(550);
    ASSERT_TRUE(test::waitFor([&] { return itemNamed(window->contentItem(), "builderPreview") != nullptr; }));
    EXPECT_EQ(MascotClock::shared()->covers(), 1);
    auto *done = itemNamed(window->contentItem(), "done");
    ASSERT_NE(done, nullptr);
    EXPECT_TRUE(test::waitFor([&] { return itemNamed(window->contentItem(), "builderCover")->opacity() == 1; }));
    window->grabWindow().save(sheetPath("builder.png"));
    QMetaObject::invokeMethod(done, "clicked");
    EXPECT_TRUE(test::waitFor([&] { return !picker->building(); }));
    EXPECT_EQ(stored("mascotStyle"), "custom");
    EXPECT_EQ(PetConfig::decode(*stored("customPet")), PetConfig::fallback());
}

TEST_F(MascotViews, TheKeyboardPicksAMoodAndChoosesACardThroughItsPreview)
{
    PickerWindow shown;
    ASSERT_NO_FATAL_FAILURE(showPicker(shown));
    QQuickWindow *window = shown.window;
    MascotPickerModel *picker = shown.model;
    const auto tabTo = [&](const QString &name) {
        for (int i = 0; i < 20; ++i) {
            QQuickItem *focus = window->activeFocusItem();
            if (focus && focus->objectName() == name)
                return true;
            QTest::keyClick(window, Qt::Key_Tab);
        }
        return false;
    };

    // The moods come first: Space picks one.
    ASSERT_TRUE(tabTo("moodChip-thinking"));
    QTest::keyClick(window, Qt::Key_Space);
    EXPECT_EQ(picker->previewMood(), "thinking");
    EXPECT_TRUE(window->activeFocusItem()->property("checked").toBool());

    // Return on a card opens its preview; Tab reaches its choice, Return stores it.
    ASSERT_TRUE(tabTo("card-visor"));
    QQuickItem *card = window->activeFocusItem();
    EXPECT_FALSE(card->property("checked").toBool());
    QTest::keyClick(window, Qt::Key_Return);
    EXPECT_EQ(picker->opened(), "visor");
    ASSERT_TRUE(test::waitFor([&] { return itemNamed(window->contentItem(), "choose") != nullptr; }));
    ASSERT_TRUE(tabTo("choose"));
    QTest::keyClick(window, Qt::Key_Return);
    EXPECT_EQ(stored("mascotStyle"), "visor");
    EXPECT_TRUE(test::waitFor([&] { return picker->opened().isEmpty(); }));
    EXPECT_TRUE(card->property("checked").toBool());
}

TEST_F(MascotViews, OnlyAnInteractiveMascotTakesTaps)
{
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Dunmar.Mascot\n"
                      "Window { width: 300; height: 300; visible: true\n"
                      "  property int rowTaps: 0\n"
                      "  MouseArea { anchors.fill: parent; onClicked: rowTaps++ }\n"
                      "  Mascot { objectName: 'pet'; x: 50; y: 50; size: 100 } }",
                      QUrl());
    std::unique_ptr<QObject> root(component.create());
    ASSERT_TRUE(root) << component.errorString().toStdString();
    auto *window = qobject_cast<QQuickWindow *>(root.get());
    ASSERT_TRUE(test::waitFor([&] { return window->isExposed(); }));
    auto *pet = qobject_cast<Mascot *>(itemNamed(window->contentItem(), "pet"));
    ASSERT_NE(pet, nullptr);

    const QPoint centre(100, 90);
    QTest::mouseClick(window, Qt::LeftButton, {}, centre);
    EXPECT_EQ(root->property("rowTaps").toInt(), 1);
    EXPECT_FALSE(pet->currentReaction());

    pet->setInteractive(true);
    QSignalSpy reacted(pet, &Mascot::reacted);
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(55, 55)); // a transparent corner counts too
    EXPECT_EQ(root->property("rowTaps").toInt(), 1);
    ASSERT_EQ(reacted.count(), 1);
    EXPECT_EQ(reacted.first().first().toString(), "happy");
}
