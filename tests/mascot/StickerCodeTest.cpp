// Sticker codes as the public card carries them, the user's own figure and
// the looks the figures are drawn with.
#include "mascot/MascotLook.h"
#include "mascot/StatusSticker.h"
#include "platform/SettingsSuite.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include "support/RandomInput.h"
#include "support/TestSupport.h"

using namespace dunmar;

namespace {

using Form = PetConfig::Form;
using Eyes = PetConfig::Eyes;

// The figure a code with four or more parts reads as.
PetConfig readPet(Form form, quint32 glow, Eyes eyes, std::optional<quint32> eye = std::nullopt)
{
    PetConfig c;
    c.form = form;
    c.glowHex = glow;
    c.eyeHex = eye;
    c.glowLevel = 0.7;
    c.eyes = eyes;
    c.accessory = PetConfig::Accessory::None;
    c.emotion = PetConfig::Emotion::Calm;
    c.indicator = false;
    return c;
}

class StickerSettings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SettingsSuite::resetShared();
        StickerLook::clearCache();
    }
    void TearDown() override
    {
        SettingsSuite::resetShared();
        StickerLook::clearCache();
    }
    void store(const char *key, const QString &value) { SettingsSuite::standard()->setValue(QLatin1String(key), value); }
    test::ScopedHome home;
};

} // namespace

TEST(StatusStickerTable, NamesOrderAndFixedData)
{
    const char *raws[] = {"hello", "work",  "coffee", "lunch", "meeting", "vacation", "sick", "sleep",
                          "busy",  "focus", "think",  "party", "drive",   "gym",      "love", "cool"};
    const auto every = sticker::all();
    ASSERT_EQ(every.size(), 16u);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(sticker::rawName(every[size_t(i)]), QLatin1String(raws[i]));
        EXPECT_EQ(sticker::fromRaw(QLatin1String(raws[i])), every[size_t(i)]);
    }
    EXPECT_FALSE(sticker::fromRaw("Hello"));
    EXPECT_FALSE(sticker::fromRaw(""));
    EXPECT_EQ(sticker::label(StatusSticker::Coffee), QStringLiteral("Пью кофе"));
    EXPECT_EQ(sticker::emoji(StatusSticker::Coffee), QString::fromUtf8("\u2615\uFE0F"));
    EXPECT_EQ(sticker::emoji(StatusSticker::Busy), QString::fromUtf8("\U0001F3A7"));
    EXPECT_DOUBLE_EQ(sticker::period(StatusSticker::Drive), 1.2);
    EXPECT_DOUBLE_EQ(sticker::stillPhase(StatusSticker::Gym), 0.5);
    EXPECT_EQ(sticker::box(StatusSticker::Hello, false), QRectF(8.5, 21, 88, 76.5));
    EXPECT_EQ(sticker::box(StatusSticker::Hello, true), QRectF(9.5, 19, 89.5, 70.5));
}

