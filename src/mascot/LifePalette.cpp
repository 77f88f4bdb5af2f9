#include "mascot/LifePalette.h"

#include "kit/Theme.h"

namespace dunmar {

LifePalette::Colours LifePalette::colours(bool strict)
{
    if (strict)
        return {QColor(20, 27, 42),  QColor(52, 64, 90),   QColor(232, 236, 243), QColor(185, 204, 244),
                QColor(92, 134, 216), QColor(67, 109, 192), QColor(24, 36, 65),    QColor(255, 255, 255),
                QColor(170, 180, 198), QColor(35, 44, 61)};
    return {QColor(27, 29, 41),   QColor(63, 66, 77),   QColor(233, 233, 237), QColor(210, 206, 253),
            QColor(145, 132, 217), QColor(121, 108, 191), QColor(43, 39, 65),    QColor(22, 24, 38),
            QColor(178, 182, 202), QColor(41, 43, 49)};
}

LifePalette::LifePalette(QObject *parent) : QObject(parent)
{
    connect(Theme::instance(), &Theme::lookChanged, this, &LifePalette::changed);
}

LifePalette::Colours LifePalette::now()
{
    return colours(plainLook());
}

} // namespace dunmar
