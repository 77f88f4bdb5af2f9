#include "mascot/MascotLook.h"
#include "platform/SettingsSuite.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include "support/TestSupport.h"

using namespace dunmar;

namespace {

PetConfig read(const char *json)
{
    return PetConfig::decode(QString::fromUtf8(json));
}

class StoredLook : public ::testing::Test
{
protected:
    void SetUp() override { SettingsSuite::resetShared(); }
    void TearDown() override { SettingsSuite::resetShared(); }
    void store(const char *key, const QString &value) { SettingsSuite::standard()->setValue(QLatin1String(key), value); }
    test::ScopedHome home;
};

} // namespace

TEST(PetConfigJson, ReadsLenientlyKeyByKey)
{
    EXPECT_EQ(read(""), PetConfig::fallback());
    EXPECT_EQ(read("not json"), PetConfig::fallback());
    EXPECT_EQ(read("[1]"), PetConfig::fallback());
    EXPECT_EQ(read("{}"), PetConfig());
    EXPECT_EQ(read("{}"), PetConfig::forStyle(MascotStyle::Capsule, PetConfig::fallback()));

    struct Case {
        const char *json;
        quint32 glow;
    } glows[] = {{R"({"glow": 4})", 0xF28FB0}, {R"({"glow": 7})", 0x9184D9}, {R"({"glow": -1})", 0x9184D9},
                 {R"({"glowHex": 16711680, "glow": 2})", 0xFF0000}, {R"({"glowHex": "red", "glow": 1})", 0x5FD4A4},
                 {R"({"glowHex": 4294967296})", 0x9184D9}, {R"({"glow": 1.5})", 0x9184D9}};
    for (const Case &c : glows)
        EXPECT_EQ(read(c.json).glowHex, c.glow) << c.json;

    EXPECT_DOUBLE_EQ(read(R"({"glowLevel": 0.1})").glowLevel, 0.3);
    EXPECT_DOUBLE_EQ(read(R"({"glowLevel": 2})").glowLevel, 1.0);
    EXPECT_DOUBLE_EQ(read(R"({"glowLevel": "x"})").glowLevel, 0.7);
    EXPECT_FALSE(read(R"({"eyeHex": null})").eyeHex.has_value());

    const PetConfig blob = read(R"({"form": "blob", "eyes": "dots", "indicator": false, "extra": 1})");
    EXPECT_EQ(blob.form, PetConfig::Form::Capsule);
    EXPECT_EQ(blob.eyes, PetConfig::Eyes::Dots);
    EXPECT_FALSE(blob.indicator);
}

TEST(PetConfigJson, RoundTripsAndWritesNoNullOrLegacyKey)
{
    PetConfig pet;
    pet.form = PetConfig::Form::Flower;
    pet.glowHex = 0x123456;
    pet.glowLevel = 0.45;
    pet.emotion = PetConfig::Emotion::Dizzy;
    pet.accessory = PetConfig::Accessory::Halo;
    const QJsonObject o = QJsonDocument::fromJson(pet.encoded().toUtf8()).object();
    EXPECT_FALSE(o.contains("eyeHex"));
    EXPECT_FALSE(o.contains("glow"));
    EXPECT_EQ(o.value("form").toString(), "flower");
    EXPECT_EQ(PetConfig::decode(pet.encoded()), pet);

    pet.eyeHex = 0xABCDEF;
    EXPECT_EQ(PetConfig::decode(pet.encoded()), pet);
}

