#include "mascot/MascotLook.h"

#include "kit/UiText.h"
#include "platform/JsonNumber.h"
#include "platform/SettingsSuite.h"

#include <QJsonDocument>

#include <cmath>

namespace dunmar {

namespace {

template <typename E, size_t N>
std::optional<E> fromRaw(const std::array<const char *, N> &names, const QString &raw)
{
    for (size_t i = 0; i < N; ++i)
        if (raw == QLatin1String(names[i]))
            return E(i);
    return std::nullopt;
}

constexpr std::array<const char *, 6> styleNames{"capsule", "visor", "chip", "orbit", "custom", "none"};
constexpr std::array<const char *, 9> moodNames{"idle", "listening", "thinking", "happy", "sleepy",
                                                "wink", "love", "surprised", "proud"};
constexpr std::array<const char *, 13> formNames{"capsule", "round", "square", "pill", "screen",
                                                 "chip", "star", "triangle", "hexagon", "diamond",
                                                 "shield", "cloud", "flower"};
constexpr std::array<const char *, 6> eyesNames{"light", "visor", "rings", "dots", "square", "line"};
constexpr std::array<const char *, 6> accessoryNames{"none", "antenna", "orbit", "leds", "sensors", "halo"};
constexpr std::array<const char *, 15> emotionNames{"calm", "focused", "curious", "pleased", "wink",
                                                    "sleepy", "surprised", "skeptical", "strict", "sad",
                                                    "love", "starry", "dizzy", "robot", "pensive"};

constexpr std::array<const char *, 6> styleTitles{
    QT_TRANSLATE_NOOP("Dunmar", "Капсула"), QT_TRANSLATE_NOOP("Dunmar", "Визор"),
    QT_TRANSLATE_NOOP("Dunmar", "Чип"),     QT_TRANSLATE_NOOP("Dunmar", "Орбита"),
    QT_TRANSLATE_NOOP("Dunmar", "Свой"),    QT_TRANSLATE_NOOP("Dunmar", "Строго")};
constexpr std::array<const char *, 6> styleSubtitles{
    QT_TRANSLATE_NOOP("Dunmar", "Главный — знак Дунмара"),
    QT_TRANSLATE_NOOP("Dunmar", "Сканирует совещание"),
    QT_TRANSLATE_NOOP("Dunmar", "Данные бегут по выводам"),
    QT_TRANSLATE_NOOP("Dunmar", "Держит все дела на орбите"),
    QT_TRANSLATE_NOOP("Dunmar", "Форма, цвет, глаза, эмоция"),
    QT_TRANSLATE_NOOP("Dunmar", "Без маскота, деловой вид")};
constexpr std::array<const char *, 9> moodTitles{
    QT_TRANSLATE_NOOP("Dunmar", "Рядом"),       QT_TRANSLATE_NOOP("Dunmar", "Слушает"),
    QT_TRANSLATE_NOOP("Dunmar", "Думает"),      QT_TRANSLATE_NOOP("Dunmar", "Готово"),
    QT_TRANSLATE_NOOP("Dunmar", "Спит"),        QT_TRANSLATE_NOOP("Dunmar", "Подмигивает"),
    QT_TRANSLATE_NOOP("Dunmar", "Заигрывает"),  QT_TRANSLATE_NOOP("Dunmar", "Удивлён"),
    QT_TRANSLATE_NOOP("Dunmar", "Хвалит")};
constexpr std::array<const char *, 13> formTitles{
    QT_TRANSLATE_NOOP("Dunmar", "Капсула"), QT_TRANSLATE_NOOP("Dunmar", "Круг"),
    QT_TRANSLATE_NOOP("Dunmar", "Квадрат"), QT_TRANSLATE_NOOP("Dunmar", "Пилюля"),
    QT_TRANSLATE_NOOP("Dunmar", "Экран"),   QT_TRANSLATE_NOOP("Dunmar", "Чип"),
    QT_TRANSLATE_NOOP("Dunmar", "Звезда"),  QT_TRANSLATE_NOOP("Dunmar", "Треугольник"),
    QT_TRANSLATE_NOOP("Dunmar", "Шестигранник"), QT_TRANSLATE_NOOP("Dunmar", "Ромб"),
    QT_TRANSLATE_NOOP("Dunmar", "Щит"),     QT_TRANSLATE_NOOP("Dunmar", "Облако"),
    QT_TRANSLATE_NOOP("Dunmar", "Цветок")};
constexpr std::array<const char *, 6> eyesTitles{
    QT_TRANSLATE_NOOP("Dunmar", "Свет"),   QT_TRANSLATE_NOOP("Dunmar", "Визор"),
    QT_TRANSLATE_NOOP("Dunmar", "Кольца"), QT_TRANSLATE_NOOP("Dunmar", "Точки"),
    QT_TRANSLATE_NOOP("Dunmar", "Пиксели"), QT_TRANSLATE_NOOP("Dunmar", "Щёлки")};
constexpr std::array<const char *, 6> accessoryTitles{
    "accessory.none", QT_TRANSLATE_NOOP("Dunmar", "Антенна"), QT_TRANSLATE_NOOP("Dunmar", "Орбита"),
    QT_TRANSLATE_NOOP("Dunmar", "Индикаторы"), QT_TRANSLATE_NOOP("Dunmar", "Датчики"),
    QT_TRANSLATE_NOOP("Dunmar", "Ореол")};
constexpr std::array<const char *, 15> emotionTitles{
    QT_TRANSLATE_NOOP("Dunmar", "Спокойный"),  QT_TRANSLATE_NOOP("Dunmar", "Сосредоточен"),
    QT_TRANSLATE_NOOP("Dunmar", "Любопытный"), QT_TRANSLATE_NOOP("Dunmar", "Довольный"),
    QT_TRANSLATE_NOOP("Dunmar", "Подмигивает"), QT_TRANSLATE_NOOP("Dunmar", "Сонный"),
    QT_TRANSLATE_NOOP("Dunmar", "Удивлён"),    QT_TRANSLATE_NOOP("Dunmar", "Скептик"),
    QT_TRANSLATE_NOOP("Dunmar", "Строгий"),    QT_TRANSLATE_NOOP("Dunmar", "Грустный"),
    QT_TRANSLATE_NOOP("Dunmar", "Влюблён"),    QT_TRANSLATE_NOOP("Dunmar", "Звёзды"),
    QT_TRANSLATE_NOOP("Dunmar", "Кружится"),   QT_TRANSLATE_NOOP("Dunmar", "Робот"),
    QT_TRANSLATE_NOOP("Dunmar", "Задумчивый")};

// An unsigned 32-bit number; anything else (text, fraction, out of range) is absent.
std::optional<quint32> readHex(const QJsonValue &v)
{
    const auto n = v.isDouble() ? json::toInteger(v.toDouble(), 0, 4294967295) : std::nullopt;
    return n ? std::optional(quint32(*n)) : std::nullopt;
}

template <typename E, size_t N>
E readEnum(const QJsonObject &o, const char *key, const std::array<const char *, N> &names, E fallback)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isString())
        return fallback;
    return fromRaw<E>(names, v.toString()).value_or(fallback);
}

