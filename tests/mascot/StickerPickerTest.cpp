// What the sticker chooser shows and writes, from the two texts of the card.
#include "kit/Theme.h"
#include "mascot/StickerPickerModel.h"
#include "platform/SettingsSuite.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include "support/TestSupport.h"

using namespace dunmar;

namespace {

class StickerChooser : public ::testing::Test
{
protected:
    void SetUp() override { SettingsSuite::resetShared(); }
    void TearDown() override { SettingsSuite::resetShared(); }
    void style(const QString &s) { SettingsSuite::standard()->setValue(QLatin1String(mascot::styleKey), s); }

    // The grid's cells as "none", "emoji" or the raw name, a "*" after the selected ones.
    QStringList grid() const
    {
        QStringList out;
        for (const QVariant &v : model.cells()) {
            const QVariantMap cell = v.toMap();
            const QString kind = cell.value("kind").toString();
            out.append((kind == "sticker" ? cell.value("raw").toString() : kind)
                       + (cell.value("selected").toBool() ? "*" : ""));
        }
        return out;
    }
    void set(const QString &sticker, const QString &emoji)
    {
        model.setSticker(sticker);
        model.setEmoji(emoji);
    }
    // The last texts the chooser wrote.
    std::pair<QString, QString> lastWrite(QSignalSpy &spy) const
    {
        if (spy.isEmpty())
            return {"<none>", "<none>"};
        return {spy.last().at(0).toString(), spy.last().at(1).toString()};
    }

    test::ScopedHome home;
    StickerPickerModel model;
};

const QString hand = QString::fromUtf8("\U0001F44B");
const QString cup = QString::fromUtf8("\u2615\uFE0F");

} // namespace

TEST_F(StickerChooser, CollapsedGridAlwaysHasFourCells)
{
    const struct {
        QString sticker, emoji;
        QStringList cells;
    } cases[] = {
        {"", "", {"none*", "hello", "work", "coffee"}},
        {"gym", "", {"none", "hello", "work", "gym*"}},
        {"work", "", {"none", "hello", "work*", "coffee"}},
        {"", "🎧", {"none", "emoji*", "hello", "work"}},
        {"HELLO", "🎧", {"none", "emoji*", "hello", "work"}},
        {"nope", "", {"none", "hello", "work", "coffee"}},
        {"cool.round.F2B544.dots", cup, {"none", "hello", "work", "cool*"}},
    };
    for (const auto &c : cases) {
        set(c.sticker, c.emoji);
        EXPECT_EQ(grid(), c.cells) << c.sticker.toStdString();
    }
    EXPECT_EQ(model.toggleText(), QStringLiteral("Показать все (16)"));
    EXPECT_TRUE(model.toggleShown());
}

TEST_F(StickerChooser, ExpandedShowsEverySticker)
{
    QSignalSpy toggled(&model, &StickerPickerModel::expandedToggled);
    model.toggleExpanded();
    ASSERT_EQ(toggled.count(), 1);
    EXPECT_TRUE(toggled.last().at(0).toBool());
    EXPECT_EQ(grid().size(), 17);
    EXPECT_EQ(grid().last(), QStringLiteral("cool"));
    EXPECT_EQ(model.toggleText(), QStringLiteral("Свернуть"));
    model.toggleExpanded();
    EXPECT_EQ(grid().size(), 4);
}

TEST_F(StickerChooser, ChoosingAndClearingWriteBothTexts)
{
    QSignalSpy written(&model, &StickerPickerModel::written);
    model.choose("coffee");
    EXPECT_EQ(lastWrite(written), std::pair(QStringLiteral("coffee"), cup));
    model.choose("coffee"); // the same again, no deselection
    EXPECT_EQ(written.count(), 2);
    EXPECT_EQ(lastWrite(written), std::pair(QStringLiteral("coffee"), cup));
    model.clearBadge();
    EXPECT_EQ(lastWrite(written), std::pair(QString(), QString()));
    EXPECT_TRUE(model.noneSelected());
}

TEST_F(StickerChooser, OwnLookCarriesTheUsersFigure)
{
    style("custom");
    SettingsSuite::standard()->setValue(QLatin1String(mascot::customPetKey),
                                        R"({"form":"flower","glowHex":1193046,"eyes":"square","eyeHex":16711680})");
    QSignalSpy written(&model, &StickerPickerModel::written);
    // No sticker yet: switching the look on chooses hello with it.
    model.toggleOwnLook();
    EXPECT_EQ(lastWrite(written), std::pair(QStringLiteral("hello.flower.123456.square.FF0000"), hand));
    EXPECT_TRUE(model.ownLookOn());
    model.choose("sleep");
    EXPECT_EQ(lastWrite(written).first, QStringLiteral("sleep.flower.123456.square.FF0000"));
    // Every cell previews its sticker with the look in the code.
    for (const QVariant &v : model.cells()) {
        const QVariantMap cell = v.toMap();
        if (cell.value("kind") == "sticker")
            EXPECT_EQ(cell.value("preview").toString(), cell.value("raw").toString() + ".flower.123456.square.FF0000");
    }
    // The style changed to capsule later: the stored look stays.
    style("capsule");
    model.choose("party");
    EXPECT_EQ(lastWrite(written).first, QStringLiteral("party.flower.123456.square.FF0000"));
    // Switching it off keeps the sticker and the emoji.
    set("party.round.F2B544.dots", QStringLiteral("X"));
    model.toggleOwnLook();
    EXPECT_EQ(lastWrite(written), std::pair(QStringLiteral("party"), QStringLiteral("X")));
}

TEST_F(StickerChooser, WithoutAnOwnLookTheRowAsksForAnotherStyle)
{
    style("capsule");
    QSignalSpy written(&model, &StickerPickerModel::written);
    QSignalSpy notice(&model, &StickerPickerModel::notice);
    set("coffee", cup);
    model.toggleOwnLook();
    EXPECT_EQ(written.count(), 0);
    ASSERT_EQ(notice.count(), 1);
    EXPECT_EQ(notice.last().at(0).toString(), QStringLiteral("sparkles"));
    EXPECT_EQ(model.sticker(), QStringLiteral("coffee"));
    // The row previews the sample figure: the orbit style's.
    EXPECT_EQ(model.ownLookPreview(), QStringLiteral("coffee.round.F2B544.dots"));
    set("", "");
    EXPECT_EQ(model.ownLookPreview(), QStringLiteral("hello.round.F2B544.dots"));
    style("orbit");
    EXPECT_EQ(model.ownLookPreview(), QStringLiteral("hello.round.F2B544.dots"));
    style("visor");
    EXPECT_EQ(model.ownLookPreview(), QStringLiteral("hello.triangle.5FD4A4.visor"));
}

TEST_F(StickerChooser, ColoursFollowThePlainLook)
{
    setPlainLook(false);
    EXPECT_EQ(model.selectedBorder(), QColor(0x91, 0x84, 0xD9));
    EXPECT_EQ(model.cellFill(), QColor(0x12, 0x13, 0x1B));
    setPlainLook(true);
    EXPECT_EQ(model.selectedBorder(), QColor(0x5C, 0x86, 0xD8));
    EXPECT_EQ(model.toggleColour(), QColor(0x88, 0xA8, 0xEC));
    setPlainLook(false);
}