TEST(PetConfigColor, HexValueRoundsAndClamps)
{
    EXPECT_EQ(PetConfig::hexValue(QColor(255, 0, 0)), 0xFF0000u);
    EXPECT_EQ(PetConfig::hexValue(QColor::fromRgbF(1.4f, -0.2f, 0.5f)), 0xFF0080u);
    PetConfig pet;
    EXPECT_EQ(pet.eyeColor(), lightened(colorFromHex(0x9184D9), 0.6));
    pet.eyeHex = 0x102030;
    EXPECT_EQ(pet.eyeColor(), QColor(16, 32, 48));
    // Mixing with white lightens towards white and keeps the ends.
    EXPECT_EQ(PetConfig::hexValue(lightened(QColor(10, 20, 30), 0)), 0x0A141Eu);
    EXPECT_EQ(PetConfig::hexValue(lightened(QColor(10, 20, 30), 1)), 0xFFFFFFu);
    EXPECT_GT(lightened(QColor(145, 132, 217), 0.6).lightness(), QColor(145, 132, 217).lightness());
}

TEST(LookVocabulary, RawNamesAndTitles)
{
    EXPECT_EQ(styleFromRaw("None"), std::nullopt);
    EXPECT_EQ(styleFromRaw("none"), MascotStyle::None);
    EXPECT_EQ(title(PetConfig::Accessory::None), "Нет");
    EXPECT_EQ(title(MascotStyle::Capsule), "Капсула");
    EXPECT_EQ(subtitle(MascotStyle::None), "Без маскота, деловой вид");
    EXPECT_EQ(title(MascotMood::Proud), "Хвалит");
    EXPECT_EQ(rawName(PetConfig::Form::Hexagon), "hexagon");
    EXPECT_EQ(allCases<PetConfig::Emotion>().size(), 15u);
    EXPECT_TRUE(hasOwnLook(MascotStyle::Visor));
    EXPECT_FALSE(hasOwnLook(MascotStyle::Capsule));
    for (auto e : allCases<PetConfig::Emotion>())
        EXPECT_EQ(emotionFromRaw(rawName(e)), e);
}

TEST_F(StoredLook, StyleAndCustomPetFromTheSettings)
{
    EXPECT_TRUE(mascot::isShown());
    EXPECT_EQ(mascot::storedStyle(), MascotStyle::Capsule);
    for (const char *other : {"None", "robot"}) {
        store(mascot::styleKey, QString::fromUtf8(other));
        EXPECT_TRUE(mascot::isShown());
        EXPECT_EQ(mascot::storedStyle(), MascotStyle::Capsule);
    }
    store(mascot::styleKey, "custom");
    EXPECT_EQ(mascot::savedLook(), PetConfig::fallback());
    const PetLook fallbackLook{"round", 0xD9DBE6, std::nullopt, "rings"};
    EXPECT_EQ(mascot::panelLook(), fallbackLook);

    store(mascot::customPetKey, R"({"form":"star","eyeHex":255})");
    EXPECT_EQ(mascot::savedLook().form, PetConfig::Form::Star);
    EXPECT_EQ(mascot::panelLook().eye, 0xFFu);

    store(mascot::styleKey, "visor");
    EXPECT_EQ(mascot::savedLook().form, PetConfig::Form::Triangle);
    EXPECT_EQ(mascot::savedLook().accessory, PetConfig::Accessory::Antenna);

    store(mascot::styleKey, "none");
    EXPECT_FALSE(mascot::isShown());
    EXPECT_EQ(mascot::savedLook().form, PetConfig::Form::Star); // the custom pet
    const PetLook business{"strict", 0x5C86D8, 0xB9CCF4, "eq"};
    EXPECT_EQ(mascot::panelLook(), business);
}

TEST(PetLookJson, KeysAsTheHelperPanelReadsThem)
{
    const PetLook look{"round", 0xD9DBE6, std::nullopt, "rings"};
    const QJsonObject o = look.toJson();
    EXPECT_FALSE(o.contains("eye"));
    EXPECT_EQ(o.value("glow").toDouble(), double(0xD9DBE6));
    EXPECT_EQ(PetLook::fromJson(o), look);
    QJsonObject missing = o;
    missing.remove("eyes");
    EXPECT_EQ(PetLook::fromJson(missing), std::nullopt);
    QJsonObject withEye = o;
    withEye.insert("eye", 16);
    EXPECT_EQ(PetLook::fromJson(withEye)->eye, 16u);
}