// OKLab, for mixing colours the way the eye sees them.
struct Lab {
    double L, a, b;
};
double toLinear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
double toGamma(double c) { return c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1 / 2.4) - 0.055; }
Lab toLab(const QColor &c)
{
    const double r = toLinear(c.redF()), g = toLinear(c.greenF()), b = toLinear(c.blueF());
    const double l = std::cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
    const double m = std::cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
    const double s = std::cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
    return {0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
            1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
            0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}
QColor fromLab(const Lab &p, double alpha)
{
    const double l = std::pow(p.L + 0.3963377774 * p.a + 0.2158037573 * p.b, 3);
    const double m = std::pow(p.L - 0.1055613458 * p.a - 0.0638541728 * p.b, 3);
    const double s = std::pow(p.L - 0.0894841775 * p.a - 1.2914855480 * p.b, 3);
    auto ch = [](double v) { return std::clamp(toGamma(v), 0.0, 1.0); };
    return QColor::fromRgbF(float(ch(4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s)),
                            float(ch(-1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s)),
                            float(ch(-0.0041960863 * l - 0.7034186147 * m + 1.7076147010 * s)), float(alpha));
}

SettingsSuite *settings() { return SettingsSuite::standard(); }

} // namespace

QString rawName(MascotStyle v) { return QLatin1String(styleNames[size_t(v)]); }
QString rawName(MascotMood v) { return QLatin1String(moodNames[size_t(v)]); }
QString rawName(PetConfig::Form v) { return QLatin1String(formNames[size_t(v)]); }
QString rawName(PetConfig::Eyes v) { return QLatin1String(eyesNames[size_t(v)]); }
QString rawName(PetConfig::Accessory v) { return QLatin1String(accessoryNames[size_t(v)]); }
QString rawName(PetConfig::Emotion v) { return QLatin1String(emotionNames[size_t(v)]); }

