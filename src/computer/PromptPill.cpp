#include "computer/PromptPill.h"

namespace dunmar::computer {

PillLabel promptPillLabel(const QString &text, bool strict)
{
    PillLabel label;
    label.text = text;
    label.textColor = strict ? QColor(185, 204, 244) : QColor(210, 206, 253);
    label.capsuleColor = strict ? QColor(24, 36, 65) : QColor(43, 39, 65);
    return label;
}

} // namespace dunmar::computer
