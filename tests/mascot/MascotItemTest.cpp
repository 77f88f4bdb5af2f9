#include "kit/ViewEnvironment.h"
#include "mascot/Mascot.h"
#include "mascot/MascotClock.h"
#include "mascot/MascotSettings.h"
#include "mascot/MascotLife.h"
#include "platform/Clock.h"
#include "platform/SettingsSuite.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include "support/TestSupport.h"

using namespace dunmar;

namespace {
class MascotItem : public ::testing::Test
{
protected:
    void SetUp() override { SettingsSuite::resetShared(); }
    void TearDown() override
    {
        SettingsSuite::resetShared();
        MascotLife::shared()->setForcedNight(false);
    }
    void store(const char *key, const QString &value) { SettingsSuite::standard()->setValue(QLatin1String(key), value); }
    void at(int hour, int minute) { clock->setNow(QDateTime(QDate(2026, 12, 16), QTime(hour, minute), QTimeZone::utc())); }

    test::ScopedHome home;
    ScopedVirtualClock clock;
};
} // namespace

TEST_F(MascotItem, EffectiveStyleFollowsConfigThenStyleThenTheStoredChoice)
{
    Mascot m;
    EXPECT_EQ(m.effectiveStyle(), MascotStyle::Capsule);
    QSignalSpy looks(&m, &Mascot::lookChanged);
    store(mascot::styleKey, "none");
    EXPECT_EQ(m.effectiveStyle(), MascotStyle::None);
    EXPECT_GE(looks.count(), 1);
    EXPECT_NEAR(m.implicitHeight(), 0.62 * m.size(), 1e-9);

    m.setConfig(R"({"form":"cloud"})");
    EXPECT_EQ(m.effectiveStyle(), MascotStyle::Custom);
    EXPECT_EQ(m.pet().form, PetConfig::Form::Cloud);
    m.setConfig({});

    store(mascot::styleKey, "capsule");
    m.setStyle("none");
    EXPECT_EQ(m.effectiveStyle(), MascotStyle::None);
    m.setStyle({});

    store(mascot::styleKey, "custom");
    EXPECT_EQ(m.pet(), PetConfig::fallback());
    store(mascot::customPetKey, R"({"form":"star"})");
    EXPECT_EQ(m.pet().form, PetConfig::Form::Star);
    store(mascot::styleKey, "visor");
    EXPECT_EQ(m.pet().form, PetConfig::Form::Triangle);
}

TEST_F(MascotItem, CapsuleTapsShowHappyUntilTheLastTapSettles)
{
    Mascot m;
    m.tapped();
    EXPECT_FALSE(m.currentReaction()); // not interactive
    EXPECT_EQ(m.acceptedMouseButtons(), Qt::NoButton);

    m.setInteractive(true);
    EXPECT_EQ(m.acceptedMouseButtons(), Qt::LeftButton);
    for (int i = 0; i < 3; ++i) {
        m.tapped();
        EXPECT_EQ(m.shownMood(), MascotMood::Happy);
        clock->advance(1000);
    }
    EXPECT_EQ(m.shownMood(), MascotMood::Happy); // 1 s after the third
    clock->advance(799);
    EXPECT_EQ(m.shownMood(), MascotMood::Happy);
    clock->advance(2);
    EXPECT_EQ(m.shownMood(), MascotMood::Idle);
}

TEST_F(MascotItem, OwnLookStylesPickOneOfFourReactions)
{
    const MascotMood expected[4] = {MascotMood::Wink, MascotMood::Love, MascotMood::Surprised, MascotMood::Proud};
    for (const char *style : {"visor", "chip", "orbit", "custom"}) {
        Mascot m;
        m.setInteractive(true);
        m.setStyle(QString::fromUtf8(style));
        for (int pick = 0; pick < 4; ++pick) {
            m.setReactionPicker([pick] { return pick; });
            m.tapped();
            EXPECT_EQ(m.shownMood(), expected[pick]) << style;
        }
    }
    Mascot strict;
    strict.setInteractive(true);
    strict.setStyle("none");
    strict.tapped();
    EXPECT_FALSE(strict.currentReaction());
}

