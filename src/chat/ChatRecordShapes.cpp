#include "chat/ChatRecordShapes.h"

#include "chat/ChatRecordRules.h"

namespace dunmar {

using namespace chatrecord;

QString ChatRecordShapes::timerText(double seconds) const
{
    return recordTimerText(seconds);
}

QVariantMap ChatRecordShapes::lock(double dragX, double dragY, bool locked, bool paused) const
{
    const LockShape s = lockShape(dragX, dragY, locked);
    return {{QStringLiteral("progress"), s.progress},
            {QStringLiteral("width"), s.width},
            {QStringLiteral("height"), s.height},
            {QStringLiteral("opacity"), s.opacity},
            {QStringLiteral("x"), s.centre.x()},
            {QStringLiteral("y"), s.centre.y()},
            {QStringLiteral("glyph"), lockGlyph(s.progress, locked, paused)},
            {QStringLiteral("name"), lockAccessibleName(locked, paused)}};
}

double ChatRecordShapes::chevron(double seconds, bool reduceMotion) const
{
    return chevronOffset(seconds, reduceMotion);
}

QVariantMap ChatRecordShapes::hint(double dragX) const
{
    const HintShape h = cancelHint(dragX);
    return {{QStringLiteral("shift"), h.shift}, {QStringLiteral("opacity"), h.opacity}};
}

double ChatRecordShapes::pull(double dragY, bool locked) const
{
    return haloPull(dragY, locked);
}

double ChatRecordShapes::glyphScale(double pull) const
{
    return haloGlyphScale(pull);
}

QVariantMap ChatRecordShapes::entry(double progress) const
{
    const HaloEntry e = haloEntry(progress);
    return {{QStringLiteral("scale"), e.scale}, {QStringLiteral("shift"), e.shift}, {QStringLiteral("opacity"), e.opacity}};
}

QString ChatRecordShapes::blobPath(int blob, double width, double height, double seconds, double level,
                                   bool reduceMotion) const
{
    return closedCurvePath(blobPoints(blob, QSizeF(width, height), seconds, level, reduceMotion));
}

double ChatRecordShapes::blobOpacity(int blob, double level) const
{
    return chatrecord::blobOpacity(blob, level);
}

QString ChatRecordShapes::capsulePath(double width, double height) const
{
    return chatrecord::capsulePath(width, height);
}

QVariantMap ChatRecordShapes::dot(double seconds, bool live, bool reduceMotion) const
{
    const DotPulse d = dotPulse(seconds, live, reduceMotion);
    return {{QStringLiteral("ring"), d.ring},
            {QStringLiteral("ringScale"), d.ringScale},
            {QStringLiteral("ringOpacity"), d.ringOpacity},
            {QStringLiteral("dotOpacity"), d.dotOpacity}};
}

QString ChatRecordShapes::modeSymbol(const QString &mode) const
{
    return recordModeSymbol(mode);
}

QString ChatRecordShapes::buttonName(const QString &mode, bool locked) const
{
    return recordButtonName(mode, locked);
}

QVariantList ChatRecordShapes::tooltipArrow(double width, double height, double inset) const
{
    QVariantList out;
    for (const QPointF &p : chatrecord::tooltipArrow(QSizeF(width, height), inset))
        out << p;
    out << out.front();
    return out;
}

double ChatRecordShapes::hintBottomMargin(bool replying) const
{
    return recordHintBottomMargin(replying);
}

} // namespace dunmar