std::optional<MascotStyle> styleFromRaw(const QString &raw) { return fromRaw<MascotStyle>(styleNames, raw); }
std::optional<MascotMood> moodFromRaw(const QString &raw) { return fromRaw<MascotMood>(moodNames, raw); }
std::optional<PetConfig::Form> formFromRaw(const QString &raw) { return fromRaw<PetConfig::Form>(formNames, raw); }
std::optional<PetConfig::Eyes> eyesFromRaw(const QString &raw) { return fromRaw<PetConfig::Eyes>(eyesNames, raw); }
std::optional<PetConfig::Accessory> accessoryFromRaw(const QString &raw)
{
    return fromRaw<PetConfig::Accessory>(accessoryNames, raw);
}
std::optional<PetConfig::Emotion> emotionFromRaw(const QString &raw)
{
    return fromRaw<PetConfig::Emotion>(emotionNames, raw);
}

QString title(MascotStyle v) { return uiText(styleTitles[size_t(v)]); }
QString subtitle(MascotStyle v) { return uiText(styleSubtitles[size_t(v)]); }
QString title(MascotMood v) { return uiText(moodTitles[size_t(v)]); }
QString title(PetConfig::Form v) { return uiText(formTitles[size_t(v)]); }
QString title(PetConfig::Eyes v) { return uiText(eyesTitles[size_t(v)]); }
QString title(PetConfig::Emotion v) { return uiText(emotionTitles[size_t(v)]); }
QString title(PetConfig::Accessory v)
{
    if (v == PetConfig::Accessory::None) {
        const QString t = uiText("accessory.none");
        return t == QLatin1String("accessory.none") ? QStringLiteral("Нет") : t;
    }
    return uiText(accessoryTitles[size_t(v)]);
}

bool hasOwnLook(MascotStyle style)
{
    return style != MascotStyle::Capsule && style != MascotStyle::None;
}

PetConfig PetConfig::fallback()
{
    PetConfig c;
    c.form = Form::Round;
    c.glowHex = 0xD9DBE6;
    c.eyes = Eyes::Rings;
    c.accessory = Accessory::Orbit;
    c.indicator = false;
    return c;
}

PetConfig PetConfig::forStyle(MascotStyle style, const PetConfig &custom)
{
    PetConfig c;
    switch (style) {
    case MascotStyle::Capsule:
        return c;
    case MascotStyle::Visor:
        c.form = Form::Triangle, c.glowHex = 0x5FD4A4, c.eyes = Eyes::Visor, c.accessory = Accessory::Antenna;
        break;
    case MascotStyle::Chip:
        c.form = Form::Chip, c.glowHex = 0x6FB4F5, c.eyes = Eyes::Dots, c.accessory = Accessory::Leds;
        break;
    case MascotStyle::Orbit:
        c.form = Form::Round, c.glowHex = 0xF2B544, c.eyes = Eyes::Dots, c.accessory = Accessory::Orbit;
        break;
    case MascotStyle::Custom:
    case MascotStyle::None:
        return custom;
    }
    c.indicator = false;
    return c;
}

PetConfig PetConfig::fromJson(const QJsonObject &o)
{
    PetConfig c;
    c.form = readEnum(o, "form", formNames, Form::Capsule);
    if (auto hex = readHex(o.value(QLatin1String("glowHex")))) {
        c.glowHex = *hex;
    } else {
        const QJsonValue legacy = o.value(QLatin1String("glow"));
        const auto index = legacy.isDouble() ? json::toInteger(legacy.toDouble(), 0, 6) : std::nullopt;
        c.glowHex = index ? legacyGlowPalette[size_t(*index)] : 0x9184D9;
    }
    c.eyeHex = readHex(o.value(QLatin1String("eyeHex")));
    const QJsonValue level = o.value(QLatin1String("glowLevel"));
    c.glowLevel = std::clamp(level.isDouble() ? level.toDouble() : 0.7, 0.3, 1.0);
    c.eyes = readEnum(o, "eyes", eyesNames, Eyes::Light);
    c.accessory = readEnum(o, "accessory", accessoryNames, Accessory::None);
    c.emotion = readEnum(o, "emotion", emotionNames, Emotion::Calm);
    const QJsonValue indicator = o.value(QLatin1String("indicator"));
    c.indicator = indicator.isBool() ? indicator.toBool() : true;
    return c;
}