TEST_F(MascotItem, NapsAtNightOnlyWhereTheHostAllows)
{
    Mascot m;
    m.setInteractive(true);
    at(23, 30);
    EXPECT_EQ(m.shownMood(), MascotMood::Idle);
    m.setNightNap(true);
    EXPECT_EQ(m.shownMood(), MascotMood::Sleepy);
    at(22, 59);
    EXPECT_EQ(m.shownMood(), MascotMood::Idle);
    at(5, 59);
    EXPECT_EQ(m.shownMood(), MascotMood::Sleepy);

    m.tapped(); // a reaction wakes it for its duration
    EXPECT_EQ(m.shownMood(), MascotMood::Happy);
    clock->advance(1801);
    EXPECT_EQ(m.shownMood(), MascotMood::Sleepy);

    m.setMood("listening");
    EXPECT_EQ(m.shownMood(), MascotMood::Listening);
    m.setMood("idle");
    m.setStyle("capsule"); // a fixed style never naps
    EXPECT_EQ(m.shownMood(), MascotMood::Idle);
    m.setStyle({});
    at(12, 0);
    MascotLife::shared()->setForcedNight(true);
    EXPECT_EQ(m.shownMood(), MascotMood::Sleepy);
}

TEST_F(MascotItem, FollowsTheStoredStyleLiveInItsPicture)
{
    Mascot m;
    m.setSize(100);
    const QImage capsule = m.snapshot();
    store(mascot::styleKey, "none");
    const QImage strict = m.snapshot();
    EXPECT_NE(capsule.size(), strict.size()); // the business figure is lower: 0.62 of its width
    store(mascot::styleKey, "chip");
    EXPECT_NE(m.snapshot(), capsule);
}

TEST_F(MascotItem, DecorationsOnlyDrawWhatSticksOutAndHoldStill)
{
    auto transparent = [](const QImage &img) {
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (qAlpha(img.pixel(x, y)) != 0)
                    return false;
        return true;
    };
    Mascot bare;
    bare.setDecorOnly(true);
    EXPECT_TRUE(transparent(bare.snapshot())); // a capsule without accessory has nothing outside its body

    Mascot orbit;
    orbit.setStyle("orbit");
    orbit.setDecorOnly(true);
    const QImage a = orbit.snapshot();
    EXPECT_FALSE(transparent(a));
    clock->advance(1700);
    EXPECT_EQ(a, orbit.snapshot());
    EXPECT_FALSE(orbit.animating());
}

TEST_F(MascotItem, WithTheDesktopsAnimationsOffEveryFigureHoldsItsPose)
{
    ViewEnvironment::shared()->setReduceMotion(true);
    // The business figure's bars move even on a still figure, but not here.
    for (const char *style : {"capsule", "none"}) {
        Mascot m;
        m.setStyle(QString::fromLatin1(style));
        const QImage first = m.snapshot();
        for (int ms : {300, 1700, 4100}) {
            clock->advance(ms);
            EXPECT_EQ(first, m.snapshot()) << style << " after " << ms << " ms more";
        }
        EXPECT_FALSE(m.animating());
    }
    ViewEnvironment::shared()->setReduceMotion(false);
}

TEST_F(MascotItem, SettingsForQmlFollowTheStore)
{
    MascotSettings *settings = MascotSettings::create(nullptr, nullptr);
    QSignalSpy changed(settings, &MascotSettings::changed);
    EXPECT_TRUE(settings->shown());
    store(mascot::styleKey, "none");
    EXPECT_FALSE(settings->shown());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(settings->panelLook(), R"({"eye":12176628,"eyes":"eq","form":"strict","glow":6063832})");
    store(mascot::styleKey, "visor");
    EXPECT_EQ(PetConfig::decode(settings->savedLook()).form, PetConfig::Form::Triangle);
    delete settings;
}
