#pragma once

#include "kit/Motion.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace dunmar {

// The kit's named colours; each has a default and a plain variant.
enum class KitColor {
    PrimaryText,
    SecondaryText,
    MutedText,
    DimText,
    AccentText,
    Accent,
    BrandStart,
    BrandEnd,
    SelectedFill,
    UrgentFill,
    Line,
    Border,
    Knob,
    ControlSurface,
    SheetBackground,
    DeepSurface,
    WarningText,  // urgent marks, help and postpone answers
    OverdueText,  // what is past its due moment
    MenuSurface,  // the ground of the kit's menus
    OnAccent,     // text and symbols on the accent fill
    DangerFill,   // the fill of destructive actions
    FillText,     // text and symbols on the brand and danger fills
};

QColor kitColor(KitColor name, bool plain);

// The WCAG contrast ratio of two opaque colours (1 to 21).
double contrastRatio(const QColor &a, const QColor &b);
// Every pair of a text role and a ground role the areas draw it on.
struct KitColorPair {
    KitColor text;
    KitColor ground;
};
QList<KitColorPair> kitTextPairs();

// A text a kit control draws in one of its states, on the ground it draws it
// on. A ground with a tint below 1 is that colour laid over `under`.
struct KitControlPair {
    QString control; // the kit type
    QString state;   // "normal", "pressed", "disabled", "placeholder", …
    KitColor text;
    KitColor ground;
    double tint = 1;
    KitColor under = KitColor::SheetBackground;
    bool large = false; // 18 pt, or 14 pt bold
};
QList<KitControlPair> kitControlPairs();
// The colour a pair's ground shows in a look.
QColor kitPairGround(const KitControlPair &pair, bool plain);
// The least contrast text needs: 4.5:1, or 3:1 when large.
double requiredContrast(bool large);

// The plain look: true while the stored "mascotStyle" is "none".
bool plainLook();
void setPlainLook(bool plain); // the root view keeps it up to date

// The accent palette; every integer maps to one of its six colours.
QColor paletteColor(int index);

// The file name of the Inter face used for a weight.
QString appFontFace(QFont::Weight weight);
QFont appFont(double pointSize, QFont::Weight weight = QFont::Normal);
// Registers the bundled fonts with the application (once), with the colour
// emoji font of the system behind each, for the emoji in what users type.
void registerAppFonts();
// The family that draws emoji.
QString emojiFontFamily();

const Motion &quickEase();
const Motion &sheetSpring();
const Motion &alertSpring();
const Motion &bounceSpring();
const Motion &pageSpring();

// The look for QML: colours follow the plain look.
class Theme : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool plain READ plain WRITE setPlain NOTIFY lookChanged)
    Q_PROPERTY(QColor primaryText READ primaryText NOTIFY lookChanged)
    Q_PROPERTY(QColor secondaryText READ secondaryText NOTIFY lookChanged)
    Q_PROPERTY(QColor mutedText READ mutedText NOTIFY lookChanged)
    Q_PROPERTY(QColor dimText READ dimText NOTIFY lookChanged)
    Q_PROPERTY(QColor accentText READ accentText NOTIFY lookChanged)
    Q_PROPERTY(QColor accent READ accent NOTIFY lookChanged)
    Q_PROPERTY(QColor brandStart READ brandStart NOTIFY lookChanged)
    Q_PROPERTY(QColor brandEnd READ brandEnd NOTIFY lookChanged)
    Q_PROPERTY(QColor selectedFill READ selectedFill NOTIFY lookChanged)
    Q_PROPERTY(QColor urgentFill READ urgentFill NOTIFY lookChanged)
    Q_PROPERTY(QColor line READ line NOTIFY lookChanged)
    Q_PROPERTY(QColor border READ border NOTIFY lookChanged)
    Q_PROPERTY(QColor knob READ knob NOTIFY lookChanged)
    Q_PROPERTY(QColor controlSurface READ controlSurface NOTIFY lookChanged)
    Q_PROPERTY(QColor sheetBackground READ sheetBackground NOTIFY lookChanged)
    Q_PROPERTY(QColor deepSurface READ deepSurface NOTIFY lookChanged)
    Q_PROPERTY(QColor warningText READ warningText NOTIFY lookChanged)
    Q_PROPERTY(QColor overdueText READ overdueText NOTIFY lookChanged)
    Q_PROPERTY(QColor menuSurface READ menuSurface NOTIFY lookChanged)
    Q_PROPERTY(QColor onAccent READ onAccent NOTIFY lookChanged)
    Q_PROPERTY(QColor dangerFill READ dangerFill NOTIFY lookChanged)
    Q_PROPERTY(QColor fillText READ fillText NOTIFY lookChanged)
    Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)
    Q_PROPERTY(QString monoFamily READ monoFamily CONSTANT)
    Q_PROPERTY(dunmar::Motion quickEase READ quickEaseMotion CONSTANT)
    Q_PROPERTY(dunmar::Motion sheetSpring READ sheetSpringMotion CONSTANT)
    Q_PROPERTY(dunmar::Motion alertSpring READ alertSpringMotion CONSTANT)
    Q_PROPERTY(dunmar::Motion bounceSpring READ bounceSpringMotion CONSTANT)
    Q_PROPERTY(dunmar::Motion pageSpring READ pageSpringMotion CONSTANT)