TEST(StickerCode, ReadsTheCardsText)
{
    const PetConfig fallbackFigure = readPet(Form::Capsule, 0x9184D9, Eyes::Light);
    struct Case {
        QString code;
        std::optional<StickerBadge> badge;
    };
    using S = StatusSticker;
    const Case cases[] = {
        {"", std::nullopt},
        {"HELLO", std::nullopt},
        {"wave.round.F2B544.dots", std::nullopt},
        {"hello", StickerBadge{S::Hello, std::nullopt}},
        {"hello.", StickerBadge{S::Hello, std::nullopt}},
        {"hello.round.F2B544", StickerBadge{S::Hello, std::nullopt}},
        {"hello...", StickerBadge{S::Hello, fallbackFigure}},
        {"hello.round.XYZ.dots", StickerBadge{S::Hello, readPet(Form::Round, 0x9184D9, Eyes::Dots)}},
        {"hello.round.F2B544.dots.GG", StickerBadge{S::Hello, readPet(Form::Round, 0xF2B544, Eyes::Dots)}},
        {"hello.round.F2B544.dots.0000FF.extra", StickerBadge{S::Hello, readPet(Form::Round, 0xF2B544, Eyes::Dots, 0x0000FF)}},
        {"hello.round.+F2B544.dots", StickerBadge{S::Hello, readPet(Form::Round, 0xF2B544, Eyes::Dots)}},
        {"hello.round.-1.dots", StickerBadge{S::Hello, readPet(Form::Round, 0x9184D9, Eyes::Dots)}},
        {"hello.round.-0.dots", StickerBadge{S::Hello, readPet(Form::Round, 0, Eyes::Dots)}},
        {"hello.round.+-1.dots", StickerBadge{S::Hello, readPet(Form::Round, 0x9184D9, Eyes::Dots)}},
        {"hello.round.1F2B5440FF.dots", StickerBadge{S::Hello, readPet(Form::Round, 0x9184D9, Eyes::Dots)}},
        {"hello.round.FFFFFFFF.dots", StickerBadge{S::Hello, readPet(Form::Round, 0xFFFFFFFF, Eyes::Dots)}},
        {"party.round.F2B544.dots", StickerBadge{S::Party, readPet(Form::Round, 0xF2B544, Eyes::Dots)}},
        {"coffee.Round.f2b544.Dots", StickerBadge{S::Coffee, readPet(Form::Capsule, 0xF2B544, Eyes::Light)}},
        {"cool.blob.12.wink.", StickerBadge{S::Cool, readPet(Form::Capsule, 0x12, Eyes::Light)}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(StickerBadge::fromCode(c.code), c.badge) << c.code.toStdString();
}

TEST(StickerCode, CodesLongerThanTheLimitReadAsNone)
{
    // 256 characters still read: "hello" and 251 dots are 252 parts, the
    // figure all fallbacks.
    const QString atLimit = QStringLiteral("hello") + QString(251, QLatin1Char('.'));
    ASSERT_EQ(atLimit.size(), 256);
    EXPECT_EQ(StickerBadge::fromCode(atLimit), (StickerBadge{StatusSticker::Hello, readPet(Form::Capsule, 0x9184D9, Eyes::Light)}));
    EXPECT_FALSE(StickerBadge::fromCode(atLimit + QLatin1Char('.')));
    EXPECT_FALSE(StickerBadge::fromCode(QStringLiteral("coffee") + QString(100000, QLatin1Char('x'))));
}

TEST(StickerCode, WritesTheRawNameOrTheFigure)
{
    using S = StatusSticker;
    PetConfig wide = readPet(Form::Round, 0x1F2B544, Eyes::Dots);
    wide.eyeHex = 0xAB0A0B0C;
    const struct {
        StickerBadge badge;
        const char *code;
    } cases[] = {
        {{S::Coffee, std::nullopt}, "coffee"},
        {{S::Party, readPet(Form::Round, 0xF2B544, Eyes::Dots)}, "party.round.F2B544.dots"},
        {{S::Sleep, readPet(Form::Flower, 0x00000A, Eyes::Line, 0x0A0B0C)}, "sleep.flower.00000A.line.0A0B0C"},
        {{S::Gym, wide}, "gym.round.F2B544.dots.0A0B0C"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.badge.code(), QLatin1String(c.code));
}

TEST(StickerCode, RoundTripKeepsWhatTheCodeCarries)
{
    int checked = 0;
    for (StatusSticker s : sticker::all())
        for (Form f : allCases<Form>())
            for (Eyes e : allCases<Eyes>()) {
                const PetConfig pet = readPet(f, 0x123456 + quint32(f) * 0x10101, e, int(e) % 2 ? std::optional<quint32>(0xFEDCBA) : std::nullopt);
                const StickerBadge badge{s, pet};
                EXPECT_EQ(StickerBadge::fromCode(badge.code()), badge);
                ++checked;
            }
    EXPECT_EQ(checked, 16 * 13 * 6);

    // What the code does not carry comes back reset, the colours cut to 24 bits.
    PetConfig rich = readPet(Form::Star, 0xFFF2B544, Eyes::Rings, 0x01000001);
    rich.glowLevel = 0.3;
    rich.accessory = PetConfig::Accessory::Halo;
    rich.emotion = PetConfig::Emotion::Love;
    rich.indicator = true;
    EXPECT_EQ(StickerBadge::fromCode(StickerBadge{StatusSticker::Love, rich}.code()),
              (StickerBadge{StatusSticker::Love, readPet(Form::Star, 0xF2B544, Eyes::Rings, 0x000001)}));
}

// Damaged codes: whatever reads is a badge whose own code reads back as it,
// with a known first part, and nothing over the limit reads.
TEST(StickerCode, RandomCodesReadSafely)
{
    test::Mutator m(75150);
    test::ReachCount reach;
    const QString pieces[] = {"hello", "coffee", "round", "F2B544", "+F2B544", "-0", "dots", "rings", "GG",
                              "0000FF", "", "HELLO", "flower", "1F2B5440FF", "\u00e9", "FFFFFFFFF"};
    int overLimit = 0;
    for (int round = 0; round < 3000; ++round) {
        QStringList parts{sticker::rawName(StatusSticker(m.below(16)))};
        const int n = m.below(7);
        for (int i = 0; i < n; ++i)
            parts.append(m.chance(20) ? m.randomString(8) : pieces[m.below(16)]);
        if (m.chance(10))
            parts[0] = pieces[m.below(16)];
        QString code = parts.join(QLatin1Char('.'));
        if (m.chance(5))
            code += QString(StickerBadge::codeLimit, QLatin1Char('.'));
        if (m.chance(5))
            code = m.hostileString();
        const auto badge = StickerBadge::fromCode(code);
        if (code.size() > StickerBadge::codeLimit) {
            EXPECT_FALSE(badge) << code.size();
            ++overLimit;
            continue;
        }
        reach.count(badge.has_value());
        if (!badge)
            continue;
        EXPECT_EQ(sticker::rawName(badge->sticker), code.split(QLatin1Char('.')).first());
        // Written again it reads as itself; colours past 24 bits are cut.
        const auto again = StickerBadge::fromCode(badge->code());
        ASSERT_TRUE(again) << code.toStdString();
        EXPECT_EQ(again->code(), badge->code());
        if (!badge->pet || (badge->pet->glowHex <= 0xFFFFFF && badge->pet->eyeHex.value_or(0) <= 0xFFFFFF))
            EXPECT_EQ(again, badge) << code.toStdString();
        EXPECT_EQ(badge->pet.has_value(), code.count(QLatin1Char('.')) >= 3);
    }
    EXPECT_GT(overLimit, 100);
    EXPECT_GT(reach.tried, 2000);
    EXPECT_TRUE(reach.atLeast(70)) << reach.reached << " of " << reach.tried;
}

TEST_F(StickerSettings, OwnFigureFollowsTheMascotStyle)
{
    EXPECT_FALSE(StickerBadge::ownPet()); // absent
    store("mascotStyle", "none");
    EXPECT_FALSE(StickerBadge::ownPet());
    store("mascotStyle", "capsule");
    EXPECT_FALSE(StickerBadge::ownPet());
    store("mascotStyle", "sparkly");
    EXPECT_FALSE(StickerBadge::ownPet());

    store("mascotStyle", "orbit");
    PetConfig orbit = readPet(Form::Round, 0xF2B544, Eyes::Dots);
    orbit.accessory = PetConfig::Accessory::Orbit;
    EXPECT_EQ(StickerBadge::ownPet(), orbit);

    // Custom with nothing stored: what text that does not decode gives.
    store("mascotStyle", "custom");
    PetConfig builtIn = readPet(Form::Round, 0xD9DBE6, Eyes::Rings);
    builtIn.accessory = PetConfig::Accessory::Orbit;
    EXPECT_EQ(StickerBadge::ownPet(), builtIn);
    store("customPet", R"({"form":"cloud","glowHex":1193046,"eyes":"square"})");
    ASSERT_TRUE(StickerBadge::ownPet());
    EXPECT_EQ(StickerBadge::ownPet()->form, Form::Cloud);
    EXPECT_EQ(StickerBadge::ownPet()->glowHex, 0x123456u);
}

TEST_F(StickerSettings, LooksFitTheFormIntoTheFigure)
{
    const struct {
        Form form;
        double fit, w, h, eyeY, eyeFit, boxWidth;
    } cases[] = {
        {Form::Capsule, 60.0 / 86, 60, 44 * 60.0 / 86, 0, 1, 86},
        {Form::Round, 46.0 / 64, 46, 46, 0, 1, 64},
        {Form::Pill, 46.0 / 66, 46 * 46.0 / 66, 46, -6 * 46.0 / 66, 0.9, 46},
        {Form::Screen, 60.0 / 78, 60, 56 * 60.0 / 78, 0, 1, 78},
        {Form::Triangle, 46.0 / 64, 74 * 46.0 / 64, 46, 8 * 46.0 / 64, 0.86, 74},
        {Form::Hexagon, 46.0 / 60, 66 * 46.0 / 60, 46, 0, 0.92, 66},
        {Form::Shield, 46.0 / 66, 58 * 46.0 / 66, 46, -4 * 46.0 / 66, 1, 58},
        {Form::Cloud, 60.0 / 84, 60, 40, 4 * 60.0 / 84, 1, 84},
        {Form::Diamond, 46.0 / 66, 46, 46, 0, 0.82, 66},
    };
    // The rounded rectangles and the ellipse fill their rectangle.
    for (Form f : {Form::Capsule, Form::Round, Form::Pill, Form::Screen, Form::Square}) {
        const StickerLook look(readPet(f, 0xF2B544, Eyes::Dots));
        const QRectF b = look.body.boundingRect();
        EXPECT_NEAR(b.left(), -look.w / 2, 1e-6);
        EXPECT_NEAR(b.width(), look.w, 1e-6);
        EXPECT_NEAR(b.height(), look.h, 1e-6);
    }
    for (const auto &c : cases) {
        const StickerLook look(readPet(c.form, 0xF2B544, Eyes::Dots));
        EXPECT_NEAR(look.fit, c.fit, 1e-9) << rawName(c.form).toStdString();
        EXPECT_NEAR(look.w, c.w, 1e-9);
        EXPECT_NEAR(look.h, c.h, 1e-9);
        EXPECT_NEAR(look.eyeY, c.eyeY, 1e-9);
        EXPECT_DOUBLE_EQ(look.eyeFit, c.eyeFit);
        EXPECT_DOUBLE_EQ(look.boxWidth, c.boxWidth);
        // The body lies in the w × h rectangle centred on the origin.
        const QRectF b = look.body.boundingRect();
        // (the cloud's puffs reach a little past their rectangle)
        EXPECT_TRUE(QRectF(-c.w / 2 - 0.5, -c.h / 2 - 0.5, c.w + 1, c.h + 1).contains(b))
            << b.x() << " " << b.y() << " " << b.width() << " " << b.height();
        EXPECT_GT(b.width(), 0.5 * c.w);
    }
    const StickerLook capsule(StickerLook::defaultPet());
    EXPECT_NEAR(capsule.h, 30.698, 0.001);
    EXPECT_EQ(capsule.glow, QColor(0x91, 0x84, 0xD9));
    const StickerLook gold(readPet(Form::Round, 0xF2B544, Eyes::Dots, 0x102030));
    EXPECT_EQ(gold.glow, QColor(242, 181, 68));
    EXPECT_EQ(gold.eye, QColor(0x10, 0x20, 0x30));
    EXPECT_EQ(gold.eyes, Eyes::Dots);
}

TEST_F(StickerSettings, CacheSharesLooksAndEmptiesWhenFull)
{
    EXPECT_EQ(StickerLook::cacheKey(StickerLook::defaultPet()), QStringLiteral("capsule|9536729|light|0"));
    StickerLook::cached(std::nullopt);
    StickerLook::cached(StickerLook::defaultPet());
    EXPECT_EQ(StickerLook::cacheCount(), 1);

    PetConfig a = readPet(Form::Round, 0xF2B544, Eyes::Dots);
    PetConfig b = a;
    b.glowLevel = 0.2;
    b.accessory = PetConfig::Accessory::Leds;
    b.emotion = PetConfig::Emotion::Sad;
    b.indicator = true;
    StickerLook::cached(a);
    StickerLook::cached(b);
    EXPECT_EQ(StickerLook::cacheCount(), 2);

    for (quint32 i = 0; StickerLook::cacheCount() < 49; ++i)
        StickerLook::cached(readPet(Form::Square, 0x100 + i, Eyes::Line));
    EXPECT_EQ(StickerLook::cacheCount(), 49);
    StickerLook::cached(a); // known: no change
    EXPECT_EQ(StickerLook::cacheCount(), 49);
    const StickerLook fiftieth = StickerLook::cached(readPet(Form::Star, 0xABCDEF, Eyes::Rings));
    EXPECT_EQ(StickerLook::cacheCount(), 1);
    EXPECT_EQ(fiftieth.glow, QColor(0xAB, 0xCD, 0xEF));
}

TEST_F(StickerSettings, PartnerIsMintBesideVioletOtherwiseViolet)
{
    const QColor mint(0x7F, 0xD1, 0xB9), violet(0x91, 0x84, 0xD9);
    EXPECT_EQ(StickerLook::partner(std::nullopt).glow, mint);
    EXPECT_EQ(StickerLook::partner(readPet(Form::Round, 0x9184D9, Eyes::Dots)).glow, mint);
    EXPECT_EQ(StickerLook::partner(readPet(Form::Round, 0xF2B544, Eyes::Dots)).glow, violet);
    EXPECT_EQ(StickerLook::partner(readPet(Form::Round, 0x19184D9, Eyes::Dots)).glow, violet);
    // The partner is always the capsule figure with light eyes.
    EXPECT_DOUBLE_EQ(StickerLook::partner(std::nullopt).w, 60);
    EXPECT_EQ(StickerLook::partner(std::nullopt).eyes, Eyes::Light);
}
