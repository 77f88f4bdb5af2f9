#include "kit/Theme.h"

#include "platform/SettingsSuite.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QSet>
#include <QSignalSpy>
#include <QTextLayout>

#include <gtest/gtest.h>

using namespace dunmar;

TEST(Theme, PaletteWrapsEveryIndex)
{
    const std::pair<int, QRgb> cases[] = {
        {0, qRgb(181, 171, 252)}, {6, qRgb(181, 171, 252)}, {-1, qRgb(198, 224, 122)},
        {13, qRgb(127, 209, 185)}, {-7, qRgb(198, 224, 122)}, {2, qRgb(242, 184, 128)},
    };
    for (const auto &[index, rgb] : cases)
        EXPECT_EQ(paletteColor(index).rgb(), rgb) << index;
}

TEST(Theme, FontFaceByWeight)
{
    const std::pair<QFont::Weight, const char *> cases[] = {
        {QFont::Bold, "Inter-SemiBold"}, {QFont::Light, "Inter-Regular"}, {QFont::Medium, "Inter-Medium"},
        {QFont::DemiBold, "Inter-SemiBold"}, {QFont::Black, "Inter-SemiBold"}, {QFont::Thin, "Inter-Regular"},
        {QFont::Normal, "Inter-Regular"},
    };
    for (const auto &[weight, face] : cases)
        EXPECT_EQ(appFontFace(weight), QString::fromUtf8(face)) << int(weight);
}

TEST(Theme, BundledFontsRegister)
{
    registerAppFonts();
    EXPECT_TRUE(QFontDatabase::families().contains("Inter"));
}

TEST(Theme, ColoursHaveADefaultAndAPlainVariant)
{
    EXPECT_EQ(kitColor(KitColor::Accent, false).rgb(), qRgb(145, 132, 217));
    EXPECT_EQ(kitColor(KitColor::Accent, true).rgb(), qRgb(92, 134, 216));
    EXPECT_EQ(kitColor(KitColor::DeepSurface, true).rgb(), qRgb(8, 12, 21));
}

// The look is read from the stored "mascotStyle" once, on first use: each case
// runs in a fresh process of its own, where nothing has read it yet.
TEST(Theme, PlainLookOnFirstUseFollowsTheStoredMascotStyle)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::pair<const char *, bool> cases[] = {
        {nullptr, false}, {"none", true}, {"capsule", false}, {"custom", false}, {"None", false},
    };
    for (const auto &[style, plain] : cases) {
        EXPECT_EXIT(
            {
                if (style)
                    SettingsSuite::standard()->setValue("mascotStyle", QString::fromUtf8(style));
                else
                    SettingsSuite::standard()->remove("mascotStyle");
                const bool look = plainLook();
                const bool colours = Theme::instance()->accent().rgb() == qRgb(92, 134, 216);
                std::exit(look && colours ? 1 : !look && !colours ? 0 : 2);
            },
            ::testing::ExitedWithCode(plain ? 1 : 0), "")
            << (style ? style : "no stored style");
    }
}

TEST(Theme, SettingThePlainLookTellsQmlOnlyOfChanges)
{
    setPlainLook(false);
    QSignalSpy spy(Theme::instance(), &Theme::lookChanged);
    for (bool plain : {true, true, false, false, true}) {
        setPlainLook(plain);
        EXPECT_EQ(Theme::instance()->plain(), plain);
        EXPECT_EQ(Theme::instance()->accent().rgb(), plain ? qRgb(92, 134, 216) : qRgb(145, 132, 217));
    }
    EXPECT_EQ(spy.count(), 3);
    setPlainLook(false);
}

TEST(Motion, SpringsStartAtRestEndAtOneAndBounceByDamping)
{
    for (const Motion *m : {&sheetSpring(), &alertSpring(), &bounceSpring(), &pageSpring()}) {
        EXPECT_NEAR(m->valueAt(0.0), 0.0, 1e-6);
        EXPECT_NEAR(m->valueAt(1.0), 1.0, 1e-6);
        EXPECT_GT(m->duration, 100);
    }
    double peak = 0;
    for (int i = 0; i <= 100; ++i)
        peak = std::max(peak, bounceSpring().valueAt(i / 100.0));
    EXPECT_GT(peak, 1.05) << "a damping fraction of 0.6 overshoots";
    EXPECT_NEAR(Motion::springPosition(0.45, 0.86, 10), 1.0, 1e-9);
    EXPECT_EQ(quickEase().duration, 250);
}

// Worked by hand from the WCAG formula: white on black is 21:1, a colour on itself 1:1,
// mid grey (#777777, luminance 0.184) on white 4.48:1.
TEST(ThemeContrast, TheFormula)
{
    EXPECT_NEAR(dunmar::contrastRatio(Qt::white, Qt::black), 21.0, 1e-9);
    EXPECT_NEAR(dunmar::contrastRatio(QColor(0x33, 0x66, 0x99), QColor(0x33, 0x66, 0x99)), 1.0, 1e-9);
    EXPECT_NEAR(dunmar::contrastRatio(QColor(0x77, 0x77, 0x77), Qt::white), 4.48, 0.01);
    EXPECT_NEAR(dunmar::contrastRatio(Qt::white, QColor(0x77, 0x77, 0x77)), 4.48, 0.01);
}

