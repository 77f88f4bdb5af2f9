#pragma once

#include "mascot/MascotLook.h"

#include <QColor>
#include <QPainterPath>
#include <QRectF>
#include <QString>

#include <array>
#include <optional>

namespace dunmar {

// The sixteen status stickers a user may wear on the public card, in the
// order the picker lists them.
enum class StatusSticker { Hello, Work, Coffee, Lunch, Meeting, Vacation, Sick, Sleep, Busy, Focus, Think, Party, Drive, Gym, Love, Cool };

namespace sticker {

inline constexpr int count = 16;
std::array<StatusSticker, count> all();

QString rawName(StatusSticker s);
// Exact, case-sensitive match of a raw name.
std::optional<StatusSticker> fromRaw(const QString &raw);
// The caption and accessible name, through the string table.
QString label(StatusSticker s);
QString emoji(StatusSticker s);
// Seconds of one loop of the scene.
double period(StatusSticker s);
// The phase a sticker that does not move shows.
double stillPhase(StatusSticker s);
// What the drawing covers, in drawing units; `small` for views under 30 points.
QRectF box(StatusSticker s, bool small);

} // namespace sticker

// A sticker with the figure it is drawn with; no pet means the default figure.
struct StickerBadge {
    StatusSticker sticker = StatusSticker::Hello;
    std::optional<PetConfig> pet;

    bool operator==(const StickerBadge &) const = default;

    // Codes longer than this read as none, before any splitting.
    static constexpr int codeLimit = 256;

    // The text form the public card carries: the raw name, or the raw name,
    // form, glow, eye style and eye colour joined by ".".
    QString code() const;
    static std::optional<StickerBadge> fromCode(const QString &code);
    // The figure of the user's own stickers: none for the capsule and none
    // styles. Read from the settings at every call.
    static std::optional<PetConfig> ownPet();
    // An unsigned 32-bit hexadecimal number: one optional "+", "-" only
    // before zero; nothing for anything else.
    static std::optional<quint32> readHex(const QString &text);
};

// The drawing parameters of one sticker figure, centred on the origin.
struct StickerLook {
    QColor glow;
    QColor eye;
    PetConfig::Eyes eyes = PetConfig::Eyes::Light;
    double fit = 1;
    double w = 0;
    double h = 0;
    QPainterPath body;
    double eyeY = 0;
    double eyeFit = 1;
    double boxWidth = 0;

    explicit StickerLook(const PetConfig &pet);
    StickerLook() = default;

    // The figure of stickers that carry none.
    static const PetConfig &defaultPet();
    // The look of a pet (none: the default figure) from the shared cache; a
    // copy, so a view keeps it however the cache changes.
    static StickerLook cached(const std::optional<PetConfig> &pet);
    // The second figure of a scene: mint beside a violet or default figure,
    // violet beside any other.
    static StickerLook partner(const std::optional<PetConfig> &pet);

    // The cache: its key for a pet, how many looks it holds, its bound.
    static QString cacheKey(const PetConfig &pet);
    static int cacheCount();
    static void clearCache();
    static constexpr int cacheBound = 49;
    // The box a form is laid into, in the figure's own units.
    static QSizeF formBox(PetConfig::Form form);
};

// The fixed colours of the sticker scenes.
namespace stickerPalette {
QColor porcelain();
QColor snow();
QColor coffee();
QColor caramel();
QColor red();
QColor pink();
QColor blush();
QColor gold();
QColor green();
QColor mint();
QColor sky();
QColor steel();
QColor slate();
QColor ink();
QColor coral();
QColor butter();
} // namespace stickerPalette

} // namespace dunmar
