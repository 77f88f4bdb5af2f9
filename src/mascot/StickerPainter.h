#pragma once

#include "mascot/StatusSticker.h"

#include <QColor>
#include <QPainterPath>
#include <QPointF>

class QPainter;

namespace dunmar {

// How a sticker figure's eyes look in one frame.
struct StickerEyes {
    enum class Mode { Open, Happy, Closed, Tilted, Narrow, Squint, Hearts, Shades };
    Mode mode = Mode::Open;
    double beat = 0;     // hearts: 0 … 1, bigger with the beat
    QColor top, bottom;  // shades: the lenses' gradient

    static StickerEyes of(Mode m) { return {m, 0, {}, {}}; }
    static StickerEyes hearts(double beat) { return {Mode::Hearts, beat, {}, {}}; }
    static StickerEyes shades(QColor top, QColor bottom) { return {Mode::Shades, 0, top, bottom}; }
};

// One frame of a status sticker, drawn into a painter already placed so that
// drawing units map onto the view. Keeps nothing between frames: the same
// fields always give the same picture.
struct StickerPainter {
    StatusSticker sticker = StatusSticker::Hello;
    StickerLook look;
    StickerLook partner;
    double p = 0;     // phase of the loop, 0 ≤ p < 1
    double px = 1;    // one screen point in drawing units
    bool lite = false; // the simplified drawing of views under 30 points

    void draw(QPainter &g) const;

    // Saves the painter and moves it to the figure's frame, then draws the
    // figure; the caller draws eyes and props and restores. `strokeScale` is
    // the scale the outline's thinnest width is divided by.
    void figure(QPainter &g, const StickerLook &l, QPointF at, double turn, QPointF scale, double strokeScale) const;
    void eyes(QPainter &g, const StickerLook &l, const StickerEyes &mode, bool blink, QPointF gaze, double s) const;
    void nightcap(QPainter &g, const StickerLook &l) const;
    void headphones(QPainter &g, const StickerLook &l) const;
    void partyHat(QPainter &g, const StickerLook &l) const;
    void shine(QPainter &g, const StickerLook &l, double s) const;

    // Two sunglass lenses for the eye unit u, half distance s and eye line y.
    static QPainterPath lenses(double u, double s, double y);

    // The eye unit of a figure at scale s: e0 from the form, e widened for
    // tiny eyes (at most 1.7 times), X the half distance between the eyes.
    struct EyeUnit {
        double e0 = 0, e = 0, X = 0, k = 0;
    };
    EyeUnit eyeUnit(const StickerLook &l, double s) const;

    // Named moments of the scenes, for the view and its tests.
    struct Sip {
        double k = 0;       // 0 at rest, 1 at the height of a sip
        QPointF cup;        // where the cup stands
        double cupTurn = 0; // degrees
        double lean = 0;    // the figure's turn, degrees
        bool happy = false;
    };
    static Sip coffeeSip(double p);
    struct Lift {
        double l = 0;  // 0 down … 1 up
        double bar = 0; // the bar's height
        QPointF scale;  // the figure's squash
        bool squint = false;
        double sweat = 0; // the drop's opacity (full drawing)
    };
    static Lift gymLift(double p);
    struct Turn {
        bool userTalks = true;
        double q = 0;
        double bob = 70;
        double bubble = 0;  // size factor; nothing drawn at 0.02 or less
        QPointF bubbleAt;
    };
    static Turn meetingTurn(double p);
    // Whether the drive scene's dash i shows, and its left edge.
    static double driveDashX(int i, double p);
    static double driveDashFade(double x);

private:
    void drawHello(QPainter &g) const;
    void drawWork(QPainter &g) const;
    void drawCoffee(QPainter &g) const;
    void drawLunch(QPainter &g) const;
    void drawMeeting(QPainter &g) const;
    void drawVacation(QPainter &g) const;
    void drawSick(QPainter &g) const;
    void drawSleep(QPainter &g) const;
    void drawBusy(QPainter &g) const;
    void drawFocus(QPainter &g) const;
    void drawThink(QPainter &g) const;
    void drawParty(QPainter &g) const;
    void drawDrive(QPainter &g) const;
    void drawGym(QPainter &g) const;
    void drawLove(QPainter &g) const;
    void drawCool(QPainter &g) const;
};

} // namespace dunmar
