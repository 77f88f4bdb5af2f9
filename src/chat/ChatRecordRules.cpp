#include "chat/ChatRecordRules.h"

#include "kit/Formatters.h"
#include "kit/UiText.h"

#include <QtMath>

#include <algorithm>
#include <cmath>

namespace dunmar::chatrecord {

namespace {

constexpr double lockDistance = 70;
constexpr double reachLeft = 110;
constexpr double capsuleFade = 77;
constexpr double hintFade = 120;

double clamp01(double v)
{
    return std::clamp(v, 0.0, 1.0);
}

QString number(double v)
{
    return QString::number(v, 'f', 2);
}

} // namespace

QString recordTimerText(double seconds, QChar separator)
{
    if (!std::isfinite(seconds) || seconds < 0)
        seconds = 0;
    const qint64 whole = qint64(seconds);
    const int hundredths = std::min(int((seconds - double(whole)) * 100), 99);
    return QStringLiteral("%1:%2%3%4")
        .arg(whole / 60)
        .arg(whole % 60, 2, 10, QLatin1Char('0'))
        .arg(separator)
        .arg(hundredths, 2, 10, QLatin1Char('0'));
}

QString recordTimerText(double seconds)
{
    return recordTimerText(seconds, appLanguageIsEnglish() ? QLatin1Char('.') : QLatin1Char(','));
}

TrailingControl trailingControl(bool voicePaused, bool hasText, bool isRecording)
{
    if (voicePaused)
        return TrailingControl::VoiceDraft;
    if (hasText && !isRecording)
        return TrailingControl::Send;
    return TrailingControl::Record;
}

double lockProgress(double dragY, bool locked)
{
    return locked ? 1.0 : clamp01(dragY / -lockDistance);
}

LockShape lockShape(double dragX, double dragY, bool locked)
{
    LockShape s;
    if (locked) {
        s.progress = 1;
        s.width = 44;
        s.height = 44;
        s.opacity = 1;
    } else {
        s.progress = lockProgress(dragY, false);
        s.width = 40;
        s.height = 76 - 28 * s.progress;
        const double fade = dragX <= 0 ? std::min(dragX / -capsuleFade, 1.0) : 0.0;
        s.opacity = 1 - fade;
    }
    const double dx = locked || dragX >= 0 ? 0.0 : 0.5 * std::max(dragX, -reachLeft);
    const double dy = locked || dragY >= 0 ? 0.0 : 0.5 * std::max(dragY, -lockDistance);
    s.centre = QPointF(dx - 16, dy - 38 - 14 - s.height / 2);
    return s;
}

QString lockGlyph(double progress, bool locked, bool paused)
{
    if (locked)
        return paused ? QStringLiteral("record.circle") : QStringLiteral("pause.fill");
    return progress > 0.85 ? QStringLiteral("lock.fill") : QStringLiteral("lock.open.fill");
}

QString lockAccessibleName(bool locked, bool paused)
{
    if (!locked)
        return uiText("Вверх — запись без пальца");
    return paused ? uiText("Дописать") : uiText("Пауза");
}

double chevronOffset(double seconds, bool reduceMotion)
{
    return reduceMotion ? 0.0 : -2.5 * std::sin(2 * M_PI * seconds / 1.2);
}

HintShape cancelHint(double dragX)
{
    HintShape h;
    h.shift = 0.6 * std::min(dragX, 0.0);
    h.opacity = dragX < 0 ? 1 - std::min(-dragX / hintFade, 0.8) : 1.0;
    return h;
}

double haloPull(double dragY, bool locked)
{
    return lockProgress(dragY, locked);
}

double haloGlyphScale(double pull)
{
    return 1 - 0.12 * pull;
}

HaloEntry haloEntry(double progress)
{
    HaloEntry e;
    e.scale = 0.42 + 0.58 * progress;
    e.shift = (1 - progress) * 16;
    e.opacity = std::min(1.6 * progress, 1.0);
    return e;
}

BlobPoints blobPoints(int blob, QSizeF size, double t, double v, bool reduceMotion)
{
    const QPointF c(size.width() / 2, size.height() / 2);
    const double m = reduceMotion ? 0.0 : 1.0;
    const bool outer = blob == 0;
    const double time = outer ? t : 1.15 * t;
    const double base = outer ? 40 + 6 * v : 38.5 + 3.5 * v;
    const double amplitude = (outer ? 1 + 3.5 * v : 0.7 + 2.2 * v) * m;
    const double phase1 = outer ? 0.3 : 2.1;
    const double phase2 = outer ? 0.6 : 4.2;
    BlobPoints points;
    for (int i = 0; i < 8; ++i) {
        const double a = outer ? 0.32 * time + i * M_PI / 4 : i * M_PI / 4 - 0.27 * time;
        const double r = base
            + amplitude
                * (0.6 * std::sin(1.9 * i + time * (1.7 + 0.45 * (i % 3)) + phase1)
                   + 0.4 * std::sin(0.7 * i + time * (2.6 + 0.7 * (i % 2)) + phase2));
        points[size_t(i)] = QPointF(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
    }
    return points;
}

QString closedCurvePath(const BlobPoints &p)
{
    auto at = [&](int i) { return p[size_t((i % 8 + 8) % 8)]; };
    QString d;
    d.reserve(8 * 60);
    d += QStringLiteral("M %1 %2").arg(number(at(0).x()), number(at(0).y()));
    for (int j = 0; j < 8; ++j) {
        const QPointF c1 = at(j) + (at(j + 1) - at(j - 1)) / 6;
        const QPointF c2 = at(j + 1) - (at(j + 2) - at(j)) / 6;
        const QPointF e = at(j + 1);
        d += QStringLiteral(" C %1 %2 %3 %4 %5 %6")
                 .arg(number(c1.x()), number(c1.y()), number(c2.x()), number(c2.y()), number(e.x()), number(e.y()));
    }
    d += QStringLiteral(" Z");
    return d;
}

double blobOpacity(int blob, double level)
{
    return blob == 0 ? 0.14 + 0.1 * level : 0.3;
}

QString capsulePath(double w, double h)
{
    const double r = std::min(w, h) / 2;
    if (w <= h) {
        return QStringLiteral("M 0 %1 A %2 %2 0 0 1 %3 %1 L %3 %4 A %2 %2 0 0 1 0 %4 Z")
            .arg(number(r), number(r), number(w), number(h - r));
    }
    return QStringLiteral("M %1 0 L %2 0 A %3 %3 0 0 1 %2 %4 L %1 %4 A %3 %3 0 0 1 %1 0 Z")
        .arg(number(r), number(w - r), number(r), number(h));
}

DotPulse dotPulse(double seconds, bool live, bool reduceMotion)
{
    DotPulse d;
    if (!live) {
        d.dotOpacity = 0.4;
        return d;
    }
    if (reduceMotion) {
        d.dotOpacity = 1;
        return d;
    }
    const double p = seconds - std::floor(seconds);
    d.ring = true;
    d.dotOpacity = 0.6 + 0.4 * std::cos(2 * M_PI * p);
    d.ringScale = 0.4 + 0.6 * p;
    d.ringOpacity = 1 - p;
    return d;
}

QString recordModeSymbol(const QString &mode)
{
    return mode == QLatin1String("circle") ? QStringLiteral("video.fill") : QStringLiteral("mic.fill");
}

QString recordButtonName(const QString &mode, bool locked)
{
    if (locked)
        return uiText("Отправить");
    return mode == QLatin1String("circle") ? uiText("Кружок: держите, чтобы записать") : uiText("Голосовое: держите, чтобы записать");
}

std::array<QPointF, 3> tooltipArrow(QSizeF bubble, double inset)
{
    // A 16 × 8 triangle at the bottom trailing corner, moved by (8 - inset, 8).
    const double left = bubble.width() - 16 + 8 - inset;
    const double top = bubble.height() - 8 + 8;
    return {QPointF(left, top), QPointF(left + 16, top), QPointF(left + 8, top + 8)};
}

double recordHintBottomMargin(bool replying)
{
    return replying ? 120 : 72;
}

} // namespace dunmar::chatrecord
