#include "mascot/DeskMascotRules.h"

#include <cmath>

namespace dunmar::desk {

namespace {

bool talksOnStage(Role role)
{
    return role == Role::Sidebar || role == Role::Briefing || role == Role::Assistant;
}

} // namespace

QString roleName(Role role)
{
    switch (role) {
    case Role::Sidebar: return QStringLiteral("sidebar");
    case Role::Briefing: return QStringLiteral("briefing");
    case Role::Assistant: return QStringLiteral("assistant");
    case Role::Messages: return QStringLiteral("messages");
    }
    return {};
}

std::optional<Role> roleFromName(const QString &name)
{
    for (Role r : {Role::Sidebar, Role::Briefing, Role::Assistant, Role::Messages})
        if (roleName(r) == name)
            return r;
    return std::nullopt;
}

int speakerOf(Role role)
{
    switch (role) {
    case Role::Sidebar: return 0;
    case Role::Assistant: return 1;
    case Role::Messages: return 2;
    case Role::Briefing: return 3;
    }
    return 0;
}

bool holdsStage(Role role, const std::optional<QString> &pageOwner)
{
    switch (role) {
    case Role::Sidebar: return !pageOwner.has_value();
    case Role::Briefing: return pageOwner == QStringLiteral("briefing");
    case Role::Assistant: return pageOwner == QStringLiteral("assistant");
    case Role::Messages: return false;
    }
    return false;
}

MascotMood shownMood(const Inputs &in)
{
    const bool nightShown = in.night && in.shown;
    if (in.blink && (in.role == Role::Sidebar || in.role == Role::Assistant))
        return MascotMood::Sleepy;
    if (in.talking && talksOnStage(in.role)) {
        if (nightShown)
            return MascotMood::Sleepy;
        if (in.speaker == speakerOf(in.role))
            return in.role == Role::Sidebar ? MascotMood::Wink : MascotMood::Happy;
        return MascotMood::Surprised;
    }
    if (in.reaction && holdsStage(in.role, in.pageOwner))
        return *in.reaction;
    if (in.role == Role::Messages) {
        if (in.laptop.angry || in.peeking)
            return MascotMood::Surprised;
        return nightShown ? MascotMood::Sleepy : MascotMood::Idle;
    }
    return in.mood != MascotMood::Idle ? in.mood : in.own;
}

QPointF pointerGaze(const std::optional<QPointF> &pointer, const QRectF &frame)
{
    if (!pointer || frame.isNull())
        return {0, -0.3};
    const QPointF d = *pointer - frame.center();
    const double r = std::hypot(d.x(), d.y());
    if (r < 1)
        return d / gazeReach;
    const double k = std::min(r / gazeReach, 1.0);
    return d * (k / r);
}

QPointF gaze(const Inputs &in)
{
    const bool nightShown = in.night && in.shown;
    if (in.role == Role::Messages)
        return in.peeking ? pointerGaze(in.pointer, in.frame) : QPointF(0, 0.75);
    if (in.talking && !nightShown)
        return in.role == Role::Sidebar ? QPointF(0.9, -0.1) : QPointF(-0.9, -0.1);
    if (in.role == Role::Briefing)
        return nightShown ? QPointF(0, 0) : pointerGaze(in.pointer, in.frame);
    return in.wander;
}

bool teddyShown(const Inputs &in)
{
    return in.role == Role::Assistant && in.night && in.shown;
}

bool sleepLettersShown(const Inputs &in)
{
    if (in.role != Role::Briefing && in.role != Role::Assistant)
        return false;
    if (!in.night || !in.shown)
        return false;
    const MascotMood m = shownMood(in);
    return m == MascotMood::Idle || m == MascotMood::Sleepy;
}

bool deskSleeping(const Inputs &in)
{
    return in.night && in.shown && !in.laptop.gone && !in.absent && !in.peeking;
}

bool typingShown(const Inputs &in)
{
    return !in.peeking && !in.laptop.closed && !in.laptop.hasLine && !in.laptop.gone && !in.absent && !in.night;
}

bool deskLettersShown(const Inputs &in)
{
    return deskSleeping(in) && !(in.talking && in.speaker == speakerOf(Role::Messages));
}

QPointF deskFigureOffset(const Inputs &in, double size)
{
    double x = 0;
    if (in.peeking)
        x += 0.46 * in.laptop.side * size;
    if (in.laptop.gone)
        x += 1.6 * size;
    double y = -0.14 * size;
    if (in.peeking)
        y = (in.laptop.side == 0 ? -0.32 : -0.16) * size;
    else if (deskSleeping(in))
        y = -0.24 * size;
    return {x, y};
}

double peekTilt(const Inputs &in)
{
    return in.peeking ? in.laptop.side * -14.0 : 0.0;
}

double sleepTilt(const Inputs &in)
{
    return deskSleeping(in) ? -7.0 : 0.0;
}

double shake(double t)
{
    return 2.2 * std::sin(40.0 * t);
}

bool deskTicks(const Inputs &in, bool clockPaused)
{
    if (in.peeking && !in.laptop.angry)
        return false;
    return !clockPaused;
}

double bubbleWidth(double naturalWidth, double trailingXInWindow)
{
    const double room = std::max(0.0, trailingXInWindow - bubbleEdgeMargin);
    return std::min(naturalWidth, room);
}

Colours colours(bool strict)
{
    Colours c;
    c.bubbleFill = QColor(strict ? 0x141B2A : 0x1B1D29);
    c.bubbleBorder = QColor(strict ? 0x34405A : 0x3F424D);
    c.angryGlow = QColor(strict ? 0xD9705F : 0xD97A6C);
    c.speechText = QColor(strict ? 0xE8ECF3 : 0xE9E9ED);
    c.angryText = QColor(strict ? 0xE89383 : 0xEBA497);
    c.dot = QColor(strict ? 0x8691A6 : 0x9397AB);
    c.lidBorder = QColor(strict ? 0x34405A : 0x3F424D);
    c.lidGlow = QColor(strict ? 0x88A8EC : 0xB5ABFC);
    c.lidGlowShadow = QColor(strict ? 0x5C86D8 : 0x9184D9);
    c.brows = QColor(strict ? 0xE89383 : 0xEBA497);
    c.title = QColor(strict ? 0xE8ECF3 : 0xE9E9ED);
    c.subtitle = QColor(strict ? 0x8691A6 : 0x9397AB);
    return c;
}

bool strictPalette()
{
    static const bool strict = !mascot::isShown();
    return strict;
}

} // namespace dunmar::desk
