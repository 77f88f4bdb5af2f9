#include "kit/Theme.h"

#include "platform/SettingsSuite.h"

#include <QFontDatabase>
#include <QQmlEngine>

#include <array>
#include <atomic>
#include <cmath>
#include <mutex>

namespace dunmar {

namespace {

struct ColorPair {
    QRgb normal;
    QRgb plain;
};

constexpr std::array<ColorPair, 22> kitColors{{
    {qRgb(231, 229, 254), qRgb(221, 231, 251)}, // primary text
    {qRgb(178, 182, 202), qRgb(170, 180, 198)}, // secondary text
    {qRgb(147, 151, 171), qRgb(134, 145, 166)}, // muted text
    {qRgb(133, 137, 156), qRgb(124, 134, 156)}, // dim text (4.5:1 on every ground)
    {qRgb(210, 206, 253), qRgb(185, 204, 244)}, // accent text
    {qRgb(145, 132, 217), qRgb(92, 134, 216)},  // accent
    {qRgb(114, 100, 186), qRgb(67, 109, 192)},  // brand start (white text reads on it)
    {qRgb(181, 171, 252), qRgb(136, 168, 236)}, // brand end
    {qRgb(43, 39, 65), qRgb(24, 36, 65)},       // selected fill
    {qRgb(66, 58, 106), qRgb(34, 50, 90)},      // urgent fill
    {qRgb(41, 43, 49), qRgb(35, 44, 61)},       // line
    {qRgb(63, 66, 77), qRgb(52, 64, 90)},       // border
    {qRgb(233, 233, 237), qRgb(232, 236, 243)}, // knob
    {qRgb(27, 29, 41), qRgb(20, 27, 42)},       // control surface
    {qRgb(22, 24, 38), qRgb(14, 20, 33)},       // sheet background
    {qRgb(15, 16, 26), qRgb(8, 12, 21)},        // deep surface
    {qRgb(242, 184, 128), qRgb(227, 174, 114)}, // warning text
    {qRgb(235, 164, 151), qRgb(232, 147, 131)}, // overdue text
    {qRgb(30, 32, 48), qRgb(20, 28, 45)},       // menu surface
    {qRgb(20, 16, 44), qRgb(8, 16, 36)},        // on accent
    {qRgb(176, 68, 56), qRgb(170, 62, 52)},     // danger fill
    {qRgb(255, 255, 255), qRgb(255, 255, 255)}, // fill text
}};

constexpr std::array<QRgb, 6> palette{
    qRgb(181, 171, 252), qRgb(127, 209, 185), qRgb(242, 184, 128),
    qRgb(142, 197, 255), qRgb(242, 143, 176), qRgb(198, 224, 122),
};

std::atomic<int> plainState{-1}; // -1: not read yet

} // namespace

QColor kitColor(KitColor name, bool plain)
{
    const ColorPair &p = kitColors[size_t(name)];
    return QColor::fromRgb(plain ? p.plain : p.normal);
}

namespace {
double channel(double c)
{
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
double luminance(const QColor &c)
{
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}
} // namespace

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QList<KitColorPair> kitTextPairs()
{
    using K = KitColor;
    QList<KitColorPair> out;
    for (K ground : {K::SheetBackground, K::DeepSurface, K::ControlSurface, K::MenuSurface})
        for (K text : {K::PrimaryText, K::SecondaryText, K::MutedText, K::DimText, K::AccentText, K::Accent,
                       K::WarningText, K::OverdueText})
            out << KitColorPair{text, ground};
    // The highlighted entry of a menu.
    for (K text : {K::PrimaryText, K::WarningText})
        out << KitColorPair{text, K::SelectedFill};
    return out;
}

QList<KitControlPair> kitControlPairs()
{
    using K = KitColor;
    const K grounds[] = {K::SheetBackground, K::DeepSurface, K::ControlSurface, K::MenuSurface};
    QList<KitControlPair> out;
    const auto add = [&out](const char *control, const char *state, K text, K ground) {
        out << KitControlPair{QString::fromLatin1(control), QString::fromLatin1(state), text, ground};
    };
    // The fields: on the control surface, or the deep surface when set in a card.
    for (const char *field : {"InputField", "InputArea"})
        for (K ground : {K::ControlSurface, K::DeepSurface}) {
            add(field, "normal", K::PrimaryText, ground);
            add(field, "placeholder", K::MutedText, ground);
            add(field, "disabled", K::MutedText, ground);
        }
    add("InputField", "selected", K::OnAccent, K::Accent);
    add("InputArea", "selected", K::OnAccent, K::Accent);
    add("NumberField", "normal", K::PrimaryText, K::ControlSurface);
    add("NumberField", "pressed", K::PrimaryText, K::SelectedFill);
    add("NumberField", "disabled", K::MutedText, K::ControlSurface);
    add("NumberField", "selected", K::OnAccent, K::Accent);
    add("TextButton", "normal", K::PrimaryText, K::ControlSurface);
    add("TextButton", "pressed", K::PrimaryText, K::SelectedFill);
    add("TextButton", "disabled", K::MutedText, K::ControlSurface);
    add("TextButton", "accent", K::OnAccent, K::Accent);
    add("TextButton", "accent pressed", K::OnAccent, K::BrandEnd);
    add("TextButton", "destructive", K::WarningText, K::ControlSurface);
    add("TextButton", "destructive pressed", K::WarningText, K::SelectedFill);
    add("HoverTip", "normal", K::PrimaryText, K::MenuSurface);
    add("Chip", "on", K::PrimaryText, K::SelectedFill);
    for (K ground : grounds)
        add("Chip", "off", K::MutedText, ground);
    for (K ground : grounds)
        out << KitControlPair{QStringLiteral("StatChip"), QStringLiteral("normal"), K::AccentText, K::Accent, 0.12,
                              ground};
    add("PriorityBadge", "urgent", K::PrimaryText, K::UrgentFill);
    add("PriorityBadge", "later", K::SecondaryText, K::Line);
    for (K ground : grounds)
        add("PriorityBadge", "important", K::AccentText, ground);
    // The swipe actions: a little see-through until the swipe arms them.
    for (K fill : {K::BrandStart, K::DangerFill})
        for (double tint : {0.85, 1.0})
            out << KitControlPair{QStringLiteral("SwipeRow"), tint < 1 ? QStringLiteral("normal") : QStringLiteral("armed"),
                                  K::FillText, fill, tint, K::ControlSurface};
    for (K text : {K::PrimaryText, K::WarningText, K::MutedText}) {
        add("PopupMenuItem", text == K::MutedText ? "disabled" : "normal", text, K::MenuSurface);
        add("PopupMenuItem", text == K::MutedText ? "disabled hovered" : "hovered", text, K::SelectedFill);
    }
    add("ShareSheet", "hovered", K::PrimaryText, K::SelectedFill);
    add("ShareSheet", "name", K::PrimaryText, K::ControlSurface);
    add("IconPicker", "selected", K::Knob, K::SheetBackground);
    add("IconPicker", "normal", K::MutedText, K::SheetBackground);
    add("DesktopSheetFrame", "close", K::SecondaryText, K::ControlSurface);
    // The month grid's days, weekday heads and title on its card.
    add("MonthGrid", "normal", K::PrimaryText, K::ControlSurface);
    add("MonthGrid", "today", K::AccentText, K::ControlSurface);
    add("MonthGrid", "weekday", K::DimText, K::ControlSurface);
    add("MonthGrid", "selected", K::OnAccent, K::Accent);
    return out;
}

QColor kitPairGround(const KitControlPair &pair, bool plain)
{
    const QColor top = kitColor(pair.ground, plain);
    if (pair.tint >= 1)
        return top;
    const QColor under = kitColor(pair.under, plain);
    const auto mix = [&pair](double a, double b) { return pair.tint * a + (1 - pair.tint) * b; };
    return QColor::fromRgbF(float(mix(top.redF(), under.redF())), float(mix(top.greenF(), under.greenF())),
                            float(mix(top.blueF(), under.blueF())));
}

double requiredContrast(bool large)
{
    return large ? 3.0 : 4.5;
}

bool plainLook()
{
    int state = plainState.load();
    if (state < 0) {
        const auto style = SettingsSuite::standard()->stringValue(QStringLiteral("mascotStyle"));
        state = style && *style == QLatin1String("none") ? 1 : 0;
        int expected = -1;
        plainState.compare_exchange_strong(expected, state);
        state = plainState.load();
    }
    return state == 1;
}

void setPlainLook(bool plain)
{
    const int old = plainState.exchange(plain ? 1 : 0);
    if (old != (plain ? 1 : 0))
        Q_EMIT Theme::instance()->lookChanged();
}

QColor paletteColor(int index)
{
    const int i = ((index % 6) + 6) % 6;
    return QColor::fromRgb(palette[size_t(i)]);
}

QString appFontFace(QFont::Weight weight)
{
    switch (weight) {
    case QFont::Medium:
        return QStringLiteral("Inter-Medium");
    case QFont::DemiBold:
    case QFont::Bold:
    case QFont::ExtraBold:
    case QFont::Black:
        return QStringLiteral("Inter-SemiBold");
    default:
        return QStringLiteral("Inter-Regular");
    }
}

QFont appFont(double pointSize, QFont::Weight weight)
{
    QFont font(QStringLiteral("Inter"));
    font.setPointSizeF(pointSize);
    const QString face = appFontFace(weight);
    font.setWeight(face.endsWith(QLatin1String("Medium"))     ? QFont::Medium
                   : face.endsWith(QLatin1String("SemiBold")) ? QFont::DemiBold
                                                              : QFont::Normal);
    return font;
}

void registerAppFonts()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // The system's fonts are read first, so that the faces bundled here
        // win over installed copies of the same family (the icon font is
        // installed also as WOFF2, which would be unpacked at its first use).
        QFontDatabase::families();
        for (const char *face : {"Inter-Regular.otf", "Inter-Medium.otf", "Inter-SemiBold.otf",
                                 "JetBrainsMono-Regular.ttf", "MaterialIcons-Regular.ttf"})
            QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/") + QLatin1String(face));
        // A glyph the face lacks is looked for in its substitutes first.
        for (const char *family : {"Inter", "JetBrains Mono"})
            QFont::insertSubstitution(QLatin1String(family), emojiFontFamily());
    });
}

QString emojiFontFamily()
{
    return QStringLiteral("Noto Color Emoji");
}


const Motion &quickEase()
{
    static const Motion m = Motion::easeOut(0.25);
    return m;
}

const Motion &sheetSpring()
{
    static const Motion m = Motion::spring(0.45, 0.86);
    return m;
}

const Motion &alertSpring()
{
    static const Motion m = Motion::spring(0.5, 0.72);
    return m;
}

const Motion &bounceSpring()
{
    static const Motion m = Motion::spring(0.35, 0.6);
    return m;
}

const Motion &pageSpring()
{
    static const Motion m = Motion::spring(0.35, 0.78);
    return m;
}

Theme::Theme(QObject *parent) : QObject(parent) {}

Theme *Theme::instance()
{
    static Theme theme;
    return &theme;
}

Theme *Theme::create(QQmlEngine *, QJSEngine *)
{
    QQmlEngine::setObjectOwnership(instance(), QQmlEngine::CppOwnership);
    return instance();
}

void Theme::setPlain(bool plain)
{
    setPlainLook(plain);
}

} // namespace dunmar
