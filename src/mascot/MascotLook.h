#pragma once

#include <QColor>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace dunmar {

// The style of a mascot, in the order of the picker's cards.
enum class MascotStyle { Capsule, Visor, Chip, Orbit, Custom, None };
// What the mascot is doing now; never stored.
enum class MascotMood { Idle, Listening, Thinking, Happy, Sleepy, Wink, Love, Surprised, Proud };

// A custom pet: body form, colours, eyes, accessory and resting emotion.
struct PetConfig {
    enum class Form { Capsule, Round, Square, Pill, Screen, Chip, Star, Triangle, Hexagon, Diamond, Shield, Cloud, Flower };
    enum class Eyes { Light, Visor, Rings, Dots, Square, Line };
    enum class Accessory { None, Antenna, Orbit, Leds, Sensors, Halo };
    enum class Emotion { Calm, Focused, Curious, Pleased, Wink, Sleepy, Surprised, Skeptical, Strict, Sad, Love, Starry, Dizzy, Robot, Pensive };

    Form form = Form::Capsule;
    quint32 glowHex = 0x9184D9;
    std::optional<quint32> eyeHex;
    double glowLevel = 0.7;
    Eyes eyes = Eyes::Light;
    Accessory accessory = Accessory::None;
    Emotion emotion = Emotion::Calm;
    bool indicator = true;

    bool operator==(const PetConfig &) const = default;

    // What unreadable JSON text reads as.
    static PetConfig fallback();
    // The preset of a built-in style; custom and none give `custom` unchanged.
    static PetConfig forStyle(MascotStyle style, const PetConfig &custom);

    // Lenient reading: every key falls back to its default on its own.
    static PetConfig fromJson(const QJsonObject &o);
    QJsonObject toJson() const;
    // Never fails: text that is not a JSON object gives the fallback pet.
    static PetConfig decode(const QString &text);
    QString encoded() const;

    QColor glowColor() const;
    // The eye colour, or the glow mixed 60 % towards white.
    QColor eyeColor() const;
    // 0xRRGGBB of a picked colour, each channel rounded and clamped.
    static quint32 hexValue(const QColor &color);
};

// The legacy glow palette; also the builder's swatches.
inline constexpr std::array<quint32, 7> legacyGlowPalette{0x9184D9, 0x5FD4A4, 0x6FB4F5, 0xF2B544,
                                                          0xF28FB0, 0xF07A5A, 0xD9DBE6};

// The look the desktop helper panel receives.
struct PetLook {
    QString form; // a form's raw name, or "strict"
    quint32 glow = 0;
    std::optional<quint32> eye;
    QString eyes; // an eye style's raw name, or "eq"

    bool operator==(const PetLook &) const = default;
    QJsonObject toJson() const;
    static std::optional<PetLook> fromJson(const QJsonObject &o);
};

// Raw names and interface titles of the look vocabulary.
QString rawName(MascotStyle v);
QString rawName(MascotMood v);
QString rawName(PetConfig::Form v);
QString rawName(PetConfig::Eyes v);
QString rawName(PetConfig::Accessory v);
QString rawName(PetConfig::Emotion v);

std::optional<MascotStyle> styleFromRaw(const QString &raw);
std::optional<MascotMood> moodFromRaw(const QString &raw);
std::optional<PetConfig::Form> formFromRaw(const QString &raw);
std::optional<PetConfig::Eyes> eyesFromRaw(const QString &raw);
std::optional<PetConfig::Accessory> accessoryFromRaw(const QString &raw);
std::optional<PetConfig::Emotion> emotionFromRaw(const QString &raw);

QString title(MascotStyle v);
QString subtitle(MascotStyle v);
QString title(MascotMood v);
QString title(PetConfig::Form v);
QString title(PetConfig::Eyes v);
QString title(PetConfig::Accessory v);
QString title(PetConfig::Emotion v);

// Every case, in declaration order.
template <typename E> constexpr int caseCount();
template <> constexpr int caseCount<MascotStyle>() { return 6; }
template <> constexpr int caseCount<MascotMood>() { return 9; }
template <> constexpr int caseCount<PetConfig::Form>() { return 13; }
template <> constexpr int caseCount<PetConfig::Eyes>() { return 6; }
template <> constexpr int caseCount<PetConfig::Accessory>() { return 6; }
template <> constexpr int caseCount<PetConfig::Emotion>() { return 15; }
template <typename E> std::array<E, caseCount<E>()> allCases()
{
    std::array<E, caseCount<E>()> out{};
    for (int i = 0; i < caseCount<E>(); ++i)
        out[size_t(i)] = E(i);
    return out;
}

// Visor, chip, orbit and custom have their own look; capsule and none do not.
bool hasOwnLook(MascotStyle style);

// The stored choice, read afresh at every call.
namespace mascot {
inline constexpr const char *styleKey = "mascotStyle";
inline constexpr const char *customPetKey = "customPet";

bool isShown();                 // "mascotStyle" absent or other than "none"
MascotStyle storedStyle();      // capsule when absent or unknown
PetConfig storedCustomPet();    // decode of "customPet"
PetConfig savedLook();          // the configuration the stored style stands for
PetLook panelLook();            // the look for the desktop helper panel
} // namespace mascot

// Colour helpers of the figure.
QColor colorFromHex(quint32 hex);
// a mixed with b by the share k of b, in a perceptual colour space (OKLab).
QColor mixPerceptual(const QColor &a, const QColor &b, double k);
// The glow colour mixed with white by the share k.
inline QColor lightened(const QColor &c, double k) { return mixPerceptual(c, Qt::white, k); }

} // namespace dunmar