QJsonObject PetConfig::toJson() const
{
    QJsonObject o;
    o.insert(QLatin1String("form"), rawName(form));
    o.insert(QLatin1String("glowHex"), double(glowHex));
    if (eyeHex)
        o.insert(QLatin1String("eyeHex"), double(*eyeHex));
    o.insert(QLatin1String("glowLevel"), glowLevel);
    o.insert(QLatin1String("eyes"), rawName(eyes));
    o.insert(QLatin1String("accessory"), rawName(accessory));
    o.insert(QLatin1String("emotion"), rawName(emotion));
    o.insert(QLatin1String("indicator"), indicator);
    return o;
}

PetConfig PetConfig::decode(const QString &text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return fallback();
    return fromJson(doc.object());
}

QString PetConfig::encoded() const
{
    return QString::fromUtf8(QJsonDocument(toJson()).toJson(QJsonDocument::Compact));
}

QColor PetConfig::glowColor() const
{
    return colorFromHex(glowHex);
}

QColor PetConfig::eyeColor() const
{
    return eyeHex ? colorFromHex(*eyeHex) : lightened(glowColor(), 0.6);
}

quint32 PetConfig::hexValue(const QColor &color)
{
    const QColor c = color.spec() == QColor::ExtendedRgb ? color : color.toRgb();
    auto ch = [](float v) { return quint32(std::clamp<long>(std::lround(double(v) * 255.0), 0, 255)); };
    return ch(c.redF()) * 65536 + ch(c.greenF()) * 256 + ch(c.blueF());
}

QJsonObject PetLook::toJson() const
{
    QJsonObject o;
    o.insert(QLatin1String("form"), form);
    o.insert(QLatin1String("glow"), double(glow));
    if (eye)
        o.insert(QLatin1String("eye"), double(*eye));
    o.insert(QLatin1String("eyes"), eyes);
    return o;
}

std::optional<PetLook> PetLook::fromJson(const QJsonObject &o)
{
    const QJsonValue form = o.value(QLatin1String("form")), eyes = o.value(QLatin1String("eyes"));
    const auto glow = readHex(o.value(QLatin1String("glow")));
    if (!form.isString() || !eyes.isString() || !glow)
        return std::nullopt;
    PetLook look{form.toString(), *glow, std::nullopt, eyes.toString()};
    const QJsonValue eye = o.value(QLatin1String("eye"));
    if (!eye.isUndefined() && !eye.isNull()) {
        look.eye = readHex(eye);
        if (!look.eye)
            return std::nullopt;
    }
    return look;
}

namespace mascot {

bool isShown()
{
    const QVariant v = settings()->value(QLatin1String(styleKey));
    return !v.isValid() || v.toString() != QLatin1String("none");
}

MascotStyle storedStyle()
{
    return styleFromRaw(settings()->stringValue(QLatin1String(styleKey)).value_or(QString()))
        .value_or(MascotStyle::Capsule);
}

PetConfig storedCustomPet()
{
    return PetConfig::decode(settings()->stringValue(QLatin1String(customPetKey)).value_or(QString()));
}

PetConfig savedLook()
{
    return PetConfig::forStyle(storedStyle(), storedCustomPet());
}

PetLook panelLook()
{
    if (!isShown())
        return PetLook{QStringLiteral("strict"), 0x5C86D8, 0xB9CCF4, QStringLiteral("eq")};
    const PetConfig c = savedLook();
    return PetLook{rawName(c.form), c.glowHex, c.eyeHex, rawName(c.eyes)};
}

} // namespace mascot

QColor colorFromHex(quint32 hex)
{
    return QColor::fromRgb(int((hex >> 16) & 0xFF), int((hex >> 8) & 0xFF), int(hex & 0xFF));
}

QColor mixPerceptual(const QColor &a, const QColor &b, double k)
{
    const Lab p = toLab(a), q = toLab(b);
    return fromLab({p.L + (q.L - p.L) * k, p.a + (q.a - p.a) * k, p.b + (q.b - p.b) * k},
                   a.alphaF() + (b.alphaF() - a.alphaF()) * k);
}

} // namespace dunmar
