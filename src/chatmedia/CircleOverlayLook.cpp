#include "chatmedia/CircleOverlayLook.h"

#include "kit/UiText.h"

#include <algorithm>
#include <cmath>

namespace dunmar::chatmedia {

CircleOverlayLook::CircleOverlayLook(QObject *parent) : QObject(parent) {}

double CircleOverlayLook::circleDiameter(double width, double height)
{
    return std::max(180.0, std::min({380.0, width - 48, height - 170}));
}

double CircleOverlayLook::ringProgress(double seconds)
{
    if (!std::isfinite(seconds) || seconds <= 0)
        return 0;
    return std::min(seconds / limitSeconds, 1.0);
}

QString CircleOverlayLook::hintText(bool tapToCancel)
{
    return tapToCancel ? uiText("Нажмите мимо кружка — отмена") : QStringLiteral(" ");
}

QColor CircleOverlayLook::circleFillColor(bool plain)
{
    return plain ? QColor(11, 16, 27) : QColor(18, 19, 27);
}

QColor CircleOverlayLook::recordingRingColor(bool plain)
{
    return plain ? QColor(217, 112, 95) : QColor(217, 122, 108);
}

QColor CircleOverlayLook::ringColor() const
{
    return m_paused ? white(0.7) : recordingRingColor(m_plain);
}

template<typename T>
void CircleOverlayLook::set(T &field, T value)
{
    if (field == value)
        return;
    field = value;
    Q_EMIT changed();
}

void CircleOverlayLook::setAreaWidth(double width) { set(m_width, width); }
void CircleOverlayLook::setAreaHeight(double height) { set(m_height, height); }
void CircleOverlayLook::setTapToCancel(bool tapToCancel) { set(m_tapToCancel, tapToCancel); }
void CircleOverlayLook::setPlain(bool plain) { set(m_plain, plain); }
void CircleOverlayLook::setPaused(bool paused) { set(m_paused, paused); }

} // namespace dunmar::chatmedia