// Every text role on every ground it is drawn on reads at 4.5:1 or better, in both looks.
TEST(ThemeContrast, EveryTextRoleOnItsGroundsReads)
{
    int checked = 0;
    for (bool plain : {false, true})
        for (const auto &pair : dunmar::kitTextPairs()) {
            const double ratio = dunmar::contrastRatio(dunmar::kitColor(pair.text, plain), dunmar::kitColor(pair.ground, plain));
            EXPECT_GE(ratio, 4.5) << "text " << int(pair.text) << " on " << int(pair.ground) << (plain ? " (plain)" : "");
            ++checked;
        }
    EXPECT_EQ(checked, 2 * (4 * 8 + 2));
}

// The button labels on the accent fill once read at 2.15:1 (#d2cefd on #9184d9,
// luminances 0.650 and 0.275); the text on the accent is dark now, #14102c,
// luminance 0.0069: (0.275 + 0.05) / (0.0069 + 0.05) = 5.71.
TEST(ThemeContrast, TextOnTheAccentFill)
{
    EXPECT_NEAR(contrastRatio(QColor(0xd2, 0xce, 0xfd), QColor(0x91, 0x84, 0xd9)), 2.15, 0.01);
    EXPECT_NEAR(contrastRatio(kitColor(KitColor::OnAccent, false), kitColor(KitColor::Accent, false)), 5.71, 0.01);
}

// A tinted ground is its colour laid over the one beneath: half of white over
// black is 0.5 in every channel; large text needs 3:1, any other 4.5:1.
TEST(ThemeContrast, TintedGroundsAndTheLargeTextRule)
{
    const KitControlPair half{"test", "normal", KitColor::FillText, KitColor::FillText, 0.5, KitColor::DeepSurface};
    const QColor deep = kitColor(KitColor::DeepSurface, false);
    const QColor mixed = kitPairGround(half, false);
    EXPECT_NEAR(mixed.redF(), 0.5 + deep.redF() / 2, 1e-3);
    EXPECT_NEAR(mixed.blueF(), 0.5 + deep.blueF() / 2, 1e-3);
    EXPECT_EQ(requiredContrast(false), 4.5);
    EXPECT_EQ(requiredContrast(true), 3.0);
}

// Every text a kit control draws, in each of its states, reads on its ground
// in both looks.
TEST(ThemeContrast, EveryKitControlStateReads)
{
    int checked = 0;
    QSet<QString> controls;
    for (bool plain : {false, true})
        for (const auto &pair : kitControlPairs()) {
            const double ratio = contrastRatio(kitColor(pair.text, plain), kitPairGround(pair, plain));
            EXPECT_GE(ratio, requiredContrast(pair.large))
                << qPrintable(pair.control) << " " << qPrintable(pair.state) << ": text " << int(pair.text) << " on "
                << int(pair.ground) << (plain ? " (plain)" : "");
            controls << pair.control;
            ++checked;
        }
    // The states of each control, counted from the table by hand.
    EXPECT_EQ(checked, 2 * (2 * 7 + 4 + 7 + 1 + 5 + 4 + 6 + 4 + 6 + 2 + 2 + 1 + 4));
    for (const char *control : {"InputField", "InputArea", "NumberField", "TextButton", "HoverTip", "Chip", "StatChip",
                                "PriorityBadge", "SwipeRow", "PopupMenuItem", "ShareSheet", "IconPicker", "MonthGrid"})
        EXPECT_TRUE(controls.contains(QString::fromLatin1(control))) << control;
}

// Emoji typed into a field are drawn from the colour emoji font that
// fonts-noto-color-emoji installs, behind the app's faces: the run of the
// emoji is in that family, the package's file has the glyph, and the picture
// of it has colour where a missing glyph would be a grey box.
TEST(Theme, EmojiComeFromTheColourEmojiFont)
{
    registerAppFonts();
    const QString packageFile = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
    const QRawFont packaged(packageFile, 32);
    ASSERT_TRUE(packaged.isValid()) << qPrintable(packageFile);
    EXPECT_EQ(packaged.familyName(), emojiFontFamily());
    EXPECT_TRUE(packaged.supportsCharacter(0x1F600u));
    EXPECT_TRUE(QFontMetrics(QFont(emojiFontFamily())).inFontUcs4(0x1F600u));

    const QString text = QString::fromUtf8("Купить торт 😀");
    for (const QFont &font : {appFont(16), QFont(QStringLiteral("JetBrains Mono"), 16)}) {
        QTextLayout layout(text, font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        QStringList families;
        for (const QGlyphRun &run : layout.glyphRuns())
            families << run.rawFont().familyName();
        EXPECT_TRUE(families.contains(emojiFontFamily())) << qPrintable(families.join(", "));
    }

    QImage picture(400, 60, QImage::Format_ARGB32);
    picture.fill(Qt::black);
    {
        QPainter painter(&picture);
        painter.setFont(appFont(24));
        painter.setPen(Qt::white);
        painter.drawText(picture.rect(), Qt::AlignLeft | Qt::AlignVCenter, text);
    }
    int coloured = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            coloured += c.hsvSaturation() > 100 && c.value() > 100;
        }
    EXPECT_GT(coloured, 100) << "the emoji drew no colour";
}
