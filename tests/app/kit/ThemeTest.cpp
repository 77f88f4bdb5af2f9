#include "app/kit/Theme.h"

#include "platform/SettingsSuite.h"

#include <QFontDatabase>
#include <QSignalSpy>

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

TEST(Theme, PlainLookFollowsTheMascotStyleAndTellsQml)
{
    // First use reads "mascotStyle"; absent is the default look.
    SettingsSuite::standard()->remove("mascotStyle");
    EXPECT_FALSE(plainLook());
    QSignalSpy spy(Theme::instance(), &Theme::lookChanged);
    for (const auto &[style, plain] : {std::pair{"none", true}, {"capsule", false}, {"none", true}}) {
        setPlainLook(QString::fromUtf8(style) == "none");
        EXPECT_EQ(Theme::instance()->plain(), plain) << style;
    }
    EXPECT_EQ(spy.count(), 3);
    EXPECT_EQ(Theme::instance()->accent().rgb(), qRgb(92, 134, 216));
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
