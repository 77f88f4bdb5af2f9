#include "mascot/StatusSticker.h"

#include "mascot/PetBody.h"

#include <QCoreApplication>
#include <QHash>
#include <QStringList>

#include <algorithm>

namespace dunmar {

namespace {

struct StickerInfo {
    const char *raw;
    const char *label;
    const char *emoji;
    double period;
    double still;
    QRectF full;
    QRectF small;
};

const std::array<StickerInfo, sticker::count> &table()
{
    static const std::array<StickerInfo, sticker::count> t{{
        {"hello", QT_TRANSLATE_NOOP("Dunmar", "Привет"), "\U0001F44B", 1.6, 0.27, {8.5, 21, 88, 76.5}, {9.5, 19, 89.5, 70.5}},
        {"work", QT_TRANSLATE_NOOP("Dunmar", "Работаю"), "\U0001F4BB", 1.8, 0.27, {12, 7, 76, 80.5}, {12, 14.5, 76, 73}},
        {"coffee", QT_TRANSLATE_NOOP("Dunmar", "Пью кофе"), "\u2615\uFE0F", 2.4, 0.55, {6.5, 24.5, 88.5, 67}, {7.5, 28.5, 88, 55}},
        {"lunch", QT_TRANSLATE_NOOP("Dunmar", "Обедаю"), "\U0001F35C", 2.0, 0.27, {9, 9, 84.5, 76}, {10, 17.5, 84.5, 67.5}},
        {"meeting", QT_TRANSLATE_NOOP("Dunmar", "На встрече"), "\U0001F4AC", 2.6, 0.27, {6.5, 21, 87, 70.5}, {6.5, 21, 87, 66}},
        {"vacation", QT_TRANSLATE_NOOP("Dunmar", "В отпуске"), "\U0001F3DD\uFE0F", 3.0, 0.27, {4, 5, 93.5, 97.5}, {4, 20, 93.5, 81}},
        {"sick", QT_TRANSLATE_NOOP("Dunmar", "Болею"), "\U0001F912", 2.4, 0.27, {8, 24.5, 90, 67}, {8.5, 32.5, 89.5, 51.5}},
        {"sleep", QT_TRANSLATE_NOOP("Dunmar", "Сплю"), "\U0001F634", 3.0, 0.35, {0.5, 9.5, 89.5, 90}, {5.5, 15.5, 85, 76}},
        {"busy", QT_TRANSLATE_NOOP("Dunmar", "В наушниках"), "\U0001F3A7", 1.6, 0.27, {4.5, 10.5, 90, 87}, {2, 8, 95, 81.5}},
        {"focus", QT_TRANSLATE_NOOP("Dunmar", "Не беспокоить"), "\u26D4\uFE0F", 2.4, 0.27, {2.5, 3, 95, 94.5}, {9.5, 2, 88, 87.5}},
        {"think", QT_TRANSLATE_NOOP("Dunmar", "Думаю"), "\U0001F914", 2.4, 0.27, {4.5, 8, 88, 91.5}, {5.5, 5, 89, 86.5}},
        {"party", QT_TRANSLATE_NOOP("Dunmar", "Праздную"), "\U0001F389", 2.0, 0.35, {2.5, 3, 95.5, 99.5}, {1, 2, 99, 93}},
        {"drive", QT_TRANSLATE_NOOP("Dunmar", "За рулём"), "\U0001F697", 1.2, 0.27, {0, 23, 92, 74}, {8.5, 29, 83.5, 68}},
        {"gym", QT_TRANSLATE_NOOP("Dunmar", "В спортзале"), "\U0001F3CB\uFE0F", 2.0, 0.5, {8, 11, 84, 92.5}, {7.5, 11, 85, 84.5}},
        {"love", QT_TRANSLATE_NOOP("Dunmar", "С любовью"), "\u2764\uFE0F", 1.8, 0.27, {13, 4, 74, 96.5}, {14.5, 3.5, 70, 89}},
        {"cool", QT_TRANSLATE_NOOP("Dunmar", "На стиле"), "\U0001F60E", 2.6, 0.27, {10, 22, 80, 75}, {13.5, 22, 76.5, 67}},
    }};
    return t;
}

const StickerInfo &info(StatusSticker s)
{
    return table()[size_t(s)];
}

struct FormBox {
    double bw, bh, eyeY, eyeFit; // eyeY in units of fit
};

FormBox formBoxOf(PetConfig::Form f)
{
    using F = PetConfig::Form;
    switch (f) {
    case F::Capsule: return {86, 44, 0, 1};
    case F::Round: return {64, 64, 0, 1};
    case F::Square: return {58, 58, 0, 1};
    case F::Pill: return {46, 66, -6, 0.9};
    case F::Screen: return {78, 56, 0, 1};
    case F::Chip: return {58, 58, 0, 1};
    case F::Star: return {64, 64, 2, 0.72};
    case F::Triangle: return {74, 64, 8, 0.86};
    case F::Hexagon: return {66, 60, 0, 0.92};
    case F::Diamond: return {66, 66, 0, 0.82};
    case F::Shield: return {58, 66, -4, 1};
    case F::Cloud: return {84, 56, 4, 1};
    case F::Flower: return {66, 66, 0, 0.92};
    }
    return {86, 44, 0, 1};
}

QHash<QString, StickerLook> &lookCache()
{
    static QHash<QString, StickerLook> cache;
    return cache;
}

QString hex6(quint32 v)
{
    return QStringLiteral("%1").arg(v & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper();
}

} // namespace

namespace sticker {

std::array<StatusSticker, count> all()
{
    std::array<StatusSticker, count> out{};
    for (int i = 0; i < count; ++i)
        out[size_t(i)] = StatusSticker(i);
    return out;
}

QString rawName(StatusSticker s)
{
    return QString::fromLatin1(info(s).raw);
}

std::optional<StatusSticker> fromRaw(const QString &raw)
{
    for (StatusSticker s : all())
        if (raw == QLatin1String(info(s).raw))
            return s;
    return std::nullopt;
}

QString label(StatusSticker s)
{
    return QCoreApplication::translate("Dunmar", info(s).label);
}

QString emoji(StatusSticker s)
{
    return QString::fromUtf8(info(s).emoji);
}

double period(StatusSticker s)
{
    return info(s).period;
}

double stillPhase(StatusSticker s)
{
    return info(s).still;
}

QRectF box(StatusSticker s, bool small)
{
    return small ? info(s).small : info(s).full;
}

} // namespace sticker

QString StickerBadge::code() const
{
    QString out = sticker::rawName(sticker);
    if (!pet)
        return out;
    QStringList parts{out, dunmar::rawName(pet->form), hex6(pet->glowHex), dunmar::rawName(pet->eyes)};
    if (pet->eyeHex)
        parts.append(hex6(*pet->eyeHex));
    return parts.join(QLatin1Char('.'));
}

std::optional<quint32> StickerBadge::readHex(const QString &text)
{
    QStringView digits(text);
    bool negative = false;
    if (digits.startsWith(QLatin1Char('+')))
        digits = digits.mid(1);
    else if (digits.startsWith(QLatin1Char('-'))) {
        digits = digits.mid(1);
        negative = true;
    }
    if (digits.isEmpty())
        return std::nullopt;
    quint64 value = 0;
    for (QChar c : digits) {
        int d;
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            d = c.unicode() - '0';
        else if (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
            d = c.unicode() - 'a' + 10;
        else if (c >= QLatin1Char('A') && c <= QLatin1Char('F'))
            d = c.unicode() - 'A' + 10;
        else
            return std::nullopt;
        value = value * 16 + quint64(d);
        if (value > 0xFFFFFFFFull)
            return std::nullopt;
    }
    if (negative && value != 0)
        return std::nullopt;
    return quint32(value);
}

std::optional<StickerBadge> StickerBadge::fromCode(const QString &code)
{
    if (code.size() > codeLimit)
        return std::nullopt;
    const QStringList parts = code.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    const auto s = sticker::fromRaw(parts.first());
    if (!s)
        return std::nullopt;
    StickerBadge badge{*s, std::nullopt};
    if (parts.size() < 4)
        return badge;
    PetConfig pet;
    pet.form = formFromRaw(parts[1]).value_or(PetConfig::Form::Capsule);
    pet.glowHex = readHex(parts[2]).value_or(0x9184D9);
    pet.eyes = eyesFromRaw(parts[3]).value_or(PetConfig::Eyes::Light);
    if (parts.size() >= 5)
        pet.eyeHex = readHex(parts[4]);
    pet.glowLevel = 0.7;
    pet.accessory = PetConfig::Accessory::None;
    pet.emotion = PetConfig::Emotion::Calm;
    pet.indicator = false;
    badge.pet = pet;
    return badge;
}

std::optional<PetConfig> StickerBadge::ownPet()
{
    const MascotStyle style = mascot::storedStyle();
    if (!hasOwnLook(style))
        return std::nullopt;
    return PetConfig::forStyle(style, mascot::storedCustomPet());
}

StickerLook::StickerLook(const PetConfig &pet)
{
    glow = colorFromHex(pet.glowHex);
    eye = pet.eyeColor();
    eyes = pet.eyes;
    const FormBox b = formBoxOf(pet.form);
    fit = std::min(60.0 / b.bw, 46.0 / b.bh);
    w = b.bw * fit;
    h = b.bh * fit;
    boxWidth = b.bw;
    body = dunmar::body::shape(pet.form, QRectF(-w / 2, -h / 2, w, h), fit).toPainterPath();
    body.setFillRule(Qt::WindingFill);
    eyeY = b.eyeY * fit;
    eyeFit = b.eyeFit;
}

QSizeF StickerLook::formBox(PetConfig::Form form)
{
    const FormBox b = formBoxOf(form);
    return {b.bw, b.bh};
}

const PetConfig &StickerLook::defaultPet()
{
    static const PetConfig pet = [] {
        PetConfig c;
        c.form = PetConfig::Form::Capsule;
        c.glowHex = 0x9184D9;
        c.eyeHex.reset();
        c.glowLevel = 0.7;
        c.eyes = PetConfig::Eyes::Light;
        c.accessory = PetConfig::Accessory::None;
        c.emotion = PetConfig::Emotion::Calm;
        c.indicator = false;
        return c;
    }();
    return pet;
}

QString StickerLook::cacheKey(const PetConfig &pet)
{
    return QStringList{dunmar::rawName(pet.form), QString::number(pet.glowHex), dunmar::rawName(pet.eyes),
                       QString::number(pet.eyeHex.value_or(0))}
        .join(QLatin1Char('|'));
}

StickerLook StickerLook::cached(const std::optional<PetConfig> &pet)
{
    const PetConfig &config = pet ? *pet : defaultPet();
    const QString key = cacheKey(config);
    QHash<QString, StickerLook> &cache = lookCache();
    const auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return *it;
    StickerLook look(config);
    if (cache.size() >= cacheBound)
        cache.clear();
    cache.insert(key, look);
    return look;
}

StickerLook StickerLook::partner(const std::optional<PetConfig> &pet)
{
    PetConfig c = defaultPet();
    c.glowHex = (!pet || pet->glowHex == 0x9184D9) ? 0x7FD1B9 : 0x9184D9;
    return cached(c);
}

int StickerLook::cacheCount()
{
    return int(lookCache().size());
}

void StickerLook::clearCache()
{
    lookCache().clear();
}

namespace stickerPalette {
#define DUNMAR_STICKER_COLOUR(name, hex)        \
    QColor name()                               \
    {                                           \
        static const QColor c = colorFromHex(hex); \
        return c;                               \
    }
DUNMAR_STICKER_COLOUR(porcelain, 0xF4F1EA)
DUNMAR_STICKER_COLOUR(snow, 0xF2F0FA)
DUNMAR_STICKER_COLOUR(coffee, 0x8A5A3C)
DUNMAR_STICKER_COLOUR(caramel, 0xC48A55)
DUNMAR_STICKER_COLOUR(red, 0xEE5A5A)
DUNMAR_STICKER_COLOUR(pink, 0xF28FB0)
DUNMAR_STICKER_COLOUR(blush, 0xF7A1C4)
DUNMAR_STICKER_COLOUR(gold, 0xF5C451)
DUNMAR_STICKER_COLOUR(green, 0x3FB37F)
DUNMAR_STICKER_COLOUR(mint, 0x7FD1B9)
DUNMAR_STICKER_COLOUR(sky, 0x6FB4F5)
DUNMAR_STICKER_COLOUR(steel, 0xC3C7D4)
DUNMAR_STICKER_COLOUR(slate, 0x8E92A3)
DUNMAR_STICKER_COLOUR(ink, 0x2B2938)
DUNMAR_STICKER_COLOUR(coral, 0xF07A5A)
DUNMAR_STICKER_COLOUR(butter, 0xF7E3A1)
#undef DUNMAR_STICKER_COLOUR
} // namespace stickerPalette

} // namespace dunmar