public:
    static Theme *instance();
    static Theme *create(QQmlEngine *, QJSEngine *);

    bool plain() const { return plainLook(); }
    void setPlain(bool plain);

    QColor primaryText() const { return c(KitColor::PrimaryText); }
    QColor secondaryText() const { return c(KitColor::SecondaryText); }
    QColor mutedText() const { return c(KitColor::MutedText); }
    QColor dimText() const { return c(KitColor::DimText); }
    QColor accentText() const { return c(KitColor::AccentText); }
    QColor accent() const { return c(KitColor::Accent); }
    QColor brandStart() const { return c(KitColor::BrandStart); }
    QColor brandEnd() const { return c(KitColor::BrandEnd); }
    QColor selectedFill() const { return c(KitColor::SelectedFill); }
    QColor urgentFill() const { return c(KitColor::UrgentFill); }
    QColor line() const { return c(KitColor::Line); }
    QColor border() const { return c(KitColor::Border); }
    QColor knob() const { return c(KitColor::Knob); }
    QColor controlSurface() const { return c(KitColor::ControlSurface); }
    QColor sheetBackground() const { return c(KitColor::SheetBackground); }
    QColor deepSurface() const { return c(KitColor::DeepSurface); }
    QColor warningText() const { return c(KitColor::WarningText); }
    QColor overdueText() const { return c(KitColor::OverdueText); }
    QColor menuSurface() const { return c(KitColor::MenuSurface); }
    QColor onAccent() const { return c(KitColor::OnAccent); }
    QColor dangerFill() const { return c(KitColor::DangerFill); }
    QColor fillText() const { return c(KitColor::FillText); }
    QString fontFamily() const { return QStringLiteral("Inter"); }
    QString monoFamily() const { return QStringLiteral("JetBrains Mono"); }

    Motion quickEaseMotion() const { return quickEase(); }
    Motion sheetSpringMotion() const { return sheetSpring(); }
    Motion alertSpringMotion() const { return alertSpring(); }
    Motion bounceSpringMotion() const { return bounceSpring(); }
    Motion pageSpringMotion() const { return pageSpring(); }

    Q_INVOKABLE QColor palette(int index) const { return paletteColor(index); }
    Q_INVOKABLE QFont font(double size, int weight = QFont::Normal) const
    {
        return appFont(size, QFont::Weight(weight));
    }

Q_SIGNALS:
    void lookChanged();

private:
    explicit Theme(QObject *parent = nullptr);
    QColor c(KitColor name) const { return kitColor(name, plainLook()); }
};

} // namespace dunmar
