#pragma once

#include "mascot/MascotLook.h"

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>

namespace dunmar {

// The decisions of a desk mascot, as plain functions of what it reads: its
// mood, where its eyes look, its night props and where the messages desk
// puts its figure. The view model feeds them; tests call them directly.
namespace desk {

enum class Role { Sidebar, Briefing, Assistant, Messages };

QString roleName(Role role);
// Exact names only; none for any other text.
std::optional<Role> roleFromName(const QString &name);
// The role's speaker index on the stage.
int speakerOf(Role role);
// Whether the stage's reaction is this mascot's to show for a page owner
// ("briefing", "assistant" or none).
bool holdsStage(Role role, const std::optional<QString> &pageOwner);

// What the laptop scene shows; see DeskLaptop for how it changes.
struct LaptopView {
    bool closed = false;
    bool angry = false;
    double side = 0; // -1 left of the lid, 0 over it, +1 right of it
    bool gone = false;
    bool hasLine = false;
};

struct Inputs {
    Role role = Role::Sidebar;
    bool night = false;
    bool shown = true;          // mascots are shown
    // The stage.
    std::optional<QString> pageOwner;
    bool talking = false;
    int speaker = 0;
    bool blink = false;
    std::optional<MascotMood> reaction;
    // The placing page's wish (idle: none) and the mascot's own passing mood.
    MascotMood mood = MascotMood::Idle;
    MascotMood own = MascotMood::Idle;
    QPointF wander;
    // The pointer in window coordinates and the view's frame there.
    std::optional<QPointF> pointer;
    QRectF frame;
    // The messages desk.
    bool peeking = false;
    bool absent = false;
    LaptopView laptop;
};

MascotMood shownMood(const Inputs &in);
QPointF gaze(const Inputs &in);
// Toward the pointer: its length grows with the distance up to 1 at 260
// points; (0, -0.3) without a pointer or before the first layout.
QPointF pointerGaze(const std::optional<QPointF> &pointer, const QRectF &frame);
inline constexpr double gazeReach = 260;

// Night props of the figure.
bool teddyShown(const Inputs &in);
bool sleepLettersShown(const Inputs &in);
// Size of the sleep letters of the briefing and assistant mascots.
inline double sleepLettersSize(double size) { return size > 90 ? size : 90; }

// The messages desk.
bool deskSleeping(const Inputs &in);
bool typingShown(const Inputs &in);
bool deskLettersShown(const Inputs &in);
// The desk figure's offset in points, without the shake.
QPointF deskFigureOffset(const Inputs &in, double size);
// The desk figure's tilts in degrees: about its centre while peeking, about
// its bottom centre while sleeping.
double peekTilt(const Inputs &in);
double sleepTilt(const Inputs &in);
// The angry shake at t seconds: 2.2 · sin(40 t) points.
double shake(double t);
// Whether the desk's frames tick: not in a calm peek, not while the clock is paused.
bool deskTicks(const Inputs &in, bool clockPaused);

// The speech bubble grows to the left from its trailing edge; it stops 12
// points short of the window's leading edge and cuts its line there.
inline constexpr double bubbleEdgeMargin = 12;
double bubbleWidth(double naturalWidth, double trailingXInWindow);

// The desk colours of the usual palette and of the strict one.
struct Colours {
    QColor bubbleFill, bubbleBorder, angryGlow, speechText, angryText;
    QColor dot, lidBorder, lidGlow, lidGlowShadow, brows;
    QColor title, subtitle;
};
Colours colours(bool strict);
// Worked out at the first call and kept for the run: "mascotStyle" is "none".
bool strictPalette();

} // namespace desk
} // namespace dunmar
