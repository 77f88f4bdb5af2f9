#pragma once

#include <QChar>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <array>

namespace dunmar::chatrecord {

// The running time of a recording: minutes without padding, seconds with two
// digits, the separator, hundredths with two digits ("1:15,45"). Negative,
// NaN and infinite values count as zero.
QString recordTimerText(double seconds, QChar separator);
// With the separator of the program's language: "." in English, "," otherwise.
QString recordTimerText(double seconds);

// The control at the trailing end of the composer.
enum class TrailingControl { Record, Send, VoiceDraft };
// A waiting voice draft wins; text shows the send button only while nothing
// is being recorded.
TrailingControl trailingControl(bool voicePaused, bool hasText, bool isRecording);

// The finger's pull towards the lock, 0 at rest and 1 at the lock distance.
double lockProgress(double dragY, bool locked);

// The lock capsule drawn from the drag: its size, opacity and the offset of
// its centre from the record button's centre.
struct LockShape {
    double progress = 0;
    double width = 40;
    double height = 76;
    double opacity = 1;
    QPointF centre;
};
LockShape lockShape(double dragX, double dragY, bool locked);
// The capsule's glyph: the open lock until past 0.85 of the pull, then the
// closed one; once locked the pause glyph, or the record glyph while paused.
QString lockGlyph(double progress, bool locked, bool paused);
QString lockAccessibleName(bool locked, bool paused);
// The chevron's bob: 2.5 up and down once every 1.2 s.
double chevronOffset(double seconds, bool reduceMotion);

// The cancel hint slides at 0.6 of the finger and fades down to 20 %.
struct HintShape {
    double shift = 0;
    double opacity = 1;
};
HintShape cancelHint(double dragX);

// The halo's pull (1 when locked) and its glyph's scale.
double haloPull(double dragY, bool locked);
double haloGlyphScale(double pull);

// The halo's way in and out, p from 0 (at the button, invisible) to 1.
struct HaloEntry {
    double scale = 1;
    double shift = 0;
    double opacity = 1;
};
HaloEntry haloEntry(double progress);

// The eight points of a blob around the centre of a canvas of `size` at time
// `seconds` and level `level`: blob 0 is the outer one, 1 the inner one.
using BlobPoints = std::array<QPointF, 8>;
BlobPoints blobPoints(int blob, QSizeF size, double seconds, double level, bool reduceMotion);
// The closed Catmull-Rom curve through the points as SVG path data.
QString closedCurvePath(const BlobPoints &points);
// The fill opacity of a blob at a level.
double blobOpacity(int blob, double level);

// A capsule of w × h (corner radius half the shorter side) as SVG path data.
QString capsulePath(double width, double height);

// The recording dot at a clock value in seconds since 2001-01-01 UTC.
struct DotPulse {
    bool ring = false;
    double ringScale = 1;
    double ringOpacity = 0;
    double dotOpacity = 1;
};
DotPulse dotPulse(double seconds, bool live, bool reduceMotion);

// The record button's symbol and accessible name by mode.
QString recordModeSymbol(const QString &mode);
QString recordButtonName(const QString &mode, bool locked);

// The tooltip's arrow below a bubble of `bubble`: left, right and tip, the
// tip `inset` from the trailing edge and 8 below the bubble.
std::array<QPointF, 3> tooltipArrow(QSizeF bubble, double inset);

// How far above the window's bottom the record hint sits.
double recordHintBottomMargin(bool replying);

} // namespace dunmar::chatrecord
